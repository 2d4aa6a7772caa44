// The log's whole road with the real worker recording from the simulated adapter: record, stop,
// Save As to a file and to the fleet database, reopen each and step through it; and a process
// killed mid-capture that leaves the autosaved log it recorded before intact.
#include <csignal>
#include <cstdio>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <fstream>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sqlite3.h>

#include "testchild.h"
#include "base/sql/psqldatabase.h"
#include "base/sql/psqlexception.h"
#include "base/sql/psqlresultset.h"
#include "obdii/database/obdiirefdbsettings.h"

#include <wx/filedlg.h>

#include "brevik/app/obdiiresultevents.h"
#include "brevik/diagnostics/connectdialog.h"
#include "brevik/documents/configurationdocument.h"
#include "brevik/documents/vehiclepidselection.h"
#include "brevik/logs/savelogfiledialog.h"
#include "commandworkertestsupport.h"
#include "logtestsupport.h"
#include "support/elmvehicle.h"
#include "brevik/pages/maincommandids.h"

namespace {

constexpr const char *kChildFolderVariable = "BREVIK_LOG_AUTOSAVE_CHILD";

// SQLite's own check of the whole file, through the database layer with its pass phrase.
bool IntegrityOk(const std::string &path)
{
    try {
        PSqlDatabase db;
        db.Open(PString(wxString::FromUTF8(path)), SQLITE_OPEN_READWRITE, PSQL_ENCRYPTION_ANY,
                ObdiiGetDefaultFleetDatabasePassPhrase());
        PSqlResultSet check = db.ExecuteQueryUtf8("PRAGMA integrity_check;");
        return check.NextRow() && check.GetFieldText(0) == PString(u"ok");
    } catch (const PSqlException &) {
        return false;
    }
}

void WriteLines(const std::string &path, const std::vector<std::string> &lines)
{
    std::ofstream out(path);
    for (const std::string &line : lines)
        out << line << '\n';
}

std::vector<std::string> ReadLines(const std::string &path)
{
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

} // namespace

class LogRoadTest : public CommandWorkerTest
{
protected:
    void TearDown() override
    {
        frame->GetVehicleManager().GetFleetDatabase().Close();
        Settings().SetAutoSaveNewLogFiles(false);
        CommandWorkerTest::TearDown();
    }
    uint32_t OpenFleet(const std::string &path)
    {
        VehicleManager &manager = frame->GetVehicleManager();
        EXPECT_EQ(manager.OpenDatabase(PString(wxString::FromUTF8(path))), kFleetDbSuccess);
        FleetDatabase &fleet = manager.GetFleetDatabase();
        PArrayUint32 keys;
        uint32_t key = 0;
        if (fleet.GetVehicleKeys(keys) == kFleetDbSuccess && keys.GetCount() > 0) {
            key = keys[0];
        } else {
            EXPECT_EQ(fleet.AddVehicle(key, u"NO_OBDII_KEY", 1, u"2004", u"Make", u"Model", u"Type"),
                      kFleetDbSuccess);
            // The simulated vehicle's own VIN: a connection finds no other vehicle.
            fleet.SetVin(key, PString(wxString::FromUTF8(testsupport::kDefaultVin)));
            fleet.SetWeightPounds(key, 3500);
        }
        manager.SelectVehicle(key);
        return key;
    }
    // Connects and waits for the detection of supported parameters that follows a connection:
    // a capture started before it ends would share the link with it.
    void ConnectAndSelectEverything()
    {
        frame->Bind(ObdiiPidValidationCompletedEventType, [this](wxEvent &event) {
            ++validations;
            event.Skip();
        });
        {
            SequenceDialogHook hook({ConnectDialog::kConnectId});
            Command(MainCommand::kConnectId);
            ASSERT_TRUE(WaitFor([] { return IsObdiiConnected() != 0; }));
        }
        ASSERT_TRUE(WaitFor([this] { return validations > 0; }));
        frame->GetConfigurationDocument().GetPidSelection().ResetSelection(true);
    }
    int validations = 0;
    // Records until the log holds at least the given frames, then stops (the worker reports
    // the capture idle before this returns).
    void Record(uint32_t frames)
    {
        Command(MainCommand::kRecordId);
        ASSERT_TRUE(WaitFor([] { return IsRecording() != 0; }));
        ASSERT_TRUE(WaitFor([&] { return CurrentLogFile::GetFrameCount() >= frames; }));
    }
    void Stop()
    {
        Command(MainCommand::kStopId);
        ASSERT_TRUE(WaitFor([] { return IsCaptureActive() == 0; }));
        ProcessEventsAndIdle();
    }
    // Steps through the log with Move to Next Frame from the first frame.
    std::vector<std::string> Stepped()
    {
        return LogSnapshot([this](uint32_t index) {
            if (index == 0)
                CurrentLogFile::SetCurrentFrame(0);
            else
                Command(MainCommand::kMoveToNextId);
        });
    }
};

TEST_F(LogRoadTest, ARecordingSavedToAFileAndToTheDatabaseReopensEqual)
{
    testsupport::TempDir folder;
    OpenFleet(folder.File("fleet.vdb"));
    ConnectAndSelectEverything();
    Record(6);
    Stop();
    const uint32_t frames = CurrentLogFile::GetFrameCount();
    ASSERT_GE(frames, 6u);
    ASSERT_GT(CurrentLogFile::GetFramePidValueCount(frames - 1), 0u) << "the adapter answered";
    EXPECT_TRUE(frame->GetLogFileController().IsModified());
    EXPECT_EQ(CurrentLogFile::GetVin(),
              wxString::FromUTF8(testsupport::kDefaultVin).Left(11) + wxS("xxxxxx"))
        << "the header at the start";
    EXPECT_EQ(CurrentLogFile::GetWeightKilograms(), 1587);
    CurrentLogFile::AddBookmark(2, wxS("look here"));
    CurrentLogFile::SetNotes(wxS("road test"));
    const std::vector<std::string> recorded = Stepped();
    // No frame arrives after the stop.
    ProcessEventsAndIdle();
    EXPECT_EQ(CurrentLogFile::GetFrameCount(), frames);

    const std::string file = folder.File("road.lgf");
    {
        SequenceDialogHook hook({SaveLogFileDialog::kSaveToFileId, wxID_OK});
        hook.onDialog = [&](wxDialog *dialog) {
            if (auto *files = dynamic_cast<wxFileDialog *>(dialog))
                files->SetPath(wxString::FromUTF8(file));
        };
        Command(MainCommand::kSaveLogFileAsId);
        ASSERT_EQ(hook.titles.size(), 2u) << "the dialog, then the file chooser";
        EXPECT_EQ(hook.titles[0], "Save Log File");
    }
    ASSERT_FALSE(frame->GetLogFileController().IsModified());
    {
        // From a file log, Save goes to a new row after the vehicle question.
        SequenceDialogHook hook({SaveLogFileDialog::kSaveId, wxID_OK});
        Command(MainCommand::kSaveLogFileAsId);
        EXPECT_EQ(hook.titles.size(), 2u);
    }
    ASSERT_TRUE(frame->GetLogFileController().IsInDatabase());
    const int32_t row = frame->GetLogFileController().GetLogFileKey();

    ASSERT_TRUE(frame->GetLogFileController().OpenLogFile(PString(wxString::FromUTF8(file))));
    EXPECT_EQ(Stepped(), recorded);
    ASSERT_TRUE(frame->OpenLogFile(row));
    EXPECT_EQ(Stepped(), recorded);
}

TEST_F(LogRoadTest, NewDuringARecordingWaitsForTheStopAndKeepsEveryFrame)
{
    testsupport::TempDir folder;
    OpenFleet(folder.File("fleet.vdb"));
    Settings().SetAutoSaveNewLogFiles(true);
    ConnectAndSelectEverything();
    Record(4);
    {
        SequenceDialogHook hook({});
        Command(MainCommand::kNewLogFileId);
        EXPECT_TRUE(hook.titles.empty()) << hook.titles.front();
    }
    // The worker had stopped before the log was saved and emptied.
    EXPECT_EQ(IsCaptureActive(), 0);
    EXPECT_EQ(CurrentLogFile::GetFrameCount(), 0u);
    // No late frame of the old recording lands in the new log.
    for (int round = 0; round < 20; ++round) {
        ProcessEventsAndIdle();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(CurrentLogFile::GetFrameCount(), 0u);
    PArrayUint32 keys;
    ASSERT_EQ(frame->GetVehicleManager().GetFleetDatabase().GetLogFileKeys(keys), kFleetDbSuccess);
    ASSERT_EQ(keys.GetCount(), 1u);
    ASSERT_TRUE(frame->OpenLogFile(static_cast<int32_t>(keys[0])));
    const uint32_t frames = CurrentLogFile::GetFrameCount();
    ASSERT_GE(frames, 4u);
    EXPECT_GT(CurrentLogFile::GetFramePidValueCount(frames - 1), 0u);
}

// The child half of the autosave test: runs only when its parent starts it.
TEST_F(LogRoadTest, AutosaveChildRecordsTwoLogsUntilKilled)
{
    const char *folder = std::getenv(kChildFolderVariable);
    if (!folder)
        GTEST_SKIP() << "runs as the autosave test's child process";
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    const std::string base(folder);
    // Nothing may wait on the user here: a box would be answered with Cancel and told.
    SequenceDialogHook hook({});
    hook.onDialog = [](wxDialog *dialog) {
        std::fprintf(stderr, "autosave child: unexpected dialog \"%s\"\n",
                     dialog->GetTitle().utf8_string().c_str());
    };
    Settings().SetAutoSaveNewLogFiles(true);
    OpenFleet(base + "/fleet.vdb");
    ConnectAndSelectEverything();
    // What went wrong in the child reaches the parent's output at once.
    auto tell = [this](const char *step) {
        FlushLogLines();
        std::fprintf(stderr, "autosave child: %s failed\n", step);
        for (const std::string &line : console.lines)
            std::fprintf(stderr, "  %s\n", line.c_str());
    };
    Record(3);
    Stop();
    if (HasFatalFailure())
        return tell("recording A");
    CurrentLogFile::SetNotes(wxS("log A"));
    WriteLines(base + "/a.txt", LogSnapshot());
    // B replaces A, which is autosaved first without a question.
    Record(1);
    if (HasFatalFailure())
        return tell("recording B");
    WriteLines(base + "/ready", {"recording B"});
    // Killed here, mid-capture; a child whose parent is gone ends on its own.
    WaitFor([] { return false; });
    std::this_thread::sleep_for(std::chrono::seconds(120));
}

TEST_F(LogRoadTest, AKillMidCaptureLeavesTheAutosavedLogIntact)
{
    if (std::getenv(kChildFolderVariable))
        GTEST_SKIP() << "the parent's half";
    testsupport::TempDir folder;
    // The child is this test program again, with the variable that names its folder.
    const pid_t child =
        StartTestChild(kChildFolderVariable, folder.Path(), "LogRoadTest.AutosaveChildRecordsTwoLogsUntilKilled");
    ASSERT_NE(child, 0);
    const std::string ready = folder.File("ready");
    // A whole second program starts, connects and records: on a loaded machine that takes a
    // while, so the wait is longer than the usual one (and shorter than the test's limit).
    int status = 0;
    bool exited = false;
    WaitWhileRunningEvents(
        [&] {
            exited = waitpid(child, &status, WNOHANG) == child;
            return exited || std::ifstream(ready).good();
        },
        std::chrono::steady_clock::now() + std::chrono::seconds(100));
    const bool started = std::ifstream(ready).good();
    const bool alive = !exited && kill(child, 0) == 0;
    kill(child, SIGKILL);
    if (!exited)
        waitpid(child, &status, 0);
    ASSERT_TRUE(started && alive) << "the child did not reach its second recording";
    ASSERT_TRUE(WIFSIGNALED(status));

    const std::string fleetPath = folder.File("fleet.vdb");
    EXPECT_TRUE(IntegrityOk(fleetPath));
    OpenFleet(fleetPath);
    PArrayUint32 keys;
    ASSERT_EQ(frame->GetVehicleManager().GetFleetDatabase().GetLogFileKeys(keys), kFleetDbSuccess);
    ASSERT_EQ(keys.GetCount(), 1u) << "A only: B was never replaced, so never autosaved";
    ASSERT_TRUE(frame->OpenLogFile(static_cast<int32_t>(keys[0])));
    EXPECT_EQ(LogSnapshot(), ReadLines(folder.File("a.txt")));
}
