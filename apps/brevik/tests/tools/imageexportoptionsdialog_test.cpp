// The image export options in the real toolkit's modal loop: the defaults, the file type each
// choice gives, the size ranges, Cancel, and creation by class name.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/spinctrl.h>
#include <wx/timer.h>

#include "brevik/tools/imageexportoptionsdialog.h"

namespace {

// Runs the dialog's own modal loop with the action inside it; a loop the action does not end is
// ended after a minute so that a fault fails the test instead of hanging it.
int RunModal(wxDialog &dialog, const std::function<void()> &action)
{
    // The timer is a local, so it stops when RunModal returns and cannot fire on a dialog that is
    // already gone. If it does fire, the answer is -1, which matches neither wxID_OK nor
    // wxID_CANCEL, and the caller's check fails.
    wxTimer guard;
    guard.Bind(wxEVT_TIMER, [&dialog](wxTimerEvent &) {
        if (dialog.IsModal())
            dialog.EndModal(-1);
    });
    guard.StartOnce(60000);
    // Queued before ShowModal but run by the modal loop, since ShowModal does not return until the
    // dialog ends. The action is copied into the queued call. The dialog is held by reference,
    // which stays valid because the caller's dialog outlives the blocking call.
    dialog.CallAfter([&dialog, action] {
        if (dialog.IsModal())
            action();
    });
    return dialog.ShowModal();
}

// Sends the button event straight to the button's handler, without mouse or focus. As a command
// event it then propagates up to the dialog if the button does not handle it. The assertion leaves
// just this function, so after a missing button the modal loop runs on until the guard ends it.
void Click(wxWindow &window, int id)
{
    wxWindow *button = window.FindWindow(id);
    ASSERT_NE(button, nullptr) << id;
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(click);
}

// Gives null both when no window has the id and when the window is of another type, so one null
// check covers the two.
template <typename T> T *Child(wxWindow &window, int id)
{
    return dynamic_cast<T *>(window.FindWindow(id));
}

class ImageExportOptionsDialogTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_parent = new wxFrame(nullptr, wxID_ANY, wxS("export parent"));
        m_parent->Show();
    }
    // A frame is closed down with Destroy, not delete, so that events still pending for it can be
    // dealt with first. Dialogs that are locals of a test are already gone by now.
    void TearDown() override { m_parent->Destroy(); }

    wxFrame *m_parent = nullptr;
};

TEST_F(ImageExportOptionsDialogTest, AcceptingTheDefaultsGivesColourPngAt800By600)
{
    ImageExportOptionsDialog dialog(m_parent, 10033, wxS("Image Export Options"));
    EXPECT_EQ(dialog.GetId(), 10033);
    EXPECT_EQ(dialog.GetTitle(), wxS("Image Export Options"));
    auto *choice = Child<wxChoice>(dialog, ImageExportOptionsDialog::ID_FILE_TYPE);
    ASSERT_NE(choice, nullptr);
    EXPECT_EQ(choice->GetCount(), 3u);
    EXPECT_EQ(choice->GetStringSelection(), wxS("PNG"));

    const int answer = RunModal(dialog, [&] { Click(dialog, ImageExportOptionsDialog::ID_OK_BUTTON); });
    EXPECT_EQ(answer, wxID_OK);
    EXPECT_EQ(dialog.GetFileType(), wxBITMAP_TYPE_PNG);
    // Pins the number behind the constant as well. The table in the next test gives its types as
    // such numbers.
    EXPECT_EQ(static_cast<int>(dialog.GetFileType()), 15);
    EXPECT_FALSE(dialog.IsGreyscale());
    EXPECT_EQ(dialog.GetImageWidth(), 800);
    EXPECT_EQ(dialog.GetImageHeight(), 600);
}

