// The worker thread end to end: the real thread, the real core facade, the demonstration
// interface and the simulated ELM adapter on a pseudo-terminal. Results are read from a handler
// that stands in for the main window, log lines from the console log's queue.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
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
#include "obdii/interfaces/obdiiinterfaceelm32x.h"
#include "resultcollector.h"
#include "support/elmsim.h"
#include "support/tempdir.h"

namespace {

class WorkerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The adapter search never leaves this machine.
        for (uint32_t adapter = 0; adapter < kElmWifiAdapterCount; ++adapter) {
            ObdiiInterfaceElm32x::SetWifiAdapterAddress(adapter, u"127.0.0.1");
            ObdiiInterfaceElm32x::SetWifiAdapterPort(adapter, 1);
        }
        SetMainFrame(&m_frame);
        // A settings document of its own (the home folder is the test process's own).
        m_settings.Reset(kGlobalSettingsRootName);
        m_settings.SetAuxInput1Port(u"None");
        m_settings.SetAuxInput1Type(u"None");
        Obd2Thread::SetSettings(&m_settings);
        Obd2Thread::SetDatabaseFolder(PString(wxString::FromUTF8(BREVIK_SHARE_DIR)));
    }

    void TearDown() override
    {
        StopWorker();
        while (PopObdiiWorkerRequest()) {
        }
        SetMainFrame(nullptr);
        Obd2Thread::SetSettings(nullptr);
        Obd2Thread::SetDatabaseFolder(PString());
    }

    void StartWorker()
    {
        StartObdiiWorker();
        ASSERT_TRUE(IsObdiiWorkerRunning());
    }

    void StopWorker()
    {
        if (!IsObdiiWorkerRunning())
            return;
        Post(ObdiiWorkerStopThreadEvent());
        WaitFor([] { return !IsObdiiWorkerRunning(); });
    }

    static void Post(const wxEvent &request) { PostObdiiWorkerRequest(request); }

    // The worker connected to the simulated adapter with the placeholder vehicle selected.
    void Connect()
    {
        UseSimulatedAdapter();
        StartWorker();
        SelectPlaceholderVehicle();
        Post(ObdiiWorkerOpenConnectionEvent(u"OBDII_GENERIC", false));
        ASSERT_TRUE(WaitForCount(ObdiiVinEventType, 1));
        ASSERT_EQ(0u, First<ObdiiConnectedEvent>()->GetResult());
    }

    // Connected to the simulated car (its ECUs answering after latencyMs) with the parameters
    // it supports validated: what a capture scans.
    void ConnectAndValidate(unsigned latencyMs)
    {
        m_sim.SetEcuLatencyMs(latencyMs);
        ASSERT_NO_FATAL_FAILURE(Connect());
        Post(ObdiiWorkerDetectSupportedPidsEvent(1, PString()));
        ASSERT_TRUE(WaitForCount(ObdiiPidValidationCompletedEventType, 1));
    }

    // The engine-speed answers the adapter gave, as it counts them.
    size_t EngineSpeedAnswers()
    {
        size_t count = 0;
        for (const testsupport::ElmExchange &exchange : m_sim.Exchanges())
            count += exchange.command.rfind("010C", 0) == 0 ? 1 : 0;
        return count;
    }

    // Delivers posted results and drains log lines until the condition holds or a generous
    // deadline passes (liveness only).
    bool WaitFor(const std::function<bool()> &done)
    {
        return PumpUntil([this] { Pump(); }, done);
    }

    void Pump()
    {
        m_frame.ProcessQueued();
        OutputLogStringInfo line;
        while (PopLogLine(line))
            m_lines.push_back(line);
    }

    size_t Count(wxEventType type) const
    {
        size_t count = 0;
        for (const auto &event : m_frame.events)
            count += event->GetEventType() == type;
        return count;
    }

    bool WaitForCount(wxEventType type, size_t count)
    {
        return WaitFor([&] { return Count(type) >= count; });
    }

    template <typename Event> const Event *First() const
    {
        for (const auto &event : m_frame.events) {
            if (auto *found = dynamic_cast<const Event *>(event.get()))
                return found;
        }
        return nullptr;
    }

    // Event types in posting order, only those of the given kinds.
    std::vector<wxEventType> Sequence(const std::vector<wxEventType> &kinds) const
    {
        std::vector<wxEventType> out;
        for (const auto &event : m_frame.events) {
            for (wxEventType kind : kinds) {
                if (event->GetEventType() == kind)
                    out.push_back(kind);
            }
        }
        return out;
    }

    size_t LinesWith(const char *text, bool errorsOnly = false) const
    {
        size_t count = 0;
        for (const auto &line : m_lines) {
            if ((!errorsOnly || line.error) && line.text.Contains(wxString::FromUTF8(text)))
                ++count;
        }
        return count;
    }

    // The simulated adapter as the configured vehicle interface.
    void UseSimulatedAdapter()
    {
        ASSERT_TRUE(m_sim.Start());
        m_settings.SetObdiiInterfaceType(u"ELM");
        m_settings.SetObdiiInterfacePort(PString(wxString::FromUTF8(m_sim.Path())).GetData());
    }

    // Selects the placeholder vehicle, whose systems are the generic OBD-II one.
    void SelectPlaceholderVehicle()
    {
        Post(ObdiiWorkerLoadPidSetEvent(u"NO_YEAR", u"NO_MAKE", u"NO_MODEL", u"NO_TYPE",
                                        u"NO_OBDII_KEY", 1));
        ASSERT_TRUE(WaitForCount(ObdiiLoadVinBasedConfigEventType, 1));
    }

    ResultCollector m_frame;
    GlobalSettings m_settings;
    testsupport::ElmSim m_sim;
    std::vector<OutputLogStringInfo> m_lines;
};

