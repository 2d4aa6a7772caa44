// The application's answers to the core and to the dashboard engines: events posted to the main
// window, values taken from the current log, the prompts that block the worker until the GUI
// thread answers (and their defaults when nobody can), and the pseudo values of dashboards.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <wx/event.h>

#include "base/core/parraystring.h"
#include "brevik/app/capturedframemailbox.h"
#include "brevik/app/consolelog.h"
#include "brevik/app/globalsettings.h"
#include "brevik/app/mainframeaccess.h"
#include "brevik/app/obd2thread.h"
#include "brevik/app/obdiievents.h"
#include "brevik/documents/statusdialogcontext.h"
#include "fleetdb/fleetdatabase.h"
#include "obdii/logfile/logfile.h"
#include "obdii/logfile/logfilepidinfo.h"
#include "obdii/obdiicallbacks.h"
#include "obdii/pids/obdiipidvalue.h"
#include "obdii/pids/vehiclesettingslist.h"
#include "../mainframe/pidinfotestsupport.h"

namespace
{

// Stands in for the main window: keeps every event delivered to it.
class RecordingFrame : public wxEvtHandler
{
public:
    // Runs on the test's thread, from ProcessPendingEvents inside Drain. Overriding it here
    // bypasses wxWidgets' handler tables, so a test needs no bindings to see what was delivered.
    bool ProcessEvent(wxEvent &event) override
    {
        // The queue deletes its event once it is processed, so a clone is kept. The pointers that
        // tests obtain from Of refer to these clones and stay valid as long as the frame lives.
        events.emplace_back(event.Clone());
        // As the main window does: a captured frame's event brings the newest frame.
        if (auto *frame = dynamic_cast<LogFrameCapturedEvent *>(events.back().get()))
            GetCapturedFrameMailbox().TakeNewest(frame->GetFrame());
        // True marks the event as handled, whatever its type.
        return true;
    }
    // Delivers every queued event (the toolkit hands over one per call).
    void Drain()
    {
        // Pending takes the queue's lock and gives it back before ProcessPendingEvents needs it.
        // An event that a worker posts during the loop is delivered by the same Drain.
        while (Pending())
            ProcessPendingEvents();
    }
    // Returns the recorded events of type T in delivery order. The pointers are borrowed from the
    // events vector; its growth moves the unique_ptrs but not the events themselves, so earlier
    // results remain usable after another Drain.
    template <typename T>
    std::vector<T *> Of()
    {
        std::vector<T *> found;
        for (auto &e : events)
            if (auto *t = dynamic_cast<T *>(e.get()))
                found.push_back(t);
        return found;
    }
    // Grows for the length of a test and is not cleared by Drain, so the counts that tests expect
    // are cumulative.
    std::vector<std::unique_ptr<wxEvent>> events;

    // The captured frames' events waiting in the queue (the worker posts others besides).
    size_t QueuedFrames()
    {
        // A worker may be posting at this moment, so the list is walked under the lock that the
        // toolkit uses for its own access.
        wxCriticalSectionLocker lock(m_pendingEventsLock);
        size_t frames = 0;
        // The pending list does not exist until a first event is queued; a null list counts as no
        // frames.
        for (auto node = m_pendingEvents ? m_pendingEvents->GetFirst() : nullptr; node;
             node = node->GetNext()) {
            if (dynamic_cast<LogFrameCapturedEvent *>(static_cast<wxEvent *>(node->GetData())))
                ++frames;
        }
        return frames;
    }

private:
    bool Pending()
    {
        // Same lock as in QueuedFrames, because the worker can append to the list while it is
        // tested for emptiness.
        wxCriticalSectionLocker lock(m_pendingEventsLock);
        return m_pendingEvents && !m_pendingEvents->IsEmpty();
    }
};

// Converts to UTF-8, which lets tests compare with ordinary literals, including ones such as "°C".
std::string Narrow(const PString &text)
{
    return std::string(text.ToWxString().ToUTF8());
}

std::string Narrow(const char16_t *text)
{
    return Narrow(PString(text));
}

// Reading a line removes it from the queue, so a second call returns just what was written since
// the first. SetUp and some tests call it merely to discard old lines.
std::vector<std::string> DrainLogLines()
{
    std::vector<std::string> lines;
    OutputLogStringInfo line;
    while (PopLogLine(line))
        lines.push_back(std::string(line.text.ToUTF8()));
    return lines;
}

// Tests usually give the two unit systems different numbers, such as 10 and 16, so that an answer
// in the wrong system shows up as a wrong value.
ObdiiPidValue NumberValue(const char16_t *id, double english, double metric, uint32_t ts = 0)
{
    ObdiiPidValue v;
    v.m_uniqueId = id;
    v.m_type = kObdiiPidValueNumber;
    v.m_englishValue = english;
    v.m_metricValue = metric;
    v.m_timestamp = ts;
    return v;
}

// The log, the main frame pointer, the mailbox, the capture mode and the prompt release flag are
// process-wide. This fixture puts them into a known state around each test, so that the order of
// tests does not matter.
class CallbacksTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // With an empty log the first frame of a test has index 0, which the frame numbers
        // expected below rely on.
        LogFileClear();
        SetMainFrame(&m_frame);
        // A frame still pending from an earlier test would keep the next one from posting an event
        // of its own.
        GetCapturedFrameMailbox().Reset();
        // A test that simulates closing leaves the prompts released; without this, later prompts
        // would return their default instead of waiting.
        SetBlockingPromptsReleased(false);
        DrainLogLines();
    }
    void TearDown() override
    {
        SetPluginSettingsStore(nullptr);
        // m_frame is destroyed with the fixture after TearDown, so the global pointer to it has to
        // be cleared first.
        SetMainFrame(nullptr);
        SetCaptureMode(kObdiiCaptureIdle);
        LogFileClear();
    }

    // One frame as the core reports it: start, the values, end.
    void LogFrame(const std::vector<ObdiiPidValue> &values)
    {
        uint32_t priority = 1;
        ObdiiCallbackLogging(kObdiiLoggingFrameStart, &priority);
        for (const auto &v : values) {
            // The callback takes a pointer to non-const data, while the values come in by const
            // reference; a copy per value keeps the caller's list untouched.
            ObdiiPidValue copy = v;
            ObdiiCallbackLogging(kObdiiLoggingPidValue, &copy);
        }
        ObdiiCallbackLogging(kObdiiLoggingFrameEnd, &priority);
    }

    // Each test gets a fixture object of its own, so the recorded events start out empty.
    RecordingFrame m_frame;
};

