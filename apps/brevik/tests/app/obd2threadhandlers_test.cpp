// The worker's parameter, diagnostics, script and plug-in handlers end to end: the real worker
// thread over the real core facade, with the demonstration interface or the simulated ELM
// adapter as the vehicle. Results are read from a handler that stands in for the main window
// (and for the requesting windows), log lines from the console log's queue.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include <wx/event.h>

#include "brevik/app/consolelog.h"
#include "brevik/app/globalsettings.h"
#include "brevik/app/mainframeaccess.h"
#include "brevik/app/obd2thread.h"
#include "brevik/app/obdiievents.h"
#include "brevik/app/replytoregistry.h"
#include "brevik/documents/statusdialogcontext.h"
#include "obdii/interfaces/obdiiinterfaceelm32x.h"
#include "obdii/logfile/logfile.h"
#include "obdii/pids/obdiipidinforecord.h"
#include "obdii/pids/obdiipidvalue.h"
#include "resultcollector.h"
#include "support/auxdevices.h"
#include "support/elmsim.h"
#include "support/fakeplugin.h"

namespace {

// An in-memory parameter-settings store of the open configuration.
class MemoryPidConfigStore : public Obd2Thread::PidConfigStore
{
public:
    // Tests may fill this directly; the position in it is the index that GetPidConfig takes.
    std::vector<Obd2Thread::PidConfigEntry> entries;

    // Keeps one entry per unique id, compared without regard to case: storing "sae.rpm" after
    // "SAE.RPM" overwrites the first entry in its place, so the indexes of the others do not move.
    // An id not found is appended.
    void SetPidConfig(const Obd2Thread::PidConfigEntry &entry) override
    {
        for (auto &stored : entries) {
            if (stored.UniqueId.CompareNoCase(entry.UniqueId) == 0) {
                stored = entry;
                return;
            }
        }
        entries.push_back(entry);
    }
    uint32_t GetPidConfigCount() override { return static_cast<uint32_t>(entries.size()); }
    // The index is not checked, so it must be below GetPidConfigCount().
    Obd2Thread::PidConfigEntry GetPidConfig(uint32_t index) override { return entries[index]; }
};

// Each test gets a running worker thread of its own, while the test thread plays the GUI thread:
// it posts requests, pumps the answers and log lines into the members below, and checks what was
// collected. Nothing arrives in m_frame, m_window or m_lines unless the test pumps through
// WaitFor, Drain or Pump.
class WorkerHandlersTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Every Wi-Fi adapter points at the local machine, so a connection attempt by a handler
        // does not go out to the network.
        for (uint32_t adapter = 0; adapter < kElmWifiAdapterCount; ++adapter) {
            ObdiiInterfaceElm32x::SetWifiAdapterAddress(adapter, u"127.0.0.1");
            ObdiiInterfaceElm32x::SetWifiAdapterPort(adapter, 1);
        }
        // The main window, settings, database folder and parameter store are all set before the
        // worker starts, so that its first request already finds them.
        SetMainFrame(&m_frame);
        // A settings document of its own (the home folder is the test process's own).
        m_settings.Reset(kGlobalSettingsRootName);
        m_settings.SetAuxInput1Port(u"None");
        m_settings.SetAuxInput1Type(u"None");
        Obd2Thread::SetSettings(&m_settings);
        Obd2Thread::SetDatabaseFolder(PString(wxString::FromUTF8(BREVIK_SHARE_DIR)));
        Obd2Thread::SetPidConfigStore(&m_store);
        StartObdiiWorker();
        ASSERT_TRUE(IsObdiiWorkerRunning());
    }

    void TearDown() override
    {
        // The worker must have ended before the pointers below are cleared and the members they
        // refer to are destroyed. The stop is a request like the others, so what was posted
        // earlier is ahead of it in the queue.
        if (IsObdiiWorkerRunning()) {
            Post(ObdiiWorkerStopThreadEvent());
            WaitFor([] { return !IsObdiiWorkerRunning(); });
        }
        // The request queue outlives the fixture; a request left in it would be served by the
        // worker of the next test.
        while (PopObdiiWorkerRequest()) {
        }
        // The capture mode is shared by the whole process, and a test may have set it by hand
        // without any capture that would reset it.
        SetCaptureMode(kObdiiCaptureIdle);
        SetMainFrame(nullptr);
        Obd2Thread::SetSettings(nullptr);
        Obd2Thread::SetDatabaseFolder(PString());
        Obd2Thread::SetPidConfigStore(nullptr);
    }

    static void Post(const wxEvent &request) { PostObdiiWorkerRequest(request); }

    // Liveness only: a generous deadline, never a timing assertion.
    bool WaitFor(const std::function<bool()> &done)
    {
        // Waiting has to pump: the conditions look at collected events and lines, which change
        // only on this thread. A plain sleep would never see them become true, and a worker
        // waiting for the GUI thread would stay blocked.
        return PumpUntil([this] { Pump(); }, done);
    }

    // Log lines are taken out of the shared queue, so each is seen once and then kept in m_lines
    // for the rest of the test. Counts of lines and events are therefore totals since the test
    // began, not since the last call.
    void Pump()
    {
        m_frame.ProcessQueued();
        m_window.ProcessQueued();
        OutputLogStringInfo line;
        while (PopLogLine(line))
            m_lines.push_back(line);
    }

    // Everything queued before this point has been served once the VIN answer arrives.
    void Drain()
    {
        // Requests are served in the order they were posted, so the answer to this last one marks
        // the end of those before it. Comparing with the earlier count lets a test drain
        // repeatedly, but a VIN answer still on its way from another request would end the wait
        // too early. The VIN request is answered without a connection too, so this also works
        // before connecting and after closing.
        const size_t before = Count(m_frame, ObdiiVinEventType);
        Post(ObdiiWorkerReadVinEvent());
        ASSERT_TRUE(WaitFor([&] { return Count(m_frame, ObdiiVinEventType) > before; }));
    }

    // The values the captured frames' events brought.
    static size_t CapturedValues(const ResultCollector &to)
    {
        // Counts values, not frames: two frames with three values each give 6.
        size_t values = 0;
        for (const auto &event : to.events) {
            if (auto *frame = dynamic_cast<const LogFrameCapturedEvent *>(event.get()))
                values += frame->GetFrame().values.size();
        }
        return values;
    }
    static size_t Count(const ResultCollector &to, wxEventType type)
    {
        size_t count = 0;
        for (const auto &event : to.events)
            count += event->GetEventType() == type;
        return count;
    }

    // Returns the oldest matching event, or null if there is none, so callers assert on the
    // pointer before using it. The event still belongs to the collector. A test that needs a later
    // answer of the same type has to walk the events itself.
    template <typename Event> static const Event *First(const ResultCollector &to)
    {
        for (const auto &event : to.events) {
            if (auto *found = dynamic_cast<const Event *>(event.get()))
                return found;
        }
        return nullptr;
    }

    // Counts the collected lines that contain the text anywhere, so a short text also matches
    // longer lines. With errorsOnly, a line logged as plain information does not count.
    size_t LinesWith(const char *text, bool errorsOnly = false) const
    {
        size_t count = 0;
        for (const auto &line : m_lines) {
            if ((!errorsOnly || line.error) && line.text.Contains(wxString::FromUTF8(text)))
                ++count;
        }
        return count;
    }

    // Call this at most once in a test, directly or through ConnectSimulatedAdapter: the wait is
    // for any such event since the test began, so a second call would return before its own
    // request was served.
    void SelectPlaceholderVehicle()
    {
        Post(ObdiiWorkerLoadPidSetEvent(u"NO_YEAR", u"NO_MAKE", u"NO_MODEL", u"NO_TYPE",
                                        u"NO_OBDII_KEY", 1));
        ASSERT_TRUE(WaitFor([&] { return Count(m_frame, ObdiiLoadVinBasedConfigEventType) > 0; }));
    }

    // The order matters. The simulator has to run before its path can serve as the port, the
    // settings must name that port before the connection is opened, and the vehicle is selected
    // before the worker is asked to connect.
    void ConnectSimulatedAdapter()
    {
        ASSERT_TRUE(m_sim.Start());
        m_settings.SetObdiiInterfaceType(u"ELM");
        m_settings.SetObdiiInterfacePort(PString(wxString::FromUTF8(m_sim.Path())).GetData());
        SelectPlaceholderVehicle();
        Post(ObdiiWorkerOpenConnectionEvent(u"OBDII_GENERIC", false));
        ASSERT_TRUE(WaitFor([&] { return Count(m_frame, ObdiiConnectedEventType) > 0; }));
        ASSERT_EQ(0u, First<ObdiiConnectedEvent>(m_frame)->GetResult());
        // The open reads the VIN too; its answer must be in before Drain counts answers.
        ASSERT_TRUE(WaitFor([&] { return Count(m_frame, ObdiiVinEventType) > 0; }));
    }

    ResultCollector m_frame;  // the main window
    ResultCollector m_window; // a requesting window
    // Declared after m_window, so it is destroyed first and the registration never outlives the
    // window it names.
    ReplyToRegistration m_windowRegistration{&m_window}; // as a live window is
    GlobalSettings m_settings;
    MemoryPidConfigStore m_store;
    testsupport::ElmSim m_sim;
    std::vector<OutputLogStringInfo> m_lines;
};

