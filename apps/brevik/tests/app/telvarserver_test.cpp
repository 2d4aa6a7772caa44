// The network data server against real TCP clients on the loopback interface: the service
// handshake, every method's answer and results, value streaming from the current log and from
// the core's logging callback, and what the server does with bad input and bad settings.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/core/parraystring.h"
#include "base/net/psocket.h"
#include "base/net/psocketaddress.h"
#include "brevik/app/consolelog.h"
#include "brevik/app/globalsettings.h"
#include "brevik/app/mainframeaccess.h"
#include "brevik/app/obd2thread.h"
#include "brevik/app/obdiievents.h"
#include "brevik/app/telvaraccesslist.h"
#include "brevik/app/telvarmodule.h"
#include "brevik/app/telvarrefusallog.h"
#include "brevik/app/threadfailure.h"
#include "brevik/app/telvarrpcserver.h"
#include "brevik/app/telvarsettings.h"
#include "brevik/documents/vehiclepidselection.h"
#include "obdii/logfile/logfile.h"
#include "obdii/obdiicallbacks.h"
#include "obdii/obdiistatus.h"
#include "obdii/pids/obdiipidinforecord.h"
#include "obdii/pids/obdiipidvalue.h"
#include "resultcollector.h"
#include "telvarclient.h"

namespace
{

template <size_t N>
void Put(char16_t (&field)[N], const char16_t *text)
{
    // Texts longer than the field are cut to N - 1 characters, which leaves room for the closing
    // zero. A field of 4 characters given five letters keeps the first three.
    const size_t length = std::min(std::char_traits<char16_t>::length(text), N - 1);
    std::memcpy(field, text, length * sizeof(char16_t));
    field[length] = 0;
}

ObdiiPidInfoRecord MakeInfo(const char16_t *uniqueId, uint32_t type)
{
    // The braces zero the whole record, so the fields not set below have known values. The numbers
    // set here differ mostly from one another, which lets a test notice two fields answered in the
    // wrong order.
    ObdiiPidInfoRecord info{};
    info.Supported = 1;
    info.UnitSystem = 2;
    info.Type = type;
    info.MetricPrecision = 1;
    info.EnglishPrecision = 3;
    info.Priority = 4;
    Put(info.UniqueId, uniqueId);
    Put(info.DataId, u"0C");
    Put(info.Name, u"Engine speed");
    Put(info.Category, u"Engine");
    Put(info.Manufacturer, u"SAE");
    Put(info.EnglishUnits, u"rpm");
    Put(info.MetricUnits, u"1/min");
    return info;
}

ObdiiPidValue MakeValue(const char16_t *uniqueId, double value, uint32_t timestamp)
{
    ObdiiPidValue v;
    v.m_uniqueId = uniqueId;
    v.m_dataId = u"0C";
    v.m_type = kObdiiPidValueNumber;
    v.m_englishValue = value;
    // Twice the English value, so that a mix-up of the two units shows: 900 gives 1800.
    v.m_metricValue = value * 2;
    v.m_englishText = u"e";
    v.m_metricText = u"m";
    v.m_timestamp = timestamp;
    return v;
}

// Appends one frame with the values to the current log and makes it current.
void AddFrame(const std::vector<ObdiiPidValue> &values)
{
    // The frame's start number grows with the frames already logged: the first gets 1000 and the
    // second 1001.
    LogFileStartFrame(1000 + LogFileGetFrameCount());
    for (const ObdiiPidValue &value : values)
        LogFileAddPidValueToFrame(value);
    LogFileEndFrame();
}

// A parameter store whose record count can hold the server thread inside a method (to make the
// worker's values arrive between two passes) or throw (an escaped exception).
class ControlledSelection : public VehiclePidSelection
{
public:
    uint32_t GetPidInfoCount() override
    {
        // Tested before the mutex is taken, so the exception leaves no lock held. It escapes on
        // the thread that asked for the count, which is the server's when a client calls.
        if (throwOnCount)
            throw std::runtime_error("broken store");
        std::unique_lock<std::mutex> lock(mutex);
        // Two-way signal between the threads. The server thread sets held and wakes the test, then
        // sleeps until Release clears holdCount. The wait gives up the mutex, without which
        // Release could not get in.
        if (holdCount) {
            held = true;
            changed.notify_all();
            changed.wait(lock, [this] { return !holdCount; });
            held = false;
        }
        // The base class is called without the mutex, which guards only the two flags used to hold
        // the thread.
        lock.unlock();
        return VehiclePidSelection::GetPidInfoCount();
    }
    void WaitUntilHeld()
    {
        std::unique_lock<std::mutex> lock(mutex);
        // Waits on the flag and not on the wakeup alone, so it also returns when the server thread
        // was held before this was called.
        changed.wait(lock, [this] { return held; });
    }
    void Release()
    {
        std::lock_guard<std::mutex> lock(mutex);
        // The flag stays false afterwards, so later counts run straight through until a test sets
        // it again.
        holdCount = false;
        changed.notify_all();
    }

    // Atomic because the test thread sets it while the server thread may be reading it, and the
    // read happens outside the mutex.
    std::atomic<bool> throwOnCount{false};
    std::mutex mutex;
    std::condition_variable changed;
    bool holdCount = false;
    bool held = false;
};

// The report writer is installed as a plain function and can hold no state of its own, so what it
// records lives here. The lock is needed because the failing thread writes and the test thread
// reads.
std::vector<PString> g_reports;
std::mutex g_reportsLock;

void RecordReport(const PString &fileName, bool fatal)
{
    std::lock_guard<std::mutex> lock(g_reportsLock);
    // The file name is kept only for a fatal report. Comparing the list with a file name therefore
    // checks the fatal flag as well.
    g_reports.push_back(fatal ? fileName : PString(u"(not fatal)"));
}

// Global for the same reason as the reports: the source of capture ids is installed as a plain
// function pointer.
PArrayString g_capturePids;
PArrayString CapturePids()
{
    return g_capturePids;
}

class TelvarServerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_previousSettings = Obd2Thread::GetSettings();
        m_settings.Reset(kGlobalSettingsRootName);
        // Port 0 lets the system choose a free port, so test runs do not collide. The real port
        // must then be read from the running server, as Start does.
        m_settings.SetServerPort(0);
        Obd2Thread::SetSettings(&m_settings);
        SetCurrentVehiclePidSelection(&m_selection);
        // Counts how often the selection reports a change. The counter is atomic because a
        // client's call changes the selection on the server thread while the test thread reads the
        // count.
        m_selection.SetModifiedHandler([this] { ++m_selectionMarks; });
        SetMainFrame(&m_frame);
        // The log, the worker queue and the line queue belong to the whole program and outlive a
        // test, so each test empties them before it starts.
        LogFileClear();
        DrainWorkerQueue();
        DrainLines();
        SetCaptureMode(kObdiiCaptureIdle);
        SetObdiiConnected(0);
    }

    void TearDown() override
    {
        // Must come first: the server thread uses the settings, the selection and the frame that
        // are detached below and destroyed with the fixture.
        StopTelvarServer();
        // Stopping must have counted every streaming client out. The loop below then brings the
        // counter back to 0 even after a failure, so one failing test does not upset the next.
        EXPECT_EQ(GetStreamingClientCount(), 0);
        while (GetStreamingClientCount() > 0)
            RemoveStreamingClient();
        SetThreadFailureReportWriter(nullptr);
        SetSelectedCapturePidsSource(nullptr);
        SetMainFrame(nullptr);
        SetCurrentVehiclePidSelection(nullptr);
        Obd2Thread::SetSettings(m_previousSettings);
        SetCaptureMode(kObdiiCaptureIdle);
        SetObdiiConnected(0);
        LogFileClear();
        DrainWorkerQueue();
        DrainLines();
    }

    // Starts the server and gives its listening address.
    PSocketAddress Start()
    {
        // Settings are changed before this call in the tests, as the address, port and limits are
        // expected to hold from the start. Calling it while the server runs gives the same address
        // again.
        StartTelvarServer();
        PSocketAddress address;
        // EXPECT and not ASSERT, because the ASSERT macros return without a value and cannot be
        // used in a function that returns one.
        EXPECT_TRUE(IsTelvarServerRunning());
        EXPECT_TRUE(GetTelvarServerListenAddress(address));
        return address;
    }

    std::unique_ptr<TelvarTestClient> OpenClient(const PSocketAddress &address)
    {
        auto client = std::make_unique<TelvarTestClient>();
        EXPECT_TRUE(client->Open(address));
        return client;
    }

    static void DrainWorkerQueue()
    {
        while (PopObdiiWorkerRequest()) {
        }
    }

    // Every request now queued for the worker, oldest first.
    static std::vector<wxEventType> TakeWorkerRequests()
    {
        std::vector<wxEventType> types;
        // Taking the requests also removes them, so a second call sees only what was queued since
        // the first.
        while (auto request = PopObdiiWorkerRequest())
            types.push_back(request->GetEventType());
        return types;
    }

    // Collects the log lines written so far.
    void DrainLines()
    {
        OutputLogStringInfo line;
        // A line popped from the queue is gone from it. Keeping it in m_lines lets several checks
        // search the same output, in any order.
        while (PopLogLine(line))
            m_lines.push_back(line.text.ToStdString(wxConvUTF8));
    }

    bool HasLine(const std::string &text)
    {
        DrainLines();
        for (const std::string &line : m_lines)
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }

    bool WaitForLine(const std::string &text)
    {
        // The step is empty because HasLine itself fetches the new lines on each round.
        return PumpUntil([] {}, [&] { return HasLine(text); });
    }

    // The refusals the console accounts for: lines naming one refusal, plus the counts of the
    // lines summing up the rest ("Telvar refused N more connections ... <reason>").
    size_t RefusalsLogged(const std::string &single, const std::string &summaryReason)
    {
        DrainLines();
        // One connection must be counted in one line only, so the summary form is tested first and
        // the single form is the else branch. With one single line and a summary of "refused 167
        // more", the total is 1 + 167 = 168. The number is read right behind the prefix, and stoul
        // stops at the blank after it.
        size_t total = 0;
        const std::string prefix = "Telvar refused ";
        for (const std::string &line : m_lines) {
            const size_t at = line.find(prefix);
            if (at != std::string::npos && line.find(summaryReason) != std::string::npos)
                total += std::stoul(line.substr(at + prefix.size()));
            else if (line.find(single) != std::string::npos)
                ++total;
        }
        return total;
    }

    size_t CountLines(const std::string &text)
    {
        DrainLines();
        size_t count = 0;
        for (const std::string &line : m_lines)
            if (line.find(text) != std::string::npos)
                ++count;
        return count;
    }

    // The server reads this object through Obd2Thread, so a test changes it before starting the
    // server.
    GlobalSettings m_settings;
    GlobalSettings *m_previousSettings = nullptr;
    ControlledSelection m_selection;
    std::atomic<int> m_selectionMarks{0};
    ResultCollector m_frame;
    // Everything logged during the test and already drained. Tests that start the server several
    // times clear it between runs so that a line of an earlier run cannot satisfy a later check.
    std::vector<std::string> m_lines;
};

