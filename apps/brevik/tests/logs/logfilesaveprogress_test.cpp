// A long save of the current log on a real main window: the window handles its events while the
// log is written (a posted event runs during the save), and the status dialog's Cancel, pressed
// from such an event, stops the save and leaves the earlier file byte for byte, with the log
// still in memory and still modified.
#include <fstream>
#include <iterator>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/thread.h>

#include "base/files/pfilememorybuffer.h"
#include "brevik/documents/statusdialogcontext.h"
#include "brevik/statusdialog/statusdialog.h"
#include "logtestsupport.h"

namespace {

// Long enough that the save reports progress well past one dispatch period on any machine.
constexpr uint32_t kLongLogFrames = 200000;

std::string ReadFileBytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Presses the status dialog's Cancel as a click does; false when no Cancel is offered.
bool PressStatusCancel(StatusDialog *dialog)
{
    if (!dialog || !dialog->GetCancelButton() || !dialog->GetCancelButton()->IsShown() ||
        !dialog->GetCancelButton()->IsEnabled())
        return false;
    wxButton *button = dialog->GetCancelButton();
    wxCommandEvent click(wxEVT_BUTTON, button->GetId());
    click.SetEventObject(button);
    button->ProcessWindowEvent(click);
    return true;
}

// The status dialog's Cancel, pressed once the log's bytes are written and while its row is
// stored: the log is written on the GUI thread, which also asks its progress, and only the row
// store asks from a thread of its own.
bool CancelWhileTheRowIsStored(int64_t) { return !wxThread::IsMain(); }

} // namespace

class LogFileSaveProgressTest : public LogTest
{
protected:
    // Where a posted event found the save: -1 not run yet, 0 after the save, 1 during it.
    int m_handledDuringSave = -1;
    bool m_saving = false;
};

TEST_F(LogFileSaveProgressTest, APostedEventIsHandledWhileTheLogSaves)
{
    RecordLog(kLongLogFrames);
    const std::string path = Path("long.lgf");
    frame->CallAfter([this] { m_handledDuringSave = m_saving ? 1 : 0; });
    m_saving = true;
    const bool saved = Controller().SaveLogFile(P(path));
    m_saving = false;
    EXPECT_TRUE(saved);
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(m_handledDuringSave, 1) << "the posted event waited for the save to end";
    EXPECT_FALSE(Controller().IsModified());
}

TEST_F(LogFileSaveProgressTest, CancelDuringASaveLeavesTheEarlierFileAsItWas)
{
    const std::string path = Path("kept.lgf");
    RecordLog(10);
    ASSERT_TRUE(Controller().SaveLogFile(P(path)));
    const std::string earlier = ReadFileBytes(path);
    ASSERT_FALSE(earlier.empty());

    RecordLog(kLongLogFrames);
    Controller().SetModified(true);
    const uint32_t frames = CurrentLogFile::GetFrameCount();
    frame->CreateStatusDialog();
    StatusDialog *status = frame->GetStatusDialog();
    ASSERT_NE(status, nullptr);
    bool pressed = false;
    frame->CallAfter([&] {
        pressed = PressStatusCancel(status);
        m_handledDuringSave = m_saving ? 1 : 0;
    });
    bool saved = true;
    {
        // A Cancel is the user's choice: no error box comes (one that did would be answered).
        ScriptedDialogs dialogs({ScriptedDialogs::Reply(wxID_OK), ScriptedDialogs::Reply(wxID_OK)});
        m_saving = true;
        saved = Controller().SaveLogFile(P(path));
        m_saving = false;
        EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages.front();
    }
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(m_handledDuringSave, 1);
    EXPECT_TRUE(pressed) << "no Cancel was offered during the save";
    EXPECT_FALSE(saved);
    EXPECT_TRUE(ReadFileBytes(path) == earlier) << "a cancelled save changed the file";
    EXPECT_TRUE(Controller().IsModified());
    EXPECT_EQ(CurrentLogFile::GetFrameCount(), frames);
}

TEST_F(LogFileSaveProgressTest, CancelWhileTheRowIsStoredLeavesTheDatabaseAsItWas)
{
    const uint32_t vehicle = OpenFleetWithVehicle();
    RecordLog(10);
    ASSERT_TRUE(Controller().SaveLogFileToDatabase(-1, P("kept"), static_cast<int32_t>(vehicle)));
    PArrayUint32 keys;
    ASSERT_EQ(Fleet().GetLogFileKeys(keys), kFleetDbSuccess);
    ASSERT_EQ(keys.GetCount(), 1u);
    const uint32_t kept = keys[0];
    const auto rowBytes = [this](uint32_t key) {
        std::unique_ptr<PFileMemoryBuffer> data;
        int64_t size = 0;
        if (Fleet().GetLogFileData(key, data) != kFleetDbSuccess || !data ||
            data->GetSize(size) != PFILE_SUCCESS)
            return std::string("<none>");
        return std::string(reinterpret_cast<const char *>(data->GetData()),
                           static_cast<size_t>(size));
    };
    const std::string keptBytes = rowBytes(kept);
    ASSERT_FALSE(keptBytes.empty());

    RecordLog(kLongLogFrames);
    const uint32_t frames = CurrentLogFile::GetFrameCount();
    // Into a new row, and over the row there is.
    const struct {
        const char *what;
        int32_t key;
    } cases[] = {{"new row", -1}, {"existing row", static_cast<int32_t>(kept)}};
    for (const auto &item : cases) {
        SCOPED_TRACE(item.what);
        Controller().SetModified(true);
        console.lines.clear();
        bool saved = true;
        std::vector<std::string> boxes;
        StatusDialogContext::SetCancelQuery(&CancelWhileTheRowIsStored);
        {
            ScriptedDialogs dialogs({});
            saved = Controller().SaveLogFileToDatabase(item.key, P("cancelled"),
                                                       static_cast<int32_t>(vehicle));
            boxes = dialogs.messages;
        }
        StatusDialogContext::SetCancelQuery(nullptr);
        EXPECT_FALSE(saved);
        // The user's own choice: no failure box, a console line.
        EXPECT_TRUE(boxes.empty()) << boxes.front();
        EXPECT_TRUE(HasLine("The save was cancelled."));
        PArrayUint32 after;
        ASSERT_EQ(Fleet().GetLogFileKeys(after), kFleetDbSuccess);
        ASSERT_EQ(after.GetCount(), 1u) << "a cancelled save added a row";
        EXPECT_EQ(after[0], kept);
        uint32_t rowVehicle = 0;
        PString name, comment;
        uint64_t time = 0, size = 0;
        ASSERT_EQ(Fleet().GetLogFileInfo(kept, rowVehicle, name, time, comment, size),
                  kFleetDbSuccess);
        EXPECT_EQ(name.ToWxString(), wxS("kept"));
        EXPECT_EQ(size, keptBytes.size());
        EXPECT_TRUE(rowBytes(kept) == keptBytes) << "a cancelled save changed the stored log";
        EXPECT_TRUE(Controller().IsModified());
        EXPECT_EQ(CurrentLogFile::GetFrameCount(), frames);
    }
}