// A window that asked must get its answer even when the core has nothing to give, so each handler
// posts an event with empty or zero content as well as logging its failure.
TEST_F(WorkerHandlersTest, WithoutAVehicleEveryAnswerStillArrives)
{
    Post(ObdiiWorkerGetParameterListEvent());
    Post(ObdiiWorkerGetMonitorStatusEvent());
    Post(ObdiiWorkerGetO2SensorTestResultsEvent());
    Post(ObdiiWorkerGetFreezeFrameDataEvent(0));
    // All four requests were posted before the drain, so their answers can be checked below
    // without further waiting.
    Drain();

    ASSERT_NE(nullptr, First<ObdiiGetParameterListEvent>(m_frame));
    EXPECT_EQ(0, First<ObdiiGetParameterListEvent>(m_frame)->GetCount());

    ASSERT_NE(nullptr, First<ObdiiMonitorStatusEvent>(m_frame));
    // The event carries a status record after a failed read too, with every state at zero.
    for (uint32_t state : First<ObdiiMonitorStatusEvent>(m_frame)->GetMonitorStatus()->states)
        EXPECT_EQ(0u, state);
    EXPECT_EQ(1u, LinesWith("Failed to retrieve OBD-II monitor status! Error ", true));

    // A failed location read reads no sensor and answers with zero records.
    ASSERT_NE(nullptr, First<ObdiiO2SensorTestResultsEvent>(m_frame));
    for (uint32_t flag : First<ObdiiO2SensorTestResultsEvent>(m_frame)->GetLocations()->present)
        EXPECT_EQ(0u, flag);
    EXPECT_EQ(1u, LinesWith("Failed to read oxygen sensor info! Error ", true));
    EXPECT_EQ(0u, LinesWith("Bank 1 Sensor 1"));

    ASSERT_NE(nullptr, First<ObdiiGetFreezeFrameDataEvent>(m_frame));
    EXPECT_EQ(0u, First<ObdiiGetFreezeFrameDataEvent>(m_frame)->GetValues().GetCount());
    EXPECT_EQ(1u, LinesWith("Retrieving Freeze Frame Data..."));
}