// A method's answer with no result values (the framing carries one empty value then).
void ExpectNoValues(const TelvarTestClient::Reply &reply, uint32_t answer)
{
    EXPECT_EQ(reply.answer, answer);
    // Accepts no results at all or any number of empty ones; a value of another kind fails.
    for (uint32_t i = 0; i < reply.results.GetCount(); ++i)
        EXPECT_EQ(reply.results.GetAt(i)->GetKind(), 0u) << "value " << i;
}

uint64_t StatusOf(const TelvarTestClient::Reply &reply)
{
    // A reply without values gives all bits set. It cannot pass for status 0, so a call that got
    // no answer fails the check for success.
    return reply.results.GetCount() > 0 ? reply.results.GetAt(0)->GetUInt64() : ~0ull;
}

std::vector<std::u16string> TextsAfterStatus(const TelvarTestClient::Reply &reply)
{
    std::vector<std::u16string> texts;
    // Starts at 1 because the first result is the status. A reply holding only the status gives an
    // empty list.
    for (uint32_t i = 1; i < reply.results.GetCount(); ++i)
        texts.emplace_back(reply.results.GetAt(i)->GetString().c_str());
    return texts;
}

// --- Start, listening address and clients ---

TEST_F(TelvarServerTest, StartsOnTheLoopbackAddressOnceAndLogsEachClient)
{
    const PSocketAddress address = Start();
    EXPECT_EQ(std::u16string(address.GetAddressText().c_str()), u"127.0.0.1");
    // The setting was 0, so any other port shows that the bound port is reported and not the
    // configured one.
    EXPECT_NE(address.GetPort(), 0);
    EXPECT_TRUE(HasLine("Starting Telvar server..."));
    EXPECT_TRUE(HasLine("Telvar server started!"));

    StartTelvarServer(); // a second start changes nothing
    EXPECT_EQ(CountLines("Starting Telvar server..."), 1u);
    PSocketAddress again;
    ASSERT_TRUE(GetTelvarServerListenAddress(again));
    EXPECT_EQ(again.GetPort(), address.GetPort());

    {
        // The inner block ends the client before the fixture stops the server.
        auto client = OpenClient(address);
        PSocketAddress local;
        ASSERT_EQ(client->GetLocalAddress(local), 0u);
        // The server logs the peer address it sees, which is the client's local end. Its port is
        // picked by the system and has to be asked for.
        const std::string from =
            "from 127.0.0.1:" + std::to_string(local.GetPort()) + " (1 clients are now connected).";
        // Waited for and not checked at once, because the line is written by the server thread on
        // its own time.
        EXPECT_TRUE(WaitForLine("Telvar client connected " + from));
        client->Close();
        EXPECT_TRUE(WaitForLine("Telvar client disconnected from 127.0.0.1:" +
                                std::to_string(local.GetPort()) +
                                " (0 clients are now connected)."));
    }
}

TEST_F(TelvarServerTest, ServiceNameIsComparedIgnoringCaseAndOthersAreRefused)
{
    const PSocketAddress address = Start();
    // The name is sent in small letters and must still open the service; the call after it shows
    // that the session really works.
    TelvarTestClient lower;
    EXPECT_TRUE(lower.Open(address, u"telvarrpcservice"));
    EXPECT_EQ(StatusOf(lower.Call(kTelvarGetPidCount)), 0u);

    // The longer name begins with the right one, so a comparison that looked only at a prefix
    // would let it in.
    for (const char16_t *name : {u"OtherService", u"", u"TelvarRpcServiceX"}) {
        TelvarTestClient other;
        EXPECT_FALSE(other.Open(address, name));
    }
}

TEST_F(TelvarServerTest, StopClosesEveryConnectionAndAllowsAnotherStart)
{
    const PSocketAddress address = Start();
    auto client = OpenClient(address);
    // The client streams when the server stops, so the stop has to count it out as well as close
    // it. The line with 0 clients shows that this goes the same way as a disconnect.
    EXPECT_EQ(client->Call(kTelvarStartStreamingPid, Args(Text(u"SAE.RPM"))).answer, 0u);
    EXPECT_EQ(GetStreamingClientCount(), 1);
    StopTelvarServer();
    EXPECT_FALSE(IsTelvarServerRunning());
    EXPECT_EQ(GetStreamingClientCount(), 0);
    EXPECT_TRUE(HasLine("has stopped streaming because of disconnect (0 clients"));
    // The client learns of the close only while it polls, so it is polled until it notices.
    PollUntil([&] { client->Poll(); }, [&] { return client->IsClosed(); });
    EXPECT_TRUE(client->IsClosed());

    // The second start may get another port, as the setting is still 0. The new client must use
    // the address returned here.
    const PSocketAddress second = Start();
    auto next = OpenClient(second);
    EXPECT_EQ(StatusOf(next->Call(kTelvarGetPidCount)), 0u);
}

// --- Methods ---

TEST_F(TelvarServerTest, ParameterListMethodsReadTheOpenConfiguration)
{
    // The order in the array is the order of the answers: index 0 is SAE.RPM and index 1 is
    // SAE.VSS. The second type, 20000, is there for the mapping checked further down.
    const ObdiiPidInfoRecord records[] = {MakeInfo(u"SAE.RPM", 3), MakeInfo(u"SAE.VSS", 20000)};
    m_selection.SetPidInfoArray(2, records);
    auto client = OpenClient(Start());

    auto count = client->Call(kTelvarGetPidCount);
    ASSERT_EQ(count.answer, 0u);
    // Two results: the status and then the count. The answer of the call itself is separate and
    // says only that the method ran.
    ASSERT_EQ(count.results.GetCount(), 2u);
    EXPECT_EQ(count.results.GetAt(0)->GetKind(), 5u);
    EXPECT_EQ(StatusOf(count), 0u);
    EXPECT_EQ(count.results.GetAt(1)->GetUInt64(), 2u);

    auto byIndex = client->Call(kTelvarGetPidByIndex, Args(Number(1)));
    EXPECT_EQ(byIndex.answer, 0u);
    EXPECT_EQ(TextsAfterStatus(byIndex), std::vector<std::u16string>{u"SAE.VSS"});

    auto list = client->Call(kTelvarGetPidList);
    EXPECT_EQ(StatusOf(list), 0u);
    EXPECT_EQ(TextsAfterStatus(list), (std::vector<std::u16string>{u"SAE.RPM", u"SAE.VSS"}));

    auto info = client->Call(kTelvarGetPidInfo, Args(Text(u"SAE.VSS")));
    ASSERT_EQ(info.answer, 0u);
    // One status, seven numbers and seven texts make 15 values. The numbers stand at 1 to 7 and
    // the texts at 8 to 14.
    ASSERT_EQ(info.results.GetCount(), 15u);
    // The last five come from MakeInfo: unit system 2, the type, metric precision 1, English
    // precision 3 and priority 4. The type went in as 20000 and must come out as 10000.
    const uint64_t numbers[] = {1, 1, 2, 10000, 1, 3, 4}; // aux-input types described as 10000
    for (uint32_t i = 0; i < 7; ++i) {
        EXPECT_EQ(info.results.GetAt(1 + i)->GetKind(), 5u);
        EXPECT_EQ(info.results.GetAt(1 + i)->GetUInt64(), numbers[i]) << "value " << i;
    }
    // The English unit comes before the metric one, and both come after the manufacturer.
    const char16_t *texts[] = {u"SAE.VSS", u"0C", u"Engine speed", u"Engine", u"SAE", u"rpm",
                               u"1/min"};
    for (uint32_t i = 0; i < 7; ++i) {
        EXPECT_EQ(info.results.GetAt(8 + i)->GetKind(), 1u);
        EXPECT_EQ(std::u16string(info.results.GetAt(8 + i)->GetString().c_str()), texts[i]);
    }

    EXPECT_EQ(StatusOf(client->Call(kTelvarGetPidInfo, Args(Text(u"SAE.NONE")))),
              uint64_t(kStatusPidNotFound));
    // An unknown id is no failure of the call: the answer holds just the status, without the
    // fourteen values of the description.
    EXPECT_EQ(client->Call(kTelvarGetPidInfo, Args(Text(u"SAE.NONE"))).results.GetCount(), 1u);
}

TEST_F(TelvarServerTest, ParameterInfoFallsBackToTheLogFilesDescription)
{
    // The selection has no records in this test, so the description can come only from the log.
    PidInfoRecord logged;
    logged.m_uniqueId = u"LOG.ONLY";
    logged.m_name = u"Logged";
    LogFileSetPidInfo(u"LOG.ONLY", logged);
    auto client = OpenClient(Start());
    auto info = client->Call(kTelvarGetPidInfo, Args(Text(u"LOG.ONLY")));
    ASSERT_EQ(StatusOf(info), 0u);
    ASSERT_EQ(info.results.GetCount(), 15u);
    // Index 10 is the third text, behind the id at 8 and the data id at 9, and so the name.
    EXPECT_EQ(std::u16string(info.results.GetAt(10)->GetString().c_str()), u"Logged");
}