// --- Logging callback ---

struct CaptureModeCase {
    ObdiiCaptureMode mode;
    // Whether the two frames are expected in the log.
    bool valuesLogged;
    // Whether a captured frame event is expected for each frame. It is independent of
    // valuesLogged: terminal mode posts without logging, data import logs without posting.
    bool eventsPosted;
};

class LoggingByModeTest : public CallbacksTest,
                          public ::testing::WithParamInterface<CaptureModeCase>
{
};

TEST_P(LoggingByModeTest, ValuesReachTheLogAndTheWindowAsTheModeSays)
{
    const CaptureModeCase &c = GetParam();
    SetCaptureMode(c.mode);
    LogFrame({NumberValue(u"SAE.RPM", 800, 800), NumberValue(u"SAE.VSS", 10, 16)});
    // Draining between the frames empties the mailbox. Without it both frames would share one
    // event and the count of 2 below would be 1.
    m_frame.Drain();
    LogFrame({NumberValue(u"SAE.RPM", 900, 900)});
    m_frame.Drain();

    EXPECT_EQ(LogFileGetFrameCount(), c.valuesLogged ? 2u : 0u);
    // One event per frame, carrying the frame's values; none for a value on its own.
    EXPECT_TRUE(m_frame.Of<LogFramePidCapturedEvent>().empty());
    const auto frames = m_frame.Of<LogFrameCapturedEvent>();
    ASSERT_EQ(frames.size(), c.eventsPosted ? 2u : 0u);
    // The first frame carries two values and the second one, so the sizes also show that values of
    // one frame do not run over into the next.
    if (c.eventsPosted) {
        EXPECT_EQ(frames[0]->GetFrame().values.size(), 2u);
        EXPECT_EQ(frames[1]->GetFrame().values.size(), 1u);
    }
}

// Covers three of the four combinations; a mode with neither log nor events is not among them.
INSTANTIATE_TEST_SUITE_P(Modes, LoggingByModeTest,
                         ::testing::Values(CaptureModeCase{kObdiiCaptureRecording, true, true},
                                           CaptureModeCase{kObdiiCaptureTerminal, false, true},
                                           CaptureModeCase{kObdiiCaptureDataImport, true, false}));

TEST_F(CallbacksTest, RecordedFrameHoldsTheValuesAndTheEventCarriesThem)
{
    SetCaptureMode(kObdiiCaptureRecording);
    // The timestamps 5 and 7 differ so that the check on values[1] can tell a value's own
    // timestamp from that of its neighbour.
    LogFrame({NumberValue(u"SAE.RPM", 800, 800, 5), NumberValue(u"SAE.VSS", 10, 16, 7)});
    m_frame.Drain();

    ObdiiPidValue out;
    ASSERT_TRUE(LogFileGetFramePidValueByUniqueId(0, u"SAE.VSS", out));
    EXPECT_DOUBLE_EQ(out.m_metricValue, 16);
    auto frames = m_frame.Of<LogFrameCapturedEvent>();
    ASSERT_EQ(frames.size(), 1u);
    // The event's frame number has to match the log's own index, since that is how a receiver
    // finds the frame in the log again.
    EXPECT_EQ(frames[0]->GetFrameNumber(), int32_t(LogFileGetCurrentFrameIndex()));
    const auto &values = frames[0]->GetFrame().values;
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(Narrow(values[1].m_uniqueId), "SAE.VSS");
    EXPECT_EQ(values[1].m_timestamp, 7u);
}

// A window that cannot take its events (busy, or a box open) gets one event however many frames
// the worker finishes meanwhile, and that event brings the newest frame; the log keeps them all.
TEST_F(CallbacksTest, FramesFinishedWhileTheWindowIsBlockedShareOneEventThatBringsTheNewest)
{
    SetCaptureMode(kObdiiCaptureRecording);
    constexpr int kFrames = 500;
    // Nothing is drained in this loop, which is what makes the window look blocked. Frame i
    // carries the value i, so a value identifies its frame.
    for (int i = 1; i <= kFrames; ++i)
        LogFrame({NumberValue(u"SAE.RPM", i, i, uint32_t(i)), NumberValue(u"SAE.VSS", i, i)});
    EXPECT_EQ(LogFileGetFrameCount(), uint32_t(kFrames));
    EXPECT_TRUE(GetCapturedFrameMailbox().IsPending());
    m_frame.Drain();

    auto frames = m_frame.Of<LogFrameCapturedEvent>();
    ASSERT_EQ(frames.size(), 1u);
    // Frame numbers count from 0, so the 500th frame has number 499. The event was queued at the
    // first frame; the newest number and values come in when ProcessEvent calls TakeNewest on the
    // clone.
    EXPECT_EQ(frames[0]->GetFrameNumber(), int32_t(kFrames - 1));
    ASSERT_EQ(frames[0]->GetFrame().values.size(), 2u);
    EXPECT_DOUBLE_EQ(frames[0]->GetFrame().values[0].m_metricValue, kFrames);
    // Taking the frame ends the pending state, and that allows the next event to be posted.
    EXPECT_FALSE(GetCapturedFrameMailbox().IsPending());
    // None is lost in the log: every frame holds its own values.
    for (uint32_t frame = 0; frame < uint32_t(kFrames); ++frame) {
        ObdiiPidValue out;
        ASSERT_TRUE(LogFileGetFramePidValueByUniqueId(frame, u"SAE.RPM", out)) << frame;
        // Index 0 holds the value 1 and index 499 holds 500, hence the offset of one.
        ASSERT_DOUBLE_EQ(out.m_metricValue, frame + 1) << frame;
    }
    // Once the window has taken it, the next frame is posted again.
    LogFrame({NumberValue(u"SAE.RPM", 1, 1)});
    m_frame.Drain();
    // One event from the blocked stretch and one for the frame just logged; the recorder keeps
    // both.
    EXPECT_EQ(m_frame.Of<LogFrameCapturedEvent>().size(), 2u);
}

