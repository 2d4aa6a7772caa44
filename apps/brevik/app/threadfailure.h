#pragma once
// What the worker and the network server threads do when an exception escapes their loops:
// nothing those threads own can be trusted any more, so the failure is logged, the technical
// report "virurara.tr" is written into the application-data folder, and the "Fatal Error" box
// is left to the GUI thread: the main window shows it and then ends the process. Without a main
// window the text goes to standard error.
#include <wx/string.h>

#include "base/text/pstring.h"

// Writes a technical report under the bare file name into the application-data folder (the
// fatal flag set after a crash). The application installs its writer; without one nothing is
// written.
using ThreadFailureReportWriter = void (*)(const PString &fileName, bool fatal);
void SetThreadFailureReportWriter(ThreadFailureReportWriter writer);

// The application's writer: the application object's technical report, saved into the
// application-data folder (never the current one); nothing without an application object.
void SaveThreadFailureReportToAppData(const PString &fileName, bool fatal);

// The report's bare file name.
extern const char16_t kThreadFailureReportName[];

// Logs the text, writes the report and posts the fatal message to the main window; any thread.
void ReportFatalThreadFailure(const wxString &text);
// True once a thread has reported a fatal failure: the main window ends the process after the
// box it shows for it.
bool IsFatalThreadFailureReported();