TEST_F(TelvarServerTest, ValueMethodGivesTheCurrentFramesEightValues)
{
    // Begins as a number value and is turned into a text by its type; the text it carries is
    // replaced to be recognised in the answer.
    ObdiiPidValue text = MakeValue(u"SAE.TXT", 0, 77);
    text.m_type = kObdiiPidValueText;
    text.m_englishText = u"On";
    AddFrame({MakeValue(u"SAE.RPM", 800, 10)});
    // The second frame is the current one. The answer must give 900 with timestamp 20 and not the
    // 800 and 10 of the frame before.
    AddFrame({MakeValue(u"SAE.RPM", 900, 20), text});
    auto client = OpenClient(Start());

    auto value = client->Call(kTelvarGetPidValue, Args(Text(u"SAE.RPM")));
    ASSERT_EQ(value.answer, 0u);
    // The status and eight values. The English number is at index 4 and the metric one, twice as
    // large, at 5.
    ASSERT_EQ(value.results.GetCount(), 9u);
    EXPECT_EQ(std::u16string(value.results.GetAt(1)->GetString().c_str()), u"SAE.RPM");
    EXPECT_EQ(std::u16string(value.results.GetAt(2)->GetString().c_str()), u"0C");
    EXPECT_EQ(value.results.GetAt(3)->GetUInt64(), 0u); // a number
    EXPECT_EQ(value.results.GetAt(4)->GetDouble(), 900.0);
    EXPECT_EQ(value.results.GetAt(5)->GetDouble(), 1800.0);
    EXPECT_EQ(std::u16string(value.results.GetAt(6)->GetString().c_str()), u"e");
    EXPECT_EQ(std::u16string(value.results.GetAt(7)->GetString().c_str()), u"m");
    EXPECT_EQ(value.results.GetAt(8)->GetKind(), 5u);
    EXPECT_EQ(value.results.GetAt(8)->GetUInt64(), 20u);

    auto textValue = client->Call(kTelvarGetPidValue, Args(Text(u"SAE.TXT")));
    ASSERT_EQ(textValue.results.GetCount(), 9u);
    EXPECT_EQ(textValue.results.GetAt(3)->GetUInt64(), 1u); // a text
    EXPECT_EQ(std::u16string(textValue.results.GetAt(6)->GetString().c_str()), u"On");

    // SAE.NONE is in neither frame, and the miss is told by the status just as for a description.
    EXPECT_EQ(StatusOf(client->Call(kTelvarGetPidValue, Args(Text(u"SAE.NONE")))),
              uint64_t(kStatusPidNotFound));
}

TEST_F(TelvarServerTest, SelectionMethodsChangeTheSelectionAndTellTheWorkerAndTheWindow)
{
    auto client = OpenClient(Start());
    const wxEventType refresh = ObdiiWorkerRefreshLogCapturePidsEventType;

    EXPECT_EQ(StatusOf(client->Call(kTelvarSelectPid, Args(Text(u"SAE.RPM")))), 0u);
    // ANY.ID is in no configuration here, yet selecting it succeeds: the method does not check the
    // id against the known parameters.
    EXPECT_EQ(StatusOf(client->Call(kTelvarSelectPid, Args(Text(u"ANY.ID")))), 0u);
    // Each selection queues its own refresh. Taking the requests empties the queue, so the check
    // after the deselections sees only their two.
    EXPECT_EQ(TakeWorkerRequests(), (std::vector<wxEventType>{refresh, refresh}));
    EXPECT_EQ(m_selectionMarks, 2);

    auto selected = client->Call(kTelvarGetSelectedPids);
    EXPECT_EQ(StatusOf(selected), 0u);
    EXPECT_EQ(TextsAfterStatus(selected), (std::vector<std::u16string>{u"SAE.RPM", u"ANY.ID"}));

    EXPECT_EQ(StatusOf(client->Call(kTelvarDeselectPid, Args(Text(u"SAE.RPM")))), 0u);
    EXPECT_EQ(TextsAfterStatus(client->Call(kTelvarGetSelectedPids)),
              std::vector<std::u16string>{u"ANY.ID"});
    EXPECT_EQ(StatusOf(client->Call(kTelvarDeselectAllPids)), 0u);
    EXPECT_TRUE(TextsAfterStatus(client->Call(kTelvarGetSelectedPids)).empty());
    // Deselecting all refreshes a running capture as the single changes do.
    EXPECT_EQ(TakeWorkerRequests(), (std::vector<wxEventType>{refresh, refresh}));

    // Events for the window wait in the collector until they are processed on this thread.
    m_frame.ProcessQueued();
    size_t changed = 0;
    for (auto &event : m_frame.events)
        changed += event->GetEventType() == ObdiiPidInfoChangedEventType;
    // Two selections, one deselection and the deselection of all make four. Reading the selection
    // adds none.
    EXPECT_EQ(changed, 4u);
}

TEST_F(TelvarServerTest, CaptureStateFollowsTheWorkersMode)
{
    auto client = OpenClient(Start());
    // Idle is 1, monitoring 2 and recording 3; the four other modes are all reported as 0.
    const struct {
        ObdiiCaptureMode mode;
        uint64_t state;
    } cases[] = {{kObdiiCaptureIdle, 1},        {kObdiiCaptureRecording, 3},
                 {kObdiiCaptureMonitoring, 2},  {kObdiiCaptureTerminal, 0},
                 {kObdiiCaptureDynoPull, 0},    {kObdiiCaptureDragStripRun, 0},
                 {kObdiiCaptureDataImport, 0}};
    for (const auto &c : cases) {
        SetCaptureMode(c.mode);
        auto reply = client->Call(kTelvarGetCaptureState);
        ASSERT_EQ(reply.results.GetCount(), 2u);
        EXPECT_EQ(StatusOf(reply), 0u);
        EXPECT_EQ(reply.results.GetAt(1)->GetUInt64(), c.state) << "mode " << c.mode;
    }
}

TEST_F(TelvarServerTest, SetCaptureStatePostsTheWorkerRequestsInOrder)
{
    // The ids to capture come from this source, so it is filled and installed before a client can
    // ask for a capture.
    g_capturePids.RemoveAll();
    g_capturePids.Add(u"SAE.RPM");
    SetSelectedCapturePidsSource(&CapturePids);
    auto client = OpenClient(Start());
    const wxEventType stop = ObdiiWorkerStopLogCaptureEventType;
    const wxEventType start = ObdiiWorkerStartLogCaptureEventType;
    // State 1 stops a running capture and asks nothing of an idle worker, with or without a
    // connection. States 2 and 3 need the interface connected and otherwise queue nothing. When a
    // capture runs, the stop must be queued before the start. States 0 and 4 are refused by status
    // although the interface is connected.
    const struct {
        int connected;
        ObdiiCaptureMode mode;
        uint64_t state;
        uint64_t status;
        std::vector<wxEventType> requests;
    } cases[] = {
        {0, kObdiiCaptureIdle, 1, 0, {}},
        {1, kObdiiCaptureRecording, 1, 0, {stop}},
        {0, kObdiiCaptureIdle, 2, kStatusInterfaceNotConnected, {}},
        {0, kObdiiCaptureRecording, 3, kStatusInterfaceNotConnected, {}},
        {1, kObdiiCaptureIdle, 2, 0, {start}},
        {1, kObdiiCaptureRecording, 2, 0, {stop, start}},
        {1, kObdiiCaptureMonitoring, 3, 0, {stop, start}},
        {1, kObdiiCaptureIdle, 0, kStatusUnsupportedLoggingMode, {}},
        {1, kObdiiCaptureIdle, 4, kStatusUnsupportedLoggingMode, {}},
    };
    for (const auto &c : cases) {
        // Connection and mode are set before the call because the method decides by them. The mode
        // does not move by itself: no worker runs here to act on the requests.
        SetObdiiConnected(c.connected);
        SetCaptureMode(c.mode);
        auto reply = client->Call(kTelvarSetCaptureState, Args(Number(c.state)));
        EXPECT_EQ(reply.answer, 0u);
        EXPECT_EQ(StatusOf(reply), c.status) << "state " << c.state << " mode " << c.mode;
        EXPECT_EQ(reply.results.GetCount(), 1u);
        // Also empties the queue, so each case starts without requests from the one before.
        EXPECT_EQ(TakeWorkerRequests(), c.requests) << "state " << c.state << " mode " << c.mode;
    }

    SetObdiiConnected(1);
    SetCaptureMode(kObdiiCaptureIdle);
    // One more start, now to look inside the request: state 3 must ask for recording and carry the
    // ids given by the capture source.
    client->Call(kTelvarSetCaptureState, Args(Number(3)));
    auto request = PopObdiiWorkerRequest();
    auto *startRequest = dynamic_cast<ObdiiWorkerStartLogCaptureEvent *>(request.get());
    // The cast gives null when the queue was empty or held another request, and ASSERT stops the
    // test before the pointer is used.
    ASSERT_NE(startRequest, nullptr);
    EXPECT_EQ(startRequest->GetCaptureMode(), kObdiiCaptureRecording);
    EXPECT_EQ(startRequest->GetScanModeKind(), 1);
    ASSERT_EQ(startRequest->GetPids().GetCount(), 1u);
    EXPECT_EQ(*startRequest->GetPids().GetAt(0), PString(u"SAE.RPM"));
}

TEST_F(TelvarServerTest, StreamingCountsEachClientOnceAndLogsEachChange)
{
    auto client = OpenClient(Start());
    EXPECT_EQ(StatusOf(client->Call(kTelvarStartStreamingPid, Args(Text(u"SAE.RPM")))), 0u);
    // Starting the same id again succeeds but changes nothing in the count, which is of clients
    // and not of calls.
    EXPECT_EQ(StatusOf(client->Call(kTelvarStartStreamingPid, Args(Text(u"SAE.RPM")))), 0u);
    EXPECT_EQ(GetStreamingClientCount(), 1);
    EXPECT_TRUE(HasLine("has started streaming SAE.RPM (1 clients in total are currently "
                        "streaming)."));
    EXPECT_EQ(StatusOf(client->Call(kTelvarStopStreamingPid, Args(Text(u"SAE.RPM")))), 0u);
    EXPECT_EQ(GetStreamingClientCount(), 0);
    // The second stop finds nothing to stop and says so by its status. It is logged all the same,
    // which gives the two lines expected below, and the count must not fall under 0.
    EXPECT_EQ(StatusOf(client->Call(kTelvarStopStreamingPid, Args(Text(u"SAE.RPM")))),
              uint64_t(kStatusPidNotFound));
    EXPECT_EQ(CountLines("has stopped streaming SAE.RPM (0 clients"), 2u);
    EXPECT_EQ(GetStreamingClientCount(), 0);

    client->Call(kTelvarStartStreamingPid, Args(Text(u"SAE.RPM")));
    client->Call(kTelvarStartStreamingPid, Args(Text(u"SAE.VSS")));
    // Two ids on one client still count as one streaming client, and the call that stops all takes
    // it out once.
    EXPECT_EQ(GetStreamingClientCount(), 1);
    EXPECT_EQ(StatusOf(client->Call(kTelvarStopStreamingAllPids)), 0u);
    EXPECT_EQ(GetStreamingClientCount(), 0);
    EXPECT_TRUE(HasLine("has stopped streaming all PIDs (0 clients"));

    // A session that ends while streaming two ids counts out once.
    auto other = OpenClient(Start());
    // Two clients hold three ids between them and count as 2. When the one with two ids closes,
    // the count must become 1; taking it off once per id would give 0.
    other->Call(kTelvarStartStreamingPid, Args(Text(u"SAE.RPM")));
    client->Call(kTelvarStartStreamingPid, Args(Text(u"SAE.RPM")));
    client->Call(kTelvarStartStreamingPid, Args(Text(u"SAE.VSS")));
    EXPECT_EQ(GetStreamingClientCount(), 2);
    client->Close();
    // The close is handled on the server thread, so the count is read only after the line has
    // come.
    EXPECT_TRUE(WaitForLine("has stopped streaming because of disconnect (1 clients"));
    EXPECT_EQ(GetStreamingClientCount(), 1);
}