TEST_F(WorkerTest, ServesRequestsInOrderAndNothingQueuedAfterTheStop)
{
    StartWorker();
    Post(ObdiiWorkerReadVinEvent());
    Post(wxThreadEvent(wxEVT_THREAD)); // not a request type: deleted without effect
    Post(ObdiiWorkerReadVinEvent());
    Post(ObdiiWorkerReadVinEvent());
    Post(ObdiiWorkerStopThreadEvent());
    Post(ObdiiWorkerReadVinEvent());
    ASSERT_TRUE(WaitFor([] { return !IsObdiiWorkerRunning(); }));
    Pump();

    EXPECT_EQ(3u, Count(ObdiiVinEventType));
    // Each VIN read also shows its status scope (opened and closed).
    EXPECT_EQ(6u, Count(ShowStatusDialogEventType));
    EXPECT_EQ(9u, m_frame.events.size());
    // Without a vehicle the VIN read fails and answers with an empty VIN.
    ASSERT_NE(nullptr, First<ObdiiVinEvent>());
    EXPECT_TRUE(First<ObdiiVinEvent>()->GetVin().IsEmpty());
    // The request behind the stop stays queued for a later worker.
    EXPECT_EQ(1u, GetObdiiWorkerRequestCount());
}

TEST_F(WorkerTest, OpensTheFourReferenceDatabasesAndReportsAMissingOne)
{
    testsupport::TempDir folder;
    for (const char *name : {"pobdii.001", "pobdii.002", "pobdii.005"}) {
        const std::string bytes =
            testsupport::ReadFileBytes(std::string(BREVIK_SHARE_DIR) + "/" + name);
        ASSERT_FALSE(bytes.empty()) << name;
        ASSERT_TRUE(testsupport::WriteFileBytes(folder.File(name), bytes));
    }
    Obd2Thread::SetDatabaseFolder(PString(wxString::FromUTF8(folder.Path())));
    StartWorker();
    SelectPlaceholderVehicle();
    StopWorker();
    Pump();

    EXPECT_EQ(1u, LinesWith("Loading OBD-II databases..."));
    EXPECT_EQ(1u, LinesWith("ERROR: Failed to load OBD-II database!", true));
    EXPECT_EQ(1u, LinesWith("ERROR: OBD-II and PID functionality will probably not work right!",
                            true));
    EXPECT_EQ(1u, LinesWith("ERROR: This is probably an installation problem. Please re-install "
                            "the program!",
                            true));
    // The other three files were opened: the generic system of the placeholder vehicle is known.
    const PArrayString systems = GetDiagnosticSystemList();
    EXPECT_TRUE(systems.Find(u"OBDII_GENERIC"));
}