// The worker keeps finishing frames on its own thread while the window thread takes them at
// its own pace: the queue never holds more than one, and the last one taken is the last frame.
TEST_F(CallbacksTest, AWorkerFasterThanTheWindowNeverPilesUpEvents)
{
    SetCaptureMode(kObdiiCaptureRecording);
    constexpr int kFrames = 3000;
    // Set after the last frame is finished and read by the loop below from another thread, hence
    // atomic.
    std::atomic<bool> done{false};
    std::thread worker([&] {
        for (int i = 1; i <= kFrames; ++i)
            LogFrame({NumberValue(u"SAE.RPM", i, i)});
        done = true;
    });
    size_t mostQueued = 0;
    while (!done) {
        // Sampled before draining, when the queue is at its fullest for this round.
        mostQueued = std::max(mostQueued, m_frame.QueuedFrames());
        m_frame.Drain();
        // The pause slows the window side down, so that several frames can be finished between two
        // drains.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    worker.join();
    // Frames may have been finished after the loop's last drain and before done was seen. Once the
    // worker is joined nothing more can arrive, so this last sample and drain are final.
    mostQueued = std::max(mostQueued, m_frame.QueuedFrames());
    m_frame.Drain();
    EXPECT_LE(mostQueued, 1u);
    EXPECT_EQ(LogFileGetFrameCount(), uint32_t(kFrames));
    auto frames = m_frame.Of<LogFrameCapturedEvent>();
    ASSERT_FALSE(frames.empty());
    // Fewer events than frames shows that at least some frames shared an event. The exact number
    // depends on thread timing and is left open.
    EXPECT_LT(frames.size(), size_t(kFrames));
    ASSERT_EQ(frames.back()->GetFrame().values.size(), 1u);
    EXPECT_DOUBLE_EQ(frames.back()->GetFrame().values[0].m_metricValue, kFrames);
}

TEST_F(CallbacksTest, NothingIsPostedWithoutAMainWindow)
{
    // Undoes the registration made by SetUp. m_frame still exists, so an event sent to it by
    // mistake would be recorded and fail the last check.
    SetMainFrame(nullptr);
    SetCaptureMode(kObdiiCaptureRecording);
    LogFrame({NumberValue(u"SAE.RPM", 800, 800)});
    // Logging does not depend on the window: the frame is stored although nobody is told of it.
    EXPECT_EQ(LogFileGetFrameCount(), 1u);
    uint8_t bytes[] = {0x48, 0x6B, 0x10, 0x41, 0x0C};
    ObdiiCallbackMessageReceived(sizeof bytes, bytes);
    m_frame.Drain();
    EXPECT_TRUE(m_frame.events.empty());
}

TEST_F(CallbacksTest, ReceivedMessageIsPostedWithItsBytes)
{
    uint8_t bytes[] = {0x48, 0x6B, 0x10, 0x41, 0x0C};
    ObdiiCallbackMessageReceived(sizeof bytes, bytes);
    m_frame.Drain();
    auto got = m_frame.Of<ObdiiMessageReceivedEvent>();
    ASSERT_EQ(got.size(), 1u);
    ASSERT_EQ(got[0]->GetLength(), 5);
    // The first and last byte together with the length show that the message was neither shifted
    // nor cut off.
    EXPECT_EQ(got[0]->GetByte(0), 0x48);
    EXPECT_EQ(got[0]->GetByte(4), 0x0C);
}

// --- Value queries ---

class QueryTest : public CallbacksTest
{
protected:
    // Builds the log that the query tests share, as English/metric at a timestamp: frame 0 is
    // 10/16 at 100, frame 1 is 30/48 at 200, frame 2 is 20/32 at 300. Frame 1 is made the current
    // one, so the first, current and last frames have different answers.
    void SetUp() override
    {
        CallbacksTest::SetUp();
        SetCaptureMode(kObdiiCaptureRecording);
        LogFrame({NumberValue(u"SAE.VSS", 10, 16, 100)});
        LogFrame({NumberValue(u"SAE.VSS", 30, 48, 200)});
        LogFrame({NumberValue(u"SAE.VSS", 20, 32, 300)});
        // Tests start in idle mode, which the pseudo name check for a stopped state depends on.
        // Tests that log more frames switch recording on and off again themselves.
        SetCaptureMode(kObdiiCaptureIdle);
        LogFileSetCurrentFrameIndex(1);
    }

    // Presets the outputs to recognisable values before the call, so that a test can tell an
    // output the callback left alone from one it wrote. The type behind argument depends on the
    // code: an int32_t frame index for codes 3 and 10, a PString unit for code 12.
    int Query(uint32_t code, const char16_t *name, const void *argument)
    {
        m_kind = 0;
        m_number = -999;
        m_integer = -999;
        m_text = u"untouched";
        return ObdiiCallbackQueryValue(code, name, argument, m_kind, m_integer, m_number, m_text);
    }

    // Tells which of the three outputs below holds the answer; 0 is Query's preset.
    uint32_t m_kind = 0;
    int64_t m_integer = 0;
    double m_number = 0;
    PString m_text;
};

TEST_F(QueryTest, NumericCodesAnswerEnglishOrMetric)
{
    struct Case {
        uint32_t code;
        double expected;
    } cases[] = {{4, 10}, {5, 16}, {6, 30}, {7, 48}, {8, 20}, {9, 32}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        ASSERT_EQ(Query(c.code, u"SAE.VSS", nullptr), 1);
        EXPECT_EQ(m_kind, kObdiiLookupKindDouble);
        EXPECT_DOUBLE_EQ(m_number, c.expected);
    }
}

TEST_F(QueryTest, FrameIndexOutsideTheLogMeansTheCurrentFrame)
{
    struct Case {
        int32_t index;
        double metric;
    } cases[] = {{0, 16}, {2, 32}, {-1, 48}, {3, 48}, {100, 48}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.index);
        ASSERT_EQ(Query(3, u"SAE.VSS", &c.index), 1);
        EXPECT_DOUBLE_EQ(m_number, c.metric);
        ObdiiPidValue v;
        ASSERT_EQ(ObdiiCallbackGetLoggedPidValue(u"SAE.VSS", uint32_t(c.index), v), 1);
        EXPECT_DOUBLE_EQ(v.m_metricValue, c.metric);
    }
    int32_t first = 0;
    // Code 10 answers the value's timestamp as an integer: 100 for frame 0.
    ASSERT_EQ(Query(10, u"SAE.VSS", &first), 1);
    EXPECT_EQ(m_kind, kObdiiLookupKindInteger);
    EXPECT_EQ(m_integer, 100);
}