// --- Streaming ---

TEST_F(TelvarServerTest, ClientsStreamingAnIdReceiveItsValuesAndOthersDoNot)
{
    const PSocketAddress address = Start();
    // Two clients stream the same parameter, one of them under another case, and the third streams
    // a different one. All three are open at once so that each value passes every client.
    auto first = OpenClient(address);
    auto second = OpenClient(address);
    auto other = OpenClient(address);
    first->Call(kTelvarStartStreamingPid, Args(Text(u"SAE.RPM")));
    // The worker's ids and the clients' may differ in case.
    second->Call(kTelvarStartStreamingPid, Args(Text(u"sae.rpm")));
    other->Call(kTelvarStartStreamingPid, Args(Text(u"SAE.VSS")));

    // Each value is awaited before the next is sent. Without the wait, two values arriving between
    // passes of the server would reach the client as one.
    for (uint32_t i = 1; i <= 3; ++i) {
        // The value is logged before it is forwarded because the notification takes its contents
        // from the current frame. Forwarding only marks the id as pending.
        AddFrame({MakeValue(u"SAE.RPM", 1000.0 * i, i)});
        ForwardPidValueToTelvarClients(MakeValue(u"SAE.RPM", 1000.0 * i, i));
        ASSERT_TRUE(first->WaitForNotifications(i));
        ASSERT_TRUE(second->WaitForNotifications(i));
    }
    for (TelvarTestClient *client : {first.get(), second.get()}) {
        for (uint32_t i = 0; i < 3; ++i) {
            // A notification has no status in front, so its indices are one lower than in the
            // answer of the value method: the English number is at 3 and the timestamp at 7.
            const PVariantList &values = client->notifications[i];
            ASSERT_EQ(values.GetCount(), 8u);
            EXPECT_EQ(std::u16string(values.GetAt(0)->GetString().c_str()), u"SAE.RPM");
            EXPECT_EQ(values.GetAt(3)->GetDouble(), 1000.0 * (i + 1));
            EXPECT_EQ(values.GetAt(7)->GetUInt64(), i + 1);
        }
    }
    // A marker value for the other client shows that the server's passes are past the rpm.
    AddFrame({MakeValue(u"SAE.VSS", 5, 9)});
    // Once this value has arrived, an rpm value sent wrongly to this client would have arrived
    // too. The short polling afterwards gives a late one time to show.
    ForwardPidValueToTelvarClients(MakeValue(u"SAE.VSS", 5, 9));
    ASSERT_TRUE(other->WaitForNotifications(1));
    other->PollFor(50);
    ASSERT_EQ(other->notifications.size(), 1u);
    EXPECT_EQ(std::u16string(other->notifications[0].GetAt(0)->GetString().c_str()), u"SAE.VSS");
}

TEST_F(TelvarServerTest, ValuesBetweenTwoPassesReachTheClientOnceWithTheLatest)
{
    const PSocketAddress address = Start();
    auto streaming = OpenClient(address);
    streaming->Call(kTelvarStartStreamingPid, Args(Text(u"SAE.RPM")));

    // Another client's call holds the server thread inside its poll step.
    m_selection.holdCount = true;
    // A raw client sends the call and goes on at once. TelvarTestClient::Call would wait for the
    // reply, and the test thread could then never release the server.
    RawTelvarClient holder;
    ASSERT_TRUE(holder.Connect(address.GetPort()));
    ASSERT_TRUE(holder.Handshake());
    ASSERT_TRUE(holder.Send(RawTelvarClient::Call(kTelvarGetPidCount, 1, Args())));
    // From here the server thread is known to stand inside the count, so none of the values below
    // can be delivered before Release.
    m_selection.WaitUntilHeld();
    for (uint32_t i = 1; i <= 3; ++i) {
        AddFrame({MakeValue(u"SAE.RPM", 100.0 * i, i)});
        ForwardPidValueToTelvarClients(MakeValue(u"SAE.RPM", 100.0 * i, i));
    }
    // Three forwards of the same id leave one pending entry, since the list holds ids and not
    // values.
    EXPECT_EQ(GetTelvarPendingCount(), 1u);
    m_selection.Release();
    EXPECT_EQ(holder.ReadReplyStatus(1), 0u);

    ASSERT_TRUE(streaming->WaitForNotifications(1));
    // Time for further notifications to show. Exactly one must come, holding 300, the value of the
    // last frame; 100 and 200 are passed over.
    streaming->PollFor(100);
    ASSERT_EQ(streaming->notifications.size(), 1u);
    EXPECT_EQ(streaming->notifications[0].GetAt(3)->GetDouble(), 300.0);
    EXPECT_EQ(GetTelvarPendingCount(), 0u);
}

TEST_F(TelvarServerTest, AnIdWithoutAValueInTheCurrentFrameIsDroppedFromThePendingList)
{
    auto client = OpenClient(Start());
    client->Call(kTelvarStartStreamingPid, Args(Text(u"SAE.RPM")));
    // The id becomes pending, but the pass finds no value to send. It must be taken off the list,
    // or it would stay there with nothing to deliver.
    ForwardPidValueToTelvarClients(MakeValue(u"SAE.RPM", 1, 1)); // the log has no frame
    // The list is emptied by the server thread, so the test waits for it while serving its client.
    PollUntil([&] { client->Poll(); }, [] { return GetTelvarPendingCount() == 0; });
    EXPECT_EQ(GetTelvarPendingCount(), 0u);
    EXPECT_TRUE(client->notifications.empty());
}

// The core's logging callback hands values to the server in the modes that log them.
class TelvarLoggingCallbackTest : public TelvarServerTest,
                                  public ::testing::WithParamInterface<ObdiiCaptureMode>
{
};

TEST_P(TelvarLoggingCallbackTest, ForwardsOnlyWhileModesLogValues)
{
    const ObdiiCaptureMode mode = GetParam();
    // These three of the seven modes pass values on. In the other four the callback must leave the
    // client without the rpm value.
    const bool forwarded = mode == kObdiiCaptureRecording || mode == kObdiiCaptureMonitoring ||
                           mode == kObdiiCaptureDataImport;
    auto client = OpenClient(Start());
    client->Call(kTelvarStartStreamingPid, Args(Text(u"SAE.RPM")));
    client->Call(kTelvarStartStreamingPid, Args(Text(u"MARK")));
    // Both ids have a value in the current frame, so whether the rpm arrives depends only on the
    // callback forwarding it.
    AddFrame({MakeValue(u"SAE.RPM", 700, 5), MakeValue(u"MARK", 1, 5)});

    SetNewLogFramePending(0);
    SetCaptureMode(mode);
    ObdiiPidValue value = MakeValue(u"SAE.RPM", 700, 5);
    ObdiiCallbackLogging(kObdiiLoggingPidValue, &value);
    // Back to idle before the marker is sent. The marker does not go through the callback and
    // arrives in every mode.
    SetCaptureMode(kObdiiCaptureIdle);
    ForwardPidValueToTelvarClients(MakeValue(u"MARK", 1, 5));

    // The marker shows that the server has made a pass since the callback, which gives the modes
    // without forwarding a definite end to the wait.
    ASSERT_TRUE(PollUntil([&] { client->Poll(); }, [&] {
        for (auto &n : client->notifications)
            if (n.GetAt(0)->GetString() == PString(u"MARK"))
                return true;
        return false;
    }));
    // Further time for an rpm value that comes after the marker.
    client->PollFor(20);
    // Counts every rpm notification, so a value sent twice fails as well as one sent in the wrong
    // mode.
    size_t rpm = 0;
    for (auto &n : client->notifications)
        rpm += n.GetAt(0)->GetString() == PString(u"SAE.RPM");
    EXPECT_EQ(rpm, forwarded ? 1u : 0u) << "mode " << mode;
    m_frame.ProcessQueued();
}

INSTANTIATE_TEST_SUITE_P(Modes, TelvarLoggingCallbackTest,
                         ::testing::Values(kObdiiCaptureIdle, kObdiiCaptureRecording,
                                           kObdiiCaptureMonitoring, kObdiiCaptureTerminal,
                                           kObdiiCaptureDynoPull, kObdiiCaptureDragStripRun,
                                           kObdiiCaptureDataImport));

TEST_F(TelvarServerTest, ARecordedFrameFromTheCallbackReachesTheClient)
{
    auto client = OpenClient(Start());
    client->Call(kTelvarStartStreamingPid, Args(Text(u"SAE.RPM")));
    SetCaptureMode(kObdiiCaptureRecording);
    uint32_t priority = 1;
    // The callback itself builds the frame here: start, value, end. The other streaming tests
    // write the log directly with AddFrame.
    ObdiiCallbackLogging(kObdiiLoggingFrameStart, &priority);
    ObdiiPidValue value = MakeValue(u"SAE.RPM", 2500, 42);
    ObdiiCallbackLogging(kObdiiLoggingPidValue, &value);
    ObdiiCallbackLogging(kObdiiLoggingFrameEnd, &priority);
    SetCaptureMode(kObdiiCaptureIdle);
    // A pass that ran before the frame ended found no current value and dropped the id; the
    // next value of the parameter brings it back, as the next frame would.
    ForwardPidValueToTelvarClients(value);
    ASSERT_TRUE(client->WaitForNotifications(1));
    // Looks at the last notification, because the value may come once from the callback and again
    // from the forward above.
    EXPECT_EQ(client->notifications.back().GetAt(3)->GetDouble(), 2500.0);
    m_frame.ProcessQueued();
}