TEST_F(WorkerHandlersTest, ScanByDataIdAnswersEveryIdToTheRequestingWindowOnly)
{
    wxArrayString ids;
    ids.Add("NO.SUCH.ID1");
    ids.Add("NO.SUCH.ID2");
    Post(ObdiiWorkerScanPidByDataIdEvent(ids, "Reading tire pressures...", &m_window));
    // The same ids go out twice. This request is scanned and logged like the first, which is why
    // the log counts below are 2 while only one answer arrives.
    Post(ObdiiWorkerScanPidByDataIdEvent(ids, wxString(), nullptr)); // no window: no answer
    Drain();

    EXPECT_EQ(0u, Count(m_frame, ObdiiPidValueByDataIdEventType));
    ASSERT_EQ(1u, Count(m_window, ObdiiPidValueByDataIdEventType));
    const auto *answer = First<ObdiiPidValueByDataIdEvent>(m_window);
    ASSERT_EQ(2u, answer->GetValueCount());
    // The answer repeats the ids in the order asked, with a success flag at the same position for
    // each.
    EXPECT_EQ("NO.SUCH.ID1", answer->GetIds()[0]);
    EXPECT_EQ("NO.SUCH.ID2", answer->GetIds()[1]);
    EXPECT_FALSE(*answer->GetSucceeded().ElementAt(0));
    EXPECT_FALSE(*answer->GetSucceeded().ElementAt(1));
    EXPECT_EQ(2u, LinesWith("Obd2Thread::ScanPidByDataId() Scanning 2 PIDS"));
    // The failure of the second id shows that the scan goes on after the first one has failed.
    EXPECT_EQ(2u, LinesWith("Obd2Thread::ScanPidByDataId() Failed! Status = 107 (NO.SUCH.ID2)"));
    // Only the request with a status text opened a scope, whose text is logged as it opens.
    EXPECT_EQ(1u, LinesWith("Reading tire pressures..."));
}

TEST_F(WorkerHandlersTest, RawAndJ1979SendsWithoutAConnectionFail)
{
    const uint8_t bytes[] = {0x68, 0x6A, 0xF1, 0x01, 0x00};
    Post(ObdiiWorkerSendObdiiMessageEvent(sizeof bytes, bytes));
    Post(ObdiiWorkerSendObdiiMessageJ1979Event(1, 0x0C));
    Drain();
    EXPECT_EQ(1u, LinesWith("Failed to send OBD-II message! Error ", true));
    EXPECT_EQ(1u, LinesWith("Failed to send SAE-J1979 message! Error ", true));
    // The success text is matched by its common ending, which also covers the SAE-J1979 line.
    EXPECT_EQ(0u, LinesWith("sent successfully!"));
}

TEST_F(WorkerHandlersTest, VehicleListsAndKeysAnswerTheRequestingWindow)
{
    // With no filters given and no vehicle selected, the answer still has to offer years to choose
    // from.
    Post(ObdiiWorkerGetYearMakeModelListEvent(&m_window, "", "", "", ""));
    Post(ObdiiWorkerGetVehicleObdiiKeyEvent(&m_window, "1850", "NoSuchMake", "NoSuchModel", ""));
    Post(ObdiiWorkerGetVehicleObdiiKeyEvent(nullptr, "1850", "NoSuchMake", "NoSuchModel", ""));
    Drain();

    EXPECT_EQ(0u, Count(m_frame, ObdiiYearMakeModelListEventType));
    ASSERT_NE(nullptr, First<ObdiiYearMakeModelListEvent>(m_window));
    EXPECT_FALSE(First<ObdiiYearMakeModelListEvent>(m_window)->GetYears().IsEmpty());

    ASSERT_EQ(1u, Count(m_window, ObdiiVehicleObdiiKeyEventType));
    const auto *key = First<ObdiiVehicleObdiiKeyEvent>(m_window);
    EXPECT_TRUE(key->GetObdiiKey().IsEmpty());
    // The key counts as available although it is empty, so a receiver must not take one for the
    // other: an unknown vehicle is a completed lookup with an empty result.
    EXPECT_TRUE(key->GetKeyAvailable());
    EXPECT_FALSE(key->GetEnhancedSupport());
}

TEST_F(WorkerHandlersTest, PluginRequestsLogAndAnswerOnlyANamedWindow)
{
    // Loading the same path without and with a window shows that the logging does not depend on
    // the window: two log lines of each kind, but one status event.
    Post(ObdiiWorkerLoadPluginEvent("/nonexistent/brevik-plugin.so", nullptr));
    Post(ObdiiWorkerLoadPluginEvent("/nonexistent/brevik-plugin.so", &m_window));
    Post(ObdiiWorkerGetPluginListEvent(&m_window));
    Post(ObdiiWorkerUnloadPluginEvent("/nonexistent/brevik-plugin.so"));
    // With no plug-in loaded, what matters is that the worker gets past this request and reaches
    // the drain.
    Post(ObdiiWorkerReloadPluginPidsEvent());
    Drain();

    EXPECT_EQ(2u, LinesWith("Loading plugin: /nonexistent/brevik-plugin.so"));
    EXPECT_EQ(2u, LinesWith("Failed to load plugin! Error ", true));
    EXPECT_EQ(1u, LinesWith("Unloading plugin: /nonexistent/brevik-plugin.so"));
    EXPECT_EQ(1u, LinesWith("Failed to unload plugin! Error ", true));
    EXPECT_EQ(0u, Count(m_frame, ObdiiLoadPluginStatusEventType));
    ASSERT_EQ(1u, Count(m_window, ObdiiLoadPluginStatusEventType));
    const auto *status = First<ObdiiLoadPluginStatusEvent>(m_window);
    EXPECT_EQ(0, status->GetLoaded());
    EXPECT_EQ("/nonexistent/brevik-plugin.so", status->GetPath());
    // An empty list is still sent, so the asking window learns that nothing is loaded.
    ASSERT_NE(nullptr, First<ObdiiLoadedPluginListEvent>(m_window));
    EXPECT_EQ(0u, First<ObdiiLoadedPluginListEvent>(m_window)->GetNames().GetCount());
}

