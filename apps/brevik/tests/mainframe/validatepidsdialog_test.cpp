// The validate-parameters dialog in the real toolkit, shown modally: the scan type it answers
// for each button and radio choice, and its texts.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/radiobox.h>
#include <wx/stattext.h>

#include "brevik/vehicles/validatepidsdialog.h"
#include "recordingpage.h"

namespace {

// Hands the event straight to the button's own handler, so whatever the dialog does in answer has
// happened by the time this returns. The button must exist first. The ASSERT ends this helper
// alone and not the calling test, and it needs a void return type to compile.
void Click(wxDialog &dialog, wxWindowID id)
{
    wxWindow *button = dialog.FindWindow(id);
    ASSERT_NE(button, nullptr) << id;
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(click);
}

// Looks at direct children alone and keeps their order in the child list, which is what lets the
// test tell the two texts apart by index.
std::vector<wxString> StaticTexts(wxWindow *window)
{
    std::vector<wxString> texts;
    for (wxWindow *child : window->GetChildren()) {
        if (auto *text = dynamic_cast<wxStaticText *>(child))
            texts.push_back(text->GetLabel());
    }
    return texts;
}

} // namespace

TEST(ValidatePidsDialogTest, ShowsTheExplanationTheTwoScanTypesAndItsButtons)
{
    ValidatePidsDialog dialog(nullptr, ValidatePidsDialog::kDialogId, wxS("Validate Parameters"));
    EXPECT_EQ(dialog.GetId(), 10354);
    EXPECT_EQ(dialog.GetName(), wxS("dialog"));
    EXPECT_TRUE(dialog.GetExtraStyle() & wxWS_EX_BLOCK_EVENTS);
    wxRadioBox *types = dialog.GetScanTypeBox();
    ASSERT_NE(types, nullptr);
    EXPECT_EQ(types->GetId(), 10000);
    EXPECT_EQ(types->GetLabel(), wxS("Scan Type"));
    ASSERT_EQ(types->GetCount(), 2u);
    // The toolkit keeps the items' texts without their mnemonics.
    EXPECT_EQ(types->GetString(0), wxS("Normal (Faster)"));
    EXPECT_EQ(types->GetString(1), wxS("Aggressive (Slower)"));
    EXPECT_EQ(types->GetSelection(), 0);
    // The first item is already selected, yet the answer is 0: until Validate is pressed there is
    // no scan type. After Validate the answer is the selection plus one, so item 0 gives 1 and
    // item 1 gives 2.
    EXPECT_EQ(dialog.GetScanType(), 0);

    const std::vector<wxString> texts = StaticTexts(&dialog);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0],
              wxS("You are about to scan this vehicle for the parameters it supports.\nThis could "
                  "take a couple of minutes to complete.\n\nYou might need to do this if:\n  1. "
                  "You are connecting to a vehicle for the first time.\n  2. You have previously "
                  "cancelled it or did not let it finish.\n  3. You have manually entered a new "
                  "VIN.\n  4. You have downloaded a newer software version that supports more "
                  "parameters.\n  5. You are connecting on a different diagnostic system that "
                  "requires re-validation."));
    EXPECT_EQ(texts[1],
              wxS("Are you sure you want to validate the parameters available for this vehicle?"));
    auto *validate = dynamic_cast<wxButton *>(dialog.FindWindow(5100));
    auto *cancel = dynamic_cast<wxButton *>(dialog.FindWindow(5101));
    ASSERT_NE(validate, nullptr);
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(validate->GetLabel(), wxS("&Validate"));
    EXPECT_EQ(cancel->GetLabel(), wxS("&Cancel"));
}

TEST(ValidatePidsDialogTest, AnswersTheScanTypeOfTheChosenRadioItemOnlyAfterValidate)
{
    // One row is one run of the dialog: the radio choice, the button pressed, and what ShowModal
    // and GetScanType must then give. The last row chooses the second item but cancels, so its
    // scan type stays 0 instead of becoming 2.
    struct Case {
        int radio;      // -1: leave the first item chosen
        wxWindowID button;
        int result;
        int32_t scanType;
    };
    const Case cases[] = {
        {-1, 5100, wxID_OK, 1},
        {1, 5100, wxID_OK, 2},
        {0, 5100, wxID_OK, 1},
        {1, 5101, wxID_CANCEL, 0},
    };
    for (const Case &c : cases) {
        ValidatePidsDialog dialog(nullptr, 10354, wxS("Validate Parameters"));
        // ShowModal blocks, so the user's part has to be queued beforehand; the modal loop then
        // runs it. The dialog can be captured by reference because it outlives that loop.
        dialog.CallAfter([&dialog, c] {
            if (c.radio >= 0)
                dialog.GetScanTypeBox()->SetSelection(c.radio);
            Click(dialog, c.button);
        });
        EXPECT_EQ(dialog.ShowModal(), c.result) << c.radio << " " << c.button;
        EXPECT_EQ(dialog.GetScanType(), c.scanType) << c.radio << " " << c.button;
    }
}

TEST(ValidatePidsDialogTest, EscapeAndTheCloseBoxEndItAsCancelWithoutAScanType)
{
    // Both ways out must give wxID_CANCEL, although the Cancel button's own id is 5101.
    for (bool escape : {true, false}) {
        ValidatePidsDialog dialog(nullptr, 10354, wxS("Validate Parameters"));
        dialog.CallAfter([&dialog, escape] {
            if (!escape) {
                dialog.Close();
                return;
            }
            // wxWidgets dialogs look for Escape in the char hook event, so that is the event sent
            // here.
            wxKeyEvent key(wxEVT_CHAR_HOOK);
            key.m_keyCode = WXK_ESCAPE;
            key.SetEventObject(&dialog);
            dialog.GetEventHandler()->ProcessEvent(key);
        });
        EXPECT_EQ(dialog.ShowModal(), wxID_CANCEL) << escape;
        EXPECT_EQ(dialog.GetScanType(), 0) << escape;
    }
}

TEST(ValidatePidsDialogTest, IsCreatableByNameWithoutControls)
{
    // Creation by class name goes through the toolkit's class registry and the default
    // constructor. The radio box pointer must be null then, and reading the scan type must still
    // work without it.
    wxObject *made = wxCreateDynamicObject(wxS("ValidatePidsDialog"));
    ASSERT_NE(made, nullptr);
    auto *dialog = dynamic_cast<ValidatePidsDialog *>(made);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetScanTypeBox(), nullptr);
    EXPECT_EQ(dialog->GetScanType(), 0);
    // The test owns the object made by name, and no parent window would delete it.
    delete made;
}
