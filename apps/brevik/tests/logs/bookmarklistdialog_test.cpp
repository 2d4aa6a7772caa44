// The bookmark list of the Data Control Panel, opened through its tool's command on a log saved
// to a real file and opened again: its rows show each bookmark's time, frame and text; Edit
// changes the text in the log through the bookmark editor, Delete removes the bookmark after the
// box's Yes, Go To moves the current frame as a click on the marker does; the changes mark the
// log modified and are in the file once it is saved and opened again. An empty log says so.
#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

#include <functional>

#include "brevik/logs/addbookmarkdialog.h"
#include "brevik/logs/bookmarklistdialog.h"
#include "brevik/logs/logfilebookmarkwindow.h"
#include "brevik/logs/logfilecontrolpanel.h"
#include "dialogescape.h"
#include "logtestsupport.h"
#include "brevik/pages/maincommandids.h"

namespace {

// Answers the list, the bookmark editor and the boxes the list asks, as the user would.
class BookmarkDialogs : public wxModalDialogHook
{
public:
    BookmarkDialogs() { Register(); }
    ~BookmarkDialogs() override { Unregister(); }

    std::function<void(BookmarkListDialog *)> list;
    // The editor's new text, typed over the old; none presses Cancel.
    wxString editorText;
    bool editorOk = true;
    int boxAnswer = wxID_NO;
    int lists = 0;
    int editors = 0;
    std::vector<wxString> boxes;

protected:
    int Enter(wxDialog *dialog) override
    {
        if (auto *shown = dynamic_cast<BookmarkListDialog *>(dialog)) {
            ++lists;
            if (list)
                list(shown);
            return wxID_CANCEL;
        }
        if (auto *editor = dynamic_cast<AddBookmarkDialog *>(dialog)) {
            ++editors;
            editor->InitDialog();
            if (!editorOk)
                return wxID_CANCEL;
            editor->GetNotesControl()->SetValue(editorText);
            wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
            ok.SetEventObject(editor);
            editor->ProcessWindowEvent(ok);
            return wxID_OK;
        }
        if (auto *box = dynamic_cast<wxMessageDialog *>(dialog)) {
            boxes.push_back(box->GetMessage());
            return boxAnswer;
        }
        return wxID_NONE;
    }
    void Exit(wxDialog *) override {}
};

void Press(BookmarkListDialog *dialog, int id)
{
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(dialog->FindWindow(id));
    dialog->ProcessWindowEvent(click);
}

bool Enabled(BookmarkListDialog *dialog, int id)
{
    dialog->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    wxWindow *button = dialog->FindWindow(id);
    return button && button->IsEnabled();
}

// Each row as "time|frame|text".
std::vector<wxString> Rows(BookmarkListDialog *dialog)
{
    std::vector<wxString> rows;
    wxListCtrl *list = dialog->GetList();
    for (long row = 0; row < list->GetItemCount(); ++row) {
        rows.push_back(list->GetItemText(row, BookmarkListDialog::kTimeColumn) + wxS("|") +
                       list->GetItemText(row, BookmarkListDialog::kFrameColumn) + wxS("|") +
                       list->GetItemText(row, BookmarkListDialog::kTextColumn));
    }
    return rows;
}

class BookmarkListTest : public LogTest
{
protected:
    // Ten frames 100 ms apart with bookmarks on frames 1 and 4 and one of two lines on frame 8,
    // saved to a file and opened from it.
    void OpenSavedLog()
    {
        RecordLog(10);
        CurrentLogFile::AddBookmark(8, wxS("two\nlines"));
        ASSERT_TRUE(Controller().SaveLogFile(P(Path("marks.lgf"))));
        CurrentLogFile::Clear();
        ASSERT_TRUE(Controller().OpenLogFile(P(Path("marks.lgf"))));
        ASSERT_EQ(CurrentLogFile::GetBookmarkFrames().GetCount(), 3u);
        ASSERT_FALSE(CurrentLogFile::IsModified());
    }
    void SaveAndReopen()
    {
        ASSERT_TRUE(Controller().SaveLogFile(P(Path("marks.lgf"))));
        CurrentLogFile::Clear();
        ASSERT_TRUE(Controller().OpenLogFile(P(Path("marks.lgf"))));
    }
    std::vector<uint32_t> Bookmarks() const
    {
        std::vector<uint32_t> frames;
        const PArrayUint32 &list = CurrentLogFile::GetBookmarkFrames();
        for (uint32_t index = 0; index < list.GetCount(); ++index)
            frames.push_back(list[index]);
        return frames;
    }
    // The panel's Bookmarks tool, its list acted on by the function.
    void OpenList(BookmarkDialogs &dialogs, std::function<void(BookmarkListDialog *)> act)
    {
        dialogs.list = std::move(act);
        const int before = dialogs.lists;
        Command(MainCommand::kBookmarksId);
        ASSERT_EQ(dialogs.lists, before + 1);
    }
};

} // namespace

