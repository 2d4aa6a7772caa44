// The journal costs no more disk than the log it protects: a recording of every Generic
// parameter the simulated adapter supports, without ECU latency, through the core into the
// application's log with the journal on; the journal's bytes per frame are at most 1.5 times the
// saved log's.
#include <chrono>
#include <cstdio>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "base/core/parraystring.h"
#include "base/text/pstringconv.h"
#include "brevik/documents/currentlogfile.h"
#include "brevik/documents/journalrecord.h"
#include "brevik/documents/recordingjournal.h"
#include "brevik/logs/journalrecovery.h"
#include "logtestsupport.h"
#include "obdii/database/obdiirefdbsettings.h"
#include "obdii/logfile/logfile.h"
#include "obdii/obdiicallbacks.h"
#include "obdii/obdiienvironment.h"
#include "obdii/obdiiinstance.h"
#include "obdii/obdiiinternalapi.h"
#include "obdii/pids/obdiipidinforecord.h"
#include "support/drivemodel.h"
#include "support/elmsim.h"
#include "support/tempdir.h"

namespace {

// Both sizes are divided by the frames recorded, so whatever a file stores once weighs little:
// 3000 bytes of it add one byte a frame.
constexpr uint32_t kFrames = 3000;

// True from a frame's start until its first value. RecordValue is registered as a bare function
// with no context of its own, so this state lives outside it.
bool g_framePending = false;

// What the worker's logging callback does with a recording: frames into the log.
void RecordValue(uint32_t eventFlag, void *data)
{
    if (eventFlag & kObdiiLoggingFrameStart)
        g_framePending = true;
    // Still pending here means that no value came since the start, so BeginFrame was not called
    // and there is no frame to end.
    if ((eventFlag & kObdiiLoggingFrameEnd) && !g_framePending)
        CurrentLogFile::EndFrame();
    if ((eventFlag & kObdiiLoggingPidValue) && data) {
        const ObdiiPidValue &value = *static_cast<const ObdiiPidValue *>(data);
        if (g_framePending) {
            // The first value opens the frame and dates it: a value stamped 250 gives
            // 1700000000250. Later values of the same frame leave that time alone.
            CurrentLogFile::BeginFrame(1700000000000 + value.m_timestamp);
            g_framePending = false;
        }
        CurrentLogFile::AddFramePidValue(value);
    }
}

// Gives 0 when the file cannot be examined, so a missing journal would meet the size limit; the
// read back at the end of the test is what shows that it holds the frames.
uint64_t FileSize(const std::string &path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? uint64_t(info.st_size) : 0;
}

PString Text(const char16_t *units) { return PString(units); }

} // namespace

