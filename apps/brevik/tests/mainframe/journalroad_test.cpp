// The real program killed while it records (SIGKILL, as a crash or a power cut ends it): a child
// process runs the program, connects to the simulated adapter and records; it is killed after 5 s
// and after 60 s of recording, and the program started again with the same home recovers the
// recording into the fleet database and names it in a box with its frame count, which is the
// recorded count less at most a second's frames. A torn journal tail is dropped; a journal that
// cannot be read is set aside and named; one damaged part-way gives back every whole frame; a
// close removes the journal.
#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "testchild.h"
#include "base/files/ppath.h"
#include "brevik/app/mainframeaccess.h"
#include <wx/filedlg.h>
#include <wx/msgdlg.h>

#include "brevik/documents/journalrecord.h"
#include "brevik/logs/logfileexportdialog.h"
#include "brevik/logs/logfilecontroller.h"
#include "brevik/documents/recordingjournal.h"
#include "brevik/mainframe/torvanefrm.h"
#include "programroadsupport.h"
#include "support/displayevents.h"
#include "brevik/pages/maincommandids.h"

namespace {

constexpr const char *kChildVariable = "BREVIK_JOURNAL_KILL_CHILD";
constexpr const char *kRecoveredText = " frames of the recording were recovered and kept as \"";

std::string DataFolder() { return PString(GetAppDataFolder(false)).ToWxString().utf8_string(); }

std::vector<std::string> FilesEndingIn(const std::string &folder, const std::string &ending)
{
    std::vector<std::string> found;
    std::error_code error;
    for (const auto &entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (name.size() >= ending.size() &&
            name.compare(name.size() - ending.size(), ending.size(), ending) == 0)
            found.push_back(entry.path().string());
    }
    return found;
}

// "count elapsed-ms" of the child's recording, replaced whole each time.
struct ChildStatus {
    uint32_t frames = 0;
    uint64_t elapsedMs = 0;
    bool Read(const std::string &path)
    {
        std::ifstream in(path);
        return static_cast<bool>(in >> frames >> elapsedMs);
    }
};

struct RecoveredBox {
    uint32_t frames = 0;
    std::string name;
};

bool ParseRecoveredBox(const std::string &text, RecoveredBox &out)
{
    const size_t at = text.find(kRecoveredText);
    if (at == std::string::npos)
        return false;
    size_t start = at;
    while (start > 0 && isdigit(static_cast<unsigned char>(text[start - 1])))
        --start;
    if (start == at)
        return false;
    out.frames = uint32_t(std::stoul(text.substr(start, at - start)));
    const size_t nameStart = at + std::strlen(kRecoveredText);
    const size_t nameEnd = text.find('"', nameStart);
    if (nameEnd == std::string::npos)
        return false;
    out.name = text.substr(nameStart, nameEnd - nameStart);
    return true;
}

// Log > Export answered as a user does: Export in the export dialog, the file chosen in the file
// dialog it opens, then Close.
class ExportAnswers : public wxModalDialogHook
{
public:
    explicit ExportAnswers(std::string path) : m_path(std::move(path)) { Register(); }
    ~ExportAnswers() override { Unregister(); }
    int exportDialogs = 0;
    std::vector<std::string> messages;

protected:
    int Enter(wxDialog *dialog) override
    {
        if (auto *files = dynamic_cast<wxFileDialog *>(dialog)) {
            files->SetPath(wxString::FromUTF8(m_path));
            return wxID_OK;
        }
        // The box that tells where the export went.
        if (auto *box = dynamic_cast<wxMessageDialog *>(dialog)) {
            messages.push_back(box->GetMessage().utf8_string());
            return wxID_OK;
        }
        auto *exporter = dynamic_cast<LogFileExportDialog *>(dialog);
        if (!exporter)
            return wxID_NONE;
        ++exportDialogs;
        wxWindow *button = exporter->FindWindow(LogFileExportDialog::kExportId);
        if (button) {
            wxCommandEvent click(wxEVT_BUTTON, LogFileExportDialog::kExportId);
            click.SetEventObject(button);
            button->GetEventHandler()->ProcessEvent(click);
        }
        return 5101;
    }
    void Exit(wxDialog *) override {}

private:
    std::string m_path;
};

} // namespace

