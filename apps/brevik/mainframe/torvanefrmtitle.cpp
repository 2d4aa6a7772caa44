// The main window's title (the open configuration's and the log file's names
// and modified flags after the application title) and its access to the console
// page.
#include <wx/filename.h>

#include "brevik/documents/configurationdocument.h"
#include "brevik/app/consolelog.h"
#include "brevik/pages/torvanechildframe.h"
#include "brevik/logs/logfilecontroller.h"
#include "brevik/mainframe/torvanefrm.h"

void TorvaneFrame::UpdateTitle()
{
    ConfigurationDocument &configuration = GetConfigurationDocument();
    // The configuration by its name, as the log is: the folder belongs in the file dialogs.
    wxString title = configuration.IsUntitled()
                         ? _("New Configuration")
                         : wxFileName(configuration.GetFileName().ToWxString()).GetName();
    if (configuration.IsModified())
        title += wxS("*");
    title += wxS(" - [");
    const PString partial = m_logFileController.GetPartialSourceName();
    if (!m_logFileController.NeedsSaveAs())
        title += m_logFileController.GetDisplayName().ToWxString();
    else if (!partial.IsEmpty())
        title += wxString::Format(_("%s (damaged, read in part)"), partial.ToWxString());
    else
        title += _("New Log File");
    if (m_logFileController.IsModified())
        title += wxS("*");
    title += wxS("]");
    SetTitle(title);
}

ConsoleLogView *TorvaneFrame::GetConsolePageView() const
{
    // Until the page factory has made the console page there is nothing to draw
    // into.
    return dynamic_cast<ConsoleLogView *>(m_pages[kConsolePage]);
}

void TorvaneFrame::ClearConsole()
{
    if (ConsoleLogView *console = GetConsolePageView())
        console->ClearConsole();
}

void TorvaneFrame::FreezeConsole()
{
    if (ConsoleLogView *console = GetConsolePageView())
        console->FreezeConsole();
}

void TorvaneFrame::ThawConsole()
{
    if (ConsoleLogView *console = GetConsolePageView())
        console->ThawConsole();
}

void TorvaneFrame::AppendConsoleLine(const wxString &line, bool info, bool trace, bool error,
                                     bool debug)
{
    if (ConsoleLogView *console = GetConsolePageView())
        console->AppendConsoleLine(line, info, trace, error, debug);
}