TEST_F(WorkerHandlersTest, PluginSettingsDialogRunsOnTheGuiThreadWhileTheWorkerWaits)
{
    Post(ObdiiWorkerShowPluginSettingsDialogEvent("/nonexistent/brevik-plugin.so"));
    // The drain's own pumping runs the call that the worker is waiting for; a wait without it
    // would leave both threads stuck.
    Drain(); // the worker went on only after the GUI thread had run the call
    EXPECT_EQ(1, m_frame.asyncCalls);

    // Without a main window nothing can show the dialog, and the worker does not wait.
    SetMainFrame(nullptr);
    Post(ObdiiWorkerShowPluginSettingsDialogEvent("/nonexistent/brevik-plugin.so"));
    // Drain cannot be used here, because its VIN answer is read from the main window, which is
    // detached. The log line is the only sign that the request was served.
    ASSERT_TRUE(WaitFor([&] {
        return LinesWith("Cannot show the plugin settings without the main window!") > 0;
    }));
    SetMainFrame(&m_frame);
    // Still 1: the second request put no call on the GUI thread's queue.
    EXPECT_EQ(1, m_frame.asyncCalls);
    EXPECT_EQ(1u, LinesWith("Cannot show the plugin settings without the main window!", true));
}

TEST_F(WorkerHandlersTest, ImportIsRefusedWhileACaptureRuns)
{
    SelectPlaceholderVehicle();
    // Only the mode is set, with no capture behind it; the refusal depends on the mode alone. The
    // vehicle is selected first, so that a missing vehicle cannot be the reason for the failure.
    SetCaptureMode(kObdiiCaptureMonitoring);
    Post(ObdiiWorkerAuxInputDataImportEvent("PLX", "/nonexistent/brevik-logger"));
    Drain();

    // The refused import must leave the mode as it found it, because that mode belongs to the
    // running capture.
    EXPECT_EQ(kObdiiCaptureMonitoring, GetCaptureMode());
    EXPECT_EQ(1u, LinesWith("Data import failed!"));
    EXPECT_EQ(1u, LinesWith("A capture is running. Stop it before importing data.", true));
    ASSERT_NE(nullptr, First<ObdiiDisplayErrorMessageEvent>(m_frame));
    EXPECT_TRUE(First<ObdiiDisplayErrorMessageEvent>(m_frame)->GetMessage().StartsWith(
        "Data import failed!\n\n"));
    EXPECT_EQ("Error", First<ObdiiDisplayErrorMessageEvent>(m_frame)->GetCaption());
    EXPECT_EQ(0u, Count(m_frame, LogFrameCapturedEventType));
}

TEST_F(WorkerHandlersTest, FailedImportOpenReportsAndLeavesTheCaptureModeIdle)
{
    // No vehicle selected: the core refuses the import.
    Post(ObdiiWorkerAuxInputDataImportEvent("PLX", "/nonexistent/brevik-logger"));
    Drain();

    // A mode left at data import would make the worker refuse the next capture.
    EXPECT_EQ(kObdiiCaptureIdle, GetCaptureMode());
    EXPECT_EQ(1u, LinesWith("Importing Data..."));
    EXPECT_EQ(1u, LinesWith("Data import failed!"));
    ASSERT_NE(nullptr, First<ObdiiDisplayErrorMessageEvent>(m_frame));
    // The reason is the missing vehicle and not the path that does not exist, so the vehicle is
    // checked before the device matters. The message is the failure line, a blank line and then
    // the core's error text.
    EXPECT_EQ("Data import failed!\n\n" + Obd2Thread::GetErrorText(kStatusNoVehicleSelected).ToWxString(),
              First<ObdiiDisplayErrorMessageEvent>(m_frame)->GetMessage());
    EXPECT_EQ(0u, Count(m_frame, LogFrameCapturedEventType));
}

TEST_F(WorkerHandlersTest, PlxImportLogsTheLoggersFramesIntoTheLogFile)
{
    // A PLX logger that starts its fast download once the host has set the fast rate.
    testsupport::StreamDevice logger;
    logger.SetBaud(150000);
    logger.SetLineTimeModel(true);
    logger.SetWaitForHostRate(true);
    std::string download = std::string("\x01\x02", 2) + testsupport::PlxFastDownloadPreamble(1);
    // Five frames with the raw values 100 to 104, so every logged frame can be told apart by its
    // value.
    for (uint16_t i = 0; i < 5; ++i)
        download += testsupport::PlxFrame({{6, 0, static_cast<uint16_t>(100 + i)}});
    download += "\xFF";
    logger.SetBursts({download}, false);
    ASSERT_TRUE(logger.Start());
    // The log file is shared by the process; frames of an earlier test would spoil the exact count
    // below.
    LogFileClear();
    SelectPlaceholderVehicle();
    // Every aux-input type's parameters load with the vehicle's.
    EXPECT_EQ(0u, LinesWith("Failed to load aux input PIDs!"));
    Post(ObdiiWorkerAuxInputDataImportEvent("PLX", wxString::FromUTF8(logger.Path())));
    ASSERT_TRUE(WaitFor([&] { return LinesWith("Data import complete!") > 0; }));
    EXPECT_EQ(0u, LinesWith("Data import failed!"));
    EXPECT_EQ(kObdiiCaptureIdle, GetCaptureMode());
    ASSERT_EQ(5u, LogFileGetFrameCount());
    ObdiiPidValue value;
    // Index 4 is the fifth and last frame. Its raw value 100 + 4 = 104 is scaled by 19.55, which
    // gives 2033.2.
    ASSERT_TRUE(LogFileGetFramePidValueByUniqueId(4, u"AUX.PLX.RPM", value));
    EXPECT_NEAR(104 * 19.55, value.m_englishValue, 1e-9);
    // The timestamp belongs to the frame's place in the download: 400 at index 4 fits steps of 100
    // counted from 0.
    EXPECT_EQ(400u, value.m_timestamp);
    LogFileClear();
}

