/*
 * Handles an escaped exception in a fixed order: log line, report through the installed writer,
 * flag, then a message to the main window or standard error. The writer and the flag are atomic
 * because threads share them.
 */
#include "brevik/app/threadfailure.h"

#include <atomic>
#include <cstdio>

#include <wx/intl.h>

#include "base/files/ppath.h"
#include "brevik/app/consolelog.h"
#include "brevik/app/mainframeaccess.h"
#include "brevik/app/obdiiresultevents.h"
#include "brevik/app/torvaneapp.h"

const char16_t kThreadFailureReportName[] = u"virurara.tr";

namespace
{

std::atomic<ThreadFailureReportWriter> g_reportWriter{nullptr};
std::atomic<bool> g_fatalReported{false};

} // namespace

void SetThreadFailureReportWriter(ThreadFailureReportWriter writer)
{
    g_reportWriter.store(writer);
}

void SaveThreadFailureReportToAppData(const PString &fileName, bool fatal)
{
    if (TorvaneApp *app = GetApp())
        app->SaveTechnicalReport(GetAppDataFolder(true) + fileName, fatal);
}

void ReportFatalThreadFailure(const wxString &text)
{
    // The text is passed as an argument, so a percent sign in it is not read as a format.
    LogError(u"%s", PString(text).c_str());
    // Loaded once, so the pointer tested is the one called even if another is installed meanwhile.
    if (ThreadFailureReportWriter writer = g_reportWriter.load())
        writer(PString(kThreadFailureReportName), true);
    // Set before the event is posted: the main window could otherwise show the box, still find the
    // flag false and keep running.
    g_fatalReported = true;
    // Message boxes belong to the GUI thread.
    if (wxEvtHandler *frame = GetMainFrame())
        frame->AddPendingEvent(ObdiiDisplayErrorMessageEvent(text, wxGetTranslation(wxS("Fatal Error"))));
    else
        std::fprintf(stderr, "%s\n", text.utf8_str().data());
}

bool IsFatalThreadFailureReported()
{
    return g_fatalReported.load();
}
