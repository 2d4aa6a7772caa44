// The real program recording onto a disk that fills: the application-data folder (where the
// journal goes) and the fleet database are on a small tmpfs (a file-size limit where none can be
// mounted). The window says at once that the recording is not protected and why, in its status
// bar and one box; once space is freed the journal catches up and the window says the recording
// is protected again; a close whose save fails names the cause and keeps the program open; and
// what a crash at that moment leaves gives back every frame recorded at the next start.
#include <cstring>
#include <filesystem>
#include <fstream>

#include <wx/frame.h>
#include <wx/statusbr.h>

#include "base/files/ppath.h"
#include "brevik/app/mainframeaccess.h"
#include "brevik/documents/recordingjournal.h"
#include "brevik/logs/logfilecontroller.h"
#include "brevik/mainframe/torvanefrm.h"
#include "../logs/smalldisk.h"
#include "programroadsupport.h"
#include "brevik/pages/maincommandids.h"

namespace {

constexpr const char *kRecoveredText = " frames of the recording were recovered and kept as \"";

std::string DataFolder() { return PString(GetAppDataFolder(false)).ToWxString().utf8_string(); }

} // namespace

class DiskFullRoadTest : public ProgramRoadTest
{
protected:
    bool Told(const std::string &piece, size_t from = 0)
    {
        for (size_t i = from; i < dialogs.messages.size(); ++i)
            if (dialogs.messages[i].find(piece) != std::string::npos)
                return true;
        return false;
    }
    std::string StatusLine()
    {
        wxStatusBar *bar = frame->GetStatusBar();
        return bar ? bar->GetStatusText(bar->GetFieldsCount() - 1).utf8_string() : std::string();
    }
};

TEST_F(DiskFullRoadTest, AFullDiskIsToldAtOnceTheJournalCatchesUpAndACloseThatCannotSaveStaysOpen)
{
    std::filesystem::create_directories(DataFolder());
    SmallDisk disk(DataFolder(), 4 * 1024 * 1024);
    // A file-size limit is one for every file of the process: the fleet database, the settings
    // and the journal cannot be made to run out apart from each other.
    if (!disk.IsTmpfs())
        GTEST_SKIP() << "needs a tmpfs it may mount (root); the journal's own test covers a size limit";
    // The fleet database on the same small disk: the close's save fails there too.
    const std::string fleetOnDisk = DataFolder() + "/fleet.db";
    std::filesystem::copy_file(fleetPath, fleetOnDisk);
    Settings().SetDatabasePath(PString(wxString::FromUTF8(fleetOnDisk)).c_str());
    Settings().SetAutoSaveNewLogFiles(true);
    StartAndConnect();
    Command(MainCommand::kRecordId);
    RecordingJournal &journal = RecordingJournal::Process();
    ASSERT_TRUE(WaitFor([&] { return journal.GetWrittenFrameCount() >= 20; }));

    disk.Fill(4096);
    ASSERT_TRUE(WaitFor([&] { return Told("The recording is not protected"); }))
        << "the window says so at once";
    EXPECT_EQ(journal.GetState().protection, kJournalNotProtected);
    const std::string reason = std::strerror(journal.GetState().error);
    EXPECT_TRUE(Told(reason)) << "and why";
    EXPECT_NE(StatusLine().find("Recording not protected"), std::string::npos) << StatusLine();
    const size_t boxesWhenRefused = dialogs.messages.size();
    ASSERT_TRUE(WaitFor([] { return CurrentLogFile::GetFrameCount() >= 400; }));
    EXPECT_EQ(dialogs.messages.size(), boxesWhenRefused) << "one box, not one a pass";

    disk.Free();
    ASSERT_TRUE(WaitFor([&] { return Told("The recording is protected again", boxesWhenRefused); }));
    EXPECT_EQ(StatusLine().find("not protected"), std::string::npos) << StatusLine();

    // Full again, and the user closes: the autosave of the new log cannot be written.
    disk.Fill(4096);
    ASSERT_TRUE(WaitFor([&] { return journal.GetState().protection == kJournalNotProtected; }));
    const size_t boxesBeforeClose = dialogs.messages.size();
    frame->Close(false);
    ProcessEventsAndIdle();
    EXPECT_EQ(GetMainFrame(), frame) << "the program stays open: the log is not saved";
    EXPECT_TRUE(Told("The log could not be saved", boxesBeforeClose));
    EXPECT_TRUE(Told(std::strerror(ENOSPC), boxesBeforeClose) || Told(std::strerror(EFBIG), boxesBeforeClose))
        << "the box names the cause";
    EXPECT_TRUE(LogFileController::IsModified());
    const uint32_t recorded = CurrentLogFile::GetFrameCount();
    ASSERT_GT(recorded, 400u);

    // Space again: the journal holds every frame. What a crash now would leave is read at the
    // next start.
    disk.Free();
    ASSERT_TRUE(WaitFor([&] { return journal.GetWrittenFrameCount() == recorded; }));
    const std::string crashed = folder.File("recording-20260101-120000-1.journal");
    std::filesystem::copy_file(journal.GetPath(), crashed);
    frame->Close(true);
    ASSERT_TRUE(WaitFor([] { return GetMainFrame() == nullptr; }));
    frame = nullptr;
    std::filesystem::copy_file(crashed, DataFolder() + "/recording-20260101-120000-1.journal");
    dialogs.messages.clear();
    StartProgram();
    bool recovered = false;
    for (const std::string &text : dialogs.messages) {
        const size_t at = text.find(kRecoveredText);
        if (at == std::string::npos)
            continue;
        size_t start = at;
        while (start > 0 && isdigit(static_cast<unsigned char>(text[start - 1])))
            --start;
        EXPECT_EQ(std::stoul(text.substr(start, at - start)), recorded) << text;
        recovered = true;
    }
    EXPECT_TRUE(recovered) << "no box told of the recovered recording";
    Settings().SetAutoSaveNewLogFiles(false);
    // The program's files on the small disk close before it goes.
    frame->Close(true);
    ASSERT_TRUE(WaitFor([] { return GetMainFrame() == nullptr; }));
    frame = nullptr;
}