TEST_F(QueryTest, CurrentFrameAndUnknownQueries)
{
    // Code 1 answers the index of the current frame, which SetUp set to 1.
    ASSERT_EQ(Query(1, u"", nullptr), 1);
    EXPECT_EQ(m_kind, kObdiiLookupKindInteger);
    EXPECT_EQ(m_integer, 1);

    // Not found: 0 and nothing written.
    for (uint32_t code : {2u, 5u, 10u, 11u, 99u}) {
        SCOPED_TRACE(code);
        // The mix includes code 99, which no other test uses: an unsupported code is expected to
        // behave like a missing parameter.
        EXPECT_EQ(Query(code, u"SAE.NOPE", nullptr), 0);
        EXPECT_EQ(m_kind, 0u);
        EXPECT_EQ(m_number, -999);
        EXPECT_EQ(Narrow(m_text), "untouched");
    }
    // Vehicle settings answer text even when nothing is found.
    PString unit(u"psi");
    EXPECT_EQ(Query(12, u"TIRE_PRESSURE", &unit), 0);
    // For these codes the kind is set before the lookup succeeds, so a caller has to go by the
    // return value and not by the kind.
    EXPECT_EQ(m_kind, kObdiiLookupKindText);
    EXPECT_EQ(Query(14, u"TIRE_PRESSURE", nullptr), 0);
    EXPECT_EQ(m_kind, kObdiiLookupKindText);
}