class JournalRoadTest : public ProgramRoadTest
{
protected:
    // Runs the program in a child process that records, kills it once it has recorded for
    // seconds, and gives the frame count it last reported and its frames per second.
    void RecordAndKill(int seconds, ChildStatus &last)
    {
        marker = folder.File("child");
        const pid_t child =
            StartTestChild(kChildVariable, marker, "JournalRoadTest.ChildRecordsUntilKilled");
        ASSERT_NE(child, 0);
        // Liveness bounds only: a whole second program starts, connects and records.
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::seconds(90 + seconds);
        bool killed = false;
        int status = 0;
        while (std::chrono::steady_clock::now() < deadline) {
            if (waitpid(child, &status, WNOHANG) == child)
                break;
            if (last.Read(marker + ".status") && last.elapsedMs >= uint64_t(seconds) * 1000) {
                kill(child, SIGKILL);
                killed = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (!killed)
            kill(child, SIGKILL);
        waitpid(child, &status, 0);
        ASSERT_TRUE(killed) << "the child did not record for " << seconds << " s";
        ASSERT_TRUE(WIFSIGNALED(status));
        std::ifstream vehicleFile(marker + ".vehicle");
        ASSERT_TRUE(static_cast<bool>(vehicleFile >> childVehicle));
    }

    // The program started again with the child's home and fleet database.
    void StartAgain()
    {
        Settings().SetDatabasePath(PString(wxString::FromUTF8(marker + ".fleet.db")).c_str());
        Settings().SetLastSelectedVehicleKey(int32_t(childVehicle));
        StartProgram();
    }

    bool FindRecoveredBox(RecoveredBox &box)
    {
        for (const std::string &text : dialogs.messages)
            if (ParseRecoveredBox(text, box))
                return true;
        return false;
    }

    // The recovered log is an ordinary log of the fleet database: it opens with its frames and
    // their values, and plays back from its start.
    void ExpectRecoveredLogOpens(const RecoveredBox &box)
    {
        FleetDatabase &fleet = frame->GetVehicleManager().GetFleetDatabase();
        PArrayUint32 keys;
        ASSERT_EQ(fleet.GetLogFileKeys(keys), kFleetDbSuccess);
        int32_t found = -1;
        for (uint32_t i = 0; i < keys.GetCount(); ++i) {
            uint32_t vehicle = 0;
            PString name;
            PString comment;
            uint64_t time = 0;
            uint64_t size = 0;
            ASSERT_EQ(fleet.GetLogFileInfo(keys[i], vehicle, name, time, comment, size),
                      kFleetDbSuccess);
            if (name.ToWxString().utf8_string() == box.name)
                found = int32_t(keys[i]);
        }
        ASSERT_GE(found, 0) << "no log named \"" << box.name << "\"";
        ASSERT_TRUE(frame->GetLogFileController().OpenLogFileFromDatabase(found));
        EXPECT_EQ(CurrentLogFile::GetFrameCount(), box.frames);
        ObdiiPidValue value;
        EXPECT_TRUE(CurrentLogFile::GetFramePidValue(0, PString(u"SAE.RPM"), value));
        EXPECT_TRUE(CurrentLogFile::GetFramePidValue(box.frames - 1, PString(u"SAE.RPM"), value));
        CurrentLogFile::SetCurrentFrame(box.frames - 1);
        EXPECT_EQ(CurrentLogFile::GetCurrentFrameIndex(), box.frames - 1);
        // And exports: a CSV row for each frame.
        const std::string csv = folder.File("recovered.csv");
        {
            ExportAnswers answers(csv);
            Command(MainCommand::kExportId);
            EXPECT_EQ(answers.exportDialogs, 1);
            ASSERT_EQ(answers.messages.size(), 1u) << "the box saying where the rows went";
            EXPECT_NE(answers.messages[0].find(csv), std::string::npos) << answers.messages[0];
        }
        std::ifstream in(csv, std::ios::binary);
        uint32_t lines = 0;
        for (std::string line; std::getline(in, line);)
            ++lines;
        EXPECT_GE(lines, box.frames) << "the export holds every frame";
    }

    // Killed after the given seconds of recording, started again: the recording comes back.
    void KillAndRecover(int seconds, bool tearTheJournal)
    {
        ChildStatus last;
        RecordAndKill(seconds, last);
        if (HasFatalFailure())
            return;
        ASSERT_GT(last.frames, 0u);
        const std::vector<std::string> journals = FilesEndingIn(DataFolder(), ".journal");
        ASSERT_EQ(journals.size(), 1u) << "the killed program's journal";
        if (tearTheJournal) {
            // As a kill in the middle of a write leaves it: half a record at the end.
            std::vector<uint8_t> record;
            JournalFrame torn;
            torn.index = 999999;
            torn.values.resize(3);
            JournalRecordWriter(record).Frame(torn);
            std::ofstream out(journals[0], std::ios::binary | std::ios::app);
            out.write(reinterpret_cast<const char *>(record.data()), long(record.size() / 2));
        }
        StartAgain();
        RecoveredBox box;
        ASSERT_TRUE(FindRecoveredBox(box)) << "no box told of the recovered recording";
        const double perSecond = 1000.0 * last.frames / double(last.elapsedMs);
        std::printf("recorded %u frames in %llu ms (%.0f a second), recovered %u\n", last.frames,
                    static_cast<unsigned long long>(last.elapsedMs), perSecond, box.frames);
        // The journal is at most a second behind the capture; the child may have recorded a
        // little after its last report.
        EXPECT_GE(double(box.frames), double(last.frames) - perSecond)
            << last.frames << " frames recorded at " << perSecond << " a second";
        EXPECT_LE(double(box.frames), double(last.frames) + perSecond);
        EXPECT_TRUE(FilesEndingIn(DataFolder(), ".journal").empty()) << "recovered, then removed";
        EXPECT_TRUE(FilesEndingIn(DataFolder(), ".unreadable").empty());
        ExpectRecoveredLogOpens(box);
    }

    std::string marker;
    uint32_t childVehicle = 0;
};

// The child half: runs only when its parent starts it, and records until it is killed.
TEST_F(JournalRoadTest, ChildRecordsUntilKilled)
{
    const char *childMarker = std::getenv(kChildVariable);
    if (!childMarker)
        GTEST_SKIP() << "runs as the kill test's child process";
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    const std::string base(childMarker);
    fleetPath = base + ".fleet.db";
    const uint32_t vehicle = AddCatalogueVehicle(fleetPath);
    std::ofstream(base + ".vehicle") << vehicle;
    Settings().SetDatabasePath(PString(wxString::FromUTF8(fleetPath)).c_str());
    Settings().SetLastSelectedVehicleKey(int32_t(vehicle));
    StartAndConnect();
    Command(MainCommand::kRecordId);
    ASSERT_TRUE(WaitFor([] { return IsRecording() != 0 && CurrentLogFile::GetFrameCount() > 0; }));
    const auto started = std::chrono::steady_clock::now();
    auto reported = started - std::chrono::seconds(1);
    // Killed long before this; the bound keeps an orphan from running for ever. The events
    // run as the program's own loop runs them.
    while (std::chrono::steady_clock::now() - started < std::chrono::seconds(170)) {
        const auto now = std::chrono::steady_clock::now();
        if (now - reported >= std::chrono::milliseconds(50)) {
            reported = now;
            const auto elapsed =
                std::chrono::duration_cast<std::chrono::milliseconds>(now - started).count();
            std::ofstream(base + ".status.new")
                << CurrentLogFile::GetFrameCount() << " " << elapsed << "\n";
            std::rename((base + ".status.new").c_str(), (base + ".status").c_str());
        }
        testsupport::DispatchDisplayEvents();
        ProcessEventsAndIdle();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

TEST_F(JournalRoadTest, KilledAfterFiveSecondsTheNextStartRecoversTheRecording)
{
    if (std::getenv(kChildVariable))
        GTEST_SKIP() << "the parent's half";
    KillAndRecover(5, true);
}

TEST_F(JournalRoadTest, KilledAfterSixtySecondsTheNextStartRecoversTheRecording)
{
    if (std::getenv(kChildVariable))
        GTEST_SKIP() << "the parent's half";
    KillAndRecover(60, false);
}

TEST_F(JournalRoadTest, AJournalThatCannotBeReadIsSetAsideAndNamed)
{
    const std::string path = DataFolder() + "/recording-20260101-120000-4242.journal";
    std::ofstream(path, std::ios::binary) << "these bytes are no journal";
    StartProgram();
    const std::string kept = path + ".unreadable";
    bool named = false;
    for (const std::string &text : dialogs.messages)
        named = named || (text.find("could not be read") != std::string::npos &&
                          text.find(kept) != std::string::npos);
    EXPECT_TRUE(named) << "the box names where the journal was kept";
    std::ifstream in(kept, std::ios::binary);
    std::string content((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(content, "these bytes are no journal") << "kept as it was, never deleted";
    EXPECT_FALSE(std::filesystem::exists(path));
}

// While it records the journal grows on disk; a close, which keeps the recording, removes it.
TEST_F(JournalRoadTest, ARecordingIsJournalledAndACloseRemovesTheJournal)
{
    StartAndConnect();
    Command(MainCommand::kRecordId);
    ASSERT_TRUE(WaitFor([] { return CurrentLogFile::GetFrameCount() >= 20; }));
    ASSERT_TRUE(WaitFor([] { return RecordingJournal::Process().GetWrittenFrameCount() >= 20; }));
    const std::string path = RecordingJournal::Process().GetPath();
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    frame->Close(true);
    ASSERT_TRUE(WaitFor([] { return GetMainFrame() == nullptr; }));
    frame = nullptr;
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(FilesEndingIn(DataFolder(), ".journal").empty());
}

// A journal damaged part-way gives back every whole frame before and after the damage, and is
// itself kept aside and named, not deleted.
TEST_F(JournalRoadTest, AJournalDamagedPartWayGivesBackEveryWholeFrameAndIsKept)
{
    std::vector<uint8_t> bytes;
    JournalRecordWriter writer(bytes);
    writer.FileHeader();
    JournalLogInfo info;
    info.startTime = 1700000000000;
    writer.LogInfo(info);
    writer.PidName({0, PString(u"SAE.RPM"), PString()});
    size_t damagedAt = 0;
    for (uint32_t index = 0; index < 20; ++index) {
        if (index == 12)
            damagedAt = bytes.size();
        JournalFrame frame;
        frame.index = index;
        frame.time = info.startTime + 100 * index;
        JournalValue value;
        value.value.m_metricValue = 800 + index;
        value.value.m_timestamp = 100 * index;
        frame.values.push_back(value);
        writer.Frame(frame);
    }
    bytes[damagedAt + 20] ^= 0x40;
    const std::string path = DataFolder() + "/recording-20260101-120000-4343.journal";
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char *>(bytes.data()), long(bytes.size()));
    StartProgram();
    RecoveredBox box;
    ASSERT_TRUE(FindRecoveredBox(box));
    EXPECT_EQ(box.frames, 19u) << "all but the damaged one";
    bool named = false;
    for (const std::string &text : dialogs.messages)
        named = named || (text.find("damaged") != std::string::npos &&
                          text.find("recording-20260101-120000-4343.journal.unreadable") !=
                              std::string::npos);
    EXPECT_TRUE(named) << "the box names where the damaged journal was kept";
    EXPECT_TRUE(std::filesystem::exists(path + ".unreadable"));
    EXPECT_FALSE(std::filesystem::exists(path));
    ExpectRecoveredLogOpens(box);
    ObdiiPidValue value;
    ASSERT_TRUE(CurrentLogFile::GetFramePidValue(11, PString(u"SAE.RPM"), value));
    EXPECT_EQ(value.m_metricValue, 811.0);
    ASSERT_TRUE(CurrentLogFile::GetFramePidValue(12, PString(u"SAE.RPM"), value));
    EXPECT_EQ(value.m_metricValue, 813.0) << "the frame after the damaged one";
}
