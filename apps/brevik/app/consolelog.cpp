#include "brevik/app/consolelog.h"
#include "brevik/app/stdoutconsoleview.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <wx/debug.h>
#include <wx/thread.h>

#include "base/core/pclock.h"
#include "base/core/plock.h"
#include "base/core/pscopedlock.h"
#include "base/text/pstring.h"
#include "base/text/pstringconv.h"
#include "obdii/obdiitrace.h"

namespace
{

// The queue and its lock live together and are made on first use, so a line written during
// another unit's static initialisation still finds them.
struct LogQueue
{
    PLock lock;
    OutputLogStringInfoArray lines;
};

LogQueue &GetLogQueue()
{
    static LogQueue queue;
    return queue;
}

std::atomic<TechLogAppender> g_techLogAppender{nullptr};
std::atomic<ConsoleLogView *> g_consoleView{nullptr};
// Read by every writer thread, written by the debugging menu on the GUI thread.
std::atomic<uint8_t> g_debugTracing{0};

const char16_t kTracePrefix[] = u"TRACE: ";
const char16_t kDebugPrefix[] = u"\tDEBUG: ";

wxString FormatMessage(const char16_t *format, va_list args)
{
    if (!format)
        return wxString();
    PString text;
    text.PrintfV(format, args);
    return WideToWxString(text.GetData());
}

void WriteLine(const char16_t *format, va_list args, bool info, bool trace, bool error,
               bool debug)
{
    const wxString stamp = FormatLogTimestamp();
    wxString text = FormatMessage(format, args);
    ComposeLogLine(text, stamp, trace, debug, error);
    QueueLogLine(text, info, trace, error, debug);
}

void SetDebugLevel(uint32_t level, const char16_t *name)
{
    SetObdiiTraceLevel(level);
    LogDebug(u"Setting debug level to: %s.", name);
}

} // namespace

void SetTechLogAppender(TechLogAppender appender)
{
    g_techLogAppender.store(appender);
}

void SetConsoleLogView(ConsoleLogView *view)
{
    g_consoleView.store(view);
}

void UnsetConsoleLogView(ConsoleLogView *view)
{
    g_consoleView.compare_exchange_strong(view, nullptr);
}

void LogInfo(const char16_t *format, ...)
{
    va_list args;
    va_start(args, format);
    WriteLine(format, args, true, false, false, false);
    va_end(args);
}

void LogTrace(const char16_t *format, ...)
{
    if (!IsDebugTracingEnabled())
        return;
    va_list args;
    va_start(args, format);
    WriteLine(format, args, false, true, false, false);
    va_end(args);
}

void LogError(const char16_t *format, ...)
{
    va_list args;
    va_start(args, format);
    WriteLine(format, args, false, false, true, false);
    va_end(args);
}

void LogDebug(const char16_t *format, ...)
{
    va_list args;
    va_start(args, format);
    WriteLine(format, args, false, false, false, true);
    va_end(args);
}

wxString FormatLogTimestamp()
{
    return FormatLogTimestamp(GetLocalTimeMs());
}

wxString FormatLogTimestamp(int64_t localTimeMs)
{
    // Times before 1970 still give a time of day within the day.
    const int64_t dayMs = 24LL * 3600000LL;
    const int64_t t = ((localTimeMs % dayMs) + dayMs) % dayMs;
    const unsigned milliseconds = static_cast<unsigned>(t % 1000);
    const unsigned seconds = static_cast<unsigned>((t / 1000) % 60);
    const unsigned minutes = static_cast<unsigned>((t / 60000) % 60);
    const unsigned hours = static_cast<unsigned>((t / 3600000) % 24);
    return wxString::Format(wxS("[%02u:%02u:%02u.%03u] "), hours, minutes, seconds,
                            milliseconds);
}

void TrimTrailingLineEnds(wxString &text)
{
    for (int round = 0; round < 3; ++round) {
        if (text.EndsWith(wxS("\n")))
            text.RemoveLast();
        if (text.EndsWith(wxS("\r")))
            text.RemoveLast();
    }
}

void ComposeLogLine(wxString &text, const wxString &stamp, bool trace, bool debug, bool error)
{
    (void)error; // errors look like info lines; only the console styles them
    TrimTrailingLineEnds(text);
    wxString head = stamp;
    if (trace)
        head += WideToWxString(kTracePrefix);
    else if (debug)
        head += WideToWxString(kDebugPrefix);
    text = head + text;
    text.Replace(wxS("\r"), wxEmptyString);
    text.Replace(wxS("\n"), wxS("\n") + head);
}