TEST_F(QueryTest, VehicleSettingsAnswerFromTheWorkersCopy)
{
    VehicleSettingsList settings;
    // Two entries share one name and differ in their unit, which makes the unit argument of code
    // 12 decisive.
    settings.SetValue(u"Tire Pressure", u"32", u"psi");
    settings.SetValue(u"Tire Pressure", u"220", u"kPa");
    SetVehicleSettings(settings);
    // If the callback still read this list, the queries below would find nothing.
    settings.Clear(); // the worker keeps a copy of its own

    PString psi(u"PSI");
    PString kpa(u"kpa");
    PString bar(u"bar");
    struct Case {
        uint32_t code;
        const PString *unit;
        int found;
        const char *text;
    } cases[] = {{12, &psi, 1, "32"},  {12, &kpa, 1, "220"}, {12, &bar, 0, "untouched"},
                 {12, nullptr, 0, "untouched"}, {13, nullptr, 1, "32"}, {14, nullptr, 1, "psi"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(Query(c.code, u"TIRE PRESSURE", c.unit), c.found);
        EXPECT_EQ(m_kind, kObdiiLookupKindText);
        EXPECT_EQ(Narrow(m_text), c.text);
    }
    EXPECT_EQ(Query(13, u"Owner", nullptr), 0);
    EXPECT_EQ(Narrow(m_text), "untouched");

    // Setting an empty list replaces the worker's copy instead of merging with it, so the earlier
    // entries are gone.
    SetVehicleSettings(VehicleSettingsList());
    EXPECT_EQ(Query(13, u"Tire Pressure", nullptr), 0);
}

TEST_F(QueryTest, TextValueAnswersItsText)
{
    ObdiiPidValue v;
    v.m_uniqueId = u"SAE.MIL";
    v.m_type = kObdiiPidValueText;
    v.m_englishText = u"On";
    v.m_metricText = u"Ein";
    SetCaptureMode(kObdiiCaptureRecording);
    // Adds a fourth frame, the one place where this parameter occurs. The query below passes no
    // index and still has to find it.
    LogFrame({v});
    SetCaptureMode(kObdiiCaptureIdle);
    ASSERT_EQ(Query(3, u"SAE.MIL", nullptr), 1);
    EXPECT_EQ(m_kind, kObdiiLookupKindText);
    // Code 3 answers in metric for texts as it does for numbers, so the metric text is expected.
    EXPECT_EQ(Narrow(m_text), "Ein");
}

// --- Dashboard callbacks ---

TEST_F(QueryTest, DashboardValuesAndPseudoNames)
{
    // The last argument picks the unit system, 0 for English and 1 for metric. Kind 4 reads the
    // current frame, here 30/48. The answers for kinds 5 and 6 fit two readings of this log: 16 is
    // both the first and the smallest metric value, 30 both the current and the largest English
    // one.
    EXPECT_DOUBLE_EQ(DashboardCallbackGetValue(u"SAE.VSS", 4, 0), 30);
    EXPECT_DOUBLE_EQ(DashboardCallbackGetValue(u"SAE.VSS", 4, 1), 48);
    EXPECT_DOUBLE_EQ(DashboardCallbackGetValue(u"SAE.VSS", 5, 1), 16);
    EXPECT_DOUBLE_EQ(DashboardCallbackGetValue(u"SAE.VSS", 6, 0), 30);

    // The pseudo names reflect the application's state instead of a logged parameter. The mode is
    // idle after SetUp, so the stopped state reads 1, in either letter case.
    EXPECT_DOUBLE_EQ(DashboardCallbackGetValue(u"internal.is_stopped", 4, 0), 1.0);
    EXPECT_DOUBLE_EQ(DashboardCallbackGetValue(u"INTERNAL.IS_STOPPED", 0, 0), 1.0);
    // This test does not set a connection state, so the two spellings are compared with each other
    // and not with a fixed number.
    EXPECT_DOUBLE_EQ(DashboardCallbackGetValue(u"internal.is_connected", 4, 0),
                     DashboardCallbackGetValue(u"INTERNAL.IS_CONNECTED", 4, 0));
    SetCaptureMode(kObdiiCaptureMonitoring);
    EXPECT_DOUBLE_EQ(DashboardCallbackGetValue(u"Internal.Is_Monitoring", 4, 0), 1.0);
    EXPECT_DOUBLE_EQ(DashboardCallbackGetValue(u"INTERNAL.IS_RECORDING", 4, 0), 0.0);
    // The same name read 1 before the mode changed: the answer follows the capture mode at the
    // moment of the call.
    EXPECT_DOUBLE_EQ(DashboardCallbackGetValue(u"INTERNAL.IS_STOPPED", 4, 0), 0.0);
    // Kind 8 never falls back to the pseudo names.
    EXPECT_DOUBLE_EQ(DashboardCallbackGetValue(u"INTERNAL.IS_MONITORING", 8, 0), 0.0);
}

TEST_F(QueryTest, DashboardTexts)
{
    EXPECT_EQ(Narrow(DashboardCallbackCopyText(u"abc")), "abc");
    // A null text becomes an empty string.
    EXPECT_EQ(Narrow(DashboardCallbackCopyText(nullptr)), "");

    PidInfoRecord info;
    info.m_uniqueId = u"SAE.VSS";
    info.m_name = u"Vehicle speed";
    info.m_englishUnits = u"mph";
    info.m_metricUnits = u"km/h";
    // The precisions differ on purpose: the current values are then shown as "30" in English and
    // as "48.0" in metric.
    info.m_englishPrecision = 0;
    info.m_metricPrecision = 1;
    LogFileSetPidInfo(u"SAE.VSS", info);
    // The code selects the text: 1 the name, 2 the units, 3 the formatted value. An unknown
    // parameter or code gives an empty text.
    EXPECT_EQ(Narrow(DashboardCallbackGetValueText(u"SAE.VSS", 1, 0)), "Vehicle speed");
    EXPECT_EQ(Narrow(DashboardCallbackGetValueText(u"SAE.VSS", 2, 0)), "mph");
    EXPECT_EQ(Narrow(DashboardCallbackGetValueText(u"SAE.VSS", 2, 1)), "km/h");
    EXPECT_EQ(Narrow(DashboardCallbackGetValueText(u"SAE.VSS", 3, 1)), "48.0");
    EXPECT_EQ(Narrow(DashboardCallbackGetValueText(u"SAE.VSS", 3, 0)), "30");
    EXPECT_EQ(Narrow(DashboardCallbackGetValueText(u"SAE.NOPE", 3, 1)), "");
    EXPECT_EQ(Narrow(DashboardCallbackGetValueText(u"SAE.VSS", 99, 1)), "");
}

// A vector dashboard's binding of code 3 shows its parameter in the unit system the open
// configuration gives it; Metric (1) and English (2) stay what they say.
TEST_F(QueryTest, DashboardBindingsOfTheVehiclesUnitSystemFollowThePidSettings)
{
    InstalledPidSelection installed;
    PidInfoRecord info;
    info.m_uniqueId = u"SAE.VSS";
    info.m_englishUnits = u"mph";
    info.m_metricUnits = u"km/h";
    LogFileSetPidInfo(u"SAE.VSS", info);
    const struct {
        int32_t vehicle;
        double value;
        const char *units;
    } cases[] = {{0, 48, "km/h"}, {1, 30, "mph"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.vehicle);
        // Replaces the rows on each pass. SAE.ECT is neither logged nor described to the log, so
        // its name and units can come from nowhere but these rows.
        SetPidRows(installed.selection,
                   {{u"SAE.VSS", u"Vehicle speed", u"", u"", 100, 1, u"mph", u"km/h", c.vehicle},
                    {u"SAE.ECT", u"Coolant", u"", u"", 100, 1, u"°F", u"°C", c.vehicle}});
        EXPECT_DOUBLE_EQ(DashboardCallbackGetValue(u"SAE.VSS", 4, 3), c.value);
        EXPECT_EQ(Narrow(DashboardCallbackGetValueText(u"SAE.VSS", 2, 3)), c.units);
        // Named from the configuration's record before the log describes the parameter.
        EXPECT_EQ(Narrow(DashboardCallbackGetValueText(u"SAE.ECT", 2, 3)), c.vehicle ? "°F" : "°C");
        EXPECT_EQ(Narrow(DashboardCallbackGetValueText(u"SAE.ECT", 1, 3)), "Coolant");
        // The fixed codes 1 and 2 have to give the same values on both passes, whatever the
        // vehicle setting is.
        EXPECT_DOUBLE_EQ(DashboardCallbackGetValue(u"SAE.VSS", 4, 1), 48);
        EXPECT_DOUBLE_EQ(DashboardCallbackGetValue(u"SAE.VSS", 4, 2), 30);
    }
    // Without a record of the parameter: Metric.
    SetPidRows(installed.selection, {});
    EXPECT_DOUBLE_EQ(DashboardCallbackGetValue(u"SAE.VSS", 4, 3), 48);
}

TEST_F(CallbacksTest, PluginSettingsKeepTextAndNumbersApart)
{
    PString text;
    double number = -1;
    SetPluginSettingsStore(nullptr);
    // Without a store the write reports success, yet the read right after it finds nothing: the
    // value is dropped silently.
    EXPECT_EQ(ObdiiCallbackSetPluginSetting(u"Boost", u"Unit", u"psi", 0, 1), 1);
    EXPECT_EQ(ObdiiCallbackGetPluginSetting(u"Boost", u"Unit", text, &number, 1), 0);

    GlobalSettings settings;
    ASSERT_TRUE(settings.Load(kGlobalSettingsRootName));
    SetPluginSettingsStore(&settings);
    // The last argument tells text (1) from number (0). The fourth carries the number and is
    // ignored for a text, as the third is for a number.
    EXPECT_EQ(ObdiiCallbackSetPluginSetting(u"Boost", u"Unit", u"psi", 0, 1), 1);
    EXPECT_EQ(ObdiiCallbackSetPluginSetting(u"Boost", u"Gain", u"", 2.5, 0), 1);
    EXPECT_EQ(ObdiiCallbackGetPluginSetting(u"Boost", u"Unit", text, &number, 1), 1);
    EXPECT_EQ(Narrow(text), "psi");
    EXPECT_EQ(ObdiiCallbackGetPluginSetting(u"Boost", u"Gain", text, &number, 0), 1);
    EXPECT_DOUBLE_EQ(number, 2.5);
    EXPECT_EQ(ObdiiCallbackGetPluginSetting(u"Boost", u"Missing", text, &number, 0), 0);
    // Settings are kept per plugin, so a key stored for one is not found under another name.
    EXPECT_EQ(ObdiiCallbackGetPluginSetting(u"Other", u"Unit", text, &number, 1), 0);
    // settings is a local and is destroyed before TearDown runs, so the global pointer to it is
    // cleared here.
    SetPluginSettingsStore(nullptr);
}

// --- Progress of the core in a status scope ---

std::atomic<int64_t> g_cancelledScope{0};

bool CancelOneScope(int64_t startTime)
{
    return startTime == g_cancelledScope.load();
}

class ProgressTest : public CallbacksTest
{
protected:
    void TearDown() override
    {
        // Removes the query before the base fixture dismantles the rest, so that later tests start
        // without one.
        StatusDialogContext::SetCancelQuery(nullptr);
        g_cancelledScope = 0;
        CallbacksTest::TearDown();
    }

    // The state the main window last got for the scope.
    const StatusScopeRecord *LastShown()
    {
        auto shown = m_frame.Of<ShowStatusDialogEvent>();
        return shown.empty() ? nullptr : &shown.back()->GetScope();
    }
};

TEST_F(ProgressTest, DetectionTextAndPositionGoIntoTheScopeAndCancelStopsIt)
{
    StatusDialogContext::SetCancelQuery(&CancelOneScope);
    StatusDialogContext scope(u"Detecting Supported PIDs...", 100, 0, true);
    // The position drops the fraction, so 42.9 becomes 42. The parameter goes on a second line
    // under the scope's own text, which stays in place.
    EXPECT_EQ(ObdiiCallbackStatusText(u"SAE.RPM", 42.9, &scope), 1);
    m_frame.Drain();
    ASSERT_NE(LastShown(), nullptr);
    EXPECT_EQ(Narrow(LastShown()->m_text), "Detecting Supported PIDs...\nSAE.RPM");
    EXPECT_EQ(LastShown()->m_position, 42);
    EXPECT_EQ(LastShown()->m_range, 100);

    // A scope is identified by its start time. From here on the query reports it as cancelled, and
    // the callback's 0 tells the core to stop.
    g_cancelledScope = scope.GetRecord().m_startTime;
    EXPECT_EQ(ObdiiCallbackStatusText(u"SAE.VSS", kStatusScriptEngineFailed, &scope), 0);
    // Without a scope the core goes on.
    EXPECT_EQ(ObdiiCallbackStatusText(u"SAE.VSS", kStatusScriptEngineFailed, nullptr), 1);
}

TEST_F(ProgressTest, ProgressSwitchesTheGaugeAndCancelStopsIt)
{
    StatusDialogContext::SetCancelQuery(&CancelOneScope);
    StatusDialogContext scope(u"Importing Data...", true);
    struct Case {
        double percent;
        bool gauge;
        int32_t position;
    } cases[] = {{12.7, true, 12}, {100, true, 100}, {0, true, 0},
                 {101, false, 0},  {-1, false, 0},   {std::nan(""), false, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.percent);
        EXPECT_EQ(ObdiiCallbackProgress(c.percent, &scope), 1);
        m_frame.Drain();
        ASSERT_NE(LastShown(), nullptr);
        EXPECT_EQ(LastShown()->m_isProgress, c.gauge);
        EXPECT_EQ(LastShown()->m_position, c.position);
    }
    EXPECT_EQ(ObdiiCallbackProgress(50, nullptr), 1);
    // The same scope answered 1 until now; cancelling changes just the return value the core sees.
    g_cancelledScope = scope.GetRecord().m_startTime;
    EXPECT_EQ(ObdiiCallbackProgress(60, &scope), 0);
}

// --- Connection state ---

// Stands in for the status dialog of a reconnection.
struct FakeReconnectDisplay : ObdiiReconnectDisplay {
    // The callback creates and destroys the display itself and a test never holds the object, so
    // everything observable is static. Each text is recorded in order, the opening one included.
    static std::vector<std::string> texts;
    static int opened;
    // Displays currently alive. SetUp does not reset it; it returns to zero because TearDown ends
    // an open reconnection.
    static int open;
    static bool cancel;

    explicit FakeReconnectDisplay(const PString &text)
    {
        ++opened;
        ++open;
        texts.push_back(Narrow(text));
    }
    ~FakeReconnectDisplay() override { --open; }
    void SetText(const PString &text) override { texts.push_back(Narrow(text)); }
    bool IsCancelRequested() override { return cancel; }

    // Has the signature that SetReconnectDisplayMaker expects. The object is handed over to the
    // callback side, and the destructor's decrement of open is how a test sees it deleted.
    static ObdiiReconnectDisplay *Make(const PString &text)
    {
        return new FakeReconnectDisplay(text);
    }
};
std::vector<std::string> FakeReconnectDisplay::texts;
int FakeReconnectDisplay::opened = 0;
int FakeReconnectDisplay::open = 0;
bool FakeReconnectDisplay::cancel = false;

class ConnectionStatusTest : public CallbacksTest
{
protected:
    void SetUp() override
    {
        CallbacksTest::SetUp();
        FakeReconnectDisplay::texts.clear();
        FakeReconnectDisplay::opened = 0;
        FakeReconnectDisplay::cancel = false;
        SetReconnectDisplayMaker(&FakeReconnectDisplay::Make);
    }
    void TearDown() override
    {
        // Ends any reconnection a test left open.
        ObdiiCallbackConnectionStatus(kObdiiConnectionReconnecting, 0);
        SetReconnectDisplayMaker(nullptr);
        CallbacksTest::TearDown();
    }
    static constexpr uint32_t kLost = kObdiiConnectionReconnecting;
    static const std::string kReconnecting;
};
const std::string ConnectionStatusTest::kReconnecting =
    "Vehicle connection has been lost. Reconnecting...";

TEST_F(ConnectionStatusTest, EveryReportReachesTheMainWindow)
{
    // The first argument says which states the report is about, the second which of those are on.
    // Here the interface is on and the vehicle off. The reconnecting bit is absent, so no display
    // opens.
    EXPECT_EQ(ObdiiCallbackConnectionStatus(kObdiiConnectionInterface | kObdiiConnectionVehicle,
                                            kObdiiConnectionInterface),
              1);
    m_frame.Drain();
    auto got = m_frame.Of<ObdiiConnectionStatusEvent>();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0]->GetChanged(), int32_t(kObdiiConnectionInterface | kObdiiConnectionVehicle));
    EXPECT_EQ(got[0]->GetStates(), int32_t(kObdiiConnectionInterface));
    EXPECT_EQ(FakeReconnectDisplay::opened, 0);
}

