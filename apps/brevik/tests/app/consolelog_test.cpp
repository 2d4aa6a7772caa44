// The console log: stamps, line composition, the queue shared by writer threads and the GUI
// thread's drain into the console page, and the core's trace output.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <wx/debug.h>

#include "brevik/app/consolelog.h"
#include "obdii/obdiitrace.h"

namespace
{

// Guards g_techLog: log calls append to it from several writer threads in the threaded test while
// the test thread reads it. Hold it for any access.
std::mutex g_techLogMutex;
std::vector<std::string> g_techLog;

// Installed as the technical-log appender by SetUp. The tests read the collected lines straight
// after a log call, with no FlushLogLines between, so the appender has to have run by the time
// that call returns.
void CollectTechLogLine(const wxString &line)
{
    std::lock_guard<std::mutex> hold(g_techLogMutex);
    g_techLog.push_back(line.ToStdString(wxConvUTF8));
}

// Returns a copy made under the lock, so a test can index and iterate the lines without holding
// the mutex.
std::vector<std::string> TechLog()
{
    std::lock_guard<std::mutex> hold(g_techLogMutex);
    return g_techLog;
}

struct ShownLine
{
    std::string text;
    // AppendConsoleLine fills this struct by position, so the order of the flags here must stay
    // that of its parameters.
    bool info, trace, error, debug;
};

// Has no lock of its own. The tests drain on the main thread, and a drain from any other thread is
// expected to stop before it reaches the view.
class RecordingConsole : public ConsoleLogView
{
public:
    void FreezeConsole() override { calls.push_back("freeze"); }
    void ThawConsole() override { calls.push_back("thaw"); }
    void AppendConsoleLine(const wxString &line, bool info, bool trace, bool error,
                           bool debug) override
    {
        calls.push_back("line");
        lines.push_back({line.ToStdString(wxConvUTF8), info, trace, error, debug});
    }

    // The bare order of the calls, which is what the tests of the freeze and thaw framing compare.
    std::vector<std::string> calls;
    std::vector<ShownLine> lines;
};

// Each test starts with an empty queue and technical log and debug tracing off.
class ConsoleLogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DropQueuedLines();
        ToggleDebugTracing(0);
        // ToggleDebugTracing logs a line of its own even when it switches off, so the queue has to
        // be emptied again after it.
        DropQueuedLines();
        {
            std::lock_guard<std::mutex> hold(g_techLogMutex);
            g_techLog.clear();
        }
        // The hooks go in last, so the line written by the toggle reaches neither recorder.
        SetTechLogAppender(CollectTechLogLine);
        SetConsoleLogView(&m_console);
    }
    void TearDown() override
    {
        // m_console dies with the fixture, so the log must let go of its pointer here.
        SetConsoleLogView(nullptr);
        SetTechLogAppender(nullptr);
        // Switching tracing on also switches on the core's verbose prints, so they go off here.
        // The next SetUp turns tracing itself off.
        SetObdiiVerbosePrintEnabled(false);
        DropQueuedLines();
    }
    // Empties the queue with PopLogLine and not FlushLogLines, so the discarded lines do not show
    // up in the console's record.
    static void DropQueuedLines()
    {
        OutputLogStringInfo line;
        while (PopLogLine(line)) {
        }
    }

    RecordingConsole m_console;
};

// A stamp is 15 characters long with its closing space: two brackets, twelve characters of time
// and the space. The tests below rely on that length when they cut it off with substr(15).
const std::regex kStamp(R"(\[\d\d:\d\d:\d\d\.\d\d\d\] )");

std::string Utf8(const wxString &text)
{
    return text.ToStdString(wxConvUTF8);
}

TEST(ConsoleLogStamp, FormatsTheTimeOfDayOfALocalTime)
{
    const int64_t day = 86400000LL;
    // Whole days drop out and only the rest is shown. In the last case 19000 days vanish, 7 hours
    // stay, and 61001 ms is one minute, one second and one millisecond, so the stamp reads
    // 07:01:01.001.
    const struct
    {
        int64_t ms;
        const char *expected;
    } cases[] = {
        {0, "[00:00:00.000] "},
        {((13 * 60 + 5) * 60 + 9) * 1000LL + 42, "[13:05:09.042] "},
        {day - 1, "[23:59:59.999] "},
        {19000 * day + 3600000LL * 7 + 61001, "[07:01:01.001] "},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Utf8(FormatLogTimestamp(c.ms)), c.expected) << c.ms;

    // Without an argument the current time is used, so only the shape of the stamp can be checked.
    EXPECT_TRUE(std::regex_match(Utf8(FormatLogTimestamp()), kStamp));
}