TEST_F(ImageExportOptionsDialogTest, EachChoiceGivesItsBitmapTypeWithTheChosenSizeAndColour)
{
    // Besides the types, the rows try the ends of the size ranges: BMP takes the smallest width
    // and height, 100 by 50, and JPEG the largest, 4096 by 4096.
    const struct {
        const char *choice;
        int type;
        bool grey;
        int width, height;
        // The file chooser's first filter, whose extension a typed name gets.
        const char *filter;
    } cases[] = {
        {"BMP", 1, false, 100, 50, "*.bmp"},
        {"JPEG", 17, true, 4096, 4096, "*.jpg;*.jpeg"},
        {"PNG", 15, true, 1024, 768, "*.png"},
    };
    for (const auto &c : cases) {
        // A new dialog for each row, so that no choice or size carries over from the row before.
        ImageExportOptionsDialog dialog(m_parent);
        const int answer = RunModal(dialog, [&] {
            Child<wxChoice>(dialog, ImageExportOptionsDialog::ID_FILE_TYPE)
                ->SetStringSelection(wxString::FromUTF8(c.choice));
            Child<wxCheckBox>(dialog, ImageExportOptionsDialog::ID_GREYSCALE)->SetValue(c.grey);
            Child<wxSpinCtrl>(dialog, ImageExportOptionsDialog::ID_WIDTH)->SetValue(c.width);
            Child<wxSpinCtrl>(dialog, ImageExportOptionsDialog::ID_HEIGHT)->SetValue(c.height);
            Click(dialog, ImageExportOptionsDialog::ID_OK_BUTTON);
        });
        EXPECT_EQ(answer, wxID_OK) << c.choice;
        EXPECT_EQ(static_cast<int>(dialog.GetFileType()), c.type) << c.choice;
        EXPECT_EQ(dialog.IsGreyscale(), c.grey) << c.choice;
        EXPECT_EQ(dialog.GetImageWidth(), c.width) << c.choice;
        EXPECT_EQ(dialog.GetImageHeight(), c.height) << c.choice;
        // A wildcard is a run of description and pattern pairs parted by bars. Dropping the text
        // up to the first bar and cutting at the next leaves the first pattern, such as *.bmp.
        EXPECT_EQ(dialog.GetFileWildcard().AfterFirst('|').BeforeFirst('|'), wxString(c.filter)) << c.choice;
        EXPECT_TRUE(dialog.GetFileWildcard().EndsWith(wxS("|*.*"))) << c.choice;
    }
}

TEST_F(ImageExportOptionsDialogTest, SizesOutsideTheRangesAreHeldAtTheirEnds)
{
    ImageExportOptionsDialog dialog(m_parent);
    auto *width = Child<wxSpinCtrl>(dialog, ImageExportOptionsDialog::ID_WIDTH);
    auto *height = Child<wxSpinCtrl>(dialog, ImageExportOptionsDialog::ID_HEIGHT);
    ASSERT_NE(width, nullptr);
    ASSERT_NE(height, nullptr);
    EXPECT_EQ(width->GetMin(), 100);
    EXPECT_EQ(width->GetMax(), 4096);
    EXPECT_EQ(height->GetMin(), 50);
    EXPECT_EQ(height->GetMax(), 4096);
    const int answer = RunModal(dialog, [&] {
        // Both values lie outside the ranges checked above: 99999 must come back as 4096 and -5 as
        // 50, with the dialog still accepting OK.
        width->SetValue(99999);
        height->SetValue(-5);
        Click(dialog, ImageExportOptionsDialog::ID_OK_BUTTON);
    });
    EXPECT_EQ(answer, wxID_OK);
    EXPECT_EQ(dialog.GetImageWidth(), 4096);
    EXPECT_EQ(dialog.GetImageHeight(), 50);
}

TEST_F(ImageExportOptionsDialogTest, CancelClosesWithCancel)
{
    ImageExportOptionsDialog dialog(m_parent);
    const int answer = RunModal(dialog, [&] {
        // A changed choice must not turn the answer into OK.
        Child<wxChoice>(dialog, ImageExportOptionsDialog::ID_FILE_TYPE)->SetStringSelection(wxS("BMP"));
        Click(dialog, ImageExportOptionsDialog::ID_CANCEL_BUTTON);
    });
    EXPECT_EQ(answer, wxID_CANCEL);
}

TEST_F(ImageExportOptionsDialogTest, TwoStepCreationByClassNameGivesTheSameDialog)
{
    // The toolkit looks the class up by its name and default-constructs it, so no window exists
    // until Create is called. The pointer owns the object in case an assertion leaves the test
    // early.
    std::unique_ptr<wxObject> made(wxCreateDynamicObject(wxS("ImageExportOptionsDialog")));
    auto *dialog = dynamic_cast<ImageExportOptionsDialog *>(made.get());
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->Create(m_parent));
    EXPECT_NE(dialog->FindWindow(ImageExportOptionsDialog::ID_HEIGHT), nullptr);
    EXPECT_EQ(dialog->GetName(), wxS("dialog"));
    const wxSize minimum = dialog->GetMinSize();
    EXPECT_GT(minimum.x, 0);
    EXPECT_GT(minimum.y, 0);
    // Ownership is given up first because Destroy deletes the dialog itself; otherwise the pointer
    // would delete it a second time.
    made.release();
    dialog->Destroy();
}

} // namespace