TEST_F(ConnectionStatusTest, ReconnectionCountsItsAttemptsUntilItIsOver)
{
    // The first report opens the display and sets "Attempt 1" right away, the second changes it to
    // "Attempt 2", the third closes it. That makes three texts for two attempts.
    EXPECT_EQ(ObdiiCallbackConnectionStatus(kLost, kLost), 1);
    EXPECT_EQ(ObdiiCallbackConnectionStatus(kLost, kLost), 1);
    EXPECT_EQ(FakeReconnectDisplay::open, 1);
    EXPECT_EQ(ObdiiCallbackConnectionStatus(kLost, 0), 1);
    EXPECT_EQ(FakeReconnectDisplay::open, 0);
    // One count per attempt, shown as the attempt starts.
    EXPECT_EQ(FakeReconnectDisplay::texts,
              (std::vector<std::string>{kReconnecting, kReconnecting + "\nAttempt 1",
                                        kReconnecting + "\nAttempt 2"}));

    // The next loss starts counting again.
    EXPECT_EQ(ObdiiCallbackConnectionStatus(kLost, kLost), 1);
    EXPECT_EQ(FakeReconnectDisplay::texts.back(), kReconnecting + "\nAttempt 1");
    // A second display was opened: the first one ended with its reconnection and is not reused.
    EXPECT_EQ(FakeReconnectDisplay::opened, 2);
}