TEST(ConsoleLogCompose, StampsAndPrefixesEveryLineOfAMessage)
{
    const wxString stamp = wxS("[13:05:09.042] ");
    // Errors get no prefix and differ from info lines by their flag alone. No carriage return
    // survives: "a\rb" closes up to "ab", and in "x\n\r\r" both go along with the line feed. An
    // empty message still gives one line, made of the head.
    const struct
    {
        const char *text;
        bool trace, debug, error;
        const char *expected;
    } cases[] = {
        {"abc\r\n", false, false, false, "[13:05:09.042] abc"},
        {"abc\r\n", false, false, true, "[13:05:09.042] abc"},
        {"one\ntwo", false, true, false, "[13:05:09.042] \tDEBUG: one\n[13:05:09.042] \tDEBUG: two"},
        {"one\ntwo", true, false, false, "[13:05:09.042] TRACE: one\n[13:05:09.042] TRACE: two"},
        {"a\rb", false, false, false, "[13:05:09.042] ab"},
        // Three line ends are trimmed; the fourth becomes a line holding only the head.
        {"x\r\n\r\n\r\n\r\n", false, false, false, "[13:05:09.042] x\n[13:05:09.042] "},
        {"x\n\r\r", false, false, false, "[13:05:09.042] x"},
        {"", false, true, false, "[13:05:09.042] \tDEBUG: "},
    };
    for (const auto &c : cases) {
        wxString text = wxString::FromUTF8(c.text);
        // The message is rewritten in place, so text holds the composed line afterwards.
        ComposeLogLine(text, stamp, c.trace, c.debug, c.error);
        EXPECT_EQ(Utf8(text), c.expected) << c.text;
    }
}

TEST_F(ConsoleLogTest, EachKindReachesTheTechnicalLogAndOnlyInfoAndErrorTheConsole)
{
    ToggleDebugTracing(1);
    // The toggle has just logged its own line. Queue and technical log are cleared again so that
    // "abc" is entry 0 in both.
    DropQueuedLines();
    {
        std::lock_guard<std::mutex> hold(g_techLogMutex);
        g_techLog.clear();
    }

    LogInfo(u"abc\r\n");
    // The arguments are formatted printf-style, with %s taking a UTF-16 string.
    LogError(u"failed %s %u", u"open", 7u);
    LogDebug(u"two\nlines");
    LogTrace(u"frame %02X", 0x4Bu);
    // A null text is logged as an empty message, which still gives a stamped line in both places.
    LogInfo(nullptr);

    const std::vector<std::string> tech = TechLog();
    ASSERT_EQ(tech.size(), 5u);
    const std::string stamp = tech[0].substr(0, 15);
    EXPECT_TRUE(std::regex_match(stamp, kStamp)) << tech[0];
    EXPECT_EQ(tech[0].substr(15), "abc");
    EXPECT_EQ(tech[1].substr(15), "failed open 7");
    // A message of two lines stays one entry in the technical log, and both of its lines carry the
    // same stamp.
    const std::string debugStamp = tech[2].substr(0, 15);
    EXPECT_EQ(tech[2], debugStamp + "\tDEBUG: two\n" + debugStamp + "\tDEBUG: lines");
    EXPECT_EQ(tech[3].substr(15), "TRACE: frame 4B");
    EXPECT_EQ(tech[4].substr(15), "");

    FlushLogLines();
    // The two info lines and the error are shown. The debug and trace lines leave the queue in the
    // same drain without being appended.
    ASSERT_EQ(m_console.lines.size(), 3u);
    EXPECT_EQ(m_console.lines[0].text, tech[0]);
    EXPECT_TRUE(m_console.lines[0].info);
    EXPECT_FALSE(m_console.lines[0].error);
    EXPECT_EQ(m_console.lines[1].text, tech[1]);
    EXPECT_FALSE(m_console.lines[1].info);
    EXPECT_TRUE(m_console.lines[1].error);
    EXPECT_EQ(m_console.lines[2].text, tech[4]);
    EXPECT_EQ(m_console.calls, (std::vector<std::string>{"freeze", "line", "line", "line", "thaw"}));
}

TEST_F(ConsoleLogTest, TraceLinesAreDroppedWhileDebugTracingIsOff)
{
    ASSERT_FALSE(IsDebugTracingEnabled());
    LogTrace(u"hidden %s", u"line");
    // The line is dropped before it reaches either the technical log or the queue, so switching
    // tracing on later cannot bring it back.
    EXPECT_TRUE(TechLog().empty());
    OutputLogStringInfo line;
    EXPECT_FALSE(PopLogLine(line));
}