TEST_F(BookmarkListTest, ThePanelsToolListsTimeFrameAndTextOfEveryBookmark)
{
    ASSERT_NE(
        frame->GetDataControlPanel()->GetBookmarkToolBar()->FindById(MainCommand::kBookmarksId),
        nullptr);
    OpenSavedLog();
    BookmarkDialogs dialogs;
    OpenList(dialogs, [](BookmarkListDialog *dialog) {
        EXPECT_EQ(Rows(dialog), (std::vector<wxString>{wxS("00:00:00.100|1|first"),
                                                       wxS("00:00:00.400|4|second"),
                                                       wxS("00:00:00.800|8|two lines")}));
        EXPECT_FALSE(dialog->GetEmptyText()->IsShown());
        // The first is selected; every column is wide enough for its texts.
        uint32_t selected = 99;
        EXPECT_TRUE(dialog->GetSelectedFrame(selected));
        EXPECT_EQ(selected, 1u);
        wxListCtrl *list = dialog->GetList();
        for (int column = 0; column < list->GetColumnCount(); ++column) {
            for (long row = 0; row < list->GetItemCount(); ++row)
                EXPECT_GT(list->GetColumnWidth(column),
                          list->GetTextExtent(list->GetItemText(row, column)).x)
                    << row << ", " << column;
        }
    });
    EXPECT_FALSE(CurrentLogFile::IsModified()) << "looking changes nothing";
}

TEST_F(BookmarkListTest, EditChangesTheTextInTheLogAndTheFile)
{
    OpenSavedLog();
    BookmarkDialogs dialogs;
    OpenList(dialogs, [&](BookmarkListDialog *dialog) {
        dialog->SelectRow(1);
        // Cancelled, and OK on the same text: nothing changed.
        dialogs.editorOk = false;
        Press(dialog, BookmarkListDialog::kEditId);
        dialogs.editorOk = true;
        dialogs.editorText = wxS("second");
        Press(dialog, BookmarkListDialog::kEditId);
        EXPECT_EQ(dialogs.editors, 2);
        EXPECT_FALSE(CurrentLogFile::IsModified());
        // One letter.
        dialogs.editorText = wxS("x");
        Press(dialog, BookmarkListDialog::kEditId);
        EXPECT_EQ(CurrentLogFile::GetBookmarkText(4), wxS("x"));
        EXPECT_TRUE(CurrentLogFile::IsModified());
        EXPECT_EQ(Rows(dialog)[1], wxS("00:00:00.400|4|x"));
        uint32_t selected = 0;
        EXPECT_TRUE(dialog->GetSelectedFrame(selected));
        EXPECT_EQ(selected, 4u) << "the edited row stays selected";
    });
    EXPECT_EQ(Bookmarks(), (std::vector<uint32_t>{1, 4, 8}));
    SaveAndReopen();
    EXPECT_EQ(CurrentLogFile::GetBookmarkText(4), wxS("x"));
    EXPECT_EQ(CurrentLogFile::GetBookmarkText(1), wxS("first"));
}

TEST_F(BookmarkListTest, DeleteRemovesTheBookmarkAfterYesOnly)
{
    OpenSavedLog();
    BookmarkDialogs dialogs;
    OpenList(dialogs, [&](BookmarkListDialog *dialog) {
        dialog->SelectRow(0);
        Press(dialog, BookmarkListDialog::kDeleteId);
        ASSERT_EQ(dialogs.boxes.size(), 1u);
        EXPECT_NE(dialogs.boxes[0].Find(wxS("frame 1")), wxNOT_FOUND) << dialogs.boxes[0];
        EXPECT_NE(dialogs.boxes[0].Find(wxS("first")), wxNOT_FOUND) << dialogs.boxes[0];
        EXPECT_EQ(Rows(dialog).size(), 3u) << "No keeps it";
        EXPECT_FALSE(CurrentLogFile::IsModified());
        dialogs.boxAnswer = wxID_YES;
        Press(dialog, BookmarkListDialog::kDeleteId);
        EXPECT_EQ(Rows(dialog), (std::vector<wxString>{wxS("00:00:00.400|4|second"),
                                                       wxS("00:00:00.800|8|two lines")}));
        EXPECT_FALSE(CurrentLogFile::HasBookmark(1));
        EXPECT_EQ(CurrentLogFile::GetBookmarkText(1), wxString());
        EXPECT_TRUE(CurrentLogFile::IsModified());
        // The last one deleted: the row before it is selected.
        dialog->SelectRow(1);
        Press(dialog, BookmarkListDialog::kDeleteId);
        uint32_t selected = 0;
        EXPECT_TRUE(dialog->GetSelectedFrame(selected));
        EXPECT_EQ(selected, 4u);
    });
    EXPECT_EQ(Bookmarks(), (std::vector<uint32_t>{4}));
    SaveAndReopen();
    EXPECT_EQ(Bookmarks(), (std::vector<uint32_t>{4}));
    EXPECT_EQ(CurrentLogFile::GetBookmarkText(4), wxS("second"));
}