TEST_F(WorkerTest, AuxInputOnlyConnectionNeedsBothAuxSettings)
{
    StartWorker();
    Post(ObdiiWorkerOpenConnectionEvent(u"OBDII_GENERIC", true));
    ASSERT_TRUE(WaitForCount(ObdiiConnectedEventType, 1));
    StopWorker();
    Pump();

    EXPECT_EQ(kStatusUnknownAuxInputType, First<ObdiiConnectedEvent>()->GetResult());
    EXPECT_EQ(0u, Count(ObdiiVinEventType));
    EXPECT_FALSE(IsObdiiConnected());
    EXPECT_EQ(1u, LinesWith("Opening DUMMY connection!"));
    EXPECT_EQ(1u, LinesWith("You must select both an aux input port and type!", true));
    EXPECT_EQ(1u, LinesWith("Failed to open OBD-II connection! Error 800: Unknown aux input type.",
                            true));
    // The settings were applied first, in their order.
    EXPECT_EQ(1u, LinesWith("ISO/KWP Keep Alive Interval: 3000"));
    EXPECT_EQ(1u, LinesWith("T16 Destination Address: 0x22"));
    EXPECT_EQ(1u, LinesWith("Disable OBD-II Mode $09 Support: FALSE"));
    EXPECT_EQ(1u, LinesWith("Desired OBD-II Interface Baud Rate: 115200"));
}

TEST_F(WorkerTest, AuxInputOnlyConnectionEndsWhenItsAuxInputFails)
{
    m_settings.SetAuxInput1Port(u"/nonexistent/brevik-aux-port");
    m_settings.SetAuxInput1Type(u"PLX");
    StartWorker();
    Post(ObdiiWorkerOpenConnectionEvent(u"OBDII_GENERIC", true));
    ASSERT_TRUE(WaitForCount(ObdiiDisconnectedEventType, 1));
    StopWorker();
    Pump();

    const std::vector<wxEventType> expected = {ObdiiConnectedEventType, ObdiiVinEventType,
                                               ObdiiDisconnectedEventType};
    EXPECT_EQ(expected, Sequence({ObdiiConnectedEventType, ObdiiVinEventType,
                                  ObdiiDisconnectedEventType}));
    EXPECT_EQ(0u, First<ObdiiConnectedEvent>()->GetResult());
    EXPECT_EQ(1u, LinesWith("Failed to connect aux input 1 to PLX on /nonexistent/brevik-aux-port."));
    EXPECT_EQ(1u, LinesWith("OBD-II Connection Closed."));
    EXPECT_FALSE(IsObdiiConnected());
    EXPECT_FALSE(IsAuxInputConnected());
}

TEST_F(WorkerTest, MissingInterfaceFailsTheOpenWithoutReadingTheVin)
{
    m_settings.SetObdiiInterfaceType(u"ELM");
    m_settings.SetObdiiInterfacePort(u"/nonexistent/brevik-tty");
    StartWorker();
    SelectPlaceholderVehicle();
    Post(ObdiiWorkerOpenConnectionEvent(u"OBDII_GENERIC", false));
    ASSERT_TRUE(WaitForCount(ObdiiConnectedEventType, 1));
    StopWorker();
    Pump();

    EXPECT_NE(0u, First<ObdiiConnectedEvent>()->GetResult());
    EXPECT_EQ(0u, Count(ObdiiVinEventType));
    EXPECT_EQ(0u, Count(ObdiiDisconnectedEventType));
    EXPECT_EQ(1u, LinesWith("Failed to open OBD-II connection! Error ", true));
    EXPECT_FALSE(IsObdiiConnected());
}