TEST_F(ConnectionStatusTest, TheConsoleSaysOnceWhenTheVehicleIsBackAndNothingWhenGivenUp)
{
    constexpr uint32_t kAll = kObdiiConnectionInterface | kObdiiConnectionVehicle | kLost;
    // Counts the matching lines and consumes the whole queue, so each call covers just the reports
    // made since the previous one.
    auto backLines = [] {
        int count = 0;
        for (const std::string &line : DrainLogLines())
            count += line.find("Vehicle connection is back after 2 reconnection attempts.") !=
                             std::string::npos
                         ? 1
                         : 0;
        return count;
    };
    DrainLogLines();
    EXPECT_EQ(ObdiiCallbackConnectionStatus(kAll, kLost), 1);
    EXPECT_EQ(ObdiiCallbackConnectionStatus(kAll, kLost), 1);
    // The reconnecting bit goes off while the vehicle bit is on, which counts as a recovery. Two
    // reports of the loss came before it, hence "2" in the line.
    EXPECT_EQ(ObdiiCallbackConnectionStatus(kAll, kObdiiConnectionInterface | kObdiiConnectionVehicle), 1);
    EXPECT_EQ(backLines(), 1);
    // A report of a connection that never was lost says nothing.
    EXPECT_EQ(ObdiiCallbackConnectionStatus(kAll, kObdiiConnectionInterface | kObdiiConnectionVehicle), 1);
    EXPECT_EQ(backLines(), 0);

    // Given up: the reconnection ends without the vehicle.
    EXPECT_EQ(ObdiiCallbackConnectionStatus(kAll, kLost), 1);
    EXPECT_EQ(ObdiiCallbackConnectionStatus(kAll, kLost), 1);
    // This report covers the reconnecting bit alone and does not say that the vehicle is on, so it
    // has to end the display without a message.
    EXPECT_EQ(ObdiiCallbackConnectionStatus(kLost, 0), 1);
    for (const std::string &line : DrainLogLines())
        EXPECT_EQ(line.find("is back"), std::string::npos) << line;
}

TEST_F(ConnectionStatusTest, CancelEndsTheReconnection)
{
    EXPECT_EQ(ObdiiCallbackConnectionStatus(kLost, kLost), 1);
    FakeReconnectDisplay::cancel = true;
    // The cancel is noticed at the next report: 0 tells the core to give up, and the display is
    // closed in the same call.
    EXPECT_EQ(ObdiiCallbackConnectionStatus(kLost, kLost), 0);
    EXPECT_EQ(FakeReconnectDisplay::open, 0);
    // The flag is static and would cancel the new reconnection as well.
    FakeReconnectDisplay::cancel = false;
    EXPECT_EQ(ObdiiCallbackConnectionStatus(kLost, kLost), 1);
    EXPECT_EQ(FakeReconnectDisplay::texts.back(), kReconnecting + "\nAttempt 1");
}

TEST_F(ConnectionStatusTest, WithoutADisplayTheReconnectionGoesOn)
{
    // Takes back the maker that SetUp installed, so the reports have nothing to create a display
    // with.
    SetReconnectDisplayMaker(nullptr);
    EXPECT_EQ(ObdiiCallbackConnectionStatus(kLost, kLost), 1);
    EXPECT_EQ(ObdiiCallbackConnectionStatus(kLost, kLost), 1);
    EXPECT_EQ(ObdiiCallbackConnectionStatus(kLost, 0), 1);
    EXPECT_EQ(FakeReconnectDisplay::opened, 0);
    // Progress without a status scope goes on too.
    EXPECT_EQ(ObdiiCallbackProgress(50.0, nullptr), 1);
    EXPECT_EQ(ObdiiCallbackStatusText(u"SAE.RPM", 50.0, nullptr), 1);
}

TEST_F(CallbacksTest, PrivateDataActionsBecomeWorkerRequests)
{
    // The request queue is shared across tests; leftovers would be popped in place of the requests
    // made below.
    while (PopObdiiWorkerRequest()) {
    }
    // Action 7 asks for clearing, with the third argument as the parameter's id. Action 8 sets a
    // value, with the third argument as that value. Action 3 produces no request, which the null
    // third pop confirms.
    PidPrivateDataCallback(7, u"LAP", u"SAE.RPM", 0, 0);
    PidPrivateDataCallback(8, u"LAP", u"+1", 0, 0);
    PidPrivateDataCallback(3, u"LAP", u"x", 0, 0);
    auto clear = PopObdiiWorkerRequest();
    auto set = PopObdiiWorkerRequest();
    EXPECT_EQ(PopObdiiWorkerRequest(), nullptr);
    auto *c = dynamic_cast<ObdiiWorkerClearPidPrivateDataValuesEvent *>(clear.get());
    auto *s = dynamic_cast<ObdiiWorkerSetPidPrivateDataValuesEvent *>(set.get());
    ASSERT_NE(c, nullptr);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(c->GetNames(), "LAP");
    EXPECT_EQ(c->GetUniqueId(), "SAE.RPM");
    EXPECT_EQ(s->GetValue(), "+1");
}