TEST_F(ConsoleLogTest, QueuedLinesComeBackOldestFirstWithTheirFlags)
{
    LogInfo(u"first");
    LogError(u"second");
    OutputLogStringInfo line;
    ASSERT_TRUE(PopLogLine(line));
    EXPECT_EQ(Utf8(line.text).substr(15), "first");
    EXPECT_EQ(line.info, 1);
    // The flags are integers, so a sum of zero shows that no second flag was set beside the
    // expected one.
    EXPECT_EQ(line.trace + line.error + line.debug, 0);
    ASSERT_TRUE(PopLogLine(line));
    EXPECT_EQ(Utf8(line.text).substr(15), "second");
    EXPECT_EQ(line.error, 1);
    EXPECT_EQ(line.info + line.trace + line.debug, 0);
    EXPECT_FALSE(PopLogLine(line));
}

TEST_F(ConsoleLogTest, DrainingAnEmptyQueueNeitherFreezesNorThaws)
{
    FlushLogLines();
    EXPECT_TRUE(m_console.calls.empty());

    // A debug line is queued like any other and is only left out when the queue is drained.
    LogDebug(u"only the technical log");
    FlushLogLines();
    // A batch of lines the console does not show still freezes and thaws once.
    EXPECT_EQ(m_console.calls, (std::vector<std::string>{"freeze", "thaw"}));
    EXPECT_TRUE(m_console.lines.empty());
}

TEST_F(ConsoleLogTest, CoreTraceLevelsChooseTheKindOfLine)
{
    // Levels 0 and 1 become info lines, 3 and 5 debug lines and 240 a trace line, which is why 240
    // leaves nothing behind while tracing is off.
    const struct
    {
        uint32_t level;
        bool tracing;
        bool inTechLog;
        bool shown;
        const char *prefix;
    } cases[] = {
        {0, false, true, true, ""},
        {1, false, true, true, ""},
        {3, false, true, false, "\tDEBUG: "},
        {5, false, true, false, "\tDEBUG: "},
        {240, false, false, false, ""},
        {240, true, true, false, "TRACE: "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.level);
        ToggleDebugTracing(c.tracing ? 1 : 0);
        // Clearing has to follow the toggle, whose own line would otherwise be counted with the
        // one under test.
        DropQueuedLines();
        {
            std::lock_guard<std::mutex> hold(g_techLogMutex);
            g_techLog.clear();
        }
        m_console.lines.clear();

        // The percent sign shows that the core's text is logged as it stands and not taken as a
        // format, where "% E" would be read as a conversion.
        OnObdiiTrace(c.level, u"Checking 100% ELM327...\r\n");
        FlushLogLines();

        const std::vector<std::string> tech = TechLog();
        ASSERT_EQ(tech.size(), c.inTechLog ? 1u : 0u);
        if (c.inTechLog) {
            EXPECT_EQ(tech[0].substr(15), std::string(c.prefix) + "Checking 100% ELM327...");
        }
        EXPECT_EQ(m_console.lines.size(), c.shown ? 1u : 0u);
    }
}

TEST_F(ConsoleLogTest, VerbosePrintsAreTraceLinesAndNullTextsAreEmpty)
{
    OnObdiiVerbosePrint(u"dropped\n");
    EXPECT_TRUE(TechLog().empty());

    ToggleDebugTracing(1);
    OnObdiiVerbosePrint(u"kept\n");
    OnObdiiVerbosePrint(nullptr);
    // Level 1 is an info line, so its empty text comes out with no prefix, unlike the empty
    // verbose print above.
    OnObdiiTrace(1, nullptr);
    const std::vector<std::string> tech = TechLog();
    ASSERT_EQ(tech.size(), 4u); // the enabling line, then the three
    EXPECT_EQ(tech[1].substr(15), "TRACE: kept");
    EXPECT_EQ(tech[2].substr(15), "TRACE: ");
    EXPECT_EQ(tech[3].substr(15), "");
}

TEST_F(ConsoleLogTest, DebugCommandsSetTheCoreAndWriteTheirLines)
{
    const struct
    {
        void (*command)();
        uint32_t level;
        const char *text;
    } cases[] = {
        {SetDebugLevelOff, 0, "Setting debug level to: Off."},
        {SetDebugLevel1, 1, "Setting debug level to: 1."},
        {SetDebugLevel3, 3, "Setting debug level to: 3."},
        {SetDebugLevel5, 5, "Setting debug level to: 5."},
        {SetDebugLevel7, 7, "Setting debug level to: 7."},
        {SetDebugLevel9, 9, "Setting debug level to: 9."},
    };
    for (const auto &c : cases) {
        c.command();
        EXPECT_EQ(GetObdiiTraceLevel(), c.level);
        // The debug line is written although tracing is off: tracing holds back trace lines only.
        EXPECT_EQ(TechLog().back().substr(15), std::string("\tDEBUG: ") + c.text);
    }
    // The trace level belongs to the core and neither SetUp nor TearDown touches it, so the test
    // puts it back to 0 itself.
    SetObdiiTraceLevel(0);

    ToggleDebugTracing(1);
    EXPECT_TRUE(IsDebugTracingEnabled());
    EXPECT_TRUE(IsObdiiVerbosePrintEnabled());
    EXPECT_EQ(TechLog().back().substr(15), "\tDEBUG: Enabling debug tracing.");
    // Only the low byte of the flag counts.
    ToggleDebugTracing(0x100);
    // 0x100 is not zero, but its low byte is, so the call switches tracing off.
    EXPECT_FALSE(IsDebugTracingEnabled());
    EXPECT_FALSE(IsObdiiVerbosePrintEnabled());
    EXPECT_EQ(TechLog().back().substr(15), "\tDEBUG: Disabling debug tracing.");
}

