// The capture handlers on a real core facade over the demonstration interface: the worker's
// capture mode and scan-mode kind, the status events the main window gets, the console lines,
// and the log file's start time across a change of the captured parameters. The test thread
// plays the worker thread: it is the only caller of its facade.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <wx/event.h>

#include "base/core/parraystring.h"
#include "base/core/pclock.h"
#include "brevik/app/consolelog.h"
#include "brevik/app/mainframeaccess.h"
#include "brevik/app/obd2thread.h"
#include "brevik/app/obdiievents.h"
#include "obdii/database/obdiirefdbsettings.h"
#include "obdii/logfile/logfile.h"
#include "obdii/obdiicallbacks.h"
#include "obdii/obdiienvironment.h"
#include "obdii/obdiiinternalapi.h"
#include "obdii/pids/obdiipidinforecord.h"
#include "obdii/scanmode/obdiiscanmode.h"

namespace
{

class RecordingFrame : public wxEvtHandler
{
public:
    bool ProcessEvent(wxEvent &event) override
    {
        events.emplace_back(event.Clone());
        return true;
    }
    std::vector<int32_t> Statuses()
    {
        // The toolkit hands over one queued event per call.
        while (Pending())
            ProcessPendingEvents();
        std::vector<int32_t> found;
        for (auto &e : events)
            if (auto *status = dynamic_cast<ObdiiLoggingStatusEvent *>(e.get()))
                found.push_back(status->GetStatus());
        return found;
    }
    // Drops everything delivered or still queued so far.
    void Forget()
    {
        Statuses();
        events.clear();
    }
    std::vector<std::unique_ptr<wxEvent>> events;

private:
    bool Pending()
    {
        wxCriticalSectionLocker lock(m_pendingEventsLock);
        return m_pendingEvents && !m_pendingEvents->IsEmpty();
    }
};

struct LogLine {
    std::string text;
    bool error;
};

PString SharePath(const char *name)
{
    return PString(wxString::FromUTF8(std::string(BREVIK_SHARE_DIR) + "/" + name));
}

PArrayString Pids(std::initializer_list<const char16_t *> ids)
{
    PArrayString list;
    for (const char16_t *id : ids)
        list.Add(id);
    return list;
}

PArrayString g_selectedPids;

PArrayString SelectedPids()
{
    return g_selectedPids;
}

class CaptureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetMainFrame(&m_frame);
        ResetWorkerWords();
        LogFileClear();
        Lines();
        ASSERT_EQ(m_api.Initialize(u"en"), 0u);
        m_api.RegisterCallback(kObdiiCallbackLogging,
                               reinterpret_cast<ObdiiCallbackFunction>(&ObdiiCallbackLogging));
    }

    void TearDown() override
    {
        Obd2Thread::StopLogCapture(&m_api);
        m_api.Uninitialize();
        SetMainFrame(nullptr);
        SetSelectedCapturePidsSource(nullptr);
        ResetWorkerWords();
        LogFileClear();
    }

    static void ResetWorkerWords()
    {
        ReleaseDataImportCapture();
        SetCaptureMode(kObdiiCaptureIdle);
        SetScanModeKind(0);
        StoreCapturePaused(0);
    }

    // A selected catalogue vehicle on the demonstration interface: what a capture needs.
    void Connect()
    {
        for (const char *name : {"pobdii.001", "pobdii.002", "pobdii.003", "pobdii.005"})
            ASSERT_EQ(m_api.OpenDatabase(SharePath(name), ObdiiGetReferenceDatabasePassPhrase()),
                      0u)
                << name;
        PString key;
        ASSERT_EQ(m_api.GetObdiiKeyForVehicle(u"2010", u"Buick", u"LaCrosse", u"Gasoline", key),
                  kStatusSuccess);
        ASSERT_EQ(m_api.SelectVehicle(u"2010", u"Buick", u"LaCrosse", u"Gasoline", key, 1), kStatusSuccess);
        ASSERT_EQ(m_api.LoadParameterSet(), 0u);
        // Nothing answers behind the demonstration interface, so no parameter is validated.
        ASSERT_EQ(m_api.SetEnvironmentNumber(kObdiiEnvLoggingWithoutValidation, 1), kStatusSuccess);
        ASSERT_EQ(m_api.OpenConnection(u"DUMMY", u"", u"", u""), kStatusSuccess);
        // The first two parameters of the vehicle's list.
        m_pids.RemoveAll();
        for (uint32_t i = 0; i < 2; ++i) {
            ObdiiPidInfoRecord info{};
            ASSERT_EQ(m_api.GetParameterInfoByIndex(i, info), kStatusSuccess);
            m_pids.Add(info.UniqueId);
        }
    }

    void Start(int32_t mode, int32_t kind = kObdiiScanModeTypeSinglePid)
    {
        Obd2Thread::StartLogCapture(&m_api, ObdiiWorkerStartLogCaptureEvent(mode, kind, m_pids));
    }

    void PauseResume(int32_t pause)
    {
        Obd2Thread::PauseResumeLogCapture(&m_api, ObdiiWorkerPauseResumeLogCaptureEvent(pause));
    }

    static std::vector<LogLine> Lines()
    {
        std::vector<LogLine> lines;
        OutputLogStringInfo line;
        while (PopLogLine(line))
            lines.push_back({std::string(line.text.ToUTF8()), line.error != 0});
        return lines;
    }

    static bool Has(const std::vector<LogLine> &lines, const std::string &text, bool error)
    {
        for (const LogLine &line : lines)
            if (line.error == error && line.text.find(text) != std::string::npos)
                return true;
        return false;
    }

    static std::string Dump(const std::vector<LogLine> &lines)
    {
        std::string out;
        for (const LogLine &line : lines)
            out += (line.error ? "E: " : "I: ") + line.text + "\n";
        return out;
    }

    ObdiiInternalAPI m_api;
    PArrayString m_pids;
    RecordingFrame m_frame;
};