TEST_F(WorkerTest, UnknownDiagnosticSystemFallsBackAndTheConnectionIsRecorded)
{
    UseSimulatedAdapter();
    StartWorker();
    SelectPlaceholderVehicle();
    ASSERT_TRUE(First<ObdiiLoadVinBasedConfigEvent>() != nullptr);
    EXPECT_EQ(1u, LinesWith("System Id: OBDII_GENERIC"));

    Post(ObdiiWorkerOpenConnectionEvent(u"NOT_A_SYSTEM", false));
    ASSERT_TRUE(WaitForCount(ObdiiVinEventType, 1));
    Pump();

    EXPECT_EQ(1u, LinesWith("ERROR: Unknown diagnostic system: NOT_A_SYSTEM", true));
    EXPECT_EQ(1u, LinesWith("ERROR: Using this diagnostic system instead: OBDII_GENERIC", true));
    ASSERT_EQ(0u, First<ObdiiConnectedEvent>()->GetResult());
    const std::vector<wxEventType> expected = {ObdiiConnectedEventType, ObdiiVinEventType};
    EXPECT_EQ(expected, Sequence({ObdiiConnectedEventType, ObdiiVinEventType}));
    EXPECT_EQ(1u, LinesWith("OBD-II connection successful!"));
    EXPECT_TRUE(IsObdiiConnected());
    EXPECT_TRUE(GetConnectedDiagnosticSystem() == u"OBDII_GENERIC");
    EXPECT_NE(0u, GetConnectedProtocolCode());

    Post(ObdiiWorkerDetectVehicleInfoEvent(PString()));
    ASSERT_TRUE(WaitForCount(ObdiiVehicleInfoDetectedEventType, 1));
    EXPECT_EQ(1u, LinesWith("Finished detecting vehicle information."));
    const PString document = First<ObdiiVehicleInfoDetectedEvent>()->GetModuleInfo();
    EXPECT_GE(document.Find(u"vehicle_module_info_v1"), 0);
    if (LinesWith("Detected 0 on-board modules.") == 0) {
        EXPECT_GE(document.Find(u"OBDII_GENERIC"), 0);
    }

    Post(ObdiiWorkerCloseConnectionEvent());
    ASSERT_TRUE(WaitForCount(ObdiiDisconnectedEventType, 1));
    EXPECT_FALSE(IsObdiiConnected());
    EXPECT_TRUE(GetConnectedDiagnosticSystem().IsEmpty());
    EXPECT_EQ(1u, LinesWith("OBD-II Connection Closed."));
}

TEST_F(WorkerTest, StopWhileConnectedClosesTheConnection)
{
    ASSERT_NO_FATAL_FAILURE(Connect());

    StopWorker();
    Pump();
    EXPECT_EQ(1u, Count(ObdiiDisconnectedEventType));
    EXPECT_FALSE(IsObdiiConnected());
}

TEST_F(WorkerTest, DetectionWithoutAVehicleFailsAndPostsNothing)
{
    StartWorker();
    Post(ObdiiWorkerDetectVehicleInfoEvent(PString()));
    Post(ObdiiWorkerReadVinEvent());
    ASSERT_TRUE(WaitForCount(ObdiiVinEventType, 1));
    EXPECT_EQ(0u, Count(ObdiiVehicleInfoDetectedEventType));
    EXPECT_EQ(1u, LinesWith("Failed to detect vehicle information! Error 70: ", true));
}

