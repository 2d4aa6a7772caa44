#pragma once
// The program-wide line log. Any thread writes info, trace, error and debug lines; each line is
// stamped with the local time of day, handed at once to the technical log (from which technical
// reports are saved) and queued. The GUI thread drains the queue into the console page, where
// only info and error lines are shown. The same unit feeds the OBD-II core's trace output into
// the log and holds the debug-level and debug-tracing commands of the debugging menu.
#include <cstdint>
#include <deque>
#include <memory>

#include <wx/string.h>

// One finished line and its kind; exactly one flag is set.
struct OutputLogStringInfo
{
    wxString text; // without a trailing line end
    uint8_t info = 0;
    uint8_t trace = 0;
    uint8_t error = 0;
    uint8_t debug = 0;
};

// The queue of lines waiting for the console: appended at the end, taken from the front.
using OutputLogStringInfoArray = std::deque<std::unique_ptr<OutputLogStringInfo>>;

// Where the finished lines go besides the console: the application's technical log. Called on
// the writer's thread, outside the log lock; it must be safe to call from any thread.
using TechLogAppender = void (*)(const wxString &line);
// Installs the technical-log receiver (null: none).
void SetTechLogAppender(TechLogAppender appender);

// The console page of the main window. Used on the GUI thread only.
class ConsoleLogView
{
public:
    virtual ~ConsoleLogView() = default;
    // Called before the first line of a drained batch and after its last one, so that a burst of
    // lines costs one repaint.
    virtual void FreezeConsole() = 0;
    virtual void ThawConsole() = 0;
    virtual void AppendConsoleLine(const wxString &line, bool info, bool trace, bool error,
                                   bool debug) = 0;
    // Empties the shown text (the main window's Clear Console Text command).
    virtual void ClearConsole() {}
};
// Installs the console page that FlushLogLines drains into (null: lines are dropped when
// drained). GUI thread only.
void SetConsoleLogView(ConsoleLogView *view);
// Removes the view when it is the installed one (a view going away calls it).
void UnsetConsoleLogView(ConsoleLogView *view);

// The writers, callable from any thread. The format is printf-style over UTF-16 ("%s" takes
// char16_t text); a null format counts as an empty one. LogTrace writes nothing while debug
// tracing is off.
void LogInfo(const char16_t *format, ...);
void LogTrace(const char16_t *format, ...);
void LogError(const char16_t *format, ...);
void LogDebug(const char16_t *format, ...);

// "[hh:mm:ss.mmm] " of the current local time of day, and of a local time in milliseconds
// since 1970.
wxString FormatLogTimestamp();
wxString FormatLogTimestamp(int64_t localTimeMs);

// Removes up to three trailing line ends (LF, CR or CR LF each).
void TrimTrailingLineEnds(wxString &text);
// Turns a formatted message into its finished line: trailing line ends trimmed, the stamp and the
// kind's prefix ("TRACE: " or "\tDEBUG: ") in front of every line of it, carriage returns removed.
void ComposeLogLine(wxString &text, const wxString &stamp, bool trace, bool debug, bool error);
// Hands a finished line to the technical log and queues it for the console.
void QueueLogLine(const wxString &line, bool info, bool trace, bool error, bool debug);
// Moves the oldest queued line into out; false when the queue is empty.
bool PopLogLine(OutputLogStringInfo &out);
// Moves every queued line to the console page. GUI thread only; called elsewhere it reports the
// failed assertion and leaves the lines queued for the GUI thread.
void FlushLogLines();
// Passes a drained line to the console page when its kind is shown there (info and error).
void ShowLogLine(const wxString &line, bool info, bool trace, bool error, bool debug);

// The core's trace output: levels 0 and 1 become info lines, 240 trace lines, every other level
// debug lines; verbose prints become trace lines.
void RegisterObdiiTraceCallbacks();
void OnObdiiTrace(uint32_t level, const char16_t *text);
void OnObdiiVerbosePrint(const char16_t *text);

// The debugging menu's level commands: set the core's trace level and write a debug line
// "Setting debug level to: ...".
void SetDebugLevelOff();
void SetDebugLevel1();
void SetDebugLevel3();
void SetDebugLevel5();
void SetDebugLevel7();
void SetDebugLevel9();

// Stores the flag's low byte as the debug-tracing switch, switches the core's verbose printing
// with it and writes "Enabling debug tracing." or "Disabling debug tracing." as a debug line.
void ToggleDebugTracing(int32_t enable);
bool IsDebugTracingEnabled();