TEST_F(CaptureTest, EachModeStartsWithItsLineAndStopsBackToIdle)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    struct Case {
        int32_t mode;
        int32_t kind;
        const char *line;
    } cases[] = {
        {kObdiiCaptureRecording, kObdiiScanModeTypeSinglePid, "OBD-II data recording started."},
        {kObdiiCaptureMonitoring, kObdiiScanModeTypeSinglePid, "OBD-II data monitoring started."},
        {kObdiiCaptureTerminal, kObdiiScanModeTypeTerminal, "OBD-II terminal started."},
        {kObdiiCaptureDynoPull, kObdiiScanModeTypeSinglePid, "OBD-II dyno pull started."},
        {kObdiiCaptureDragStripRun, kObdiiScanModeTypeSinglePid,
         "OBD-II drag strip run started."},
        {kObdiiCaptureDataImport, kObdiiScanModeTypeSinglePid, "Data import started."},
        {9, kObdiiScanModeTypeSinglePid, "OBD-II logging started."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        m_frame.Forget();
        const uint64_t logStartBefore = LogFileGetStartTime();
        Start(c.mode, c.kind);
        EXPECT_EQ(GetCaptureMode(), c.mode);
        EXPECT_EQ(GetScanModeKind(), c.kind);
        EXPECT_TRUE(m_api.IsLoggingStarted());
        // Only a recording and an import begin the log; the other modes leave its start alone.
        if (c.mode == kObdiiCaptureRecording || c.mode == kObdiiCaptureDataImport) {
            EXPECT_EQ(LogFileGetStartTime(), uint64_t(LocalTimeMsToUtc(int64_t(m_api.GetLoggingStartTime()))));
        } else {
            EXPECT_EQ(LogFileGetStartTime(), logStartBefore);
        }
        std::vector<LogLine> lines = Lines();
        EXPECT_TRUE(Has(lines, c.line, false)) << Dump(lines);

        Obd2Thread::StopLogCapture(&m_api);
        EXPECT_EQ(GetCaptureMode(), kObdiiCaptureIdle);
        EXPECT_EQ(GetScanModeKind(), 0);
        EXPECT_FALSE(m_api.IsLoggingStarted());
        // The terminal's end is named as its start is; the other modes end their logging.
        const bool terminal = c.mode == kObdiiCaptureTerminal;
        const std::vector<LogLine> stopLines = Lines();
        EXPECT_TRUE(Has(stopLines, terminal ? "OBD-II terminal stopped." : "OBD-II logging stopped.",
                        false)) << Dump(stopLines);
        EXPECT_EQ(Has(stopLines, "OBD-II logging stopped.", false), !terminal) << Dump(stopLines);
        EXPECT_EQ(m_frame.Statuses(), (std::vector<int32_t>{kObdiiLoggingStatusStarted,
                                                             kObdiiLoggingStatusStopped}));
    }
}