TEST_F(WorkerHandlersTest, ConnectedVehicleServesParametersDetectionAndDiagnostics)
{
    ConnectSimulatedAdapter();

    Post(ObdiiWorkerGetParameterListEvent());
    Drain();
    const auto *list = First<ObdiiGetParameterListEvent>(m_frame);
    ASSERT_NE(nullptr, list);
    ASSERT_GT(list->GetCount(), 0);
    const PString firstId(list->GetRecords()[0].UniqueId);

    // A stored setting with priority 0 changes only the unit system.
    const int32_t priority = list->GetRecords()[0].Priority;
    // Picks a unit system that surely differs from the present one (0 becomes 1, anything else
    // becomes 0), so the later comparison cannot pass by chance.
    const int32_t unitSystem = list->GetRecords()[0].UnitSystem == 0 ? 1 : 0;
    // The store is changed after a drain and before the next post, while the worker has no request
    // left that could be reading it.
    m_store.entries.push_back({firstId, unitSystem, 0});
    m_store.entries.push_back({PString(u"NO.SUCH.PID"), 1, 2}); // unknown ids are skipped
    Post(ObdiiWorkerPidInfoChangedEvent(PString(), false, true));
    Post(ObdiiWorkerGetParameterListEvent());
    Drain();
    // Both list answers are in the collector by now. First would return the one from before the
    // change, so the loop keeps the last.
    ASSERT_EQ(2u, Count(m_frame, ObdiiGetParameterListEventType));
    const ObdiiGetParameterListEvent *after = nullptr;
    for (const auto &event : m_frame.events) {
        if (event->GetEventType() == ObdiiGetParameterListEventType)
            after = static_cast<const ObdiiGetParameterListEvent *>(event.get());
    }
    EXPECT_EQ(unitSystem, after->GetRecords()[0].UnitSystem);
    // The stored priority 0 was not copied over the parameter's own, so it counts as "none
    // stored".
    EXPECT_EQ(priority, after->GetRecords()[0].Priority);

    // An unknown validation mode is logged as such and still posts the document.
    Post(ObdiiWorkerDetectSupportedPidsEvent(3, PString()));
    Post(ObdiiWorkerGetMonitorStatusEvent());
    Post(ObdiiWorkerSendObdiiMessageJ1979Event(1, 0x00));
    Drain();
    EXPECT_EQ(1u, LinesWith("Validation mode is: Unknown (3)"));
    // The scope logs its title as a STATUS line that contains the same words. Taking those lines
    // away leaves the handler's own: with one of each, 2 - 1 = 1.
    EXPECT_EQ(1u, LinesWith("Detecting Supported PIDs...") - LinesWith("STATUS: Detecting"));
    EXPECT_EQ(1u, LinesWith("Supported PID detection is finished."));
    ASSERT_NE(nullptr, First<ObdiiPidValidationCompletedEvent>(m_frame));
    const PString document = First<ObdiiPidValidationCompletedEvent>(m_frame)->GetPidInfo();
    EXPECT_GE(document.Find(u"pid_info_v1"), 0);
    // The system is the one named when the connection was opened.
    EXPECT_GE(document.Find(u"<system>OBDII_GENERIC</system>"), 0);
    EXPECT_NE(nullptr, First<ObdiiMonitorStatusEvent>(m_frame));
    EXPECT_EQ(1u, LinesWith("SAE-J1979 message sent successfully!"));
}

} // namespace

// --- Status scopes, parameter sets, scans by unique id, T16 detection and plug-in settings ---