TEST_F(ConsoleLogTest, LinesOfSeveralThreadsArriveOnceAndInEachThreadsOrder)
{
    constexpr int kThreads = 6;
    constexpr int kLines = 400;
    std::atomic<int> running{kThreads};
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t) {
        // The thread number is captured by value, because the loop variable moves on while the
        // thread runs.
        writers.emplace_back([t, &running] {
            for (int i = 0; i < kLines; ++i) {
                // Info and error lines alternate because the console shows both, so it must
                // receive all 6 * 400 = 2400 lines, just like the technical log.
                if (i % 2)
                    LogError(u"w%d %d", t, i);
                else
                    LogInfo(u"w%d %d", t, i);
            }
            --running;
        });
    }
    // The GUI thread drains while the writers write.
    while (running.load() > 0)
        FlushLogLines();
    for (std::thread &writer : writers)
        writer.join();
    // Lines queued after the last drain in the loop are still waiting, so one more drain follows
    // the joins.
    FlushLogLines();

    auto checkOrder = [](const std::vector<std::string> &lines) {
        ASSERT_EQ(lines.size(), static_cast<size_t>(kThreads * kLines));
        // next[t] is the number expected from thread t. Comparing each line with it catches a
        // lost, repeated or reordered line, while the order between threads stays free.
        std::vector<int> next(kThreads, 0);
        const std::regex pattern(R"(\[\d\d:\d\d:\d\d\.\d\d\d\] w(\d+) (\d+))");
        for (const std::string &line : lines) {
            std::smatch match;
            ASSERT_TRUE(std::regex_match(line, match, pattern)) << line;
            const int t = std::stoi(match[1]);
            const int i = std::stoi(match[2]);
            ASSERT_EQ(i, next[t]) << "thread " << t;
            ++next[t];
        }
    };
    checkOrder(TechLog());
    std::vector<std::string> shown;
    for (const ShownLine &line : m_console.lines)
        shown.push_back(line.text);
    checkOrder(shown);

    // Every batch was framed by one freeze and one thaw.
    int depth = 0;
    // The depth is 0 between batches and 1 inside one, so nested freezes and lines outside a batch
    // both fail.
    for (const std::string &call : m_console.calls) {
        if (call == "freeze")
            ASSERT_EQ(depth++, 0);
        else if (call == "thaw")
            ASSERT_EQ(depth--, 1);
        else
            ASSERT_EQ(depth, 1);
    }
    EXPECT_EQ(depth, 0);
}

struct AssertRecord
{
    // The assertion fires on the draining thread, so the record is locked like the technical log.
    std::mutex mutex;
    std::vector<std::string> conditions;
};
AssertRecord g_asserts;

// The parameters are fixed by wxAssertHandler_t; only the text of the condition is kept.
void RecordAssert(const wxString &, int, const wxString &, const wxString &cond, const wxString &)
{
    std::lock_guard<std::mutex> hold(g_asserts.mutex);
    g_asserts.conditions.push_back(cond.ToStdString());
}

TEST_F(ConsoleLogTest, DrainingOffTheGuiThreadReportsAndLeavesTheLinesQueued)
{
    LogInfo(u"waiting");
    wxAssertHandler_t previous = wxSetAssertHandler(RecordAssert);
    // Joined before the old handler returns, so the whole drain runs under the recording one.
    std::thread([] { FlushLogLines(); }).join();
    wxSetAssertHandler(previous);

    EXPECT_TRUE(m_console.calls.empty());
    {
        std::lock_guard<std::mutex> hold(g_asserts.mutex);
#if wxDEBUG_LEVEL
        ASSERT_EQ(g_asserts.conditions.size(), 1u);
        // The condition is compared as text, so rewording the check in FlushLogLines breaks this
        // test.
        EXPECT_EQ(g_asserts.conditions[0], "wxThread::IsMain() == true");
#endif
    }
    // The same drain on the main thread now delivers the line, which shows it was neither lost nor
    // shown before.
    FlushLogLines();
    ASSERT_EQ(m_console.lines.size(), 1u);
    EXPECT_EQ(m_console.lines[0].text.substr(15), "waiting");
}

} // namespace