TEST(JournalSizeTest, TheJournalOfEveryGenericParameterTakesAtMostOneAndAHalfTimesTheSavedLog)
{
    testsupport::ElmSim sim;
    sim.SetEcuLatencyMs(0);
    // The engine of a drive: every Mode $01 parameter it has, changing as the car is driven.
    sim.SetDrive(std::make_shared<const testsupport::DriveModel>(testsupport::DriveCycle::Loop));
    testsupport::ElmQuirks quick;
    quick.describeDelayMs = 0;
    sim.SetQuirks(quick);
    ASSERT_TRUE(sim.Start());
    ObdiiInternalAPI api;
    api.Initialize(u"en");
    api.GetInstance()->GetEnvironment()->SetNumber(kObdiiEnvWorkerTimeout, 10);
    api.RegisterCallback(kObdiiCallbackLogging, reinterpret_cast<ObdiiCallbackFunction>(RecordValue));
    const std::string share = BREVIK_SHARE_DIR;
    for (const char *name : {"pobdii.001", "pobdii.002", "pobdii.003", "pobdii.005"})
        api.OpenDatabase(Utf8ToWideString((share + "/" + name).c_str()),
                         ObdiiGetReferenceDatabasePassPhrase());
    PString key;
    api.GetObdiiKeyForVehicle(u"2010", u"Buick", u"LaCrosse", u"Gasoline", key);
    ASSERT_EQ(api.SelectVehicle(u"2010", u"Buick", u"LaCrosse", u"Gasoline", key, 1), kStatusSuccess);
    ASSERT_EQ(api.LoadParameterSet(), 0);
    sim.SetLineTimeModel(false);
    ASSERT_EQ(api.OpenConnection(u"ELM", u"ELM", Utf8ToWideString(sim.Path().c_str()),
                                 u"OBDII_GENERIC"),
              0);
    ASSERT_EQ(api.ValidatePids(1, nullptr), kStatusSuccess);
    PArrayString ids;
    // The log is reached through static calls and shared by the whole process, so it is emptied
    // before this recording.
    CurrentLogFile::Clear();
    for (uint32_t i = 0; i < api.GetParameterCount(); ++i) {
        ObdiiPidInfoRecord info{};
        if (api.GetParameterInfoByIndex(i, info) != kStatusSuccess || !info.Supported)
            continue;
        // The list to record and the descriptions are filled in the same pass, so each parameter
        // logged has its description in the saved log.
        ids.Add(info.UniqueId);
        // What the saved log describes each parameter by.
        PidInfoRecord record;
        record.m_uniqueId = Text(info.UniqueId);
        record.m_dataId = Text(info.DataId);
        record.m_name = Text(info.Name);
        record.m_englishUnits = Text(info.EnglishUnits);
        record.m_metricUnits = Text(info.MetricUnits);
        LogFileSetPidInfo(info.UniqueId, record);
    }
    ASSERT_GE(ids.GetCount(), 10u) << "the simulated adapter's Generic parameters";
    testsupport::TempDir folder;
    RecordingJournal journal;
    // Started before logging, so that the first frame is journalled too; the count read back must
    // equal the log's.
    ASSERT_TRUE(journal.Start(folder.Path(), [] { return true; }));
    ASSERT_EQ(api.LoggingStart(1, ids, false), kStatusSuccess);
    // A liveness bound only.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(3);
    // The count is looked at only between worker calls and may pass kFrames, which is why the real
    // count is fetched again below. Running out of time ends the loop short, and the next check
    // fails.
    while (CurrentLogFile::GetFrameCount() < kFrames && std::chrono::steady_clock::now() < deadline)
        api.ObdiiWorker();
    ASSERT_GE(CurrentLogFile::GetFrameCount(), kFrames);
    // Logging ends before the journal does, so no frame can reach the log alone. The journal is
    // stopped before its file is measured and read.
    api.LoggingStop();
    journal.Stop();
    api.CloseConnection();
    api.Uninitialize();
    const uint32_t frames = CurrentLogFile::GetFrameCount();
    const std::string saved = folder.File("saved.lgf");
    ASSERT_EQ(LogFileSaveToFile(Utf8ToWideString(saved.c_str()).c_str(), nullptr, nullptr, nullptr),
              kLogFileOk);
    const double journalPerFrame = double(FileSize(journal.GetPath())) / frames;
    const double logPerFrame = double(FileSize(saved)) / frames;
    std::printf("%u frames of %u parameters: journal %.1f bytes a frame, saved log %.1f (%.2f times)\n",
                frames, unsigned(ids.GetCount()), journalPerFrame, logPerFrame,
                journalPerFrame / logPerFrame);
    // With a saved log of 80 bytes a frame the journal may take up to 120. A failure here does not
    // end the test, so the recovery is still checked.
    EXPECT_LE(journalPerFrame, 1.5 * logPerFrame);
    // Compact, and whole: the journal alone gives back the log as it was, value for value.
    const std::vector<std::string> recorded = LogSnapshot();
    uint32_t read = 0;
    // The journal is read into the same log that held the recording, so the snapshot to compare
    // with has to be taken before this call.
    EXPECT_EQ(JournalRecovery::ReadIntoLog(journal.GetPath(), read), kJournalReadEnd);
    EXPECT_EQ(read, frames);
    const std::vector<std::string> recovered = LogSnapshot();
    // Must stop the test on a mismatch, since the loop indexes both lists by the length of the
    // recorded one.
    ASSERT_EQ(recovered.size(), recorded.size());
    for (size_t i = 0; i < recorded.size(); ++i)
        ASSERT_EQ(recovered[i], recorded[i]) << "line " << i;
    CurrentLogFile::Clear();
}