TEST_F(CaptureTest, AFailedStartStaysIdleAndTellsTheMainWindow)
{
    // No vehicle and no interface: the core refuses.
    Start(kObdiiCaptureMonitoring);
    EXPECT_EQ(GetCaptureMode(), kObdiiCaptureIdle);
    EXPECT_EQ(GetScanModeKind(), 0);
    EXPECT_TRUE(Has(Lines(), "Failed to initialize OBD-II data logger! Error 70: ", true));
    EXPECT_EQ(m_frame.Statuses(), std::vector<int32_t>{kObdiiLoggingStatusStartFailed});

    // A scan-mode kind the core does not know fails the same way once connected.
    ASSERT_NO_FATAL_FAILURE(Connect());
    m_frame.Forget();
    Start(kObdiiCaptureRecording, 77);
    EXPECT_EQ(GetCaptureMode(), kObdiiCaptureIdle);
    EXPECT_FALSE(m_api.IsLoggingStarted());
    EXPECT_EQ(m_frame.Statuses(), std::vector<int32_t>{kObdiiLoggingStatusStartFailed});

    // Without a core facade at all.
    m_frame.Forget();
    Obd2Thread::StartLogCapture(nullptr, ObdiiWorkerStartLogCaptureEvent(
                                             kObdiiCaptureRecording, 1, Pids({u"SAE.RPM"})));
    EXPECT_EQ(GetCaptureMode(), kObdiiCaptureIdle);
    EXPECT_EQ(m_frame.Statuses(), std::vector<int32_t>{kObdiiLoggingStatusStartFailed});
}

TEST_F(CaptureTest, IdleModeIsNoCaptureToStart)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    Start(kObdiiCaptureIdle);
    // Started, the core would log with no way to stop it: the worker counts itself idle.
    EXPECT_FALSE(m_api.IsLoggingStarted());
    EXPECT_EQ(m_frame.Statuses(), std::vector<int32_t>{kObdiiLoggingStatusStartFailed});
}

TEST_F(CaptureTest, ASecondStartOrAStopWhileIdleChangesNothing)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    Obd2Thread::StopLogCapture(&m_api);
    EXPECT_TRUE(m_frame.Statuses().empty());
    EXPECT_TRUE(Lines().empty());

    Start(kObdiiCaptureRecording);
    Lines();
    m_frame.Forget();
    Start(kObdiiCaptureMonitoring, kObdiiScanModeTypeTerminal);
    EXPECT_EQ(GetCaptureMode(), kObdiiCaptureRecording);
    EXPECT_EQ(GetScanModeKind(), kObdiiScanModeTypeSinglePid);
    EXPECT_TRUE(Lines().empty());
    EXPECT_TRUE(m_frame.Statuses().empty());
}

TEST_F(CaptureTest, PauseAndResumeReportOnlyWhatTheCoreDid)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    Start(kObdiiCaptureRecording);
    m_frame.Forget();
    Lines();

    PauseResume(1);
    EXPECT_TRUE(Has(Lines(), "OBD-II logging paused.", false));
    PauseResume(1);
    EXPECT_TRUE(Has(Lines(), "Failed to pause OBD-II logging! Error ", true));
    PauseResume(0);
    EXPECT_TRUE(Has(Lines(), "OBD-II logging resumed.", false));
    PauseResume(0);
    EXPECT_TRUE(Has(Lines(), "Failed to resume OBD-II logging! Error ", true));
    EXPECT_EQ(m_frame.Statuses(), (std::vector<int32_t>{kObdiiLoggingStatusPaused,
                                                         kObdiiLoggingStatusResumed}));
    // The mode stays; the paused word is the poster's to keep.
    EXPECT_EQ(GetCaptureMode(), kObdiiCaptureRecording);

    StoreCapturePaused(1);
    Obd2Thread::StopLogCapture(&m_api);
    EXPECT_EQ(IsCapturePaused(), 0);
}

TEST_F(CaptureTest, StopPostsItsStatusEvenWhenTheCoreComplains)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    Start(kObdiiCaptureMonitoring);
    // The core's capture ends behind the worker's back.
    ASSERT_EQ(m_api.LoggingStop(), kStatusSuccess);
    m_frame.Forget();
    Lines();
    Obd2Thread::StopLogCapture(&m_api);
    EXPECT_EQ(GetCaptureMode(), kObdiiCaptureIdle);
    EXPECT_TRUE(Has(Lines(), "Failed to stop OBD-II logging! Error ", true));
    EXPECT_EQ(m_frame.Statuses(), std::vector<int32_t>{kObdiiLoggingStatusStopped});
}

// The connection given up under a running capture (a cancelled reconnection): the stop that
// follows is no failure.
TEST_F(CaptureTest, AStopAfterTheConnectionWasGivenUpIsNoFailure)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    Start(kObdiiCaptureMonitoring);
    m_api.CloseConnection();
    m_frame.Forget();
    Lines();
    Obd2Thread::StopLogCapture(&m_api);
    EXPECT_EQ(GetCaptureMode(), kObdiiCaptureIdle);
    const auto lines = Lines();
    EXPECT_FALSE(Has(lines, "Failed to stop OBD-II logging!", true));
    EXPECT_TRUE(Has(lines, "OBD-II logging stopped.", false));
    EXPECT_EQ(m_frame.Statuses(), std::vector<int32_t>{kObdiiLoggingStatusStopped});
}

