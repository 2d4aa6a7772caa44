// The wrong-VIN question in a real toolkit dialog: which choices it offers and which action its
// OK reports.
#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/radiobut.h>

#include "brevik/vehicles/wrongvindialog.h"
#include "sizingexpectations.h"

namespace {

// Builds the dialog with and without a matching vehicle and checks the choices it offers, the
// texts it shows and the action it reports on closing. The dialogs are locals of each test and
// children of the fixture's frame, so they are gone before TearDown destroys that frame. Where OK
// is pressed, the click goes straight to the dialog's event handler and needs no modal loop; the
// Escape test alone runs ShowModal.
class WrongVinDialogTest : public testing::Test
{
protected:
    void SetUp() override { m_parent = new wxFrame(nullptr, wxID_ANY, wxS("parent")); }
    void TearDown() override { m_parent->Destroy(); }

    // Presses OK through the dialog's own handling, as a click does.
    static void PressOk(WrongVinDialog &dialog)
    {
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        ok.SetEventObject(&dialog);
        dialog.GetEventHandler()->ProcessEvent(ok);
    }

    wxFrame *m_parent = nullptr;
};

TEST_F(WrongVinDialogTest, TheMatchingVehicleChoiceIsOfferedAndCheckedOnlyWhenOneMatches)
{
    for (bool matches : {false, true}) {
        SCOPED_TRACE(matches);
        WrongVinDialog dialog(matches, m_parent, 10295, wxS("Wrong VIN"), wxDefaultPosition,
                              wxSize(400, 300), wxCAPTION | wxSYSTEM_MENU);
        EXPECT_EQ(dialog.GetId(), 10295);
        EXPECT_EQ(dialog.GetChoiceButton(1)->IsShown(), matches);
        EXPECT_EQ(dialog.GetChoiceButton(0)->GetValue(), !matches);
        EXPECT_EQ(dialog.GetChoiceButton(1)->GetValue(), matches);
        // The position in this list is the choice index: 10000 belongs to index 1, the choice
        // hidden when nothing matches.
        const wxWindowID ids[] = {10304, 10000, 10319, 10340};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(dialog.GetChoiceButton(i)->GetId(), ids[i]);
        EXPECT_EQ(dialog.GetChoiceButton(4), nullptr);
        PressOk(dialog);
        // No button was clicked, so OK reports the preselected one.
        EXPECT_EQ(dialog.GetChoice(), matches ? 1 : 0);
    }
}

TEST_F(WrongVinDialogTest, BothVinsShowAndNoTextIsCutOrRunsAcrossTheScreen)
{
    for (bool matches : {false, true}) {
        SCOPED_TRACE(matches);
        WrongVinDialog dialog(matches, m_parent, 10295, wxS("Wrong VIN"), wxDefaultPosition,
                              wxSize(400, 300), wxCAPTION | wxSYSTEM_MENU);
        dialog.SetVins(wxS("1FTFW1ET5DFC10312"), matches ? wxS("2HGFG12878H512095") : wxS(""));
        dialog.Show();
        // Pending events run before anything is measured, as sizes may settle only once the shown
        // window has handled them.
        wxYield();
        EXPECT_EQ(dialog.GetConnectedVinText()->GetLabel(), "1FTFW1ET5DFC10312");
        EXPECT_EQ(dialog.GetStoredVinText()->GetLabel(), matches ? "2HGFG12878H512095" : "None");
        EXPECT_EQ(sizing::CutTexts(&dialog), std::vector<std::string>());
        // The first sentence wraps to the choices' width: the dialog is no wider than they need.
        EXPECT_NE(dialog.GetMismatchText()->GetLabel().Find('\n'), wxNOT_FOUND);
        // The bound follows the longest choice, whatever the font: a widest button of 350 allows a
        // dialog from 400 to 549 pixels.
        int widest = 0;
        for (int i = 0; i < 4; ++i)
            widest = std::max(widest, dialog.GetChoiceButton(i)->GetBestSize().x);
        EXPECT_LT(dialog.GetSize().x, widest + 200);
        EXPECT_GE(dialog.GetSize().x, 400);
        dialog.Hide();
    }
}

TEST_F(WrongVinDialogTest, OkReportsTheCheckedAction)
{
    WrongVinDialog dialog(true, m_parent, 10295, wxS("Wrong VIN"), wxDefaultPosition,
                          wxSize(400, 300), wxCAPTION | wxSYSTEM_MENU);
    // The dialog starts on choice 1, so this order makes every step a real change of button, the
    // final return to 1 included.
    for (int choice : {2, 3, 0, 1}) {
        dialog.GetChoiceButton(choice)->SetValue(true);
        PressOk(dialog);
        EXPECT_EQ(dialog.GetChoice(), choice);
    }
}

TEST_F(WrongVinDialogTest, EscapeEndsLikeOkWithTheCheckedAction)
{
    for (bool matches : {false, true}) {
        SCOPED_TRACE(matches);
        WrongVinDialog dialog(matches, m_parent, 10295, wxS("Wrong VIN"), wxDefaultPosition,
                              wxSize(400, 300), wxCAPTION | wxSYSTEM_MENU);
        EXPECT_EQ(dialog.FindWindow(wxID_CANCEL), nullptr);
        EXPECT_NE(dialog.FindWindow(wxID_OK), nullptr);
        // ShowModal blocks, so the key press is queued first and runs inside its event loop, while
        // the captured dialog is still alive.
        dialog.CallAfter([&dialog, matches] {
            if (matches)
                dialog.GetChoiceButton(WrongVinDialog::kStoreVin)->SetValue(true);
            // A dialog gets Escape as a char hook event, ahead of normal key handling; the key
            // code is set by hand.
            wxKeyEvent escape(wxEVT_CHAR_HOOK);
            escape.m_keyCode = WXK_ESCAPE;
            escape.SetEventObject(&dialog);
            dialog.GetEventHandler()->ProcessEvent(escape);
        });
        EXPECT_EQ(dialog.ShowModal(), wxID_OK);
        EXPECT_EQ(dialog.GetChoice(), matches ? WrongVinDialog::kStoreVin
                                              : WrongVinDialog::kChooseOtherVehicle);
    }
}

} // namespace