namespace {

// The texts of the scopes the main window was told about, in order of opening, and whether each
// was closed again.
struct ScopeTexts
{
    // Holds each scope once, with the text it opened with; later updates of a scope add nothing.
    std::vector<std::string> opened;
    size_t unclosed = 0;
};

// A scope is recognised by its start time. Active events with the start times 5, 5, 8 followed by
// an inactive one for 5 give two opened texts, the second 5 being an update, and one unclosed
// scope, the 8.
ScopeTexts CollectScopes(const ResultCollector &frame)
{
    ScopeTexts texts;
    std::vector<int64_t> open;
    for (const auto &event : frame.events) {
        auto *shown = dynamic_cast<const ShowStatusDialogEvent *>(event.get());
        if (!shown)
            continue;
        const int64_t start = shown->GetScope().m_startTime;
        const auto at = std::find(open.begin(), open.end(), start);
        // An inactive event closes its scope. One whose opening was not seen is ignored.
        if (!shown->GetActive()) {
            if (at != open.end())
                open.erase(at);
            continue;
        }
        if (at == open.end()) {
            open.push_back(start);
            texts.opened.push_back(std::string(shown->GetScope().m_text.ToWxString().ToUTF8()));
        }
    }
    texts.unclosed = open.size();
    return texts;
}

bool Contains(const std::vector<std::string> &texts, const char *text)
{
    // The whole text must be equal; unlike LinesWith, this finds no parts of a text.
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// Atomic because the test thread sets it while the validation on the worker thread asks for it.
std::atomic<bool> g_cancelEveryScope{false};

bool CancelEveryScope(int64_t)
{
    // The scope asked about is ignored, so every scope is cancelled while the flag is set.
    return g_cancelEveryScope.load();
}

// Scope updates of a validation since a given event: "Detecting Supported PIDs..." and a line.
size_t DetectionUpdatesSince(const ResultCollector &frame, size_t first)
{
    // The parameter first is an index into the collected events, taken before the request was
    // posted. The title has to be followed by a line break, so the event that opens the scope with
    // its title alone is not counted.
    size_t count = 0;
    for (size_t i = first; i < frame.events.size(); ++i) {
        auto *shown = dynamic_cast<const ShowStatusDialogEvent *>(frame.events[i].get());
        if (shown && shown->GetActive()
            && shown->GetScope().m_text.StartsWith(u"Detecting Supported PIDs...\n"))
            ++count;
    }
    return count;
}

} // namespace

TEST_F(WorkerHandlersTest, LoadingAParameterSetBringsTheScriptsOfTheSettingsIntoTheCore)
{
    // The scripts must be in the settings before the vehicle is selected, because they are loaded
    // together with its parameter set.
    m_settings.AddExamplePidScripts();
    SelectPlaceholderVehicle();
    Post(ObdiiWorkerGetParameterListEvent());
    Drain();

    EXPECT_EQ(1u, LinesWith("Loaded 3 PID scripts."));
    const auto *list = First<ObdiiGetParameterListEvent>(m_frame);
    ASSERT_NE(nullptr, list);
    std::vector<std::string> ids;
    for (int32_t i = 0; i < list->GetCount(); ++i) {
        const ObdiiPidInfoRecord &record = list->GetRecords()[i];
        ids.push_back(std::string(PString(record.UniqueId).ToWxString().ToUTF8()));
    }
    for (const char *id : {"SCRIPT.FUEL_FR", "SCRIPT.FUEL_ECONOMY", "SCRIPT.BOOST"})
        EXPECT_TRUE(Contains(ids, id)) << id;
    // The shipped calculated parameters are found as well.
    EXPECT_EQ(0u, LinesWith("Failed to load CALC PIDs", true));
    // Searching backwards from position 0 can match only at the start, so this tests for the
    // prefix.
    EXPECT_TRUE(std::any_of(ids.begin(), ids.end(),
                            [](const std::string &id) { return id.rfind("CALC.", 0) == 0; }));
}

TEST_F(WorkerHandlersTest, ConnectionAndIdentificationHandlersShowTheirStatusScopes)
{
    // Connecting alone yields the first three scopes checked below: loading the parameters,
    // opening the connection and reading the VIN. The two requests after it bring the others.
    ConnectSimulatedAdapter();
    Post(ObdiiWorkerDetectVehicleInfoEvent(PString()));
    Post(ObdiiWorkerCloseConnectionEvent());
    ASSERT_TRUE(WaitFor([&] { return Count(m_frame, ObdiiDisconnectedEventType) > 0; }));
    Drain();

    const ScopeTexts scopes = CollectScopes(m_frame);
    for (const char *text : {"Loading OBD-II Parameter Set...", "Opening OBD-II Connection...",
                             "Retrieving VIN...", "Detecting Vehicle Information...",
                             "Closing OBD-II Connection..."})
        EXPECT_TRUE(Contains(scopes.opened, text)) << text;
    // A scope that is never closed would leave its status dialog standing in the main window.
    EXPECT_EQ(0u, scopes.unclosed);
}

TEST_F(WorkerHandlersTest, ValidationShowsItsProgressInItsScopeAndStopsAtCancel)
{
    ConnectSimulatedAdapter();
    StatusDialogContext::SetCancelQuery(&CancelEveryScope);
    // Events of the connection are already collected; starting from here leaves them out of the
    // count.
    size_t first = m_frame.events.size();
    Post(ObdiiWorkerDetectSupportedPidsEvent(1, PString()));
    ASSERT_TRUE(
        WaitFor([&] { return Count(m_frame, ObdiiPidValidationCompletedEventType) == 1; }));
    // A text and a position for every parameter of both passes.
    const size_t fullRun = DetectionUpdatesSince(m_frame, first);
    // A full run has to be clearly longer than the limit for the cancelled one below, or the
    // comparison would show nothing.
    EXPECT_GT(fullRun, 20u);

    // Cancel pressed: each pass hears it at its first report and stops there.
    g_cancelEveryScope = true;
    first = m_frame.events.size();
    Post(ObdiiWorkerDetectSupportedPidsEvent(1, PString()));
    // A cancelled validation posts its completion event too. The flag may be cleared only after
    // that, or the second pass could run to its end.
    ASSERT_TRUE(
        WaitFor([&] { return Count(m_frame, ObdiiPidValidationCompletedEventType) == 2; }));
    g_cancelEveryScope = false;
    // The query is not tied to the fixture, so it is removed here to keep later tests free of it.
    StatusDialogContext::SetCancelQuery(nullptr);
    EXPECT_LE(DetectionUpdatesSince(m_frame, first), 6u);
}

TEST_F(WorkerHandlersTest, ScanByUniqueIdAnswersEveryIdToTheRequestingWindowOnly)
{
    ConnectSimulatedAdapter();
    wxArrayString ids;
    ids.Add("SAE.RPM");
    ids.Add("NO.SUCH.ID");
    // The repeated id must get an entry of its own: three ids give three values and three flags,
    // matched by position, with the unknown id in the middle not shifting the last.
    ids.Add("SAE.RPM");
    Post(ObdiiWorkerScanPidByUniqueIdEvent(ids, "Reading...", &m_window));
    Post(ObdiiWorkerScanPidByUniqueIdEvent(ids, wxString(), nullptr)); // no window: no answer
    Drain();

    EXPECT_EQ(0u, Count(m_frame, ObdiiPidValueByUniqueIdEventType));
    ASSERT_EQ(1u, Count(m_window, ObdiiPidValueByUniqueIdEventType));
    const auto *answer = First<ObdiiPidValueByUniqueIdEvent>(m_window);
    ASSERT_EQ(3u, answer->GetValues().GetCount());
    ASSERT_EQ(3u, answer->GetSucceeded().GetCount());
    EXPECT_TRUE(answer->GetSucceeded()[0]);
    EXPECT_FALSE(answer->GetSucceeded()[1]);
    EXPECT_TRUE(answer->GetSucceeded()[2]);
    EXPECT_TRUE(Contains(CollectScopes(m_frame).opened, "Reading..."));
}

TEST_F(WorkerHandlersTest, T16DetectionIsServedWithTheCoresAnswer)
{
    // The request carries nothing: the port and address come from the settings.
    Post(wxThreadEvent(ObdiiWorkerDetectT16EventType));
    Drain();
    EXPECT_EQ(1u, LinesWith("Failed to detect the T16 interface! Error ", true));
}

#ifdef FAKEPLUGIN_PATH
TEST_F(WorkerHandlersTest, APluginSettingSurvivesSavingAndLoadingTheSettings)
{
    // The settings as the program has them: loaded from the home folder, with their version.
    m_settings.Load(kGlobalSettingsRootName);
    const wxString path = wxString::FromUTF8(FAKEPLUGIN_PATH);
    Post(ObdiiWorkerLoadPluginEvent(path, &m_window));
    ASSERT_TRUE(WaitFor([&] { return Count(m_window, ObdiiLoadPluginStatusEventType) > 0; }));
    ASSERT_TRUE(First<ObdiiLoadPluginStatusEvent>(m_window)->GetLoaded());
    // The dialog is requested twice so that the number read back, 2, depends on both runs and not
    // just on a single stored default.
    Post(ObdiiWorkerShowPluginSettingsDialogEvent(path));
    Post(ObdiiWorkerShowPluginSettingsDialogEvent(path));
    Drain();

    ASSERT_TRUE(m_settings.Save());
    // A second settings object reads the values from what was saved, so they cannot come from the
    // memory of the first.
    GlobalSettings reloaded;
    ASSERT_TRUE(reloaded.Load(kGlobalSettingsRootName));
    double opened = 0;
    ASSERT_TRUE(reloaded.GetPluginSettingNumber(u"Fake", u"Opened", opened));
    EXPECT_EQ(2.0, opened);
    PString port;
    ASSERT_TRUE(reloaded.GetPluginSettingText(u"Fake", u"Port", port));
    EXPECT_TRUE(port == u"COM7");
}

// Run under the sanitizers: a capture holds its parameters by pointer, so reloading the scripts or
// unloading the plug-in that owns one of them must wait until the capture has stopped.
TEST_F(WorkerHandlersTest, ScriptsAndPluginsStayWhileACaptureHoldsThem)
{
    // The test opens the fake plug-in too, to give it a parameter of its own.
    void *fake = dlopen(FAKEPLUGIN_PATH, RTLD_NOW);
    // Opening the same library again gives the same loaded instance, so the parameter added here
    // is the one the worker's plug-in offers.
    ASSERT_NE(nullptr, fake);
    // The library may still hold state from an earlier test in this process, so it is reset before
    // the parameter is added.
    reinterpret_cast<FakePluginResetFunc>(dlsym(fake, "FakePlugin_Reset"))();
    ObdiiPluginPidInfo info;
    // Fields not set below stay zero, and the copied strings stay terminated.
    std::memset(&info, 0, sizeof(info));
    std::strcpy(info.uniqueId, "PLG.ONE");
    std::strcpy(info.name, "Plug-in value");
    reinterpret_cast<FakePluginAddPidFunc>(dlsym(fake, "FakePlugin_AddPid"))(&info, 0);

    const wxString path = wxString::FromUTF8(FAKEPLUGIN_PATH);
    m_settings.AddExamplePidScripts();
    // The plug-in must be loaded before the vehicle is selected, or its parameter would be missing
    // from the set loaded then.
    Post(ObdiiWorkerLoadPluginEvent(path, nullptr));
    ConnectSimulatedAdapter(); // selects the vehicle: scripts and plug-in parameters load

    PArrayString pids;
    pids.Add(PString(u"SAE.RPM"));
    pids.Add(PString(u"SCRIPT.BOOST"));
    pids.Add(PString(u"PLG.ONE"));
    Post(ObdiiWorkerStartLogCaptureEvent(kObdiiCaptureMonitoring, 1, pids));
    // Values must be arriving before the reload and unload are tried; only then is the capture
    // known to be using its parameters.
    ASSERT_TRUE(WaitFor([&] { return CapturedValues(m_frame) > 0; }));

    Post(ObdiiWorkerReloadPidScriptsEvent());
    Post(ObdiiWorkerUnloadPluginEvent(path));
    const size_t before = CapturedValues(m_frame);
    // More than two further values, so at least three for the three parameters, show that the
    // capture goes on after the requests were posted. With 4 collected before, 7 are needed.
    ASSERT_TRUE(WaitFor([&] { return CapturedValues(m_frame) > before + 2; }));
    // The refusals reach the console through its queue, which a loaded machine drains late.
    WaitFor([&] { return LinesWith("Failed to unload plugin! Error 705", true) > 0; });
    // The reload was posted ahead of the unload, so once the unload's refusal has been read, this
    // line is in as well.
    EXPECT_EQ(1u, LinesWith("Failed to reload PID scripts! Error 705", true));
    EXPECT_EQ(1u, LinesWith("Failed to unload plugin! Error 705", true));

    Post(ObdiiWorkerStopLogCaptureEvent());
    // The same two requests again, queued behind the stop, must now succeed.
    Post(ObdiiWorkerReloadPidScriptsEvent());
    Post(ObdiiWorkerUnloadPluginEvent(path));
    Drain();
    EXPECT_EQ(1u, LinesWith("Plugin unloaded successfully!"));
    // One load came with the vehicle's parameters and one with the reload after the stop; the
    // refused reload in between adds none.
    EXPECT_EQ(2u, LinesWith("Loaded 3 PID scripts."));
    // The test's own handle keeps the library mapped until here, even after the worker has
    // unloaded the plug-in.
    dlclose(fake);
}
#endif

namespace {

uint32_t ControllersFrame()
{
    // Lies outside the three frames logged in the test below, so this answer cannot be mistaken
    // for the log's own index.
    return 7;
}

} // namespace

// Needs no worker thread and so no fixture: the log file and the index source are used directly on
// the test thread.
TEST(WorkerImportFrames, ImportFrameEventsCarryTheCurrentFrameOfTheLog)
{
    LogFileClear();
    ObdiiPidValue value;
    value.m_uniqueId = u"SAE.RPM";
    value.m_type = kObdiiPidValueNumber;
    for (uint64_t time : {1000u, 2000u, 3000u}) {
        LogFileStartFrame(time);
        LogFileAddPidValueToFrame(value);
        LogFileEndFrame();
    }
    ASSERT_EQ(3u, LogFileGetFrameCount());
    LogFileSetCurrentFrameIndex(2);
    EXPECT_EQ(2, Obd2Thread::GetCurrentFrameIndex());
    LogFileSetCurrentFrameIndex(1);
    EXPECT_EQ(1, Obd2Thread::GetCurrentFrameIndex());
    // Once the log-file controller installs its own source, that one answers.
    Obd2Thread::SetCurrentFrameIndexSource(&ControllersFrame);
    EXPECT_EQ(7, Obd2Thread::GetCurrentFrameIndex());
    // Without a source the index comes from the log file again, as later tests expect.
    Obd2Thread::SetCurrentFrameIndexSource(nullptr);
    LogFileClear();
}

// What the progress of the supported-parameter detection (and of a freeze-frame read, where the
// vehicle holds a frame) shows below its title: the parameter's name, as the user knows it,
// never the unique id of a named one.
TEST_F(WorkerHandlersTest, ProgressTextsNameTheParametersNotTheirIds)
{
    ConnectSimulatedAdapter();
    size_t first = m_frame.events.size();
    Post(ObdiiWorkerDetectSupportedPidsEvent(1, PString()));
    ASSERT_TRUE(
        WaitFor([&] { return Count(m_frame, ObdiiPidValidationCompletedEventType) == 1; }));
    // Posted after the validation has completed, so both kinds of progress text lie behind the
    // starting index taken above.
    Post(ObdiiWorkerGetFreezeFrameDataEvent(0));
    Post(ObdiiWorkerGetParameterListEvent());
    Drain();
    const ObdiiGetParameterListEvent *list = nullptr;
    for (const auto &event : m_frame.events) {
        if (event->GetEventType() == ObdiiGetParameterListEventType)
            list = static_cast<const ObdiiGetParameterListEvent *>(event.get());
    }
    ASSERT_NE(nullptr, list);
    std::vector<std::u16string> names;
    // The ids that must not be shown, while names holds the lines that may be.
    std::vector<std::u16string> namedIds;
    for (int32_t i = 0; i < list->GetCount(); ++i) {
        const ObdiiPidInfoRecord &record = list->GetRecords()[i];
        const std::u16string name = record.Name;
        // A parameter without a name may be shown by its unique id, since there is nothing else to
        // show.
        names.push_back(name.empty() ? std::u16string(record.UniqueId) : name);
        // A name equal to the id is left out; otherwise showing that name would be reported as
        // showing an id.
        if (!name.empty() && name != record.UniqueId)
            namedIds.push_back(record.UniqueId);
    }
    // With no named parameter at all, the check against the ids could not fail and would prove
    // nothing.
    ASSERT_FALSE(namedIds.empty());

    const std::u16string titles[] = {u"Detecting Supported PIDs...\n",
                                     u"Retrieving Freeze Frame Data...\n"};
    size_t shownPerTitle[2] = {0, 0};
    for (size_t i = first; i < m_frame.events.size(); ++i) {
        auto *shown = dynamic_cast<const ShowStatusDialogEvent *>(m_frame.events[i].get());
        if (!shown || !shown->GetActive())
            continue;
        const std::u16string text = shown->GetScope().m_text.c_str();
        for (size_t t = 0; t < 2; ++t) {
            if (text.rfind(titles[t], 0) != 0)
                continue;
            // What follows the title line: "Detecting Supported PIDs...\nX" leaves "X", which has
            // to be one of the names exactly.
            const std::u16string line = text.substr(titles[t].size());
            if (line.empty())
                continue; // the detection's closing report names nothing
            ++shownPerTitle[t];
            EXPECT_NE(std::find(names.begin(), names.end(), line), names.end())
                << PString(line.c_str()).ToWxString();
            EXPECT_EQ(std::find(namedIds.begin(), namedIds.end(), line), namedIds.end())
                << PString(line.c_str()).ToWxString();
        }
    }
    // Guards against a loop that checked nothing. Only the detection is held to a minimum, because
    // the freeze-frame read shows names only where the vehicle holds a frame.
    EXPECT_GT(shownPerTitle[0], 20u);
}