TEST_F(CaptureTest, RefreshKeepsTheCaptureAndItsStartTime)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    g_selectedPids.RemoveAll();
    g_selectedPids.Add(*m_pids.GetAt(1));
    SetSelectedCapturePidsSource(&SelectedPids);
    Start(kObdiiCaptureRecording);
    const uint64_t started = m_api.GetLoggingStartTime();
    const uint64_t logStart = LogFileGetStartTime();
    m_frame.Forget();
    Lines();

    Obd2Thread::RefreshLogCapturePids(&m_api);
    EXPECT_TRUE(m_api.IsLoggingStarted());
    EXPECT_EQ(m_api.GetLoggingStartTime(), started);
    EXPECT_EQ(LogFileGetStartTime(), logStart);
    EXPECT_EQ(GetCaptureMode(), kObdiiCaptureRecording);
    EXPECT_EQ(GetScanModeKind(), kObdiiScanModeTypeSinglePid);
    EXPECT_TRUE(Lines().empty());
    EXPECT_TRUE(m_frame.Statuses().empty());
}

TEST_F(CaptureTest, RefreshOutsideRecordingAndMonitoringDoesNothing)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    for (int32_t mode : {kObdiiCaptureTerminal, kObdiiCaptureDynoPull, kObdiiCaptureDragStripRun,
                         kObdiiCaptureDataImport}) {
        SCOPED_TRACE(mode);
        Start(mode, mode == kObdiiCaptureTerminal ? kObdiiScanModeTypeTerminal
                                                  : kObdiiScanModeTypeSinglePid);
        const uint64_t started = m_api.GetLoggingStartTime();
        Lines();
        m_frame.Forget();
        // A restart with another kind would fail; doing nothing keeps the capture.
        SetScanModeKind(77);
        Obd2Thread::RefreshLogCapturePids(&m_api);
        EXPECT_EQ(GetCaptureMode(), mode);
        EXPECT_EQ(m_api.GetLoggingStartTime(), started);
        EXPECT_TRUE(Lines().empty());
        Obd2Thread::StopLogCapture(&m_api);
    }
}

TEST_F(CaptureTest, AFailedRefreshEndsTheCaptureAndSaysSo)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    Start(kObdiiCaptureMonitoring);
    StoreCapturePaused(1);
    m_frame.Forget();
    Lines();
    // The restart asks for a scan-mode kind the core cannot make.
    SetScanModeKind(77);
    Obd2Thread::RefreshLogCapturePids(&m_api);
    EXPECT_EQ(GetCaptureMode(), kObdiiCaptureIdle);
    EXPECT_EQ(GetScanModeKind(), 0);
    EXPECT_EQ(IsCapturePaused(), 0);
    EXPECT_FALSE(m_api.IsLoggingStarted());
    EXPECT_TRUE(Has(Lines(), "Failed to restart OBD-II data logging! Error ", true));
    EXPECT_EQ(m_frame.Statuses(), std::vector<int32_t>{kObdiiLoggingStatusStopped});
}

} // namespace

TEST_F(CaptureTest, TheDataImportsClaimRefusesCapturesAndOnlyItsHolderEndsIt)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    ASSERT_TRUE(ClaimDataImportCapture());
    EXPECT_EQ(GetCaptureMode(), kObdiiCaptureDataImport);
    EXPECT_TRUE(IsDataImportCaptureClaimed());
    EXPECT_FALSE(ClaimDataImportCapture()) << "one holder at a time";
    m_frame.Forget();

    // A Record (such as a network client's) is refused: the core logs nothing.
    Start(kObdiiCaptureRecording);
    EXPECT_FALSE(m_api.IsLoggingStarted());
    EXPECT_EQ(GetCaptureMode(), kObdiiCaptureDataImport);
    // A Stop (a client's, a vehicle change's, a disconnect's) leaves the claim alone.
    Obd2Thread::StopLogCapture(&m_api);
    EXPECT_EQ(GetCaptureMode(), kObdiiCaptureDataImport);
    EXPECT_TRUE(m_frame.Statuses().empty());

    ReleaseDataImportCapture();
    EXPECT_EQ(GetCaptureMode(), kObdiiCaptureIdle);
    EXPECT_FALSE(IsDataImportCaptureClaimed());

    // While a capture runs nothing is claimed, and a release without a claim ends no capture.
    Start(kObdiiCaptureRecording);
    ASSERT_EQ(GetCaptureMode(), kObdiiCaptureRecording);
    EXPECT_FALSE(ClaimDataImportCapture());
    ReleaseDataImportCapture();
    EXPECT_EQ(GetCaptureMode(), kObdiiCaptureRecording);
    EXPECT_TRUE(m_api.IsLoggingStarted());
}