// --- Bad input ---

TEST_F(TelvarServerTest, WrongArgumentsAndUnknownMethodsAnswerWithoutValues)
{
    // One record makes index 1 the first one out of range, which the table uses for the lookup by
    // index.
    const ObdiiPidInfoRecord records[] = {MakeInfo(u"SAE.RPM", 3)};
    m_selection.SetPidInfoArray(1, records);
    auto client = OpenClient(Start());
    // Covers too many arguments, too few, the wrong kind and ids that are no method. A number in a
    // text, such as "0" or "2", is not converted, and neither is the floating value 1.0. The
    // notification's own id counts as unknown when a client sends it. These errors are told by the
    // answer of the call, not by a status value.
    const struct {
        uint32_t method;
        PVariantList arguments;
        uint32_t answer;
    } cases[] = {
        {kTelvarGetPidCount, Args(Number(1)), kTelvarAnswerBadArguments},
        {kTelvarGetPidByIndex, Args(), kTelvarAnswerBadArguments},
        {kTelvarGetPidByIndex, Args(Number(1)), kTelvarAnswerBadArguments}, // index == count
        {kTelvarGetPidByIndex, Args(Text(u"0")), kTelvarAnswerBadArguments},
        {kTelvarGetPidByIndex, Args(PVariant(1.0)), kTelvarAnswerBadArguments},
        {kTelvarGetPidList, Args(Text(u"x")), kTelvarAnswerBadArguments},
        {kTelvarGetPidInfo, Args(), kTelvarAnswerBadArguments},
        {kTelvarGetPidInfo, Args(Number(0)), kTelvarAnswerBadArguments},
        {kTelvarGetPidInfo, Args(Text(u"SAE.RPM"), Text(u"x")), kTelvarAnswerBadArguments},
        {kTelvarGetPidValue, Args(Number(0)), kTelvarAnswerBadArguments},
        {kTelvarGetSelectedPids, Args(Number(0)), kTelvarAnswerBadArguments},
        {kTelvarDeselectAllPids, Args(Text(u"x")), kTelvarAnswerBadArguments},
        {kTelvarSelectPid, Args(), kTelvarAnswerBadArguments},
        {kTelvarDeselectPid, Args(Number(1)), kTelvarAnswerBadArguments},
        {kTelvarGetCaptureState, Args(Number(1)), kTelvarAnswerBadArguments},
        {kTelvarSetCaptureState, Args(Text(u"2")), kTelvarAnswerBadArguments},
        {kTelvarSetCaptureState, Args(), kTelvarAnswerBadArguments},
        {kTelvarStartStreamingPid, Args(), kTelvarAnswerBadArguments},
        {kTelvarStartStreamingPid, Args(Number(7)), kTelvarAnswerBadArguments},
        {kTelvarStopStreamingPid, Args(), kTelvarAnswerBadArguments},
        {kTelvarStopStreamingAllPids, Args(Text(u"x")), kTelvarAnswerBadArguments},
        {99, Args(), kTelvarAnswerUnknownMethod},
        {105, Args(), kTelvarAnswerUnknownMethod},
        {209, Args(), kTelvarAnswerUnknownMethod},
        {kTelvarPidValueNotification, Args(), kTelvarAnswerUnknownMethod},
    };
    for (const auto &c : cases) {
        // Adds the method id to any failure reported inside the helper, which could otherwise not
        // be matched to its row.
        SCOPED_TRACE(c.method);
        ExpectNoValues(client->Call(c.method, c.arguments), c.answer);
    }
    // None of them had an effect.
    EXPECT_EQ(GetStreamingClientCount(), 0);
    // The rows with select and start methods would leave a trace here if their arguments had been
    // used before being checked.
    EXPECT_TRUE(m_selection.GetSelectedPids().IsEmpty());
    EXPECT_EQ(GetObdiiWorkerRequestCount(), 0u);
}

TEST_F(TelvarServerTest, MalformedHandshakesCloseOnlyTheirConnection)
{
    const PSocketAddress address = Start();
    const uint16_t port = address.GetPort();
    std::vector<uint8_t> huge;
    // Announces a body of nearly 2 GiB while only 60 more bytes follow, so a server that waited
    // for the whole frame would never close the connection.
    RawTelvarClient::PutBigEndian(huge, 0x7FFFFFF0u); // never buffered
    huge.resize(64, 0xAB);
    // In order: a wrong marker, a call before the service was opened, version 9 where the others
    // say 1, and a name without its closing zero. The last is the oversized length. Each must end
    // its connection, not be answered and kept.
    const std::vector<std::vector<uint8_t>> attempts = {
        RawTelvarClient::Frame(PRpcService::MessageOpenRequest, {0, 0, 0, 1, 'T', 0}, 0x12345678),
        RawTelvarClient::Frame(PRpcService::MessageCall, {0, 0, 0, 100, 0, 0, 0, 1, 0, 0, 0, 0}),
        RawTelvarClient::Frame(PRpcService::MessageOpenRequest, {0, 0, 0, 9, 'T', 0}),
        RawTelvarClient::Frame(PRpcService::MessageOpenRequest, {0, 0, 0, 1, 'T', 'T'}),
        huge,
    };
    for (size_t i = 0; i < attempts.size(); ++i) {
        SCOPED_TRACE(i);
        RawTelvarClient raw;
        // A new connection for each attempt, as the one before has been closed by the server.
        ASSERT_TRUE(raw.Connect(port));
        ASSERT_TRUE(raw.Send(attempts[i]));
        EXPECT_TRUE(raw.WaitForClose());
    }
    // After all five attempts an ordinary client is still served, so the damage stayed with the
    // connections that caused it.
    auto client = OpenClient(address);
    EXPECT_EQ(StatusOf(client->Call(kTelvarGetPidCount)), 0u);
}