TEST_F(BookmarkListTest, GoToMovesTheCurrentFrameUnlessCapturing)
{
    OpenSavedLog();
    CurrentLogFile::SetCurrentFrame(0);
    BookmarkDialogs dialogs;
    OpenList(dialogs, [&](BookmarkListDialog *dialog) {
        dialog->SelectRow(2);
        EXPECT_TRUE(Enabled(dialog, BookmarkListDialog::kGoToId));
        Press(dialog, BookmarkListDialog::kGoToId);
        EXPECT_EQ(Current(), 8u);
        EXPECT_EQ(frame->GetDataControlPanel()->GetCurrentFrameLabel()->GetLabel(), wxS("8"));
        // Return on a row (its activation) goes there too.
        dialog->SelectRow(1);
        wxListEvent activated(wxEVT_LIST_ITEM_ACTIVATED, BookmarkListDialog::kListId);
        activated.SetEventObject(dialog->GetList());
        dialog->GetList()->ProcessWindowEvent(activated);
        EXPECT_EQ(Current(), 4u);
        // A capture keeps its own frame.
        SetObdiiConnected(1);
        SetCaptureMode(kObdiiCaptureMonitoring);
        EXPECT_FALSE(Enabled(dialog, BookmarkListDialog::kGoToId));
        dialog->SelectRow(0);
        Press(dialog, BookmarkListDialog::kGoToId);
        EXPECT_EQ(Current(), 4u);
        SetCaptureMode(kObdiiCaptureIdle);
        SetObdiiConnected(0);
    });
    EXPECT_FALSE(CurrentLogFile::IsModified()) << "moving is no change of the log";
}

TEST_F(BookmarkListTest, ALogWithoutBookmarksSaysSo)
{
    BookmarkDialogs dialogs;
    auto expectEmpty = [](BookmarkListDialog *dialog) {
        EXPECT_EQ(dialog->GetList()->GetItemCount(), 0);
        EXPECT_TRUE(dialog->GetEmptyText()->IsShown());
        EXPECT_FALSE(Enabled(dialog, BookmarkListDialog::kGoToId));
        EXPECT_FALSE(Enabled(dialog, BookmarkListDialog::kEditId));
        EXPECT_FALSE(Enabled(dialog, BookmarkListDialog::kDeleteId));
        Press(dialog, BookmarkListDialog::kDeleteId);
        Press(dialog, BookmarkListDialog::kEditId);
        Press(dialog, BookmarkListDialog::kGoToId);
    };
    // No frames at all, then frames without a bookmark.
    OpenList(dialogs, expectEmpty);
    BuildEvenLog(5, 100);
    OpenList(dialogs, expectEmpty);
    EXPECT_TRUE(dialogs.boxes.empty());
    EXPECT_EQ(dialogs.editors, 0);
    EXPECT_EQ(Current(), 0u);
}

// Return presses Go To, which keeps the list open for the next one; Escape closes the list.
TEST_F(BookmarkListTest, ReturnGoesToTheSelectedBookmarkAndEscapeCloses)
{
    OpenSavedLog();
    BookmarkListDialog dialog(frame);
    auto *byReturn = dynamic_cast<wxButton *>(dialog.GetDefaultItem());
    ASSERT_NE(byReturn, nullptr);
    EXPECT_EQ(byReturn->GetId(), BookmarkListDialog::kGoToId);
    EXPECT_NE(dialog.GetAffirmativeId(), BookmarkListDialog::kGoToId) << "Go To does not close";
    EXPECT_EQ(AnswerToEscape(dialog), wxID_CANCEL);
}