TEST_F(CallbacksTest, FleetDatabaseLinesAreDebugLines)
{
    FleetDatabaseLogCallback(u"opened");
    auto lines = DrainLogLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("FLEETDB: opened"), std::string::npos);

    // Installed as the fleet database's log function, its failures arrive the same way.
    FleetDatabase::SetLogFunction(FleetDatabaseLogCallback);
    FleetDatabase db;
    // The create flag makes a missing file but not a missing folder, so the open fails and has
    // something to report.
    EXPECT_EQ(db.Open(u"/nonexistent-folder/lyx_fleetdb.vdb", kFleetDbOpenCreate), kFleetDbOpenFailed);
    FleetDatabase::SetLogFunction(nullptr);
    lines = DrainLogLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines[0].find("FLEETDB: PSqlException: "), std::string::npos) << lines[0];
}

// --- Blocking prompts ---

class PromptTest : public CallbacksTest
{
protected:
    // Runs the prompt on a worker thread and waits until its event reaches the frame.
    template <typename Event, typename Call>
    std::future<int> StartPrompt(Call call, Event **event)
    {
        // The async policy forces a separate thread. A deferred call would not start before get(),
        // and the loop below would wait for an event that cannot come. The returned future also
        // waits for the call in its destructor, so a prompt has to be answered or released before
        // the test ends.
        auto result = std::async(std::launch::async, call);
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        *event = nullptr;
        // This thread plays the GUI thread and polls for the event. At the deadline *event stays
        // null, which callers check before using it.
        while (!*event && std::chrono::steady_clock::now() < deadline) {
            m_frame.Drain();
            auto got = m_frame.Of<Event>();
            // Takes the first event of the type since the test began, so a test can start one
            // prompt of each type.
            if (!got.empty())
                *event = got[0];
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return result;
    }

    static PArrayString Choices()
    {
        PArrayString list;
        list.Add(u"ISO 9141");
        list.Add(u"KWP 2000");
        list.Add(u"CAN");
        return list;
    }
};

TEST_F(PromptTest, SelectionWaitsForTheAnswerOfTheGuiThread)
{
    ObdiiCallbackGetStringSelectionEvent *event = nullptr;
    auto answer = StartPrompt(
        [] { return ObdiiCallbackGetStringSelection(u"Pick one", u"Protocol", Choices()); },
        &event);
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(Narrow(event->GetPrompt()), "Pick one");
    EXPECT_EQ(Narrow(event->GetCaption()), "Protocol");
    ASSERT_EQ(event->GetChoices().GetCount(), 3u);
    // Writes the answer and wakes the worker through the pointers that the event carries. Cloning
    // the event kept them, so the recorded copy reaches the waiting call. Index 2 is the last
    // choice.
    AnswerBlockingPrompt(event->GetMutex(), event->GetCondition(), event->GetResult(), 2);
    EXPECT_EQ(answer.get(), 2);
}

TEST_F(PromptTest, ChoiceAndAlertAreAnsweredTheSameWay)
{
    ObdiiCallbackAskUserForChoiceEvent *choice = nullptr;
    auto answer = StartPrompt(
        [] { return ObdiiCallbackAskUserForChoice(u"Title", u"Which?", Choices()); }, &choice);
    ASSERT_NE(choice, nullptr);
    AnswerBlockingPrompt(choice->GetMutex(), choice->GetCondition(), choice->GetResult(), 0);
    EXPECT_EQ(answer.get(), 0);

    ObdiiCallbackShowUserAlertMessageEvent *alert = nullptr;
    auto done = StartPrompt(
        [] {
            // The alert returns nothing; the 1 merely fits the future<int> of StartPrompt and
            // shows that the call came back.
            ObdiiCallbackShowUserAlertMessage(u"Note", u"Check the cable");
            return 1;
        },
        &alert);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(Narrow(alert->GetMessage()), "Check the cable");
    // An alert has no answer to store, so the result pointer is null and just the waiting is
    // ended.
    AnswerBlockingPrompt(alert->GetMutex(), alert->GetCondition(), nullptr, 0);
    EXPECT_EQ(done.get(), 1);
}

TEST_F(PromptTest, WithoutMainWindowOrWhileClosingPromptsAnswerTheDefaultAtOnce)
{
    SetMainFrame(nullptr);
    // These prompts are called on the test's own thread. If one waited, nobody could answer it and
    // the test would hang, so returning at all is part of the check.
    EXPECT_EQ(ObdiiCallbackGetStringSelection(u"m", u"c", Choices()), kPromptDefaultAnswer);
    EXPECT_EQ(ObdiiCallbackAskUserForChoice(u"t", u"m", Choices()), kPromptDefaultAnswer);
    ObdiiCallbackShowUserAlertMessage(u"t", u"m");

    SetMainFrame(&m_frame);
    // The window is registered again, so from here the release flag alone decides. No event may be
    // posted either, which the empty frame confirms.
    SetBlockingPromptsReleased(true);
    EXPECT_EQ(ObdiiCallbackGetStringSelection(u"m", u"c", Choices()), kPromptDefaultAnswer);
    ObdiiCallbackShowUserAlertMessage(u"t", u"m");
    m_frame.Drain();
    EXPECT_TRUE(m_frame.events.empty());
}

TEST_F(PromptTest, ClosingReleasesAWaitingPromptAndALateAnswerIsHarmless)
{
    ObdiiCallbackGetStringSelectionEvent *event = nullptr;
    auto answer = StartPrompt(
        [] { return ObdiiCallbackGetStringSelection(u"m", u"c", Choices()); }, &event);
    ASSERT_NE(event, nullptr);
    // Setting the flag also has to wake a prompt that is already waiting, not just stop new ones.
    SetBlockingPromptsReleased(true);
    // get() returns after the prompt call has ended, which makes the answer below a late one for
    // certain.
    EXPECT_EQ(answer.get(), kPromptDefaultAnswer);
    // The window answers the prompt after it gave up; nothing is written through its pointers.
    AnswerBlockingPrompt(event->GetMutex(), event->GetCondition(), event->GetResult(), 1);
}

TEST_F(PromptTest, MainWindowGoingAwayReleasesAWaitingPrompt)
{
    ObdiiCallbackAskUserForChoiceEvent *event = nullptr;
    auto answer = StartPrompt(
        [] { return ObdiiCallbackAskUserForChoice(u"t", u"m", Choices()); }, &event);
    ASSERT_NE(event, nullptr);
    // The event was delivered but nobody answers it. Clearing the main frame has to wake the
    // worker by itself, or get() below would block forever.
    SetMainFrame(nullptr);
    EXPECT_EQ(answer.get(), kPromptDefaultAnswer);
}

} // namespace