TEST_F(TelvarServerTest, SplitOversizedAndMalformedCallsOnAnOpenSession)
{
    const PSocketAddress address = Start();
    RawTelvarClient raw;
    ASSERT_TRUE(raw.Connect(address.GetPort()));
    ASSERT_TRUE(raw.Handshake());

    // A call sent a byte at a time is answered once it is whole.
    for (uint8_t byte : RawTelvarClient::Call(kTelvarGetPidCount, 1, Args())) {
        // The frame reaches the server in pieces, and it has to keep what it has until the length
        // is satisfied. The pause makes it likely that pieces are read one by one.
        ASSERT_TRUE(raw.Send({byte}));
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    EXPECT_EQ(raw.ReadReplyStatus(1), 0u);

    // A frame beyond the length cap is skipped unread; the next call is served.
    std::vector<uint8_t> oversized;
    RawTelvarClient::PutBigEndian(oversized, PRpcService::kMaxFrameLength + 1);
    // The announced bytes are all sent. Skipping them must end exactly where the next frame
    // begins, or the call behind them would be read from the wrong place.
    oversized.resize(4 + PRpcService::kMaxFrameLength + 1, 0x5A);
    ASSERT_TRUE(raw.Send(oversized));
    ASSERT_TRUE(raw.Send(RawTelvarClient::Call(kTelvarGetPidCount, 2, Args())));
    EXPECT_EQ(raw.ReadReplyStatus(2), 0u);

    // A call whose argument list is cut short is not dispatched; a bad marker neither.
    std::vector<uint8_t> cut = RawTelvarClient::Call(kTelvarStartStreamingPid, 3,
                                                     Args(Text(u"SAE.RPM")));
    // Three bytes are taken off the end and the length is set to match, so the frame is whole and
    // only the argument list inside it is short. Rewriting the lowest length byte is enough
    // because the frame is under 256 bytes.
    cut.resize(cut.size() - 3);
    cut[3] = uint8_t(cut.size() - 4);
    ASSERT_TRUE(raw.Send(cut));
    ASSERT_TRUE(raw.Send(RawTelvarClient::Frame(PRpcService::MessageCall,
                                                {0, 0, 0, 206, 0, 0, 0, 4, 0, 0, 0, 0},
                                                0x01020304)));
    // This call is the proof that the session went on. ReadReplyStatus passes over any reply to
    // the earlier calls while it looks for 5.
    ASSERT_TRUE(raw.Send(RawTelvarClient::Call(kTelvarGetPidCount, 5, Args())));
    EXPECT_EQ(raw.ReadReplyStatus(5), 0u);
    // Call 3 asked for streaming; a count above 0 would mean that it was carried out in spite of
    // its cut argument.
    EXPECT_EQ(GetStreamingClientCount(), 0);
}

TEST_F(TelvarServerTest, AClientThatStopsReadingIsDisconnectedAndCountedOut)
{
    // Large texts fill the client's queue after a few hundred notifications.
    ObdiiPidValue big = MakeValue(u"BIG", 1, 1);
    big.m_type = kObdiiPidValueText;
    big.m_englishText = PString(std::u16string(100000, u'x').c_str());
    // Both texts are large, so one notification carries 200,000 characters and the queue fills
    // quickly.
    big.m_metricText = big.m_englishText;
    AddFrame({big});
    const PSocketAddress address = Start();
    RawTelvarClient stalled;
    ASSERT_TRUE(stalled.Connect(address.GetPort()));
    // A small buffer on the reading side makes the data stay with the server sooner.
    stalled.SetReceiveBuffer(4096);
    ASSERT_TRUE(stalled.Handshake());
    ASSERT_TRUE(stalled.Send(RawTelvarClient::Call(kTelvarStartStreamingPid, 1,
                                                   Args(Text(u"BIG")))));
    // Watches the server's count instead of the reply, because this client must not read anything
    // after its handshake.
    ASSERT_TRUE(PumpUntil([] {}, [] { return GetStreamingClientCount() == 1; }));
    // Connected while the other one stalls, to show later that a full queue costs only the client
    // it belongs to.
    auto healthy = OpenClient(address);

    // The stalled client never reads again.
    ASSERT_TRUE(PumpUntil([&] { ForwardPidValueToTelvarClients(big); },
                          [] { return GetStreamingClientCount() == 0; }));
    // The client must leave both counts, streaming and connected, though it never closed its own
    // end.
    EXPECT_TRUE(WaitForLine("has stopped streaming because of disconnect (0 clients"));
    EXPECT_TRUE(WaitForLine("Telvar client disconnected from 127.0.0.1:"));
    EXPECT_EQ(StatusOf(healthy->Call(kTelvarGetPidCount)), 0u);
}

TEST_F(TelvarServerTest, APortInUseLeavesTheServerRunningWithoutAListener)
{
    // A listener of the test takes a port chosen by the system, and the server is then told to use
    // that one. This makes the conflict certain without a fixed number.
    PSocket taken;
    ASSERT_EQ(taken.Create(PSocket::KindTcp, 0), 0u);
    ASSERT_EQ(taken.Bind(PSocketAddress(u"127.0.0.1", 0, PSocketAddress::KindIPv4)), 0u);
    ASSERT_EQ(taken.Listen(1), 0u);
    PSocketAddress takenAddress;
    ASSERT_EQ(taken.GetLocalAddress(takenAddress), 0u);
    m_settings.SetServerPort(takenAddress.GetPort());

    StartTelvarServer();
    // The thread runs on although nothing listens, so running alone does not mean that clients can
    // connect. The missing address is what tells the difference.
    EXPECT_TRUE(IsTelvarServerRunning());
    PSocketAddress address;
    EXPECT_FALSE(GetTelvarServerListenAddress(address));
    EXPECT_TRUE(HasLine("Starting Telvar server..."));
    EXPECT_TRUE(HasLine("Failed to create Telvar server!"));
    EXPECT_TRUE(HasLine("Error creating Telvar server."));
    EXPECT_FALSE(HasLine("Telvar server started!"));
}

TEST_F(TelvarServerTest, ABadServerAddressGivesNoListener)
{
    // Plain text, an IPv4 form with a part above 255, and a valid IPv6 address, which the server
    // does not take here as its own.
    for (const char16_t *text : {u"not-an-address", u"999.1.1.1", u"::1"}) {
        SCOPED_TRACE(PString(text).ToWxString().ToStdString());
        m_settings.SetServerAddress(text);
        StartTelvarServer();
        EXPECT_TRUE(IsTelvarServerRunning());
        PSocketAddress address;
        EXPECT_FALSE(GetTelvarServerListenAddress(address));
        EXPECT_TRUE(HasLine("Failed to create Telvar server!"));
        // Stopped in each round, since a start while the server runs would change nothing and the
        // next address would go untested.
        StopTelvarServer();
        m_lines.clear();
    }
}

TEST_F(TelvarServerTest, ServerAddressDefaultsToTheLoopbackAddress)
{
    EXPECT_EQ(m_settings.GetServerAddress(), PString(u"127.0.0.1"));
    // A text of blanks counts as not set and gives the default, not an address that cannot be
    // parsed.
    m_settings.SetServerAddress(u"  ");
    EXPECT_EQ(m_settings.GetServerAddress(), PString(u"127.0.0.1"));
    m_settings.SetServerAddress(u"127.0.0.2");
    EXPECT_EQ(m_settings.GetServerAddress(), PString(u"127.0.0.2"));
}

TEST_F(TelvarServerTest, AnExceptionInTheThreadIsReportedAndLeftToTheWindow)
{
    {
        std::lock_guard<std::mutex> lock(g_reportsLock);
        // The list is global, so reports left by an earlier test or repetition are removed first.
        g_reports.clear();
    }
    SetThreadFailureReportWriter(&RecordReport);
    const PSocketAddress address = Start();
    // Set after the start, so the server comes up as usual and fails only when a client asks for
    // the count.
    m_selection.throwOnCount = true;
    RawTelvarClient raw;
    ASSERT_TRUE(raw.Connect(address.GetPort()));
    ASSERT_TRUE(raw.Handshake());
    // Sent by the raw client without waiting for a reply, since the thread that should answer ends
    // in the call.
    ASSERT_TRUE(raw.Send(RawTelvarClient::Call(kTelvarGetPidCount, 1, Args())));

    // The exception ends the thread but not the program, and the server then reports itself as not
    // running.
    ASSERT_TRUE(PumpUntil([] {}, [] { return !IsTelvarServerRunning(); }));
    EXPECT_TRUE(HasLine("Unhandled exception in Telvar worker thread!"));
    {
        std::lock_guard<std::mutex> lock(g_reportsLock);
        // Exactly one report, and a fatal one, because RecordReport keeps the name only in that
        // case.
        EXPECT_EQ(g_reports, std::vector<PString>{PString(u"virurara.tr")});
    }
    m_frame.ProcessQueued();
    bool shown = false;
    // Other events may stand in the collector too; the cast picks out the error message for the
    // window.
    for (auto &event : m_frame.events) {
        if (auto *error = dynamic_cast<ObdiiDisplayErrorMessageEvent *>(event.get())) {
            EXPECT_EQ(error->GetMessage(), wxString("Unhandled exception in Telvar worker thread!"));
            EXPECT_EQ(error->GetCaption(), wxString("Fatal Error"));
            shown = true;
        }
    }
    EXPECT_TRUE(shown);
    StopTelvarServer(); // joins the ended thread
    EXPECT_TRUE(raw.WaitForClose());
}


// The program's resident memory in bytes.
uint64_t ResidentBytes()
{
    std::ifstream statm("/proc/self/statm");
    uint64_t pages = 0;
    uint64_t resident = 0;
    // The file begins with the total size and the resident size, both in pages; only the second is
    // used. With pages of 4096 bytes, 1000 resident pages give 4,096,000.
    statm >> pages >> resident;
    return resident * uint64_t(sysconf(_SC_PAGESIZE));
}

TEST(TelvarAccessListTest, EntriesOfBothFamiliesAllowTheirAddressesAndABadEntryAllowsNothing)
{
    struct Case {
        const char16_t *list;
        const char16_t *address;
        bool allowed;
    } cases[] = {
        {TelvarAccessList::kDefaultText, u"127.0.0.1", true},
        {TelvarAccessList::kDefaultText, u"127.255.0.9", true},
        {TelvarAccessList::kDefaultText, u"128.0.0.1", false},
        {TelvarAccessList::kDefaultText, u"192.168.1.2", false},
        {u"127.0.0.2", u"127.0.0.1", false},
        {u"127.0.0.2", u"127.0.0.2", true},
        {u"10.0.0.0/24, 192.168.1.7", u"10.0.0.200", true},
        {u"10.0.0.0/24, 192.168.1.7", u"10.0.1.1", false},
        {u"10.0.0.0/24; 192.168.1.7", u"192.168.1.7", true},
        {u"0.0.0.0/0", u"8.8.8.8", true},
        {u"127.0.0.1/33, 127.0.0.2", u"127.0.0.1", false},
        {u"127.0.0.1/, 127.0.0.2", u"127.0.0.1", false},
        {u"localhost 127.0.0.2", u"127.0.0.1", false},
        {u"127.0.0.0/8", u"not an address", false},
        // IPv6 addresses and ranges, and IPv4 peers mapped into IPv6.
        {TelvarAccessList::kDefaultText, u"::1", true},
        {TelvarAccessList::kDefaultText, u"::2", false},
        {TelvarAccessList::kDefaultText, u"::ffff:127.0.0.1", true},
        {TelvarAccessList::kDefaultText, u"fe80::1", false},
        {u"fd00::/8", u"fd12:3456::1", true},
        {u"fd00::/8", u"fe00::1", false},
        {u"2001:db8::/32", u"2001:db8:ffff::9", true},
        {u"2001:db8::/33", u"2001:db8:8000::1", false},
        {u"2001:db8::1/129, ::2", u"2001:db8::1", false},
        {u"10.0.0.0/8", u"::ffff:10.1.2.3", true},
        {u"::/0", u"2001:db8::1", true},
        // IPv4 peers are read as mapped into IPv6, so the whole IPv6 range holds them too.
        {u"::/0", u"10.0.0.1", true},
        {u"::/1", u"10.0.0.1", true},
        {u"8000::/1", u"10.0.0.1", false},
        {u"::ffff:0:0/96", u"10.0.0.1", true},
        // Nothing of the text stands: this machine is still served, and only this machine.
        {u"garbage,10.0.0.0/99", u"127.0.0.1", true},
        {u"garbage,10.0.0.0/99", u"::1", true},
        {u"garbage,10.0.0.0/99", u"10.0.0.1", false},
        {u"localhost", u"192.168.1.2", false},
        {u"", u"127.0.0.1", true},
    };
    for (const Case &c : cases) {
        // Names list and address in a failure, since all the rows share the one check below.
        SCOPED_TRACE(PString(c.list).ToWxString().ToStdString() + " / " +
                     PString(c.address).ToWxString().ToStdString());
        EXPECT_EQ(TelvarAccessList(PString(c.list)).Allows(PString(c.address)), c.allowed);
    }
}

TEST(TelvarAccessListTest, EachMalformedEntryIsKeptByNameAndTheRestStand)
{
    const TelvarAccessList list(PString(u"garbage, 10.0.0.0/99;192.168.1.0/24 ::1/200 fd00::/8"));
    EXPECT_EQ(list.GetEntryCount(), 2u);
    EXPECT_FALSE(list.UsesDefaultInstead());
    EXPECT_EQ(list.GetMalformedEntries(),
              (std::vector<PString>{PString(u"garbage"), PString(u"10.0.0.0/99"),
                                    PString(u"::1/200")}));
    EXPECT_TRUE(list.Allows(PString(u"192.168.1.77")));
    EXPECT_TRUE(list.Allows(PString(u"fd00::5")));
    // The loopback address is not added on its own: once a single entry stands, only the listed
    // ranges are served.
    EXPECT_FALSE(list.Allows(PString(u"127.0.0.1")));

    const TelvarAccessList none(PString(u"garbage,10.0.0.0/99"));
    // Here no entry stands and the default list takes over, but the malformed entries are still
    // kept for the log.
    EXPECT_TRUE(none.UsesDefaultInstead());
    EXPECT_EQ(none.GetMalformedEntries().size(), 2u);
    // A list made without text has the default by choice. It names no bad entries and does not
    // count as having fallen back.
    EXPECT_TRUE(TelvarAccessList().GetMalformedEntries().empty());
    EXPECT_FALSE(TelvarAccessList().UsesDefaultInstead());
}

TEST(TelvarRefusalLogTest, AnAddressIsWrittenAtMostOnceAMinuteWithTheCountOfTheRest)
{
    TelvarRefusalLog log;
    const PString a(u"10.0.0.1");
    const PString b(u"10.0.0.2");
    // True means that the caller writes a line now, false that the refusal is only counted. The
    // last argument is the time in milliseconds, and each pair of address and reason has its own
    // minute.
    EXPECT_TRUE(log.Note(a, 1, 1000));
    EXPECT_TRUE(log.Note(a, 2, 1000)); // another reason is another line
    EXPECT_TRUE(log.Note(b, 1, 1000));
    // Fifty refusals at 1000 to 50000, all inside the minute that began at 1000. None is written,
    // and all are counted.
    for (int i = 0; i < 50; ++i)
        EXPECT_FALSE(log.Note(a, 1, 1000 + i * 1000));
    // The minute ends at 1000 + 60000 = 61000, so one millisecond earlier nothing is due.
    EXPECT_TRUE(log.TakeDue(60999, false).empty());
    const auto due = log.TakeDue(61000, false);
    // Only one summary, although three pairs were noted: the other two had no refusals after their
    // first line, and there is nothing to sum up.
    ASSERT_EQ(due.size(), 1u);
    EXPECT_EQ(due[0].address, a);
    EXPECT_EQ(due[0].reason, 1u);
    EXPECT_EQ(due[0].count, 50u);
    // The summary opens the next minute: a refusal right after it is counted, not written.
    EXPECT_FALSE(log.Note(a, 1, 62000));
    EXPECT_TRUE(log.TakeDue(62000, false).empty());
    // With true the counts are given out before their minute is over. At 62000 the new minute has
    // run for only one second, and the single refusal comes out anyway.
    const auto rest = log.TakeDue(62000, true);
    ASSERT_EQ(rest.size(), 1u);
    EXPECT_EQ(rest[0].count, 1u);
    // A quiet address is forgotten; its next refusal is written at once.
    EXPECT_TRUE(log.TakeDue(200000, false).empty());
    EXPECT_TRUE(log.Note(a, 1, 200001));
    // The second address was last noted at 1000, so its minute is long over and it is written at
    // once too.
    EXPECT_TRUE(log.Note(b, 1, 200001));
}

TEST_F(TelvarServerTest, ClientLimitsDefaultToTheLoopbackAddressesAndThirtyTwoClients)
{
    EXPECT_EQ(GetTelvarAllowedClients(&m_settings), PString(u"127.0.0.0/8, ::1"));
    EXPECT_EQ(GetTelvarMaxClients(&m_settings), 32u);
    // Without a settings object the same default applies, so the limit never depends on the object
    // being there.
    EXPECT_EQ(GetTelvarMaxClients(nullptr), 32u);
    EXPECT_EQ(GetTelvarIdleTimeoutSeconds(&m_settings), 300u);
    EXPECT_EQ(GetTelvarIdleTimeoutSeconds(nullptr), 300u);
    SetTelvarIdleTimeoutSeconds(m_settings, 7);
    EXPECT_EQ(GetTelvarIdleTimeoutSeconds(&m_settings), 7u);
    // A list of blanks counts as not set, as with the server address.
    SetTelvarAllowedClients(m_settings, u" ");
    EXPECT_EQ(GetTelvarAllowedClients(&m_settings), PString(u"127.0.0.0/8, ::1"));
    SetTelvarAllowedClients(m_settings, u"127.0.0.2");
    SetTelvarMaxClients(m_settings, 5);
    EXPECT_EQ(GetTelvarAllowedClients(&m_settings), PString(u"127.0.0.2"));
    EXPECT_EQ(GetTelvarMaxClients(&m_settings), 5u);
}

TEST_F(TelvarServerTest, AConnectionFromAnAddressNotAllowedIsRefusedAndLogged)
{
    SetTelvarAllowedClients(m_settings, u"127.0.0.2");
    const PSocketAddress address = Start();
    RawTelvarClient refused;
    // Connecting succeeds even for a refused client, because the system completes the TCP
    // connection before the server looks at the address. The refusal shows as a close right after
    // it.
    ASSERT_TRUE(refused.Connect(address.GetPort()));
    EXPECT_TRUE(refused.WaitForClose());
    EXPECT_TRUE(WaitForLine("Telvar connection from 127.0.0.1:"));
    EXPECT_TRUE(HasLine("refused: the address is not allowed"));
    // A refused connection must not appear in the log as a client, since it never held a place.
    EXPECT_FALSE(HasLine("Telvar client connected"));
}

TEST_F(TelvarServerTest, ACallWhoseArgumentsDoNotParseGetsTheMalformedAnswer)
{
    const PSocketAddress address = Start();
    RawTelvarClient raw;
    ASSERT_TRUE(raw.Connect(address.GetPort()));
    ASSERT_TRUE(raw.Handshake());
    // The frame is shortened as a whole, with its length adjusted, so that only the argument list
    // fails to parse. The method would have refused a text as well, but with the answer for bad
    // arguments.
    std::vector<uint8_t> cut = RawTelvarClient::Call(kTelvarSetCaptureState, 7,
                                                     Args(Text(u"SAE.RPM")));
    cut.resize(cut.size() - 3);
    cut[3] = uint8_t(cut.size() - 4);
    ASSERT_TRUE(raw.Send(cut));
    // Method and sequence stand before the argument list and are still readable, so the server can
    // name the call it answers.
    EXPECT_EQ(raw.ReadReplyStatus(7), uint32_t(PRpcService::RpcMalformed));
    // The session goes on.
    ASSERT_TRUE(raw.Send(RawTelvarClient::Call(kTelvarGetPidCount, 8, Args())));
    EXPECT_EQ(raw.ReadReplyStatus(8), 0u);
}

TEST_F(TelvarServerTest, TwoHundredConnectionsAtOnceAreServedUpToTheLimitTheRestRefused)
{
    const PSocketAddress address = Start();
    // Held by pointer because the client closes its socket when destroyed; a copy made by a
    // growing vector would close the same descriptor twice.
    std::vector<std::unique_ptr<RawTelvarClient>> crowd;
    for (int i = 0; i < 200; ++i) {
        crowd.push_back(std::make_unique<RawTelvarClient>());
        // Connecting alone does not mean being served, so all two hundred may succeed here. The
        // handshakes below sort them.
        ASSERT_TRUE(crowd.back()->Connect(address.GetPort())) << i;
    }
    // Thirty-two are served; every other connection is closed by the server at once.
    size_t served = 0;
    size_t refused = 0;
    // A refused connection ends before an open reply arrives, which makes its handshake false. The
    // served ones stay open while the others are tried, so no slot frees in between.
    for (auto &member : crowd)
        ++(member->Handshake() ? served : refused);
    EXPECT_EQ(served, 32u);
    // 200 connections less the 32 served by default.
    EXPECT_EQ(refused, 168u);
    // Once they leave, the next client is served at its first try.
    crowd.clear();
    auto client = OpenClient(address);
    EXPECT_EQ(StatusOf(client->Call(kTelvarGetPidCount)), 0u);
    client.reset();
    // One line for the first refusal of the minute, then the count of the rest (written at the
    // latest when the server stops): every refusal counted, the console not flooded.
    StopTelvarServer();
    // Read after the stop, since the last counts are given out then. Single lines and summaries
    // together must cover each refusal once.
    EXPECT_EQ(RefusalsLogged("clients are already connected", "the client limit was reached"),
              168u);
    // A few single lines are allowed instead of just one, because a slow run may reach into
    // another minute.
    EXPECT_LE(CountLines("Telvar connection from 127.0.0.1:"), 3u);
}

// Served clients that hang up while the server thread is busy hold their slots until the server
// reads their end; a client arriving in that pass takes a freed slot instead of a refusal.
TEST_F(TelvarServerTest, AClientArrivingJustAfterOthersLeftIsServedInTheirPlace)
{
    // Two slots, both taken by the leaving client and the holder, so the arriving one can be
    // served only in a place that was freed.
    SetTelvarMaxClients(m_settings, 2);
    const PSocketAddress address = Start();
    // The one leaving is served before the holder in each pass.
    auto leaving = std::make_unique<RawTelvarClient>();
    ASSERT_TRUE(leaving->Connect(address.GetPort()));
    ASSERT_TRUE(leaving->Handshake());
    RawTelvarClient holder;
    ASSERT_TRUE(holder.Connect(address.GetPort()));
    ASSERT_TRUE(holder.Handshake());
    // The holder's call keeps the server thread in its pass while one leaves and one arrives.
    m_selection.holdCount = true;
    ASSERT_TRUE(holder.Send(RawTelvarClient::Call(kTelvarGetPidCount, 1, Args())));
    // The server now stands inside the holder's call. It can see neither the close nor the new
    // connection below until Release.
    m_selection.WaitUntilHeld();
    leaving.reset();
    RawTelvarClient arriving;
    // Succeeds while the server thread is held, because the system accepts the connection into the
    // listener's queue.
    ASSERT_TRUE(arriving.Connect(address.GetPort()));
    m_selection.Release();
    EXPECT_EQ(holder.ReadReplyStatus(1), 0u);
    EXPECT_TRUE(arriving.Handshake());
    StopTelvarServer();
    // The handshake alone could not show a refusal that was logged for some other connection, so
    // the log is searched as well.
    EXPECT_EQ(CountLines("refused"), 0u);
}

TEST_F(TelvarServerTest, TwoHundredConnectionsFromAnAddressNotAllowedGiveAFewLinesWithTheCount)
{
    SetTelvarAllowedClients(m_settings, u"127.0.0.2");
    const PSocketAddress address = Start();
    for (int i = 0; i < 200; ++i) {
        RawTelvarClient refused;
        ASSERT_TRUE(refused.Connect(address.GetPort())) << i;
        // Each client waits for its close before the next connects, so the refusals come one after
        // another, unlike the crowd that arrives at once.
        EXPECT_TRUE(refused.WaitForClose()) << i;
    }
    StopTelvarServer();
    EXPECT_EQ(RefusalsLogged("refused: the address is not allowed", "the address is not allowed"),
              200u);
    EXPECT_LE(CountLines("Telvar connection from 127.0.0.1:"), 3u);
    // Bounds the whole output of the test, starting and stopping included, so a flood in any other
    // wording fails too.
    EXPECT_LE(m_lines.size(), 12u);
}

TEST_F(TelvarServerTest, MalformedAllowedClientsAreNamedAndTheRestStand)
{
    struct Case {
        const char16_t *list;
        std::vector<std::string> named;
        bool loopbackServed;
    } cases[] = {
        {u"garbage,10.0.0.0/99", {"\"garbage\"", "\"10.0.0.0/99\""}, true},
        {u"garbage, 127.0.0.2, ::1/129", {"\"garbage\"", "\"::1/129\""}, false},
        {u"10.0.0.0/99 127.0.0.1", {"\"10.0.0.0/99\""}, true},
        {u"::1, 127.0.0.0/8", {}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(PString(c.list).ToWxString().ToStdString());
        SetTelvarAllowedClients(m_settings, c.list);
        const PSocketAddress address = Start();
        for (const std::string &entry : c.named)
            EXPECT_TRUE(HasLine("Telvar AllowedClients entry " + entry +
                                " is not an address or range and was ignored."));
        // The exact count also catches an entry reported twice, or a good entry reported as bad.
        EXPECT_EQ(CountLines("is not an address or range"), c.named.size());
        // Only the first row has no usable entry. Comparing with a u16string compares the
        // characters, not the addresses of two literals.
        EXPECT_EQ(HasLine("only this machine's loopback addresses are served"),
                  c.list == std::u16string(u"garbage,10.0.0.0/99"));
        TelvarTestClient client;
        EXPECT_EQ(client.Open(address), c.loopbackServed);
        client.Close();
        // The server is started anew for every row so that the changed list is taken up.
        StopTelvarServer();
        m_lines.clear();
    }
}

TEST_F(TelvarServerTest, FortyIdleClientsAreDisconnectedAfterTheIdleTimeAndTheirSlotsFree)
{
    // One second instead of the default 300, to let the clients run into the limit within the
    // test.
    SetTelvarIdleTimeoutSeconds(m_settings, 1);
    const PSocketAddress address = Start();
    // A client that streams waits for values, however long none come: it is never idle.
    RawTelvarClient streaming;
    ASSERT_TRUE(streaming.Connect(address.GetPort()));
    ASSERT_TRUE(streaming.Handshake());
    ASSERT_TRUE(streaming.Send(
        RawTelvarClient::Call(kTelvarStartStreamingPid, 1, Args(Text(u"SAE.RPM")))));
    // The reply shows that streaming is set up before the quiet time begins; until then this
    // client could count as idle itself.
    ASSERT_EQ(streaming.ReadReplyStatus(1), 0u);

    std::vector<std::unique_ptr<RawTelvarClient>> quiet;
    size_t served = 0;
    for (int i = 0; i < 40; ++i) {
        quiet.push_back(std::make_unique<RawTelvarClient>());
        ASSERT_TRUE(quiet.back()->Connect(address.GetPort())) << i;
        // Some of the forty may be refused, as the limit is 32 and the streaming client holds one
        // place. Places also free again as earlier ones time out, so the number served is counted
        // and not fixed.
        if (quiet.back()->Handshake())
            ++served;
    }
    EXPECT_GE(served, 1u);
    // None of them says anything more: each is let go after the idle time, and the slots free.
    for (auto &member : quiet)
        EXPECT_TRUE(member->WaitForClose());
    // Every served client must have its idle line. The log may hold more than that, so the check
    // asks for at least the number served.
    EXPECT_TRUE(PumpUntil([] {}, [&] { return CountLines("it was idle for 1 seconds") >= served; }));
    auto fresh = OpenClient(address);
    EXPECT_EQ(StatusOf(fresh->Call(kTelvarGetPidCount)), 0u);
    // The streaming client is still served.
    ASSERT_TRUE(streaming.Send(RawTelvarClient::Call(kTelvarGetPidCount, 2, Args())));
    // The second call on the streaming connection is answered long after the idle time of one
    // second, and its place in the count is still there.
    EXPECT_EQ(streaming.ReadReplyStatus(2), 0u);
    EXPECT_EQ(GetStreamingClientCount(), 1);
}

TEST_F(TelvarServerTest, AThreeByteCallFrameClosesItsConnectionWithTheReasonLogged)
{
    const PSocketAddress address = Start();
    RawTelvarClient raw;
    ASSERT_TRUE(raw.Connect(address.GetPort()));
    ASSERT_TRUE(raw.Handshake());
    // A call needs eight bytes for method and sequence before its arguments. With three, there is
    // no sequence that a reply could carry.
    ASSERT_TRUE(raw.Send(RawTelvarClient::Frame(PRpcService::MessageCall, {0, 0, 100})));
    // No answer could name the call: the close tells the client at once.
    EXPECT_TRUE(raw.WaitForClose());
    EXPECT_TRUE(WaitForLine("disconnected: its call of 3 bytes is too short to answer"));
    auto client = OpenClient(address);
    EXPECT_EQ(StatusOf(client->Call(kTelvarGetPidCount)), 0u);
}

TEST_F(TelvarServerTest, AValueTooLargeForTheClientsQueueIsNeverQueuedAndTheClientStays)
{
    // Two texts of 700,000 characters: a frame of more than a mebibyte, past the queue's bound
    // and within the frame length a peer accepts.
    ObdiiPidValue huge = MakeValue(u"HUGE", 1, 1);
    // Turned into a text value like the other large ones; the two long texts together make the
    // size of the notification.
    huge.m_type = kObdiiPidValueText;
    huge.m_englishText = PString(std::u16string(700000, u'y').c_str());
    huge.m_metricText = huge.m_englishText;
    // Both values lie in the same current frame, so the small one can be sent even though its
    // neighbour is too large.
    AddFrame({huge, MakeValue(u"SAE.RPM", 900, 2)});
    auto client = OpenClient(Start());
    EXPECT_EQ(client->Call(kTelvarStartStreamingPid, Args(Text(u"HUGE"))).answer, 0u);
    EXPECT_EQ(client->Call(kTelvarStartStreamingPid, Args(Text(u"SAE.RPM"))).answer, 0u);
    // The huge value is forwarded first. If it closed the connection or blocked the queue, the
    // small one behind it would not arrive.
    ForwardPidValueToTelvarClients(huge);
    ForwardPidValueToTelvarClients(MakeValue(u"SAE.RPM", 900, 2));
    // The small value arrives; the huge one was not queued and did not cost the connection.
    ASSERT_TRUE(client->WaitForNotifications(1));
    client->PollFor(200);
    ASSERT_EQ(client->notifications.size(), 1u);
    EXPECT_EQ(std::u16string(client->notifications[0].GetAt(0)->GetString().c_str()), u"SAE.RPM");
    // Asked for, the value's answer says it is too long instead of leaving the client waiting.
    EXPECT_EQ(client->Call(kTelvarGetPidValue, Args(Text(u"HUGE"))).answer,
              uint32_t(PRpcService::RpcFrameTooLong));
    // Shows that the session still answers after both the dropped notification and the refused
    // reply.
    EXPECT_EQ(StatusOf(client->Call(kTelvarGetPidCount)), 0u);
    EXPECT_FALSE(client->IsClosed());
}

TEST_F(TelvarServerTest, FiftyClientsThatNeverReadAreDisconnectedAndTheirMemoryReturns)
{
    ObdiiPidValue big = MakeValue(u"BIG", 1, 1);
    big.m_type = kObdiiPidValueText;
    big.m_englishText = PString(std::u16string(20000, u'x').c_str());
    big.m_metricText = big.m_englishText;
    AddFrame({big});
    // Fifty stalled clients and the healthy one make 51, more than the default limit of 32 would
    // let in.
    SetTelvarMaxClients(m_settings, 64);
    const PSocketAddress address = Start();
    auto healthy = OpenClient(address);
    ASSERT_EQ(StatusOf(healthy->Call(kTelvarGetPidCount)), 0u);
    // Measured after the healthy client has been served, so its share is in the starting figure
    // and not in the growth.
    const uint64_t before = ResidentBytes();

    std::vector<std::unique_ptr<RawTelvarClient>> stalled;
    for (int i = 0; i < 50; ++i) {
        stalled.push_back(std::make_unique<RawTelvarClient>());
        ASSERT_TRUE(stalled.back()->Connect(address.GetPort()));
        // Set before the handshake and the streaming call, so little of the stream can rest on the
        // reading side.
        stalled.back()->SetReceiveBuffer(4096);
        ASSERT_TRUE(stalled.back()->Handshake());
        ASSERT_TRUE(stalled.back()->Send(
            RawTelvarClient::Call(kTelvarStartStreamingPid, 1, Args(Text(u"BIG")))));
    }
    // All fifty must be streaming before the first value goes out, because the loop below ends
    // when the count is 0 and would otherwise end at once.
    ASSERT_TRUE(PumpUntil([] {}, [] { return GetStreamingClientCount() == 50; }));
    // Begins at the starting figure, so the difference taken below cannot fall under 0 in unsigned
    // arithmetic.
    uint64_t peak = before;
    // None of them reads: each is disconnected once its queue fills.
    ASSERT_TRUE(PumpUntil(
        [&] {
            ForwardPidValueToTelvarClients(big);
            // Sampled after every value, because the memory is highest while the queues are full
            // and is going down again once the clients are dropped.
            peak = std::max(peak, ResidentBytes());
        },
        [] { return GetStreamingClientCount() == 0; }));
    // The count of streaming clients reaches 0 for any kind of disconnect. These lines show that
    // each of the fifty was dropped for not reading.
    EXPECT_TRUE(PumpUntil([] {}, [&] { return CountLines("did not read its answers") == 50; }));
    // Each held at most its queue's bound (and a frame) meanwhile.
#ifndef __SANITIZE_ADDRESS__
    // Under the address sanitizer the resident size also holds its quarantine and red zones.
    EXPECT_LT(peak - before, uint64_t(50) * 2 * PRpcService::kMaxSendQueueBytes);
#endif
    // The program still answers.
    EXPECT_EQ(StatusOf(healthy->Call(kTelvarGetPidCount)), 0u);
    // The test's own sockets and the healthy client are released first, so that they do not count
    // in the figure below.
    stalled.clear();
    healthy.reset();
#ifndef __SANITIZE_ADDRESS__
    // The address sanitizer keeps freed blocks in quarantine, so only a normal build can show the
    // memory going back.
    EXPECT_TRUE(PumpUntil([] {}, [&] {
        // Up to a tenth above the start is accepted: from 50,000,000 bytes the size must come back
        // to 55,000,000 or less. It is polled because the server frees the connections on its own
        // thread.
        return ResidentBytes() <= before + before / 10;
    })) << "before " << before << ", now " << ResidentBytes() << ", peak " << peak;
#endif
}

} // namespace