void QueueLogLine(const wxString &line, bool info, bool trace, bool error, bool debug)
{
    auto record = std::make_unique<OutputLogStringInfo>();
    record->text = line;
    record->info = info ? 1 : 0;
    record->trace = trace ? 1 : 0;
    record->error = error ? 1 : 0;
    record->debug = debug ? 1 : 0;

    if (TechLogAppender appender = g_techLogAppender.load())
        appender(line);

    LogQueue &queue = GetLogQueue();
    PScopedLock hold(queue.lock);
    queue.lines.push_back(std::move(record));
}

bool PopLogLine(OutputLogStringInfo &out)
{
    LogQueue &queue = GetLogQueue();
    PScopedLock hold(queue.lock);
    if (queue.lines.empty())
        return false;
    out = std::move(*queue.lines.front());
    queue.lines.pop_front();
    return true;
}

void FlushLogLines()
{
    // The console window belongs to the GUI thread: elsewhere report the misuse and leave the
    // lines for the GUI thread's next drain.
    wxASSERT_MSG(wxThread::IsMain() == true, "console lines are drained on the GUI thread only");
    if (!wxThread::IsMain())
        return;

    LogQueue &queue = GetLogQueue();
    PScopedLock hold(queue.lock);
    ConsoleLogView *view = g_consoleView.load();
    bool frozen = false;
    OutputLogStringInfo line;
    while (PopLogLine(line)) {
        if (!frozen && view) {
            view->FreezeConsole();
            frozen = true;
        }
        ShowLogLine(line.text, line.info != 0, line.trace != 0, line.error != 0, line.debug != 0);
    }
    if (frozen)
        view->ThawConsole();
}

namespace {

// Scripts that run the real program (the installed-layout check) read its console on standard
// output when BREVIK_CONSOLE_ECHO is set; the console page stays the console's view.
bool ConsoleEchoRequested()
{
    static const bool requested = [] {
        const char *value = std::getenv("BREVIK_CONSOLE_ECHO");
        return value && *value && std::strcmp(value, "0") != 0;
    }();
    return requested;
}

void EchoLogLine(const wxString &line, bool error)
{
    FILE *stream = error ? stderr : stdout;
    std::fprintf(stream, "%s\n", line.utf8_str().data());
    std::fflush(stream);
}

} // namespace

void ShowLogLine(const wxString &line, bool info, bool trace, bool error, bool debug)
{
    if ((info || error) && ConsoleEchoRequested() &&
        !dynamic_cast<StdoutConsoleView *>(g_consoleView.load()))
        EchoLogLine(line, error);
    ConsoleLogView *view = g_consoleView.load();
    if (!view)
        return;
    if (info)
        view->AppendConsoleLine(line, info, trace, error, debug);
    else if (error)
        view->AppendConsoleLine(line, false, trace, error, debug);
}

void RegisterObdiiTraceCallbacks()
{
    SetObdiiTraceCallback(OnObdiiTrace);
    SetObdiiVerbosePrintCallback(OnObdiiVerbosePrint);
}

void OnObdiiTrace(uint32_t level, const char16_t *text)
{
    wxString line = WideToWxString(text ? text : u"");
    TrimTrailingLineEnds(line);
    const PString trimmed(line);
    switch (static_cast<uint8_t>(level)) {
    case 0:
    case 1:
        LogInfo(u"%s", trimmed.GetData());
        break;
    case 240:
        LogTrace(u"%s", trimmed.GetData());
        break;
    default:
        LogDebug(u"%s", trimmed.GetData());
        break;
    }
}

void OnObdiiVerbosePrint(const char16_t *text)
{
    wxString line = WideToWxString(text ? text : u"");
    TrimTrailingLineEnds(line);
    const PString trimmed(line);
    LogTrace(u"%s", trimmed.GetData());
}

void SetDebugLevelOff()
{
    SetDebugLevel(0, u"Off");
}

void SetDebugLevel1()
{
    SetDebugLevel(1, u"1");
}

void SetDebugLevel3()
{
    SetDebugLevel(3, u"3");
}

void SetDebugLevel5()
{
    SetDebugLevel(5, u"5");
}

void SetDebugLevel7()
{
    SetDebugLevel(7, u"7");
}

void SetDebugLevel9()
{
    SetDebugLevel(9, u"9");
}

void ToggleDebugTracing(int32_t enable)
{
    const uint8_t flag = static_cast<uint8_t>(enable);
    g_debugTracing.store(flag);
    SetObdiiVerbosePrintEnabled(flag != 0);
    LogDebug(flag ? u"Enabling debug tracing." : u"Disabling debug tracing.");
}

bool IsDebugTracingEnabled()
{
    return g_debugTracing.load() != 0;
}