// The worker waits between its steps instead of spinning: while a capture runs on a slow adapter
// (40 ms an answer) each step waits on the port for the answer it expects, and while nothing is
// due (a paused capture, a connection without one) it waits for a request. Counted in turns of
// its loop, never timed.
TEST_F(WorkerTest, TheWorkerWaitsBetweenItsStepsAndNeverSpins)
{
    ASSERT_NO_FATAL_FAILURE(ConnectAndValidate(40));

    const auto turnsFor = [this](std::chrono::milliseconds span) {
        const uint64_t from = GetObdiiWorkerLoopTurnCount();
        const auto until = std::chrono::steady_clock::now() + span;
        WaitFor([until] { return std::chrono::steady_clock::now() >= until; });
        return GetObdiiWorkerLoopTurnCount() - from;
    };
    // Connected, nothing captured: a request or a duty every few tens of milliseconds at most.
    const uint64_t idleTurns = turnsFor(std::chrono::milliseconds(1000));
    EXPECT_LE(idleTurns, 100u);

    PArrayString pids;
    pids.Add(u"SAE.RPM");
    Post(ObdiiWorkerStartLogCaptureEvent(kObdiiCaptureMonitoring, 1, pids));
    ASSERT_TRUE(WaitForCount(ObdiiLoggingStatusEventType, 1));
    ASSERT_TRUE(IsCaptureActive()) << First<ObdiiLoggingStatusEvent>()->GetStatus();
    const auto answered = [this] { return EngineSpeedAnswers(); };
    const size_t valuesBefore = answered();
    const uint64_t capturingTurns = turnsFor(std::chrono::milliseconds(2000));
    const size_t values = answered() - valuesBefore;
    ASSERT_GT(values, 5u);
    // An answer takes 40 ms and a step waits up to 10 ms on the port: a handful of turns per
    // answer, not thousands.
    EXPECT_LE(capturingTurns, 10 * values) << values << " values";

    SetCapturePaused(1);
    ASSERT_TRUE(WaitForCount(ObdiiLoggingStatusEventType, 2));
    const uint64_t pausedTurns = turnsFor(std::chrono::milliseconds(1000));
    EXPECT_LE(pausedTurns, 100u);
    std::printf("worker turns: %llu idle (1 s), %llu capturing %zu values (2 s), %llu paused (1 s)\n",
                static_cast<unsigned long long>(idleTurns),
                static_cast<unsigned long long>(capturingTurns), values,
                static_cast<unsigned long long>(pausedTurns));
    Post(ObdiiWorkerStopLogCaptureEvent());
    ASSERT_TRUE(WaitForCount(ObdiiLoggingStatusEventType, 3));
}

// On a fast adapter (no latency) the core ends its step at every frame boundary, quickly: a step
// that handed on a value or ended a frame is followed at once, not by a rest, so the capture runs
// at the adapter's pace. Counted in rests against answers, never timed.
TEST_F(WorkerTest, AStepThatMovedTheCaptureOnIsFollowedAtOnce)
{
    ASSERT_NO_FATAL_FAILURE(ConnectAndValidate(0));

    PArrayString pids;
    pids.Add(u"SAE.RPM");
    Post(ObdiiWorkerStartLogCaptureEvent(kObdiiCaptureMonitoring, 1, pids));
    ASSERT_TRUE(WaitForCount(ObdiiLoggingStatusEventType, 1));
    ASSERT_TRUE(IsCaptureActive());
    const auto answered = [this] { return EngineSpeedAnswers(); };
    const size_t answersBefore = answered();
    const uint64_t restsBefore = GetObdiiWorkerCaptureRestCount();
    const uint64_t progressBefore = GetCaptureProgressCount();
    ASSERT_TRUE(WaitFor([&] { return answered() >= answersBefore + 200; }));
    const size_t answers = answered() - answersBefore;
    const uint64_t rests = GetObdiiWorkerCaptureRestCount() - restsBefore;
    // Each answer is a value and a frame of one value.
    EXPECT_GE(GetCaptureProgressCount() - progressBefore, static_cast<uint64_t>(answers));
    // A frame of one parameter ends at every answer: a rest after each would be one per answer
    // (or more); what is left are the core's few steps that found nothing due.
    EXPECT_LE(rests * 4, static_cast<uint64_t>(answers)) << rests << " rests, " << answers
                                                          << " answers";
    Post(ObdiiWorkerStopLogCaptureEvent());
    ASSERT_TRUE(WaitForCount(ObdiiLoggingStatusEventType, 2));
}

} // namespace
