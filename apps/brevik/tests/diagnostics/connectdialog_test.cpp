// The connect dialog and the diagnostic system choice in the real toolkit, over a main window
// with its own fleet database file: the vehicle line, the listed systems with the stored default
// selected, a pick stored at once, and the aux-only choice kept only by Connect.
#include <gtest/gtest.h>

#include <algorithm>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>

#include "brevik/app/obdiirequestevents.h"
#include "brevik/diagnostics/connectdialog.h"
#include "brevik/diagnostics/diagnosticsystemchoice.h"
#include "connectiontestsupport.h"

namespace {

using ConnectDialogTest = ConnectionWindowTest;

// Turns each entry of the choice into "label=id", in list order, so one vector comparison checks
// labels, stored ids, order and count together. An entry labelled "Maker X" that holds the id
// MAKER_X becomes "Maker X=MAKER_X"; a choice without entries gives an empty vector.
std::vector<std::string> Items(const wxChoice *choice)
{
    std::vector<std::string> items;
    for (unsigned i = 0; i < choice->GetCount(); ++i)
        items.push_back((choice->GetString(i) + wxS("=") +
                         GetDiagnosticSystemChoiceId(choice, static_cast<int>(i)))
                            .utf8_string());
    return items;
}

// Reads the dialog without running its modal loop, so everything checked here has to be in place
// once the constructor returns. The systems and the vehicle are therefore set up before the dialog
// is made.
TEST_F(ConnectDialogTest, ListsTheSystemsWithTheStoredDefaultAndNamesTheVehicle)
{
    SetSystems({{u"OBDII_GENERIC", u"Generic OBD-II"}, {u"MAKER_X", u"Maker X"}});
    SelectNewVehicle(u"MAKER_X");
    ConnectDialog dialog(frame, wxID_ANY, wxS("Connect..."));
    wxChoice *choice = dialog.GetDiagnosticSystemChoice();
    EXPECT_EQ(choice->GetId(), 10385);
    EXPECT_EQ(Items(choice), (std::vector<std::string>{"Generic OBD-II=OBDII_GENERIC",
                                                       "Maker X=MAKER_X"}));
    // The vehicle's stored default, MAKER_X, is the second listed system, hence index 1 and not
    // the first entry.
    EXPECT_EQ(choice->GetSelection(), 1);
    EXPECT_EQ(dialog.GetVehicleLine(), wxS("2004 Make Model Type"));
    EXPECT_EQ(dialog.GetAuxInputsOnlyBox()->GetId(), 10400);
    EXPECT_EQ(dialog.GetAuxInputsOnlyBox()->GetLabel(),
              wxS("Connect only to auxiliary input devices"));
    wxWindow *connect = dialog.FindWindow(ConnectDialog::kConnectId);
    ASSERT_NE(connect, nullptr);
    EXPECT_EQ(dialog.GetDefaultItem(), connect);
    EXPECT_EQ(connect->GetLabel(), wxS("C&onnect"));
    EXPECT_FALSE(dialog.GetAuxInputsOnly());
}

// Which item the choice holds for each stored default, vehicle and system list.
TEST_F(ConnectDialogTest, SystemChoiceForUnlistedDefaultsAndMissingVehicles)
{
    struct Case {
        const char *name;
        bool vehicle;
        // Read only in rows with a vehicle; the rows without one leave it null.
        const char16_t *stored;
        const char16_t *listedId; // the one listed system, or none
        std::vector<std::string> items;
        // wxNOT_FOUND means that the list has entries but none is selected.
        int selection;
    };
    // A stored default that is not listed gets an entry of its own after the listed ones:
    // GONE_SYSTEM lands at index 1 behind the generic system. An empty default, or no vehicle,
    // looks for OBDII_GENERIC instead. Without a vehicle, a list holding only MAKER_X stays
    // unselected and gains no entry, while an empty list gets the unknown entry, selected at index
    // 0.
    const Case cases[] = {
        {"unlisted default on file", true, u"GONE_SYSTEM", u"OBDII_GENERIC",
         {"Generic OBD-II=OBDII_GENERIC", "Unknown Diagnostic System=GONE_SYSTEM"}, 1},
        {"empty default is the generic one", true, u"", u"OBDII_GENERIC",
         {"Generic OBD-II=OBDII_GENERIC"}, 0},
        {"no vehicle, generic listed", false, nullptr, u"OBDII_GENERIC",
         {"Generic OBD-II=OBDII_GENERIC"}, 0},
        {"no vehicle, another system listed", false, nullptr, u"MAKER_X",
         {"Generic OBD-II=MAKER_X"}, wxNOT_FOUND},
        {"no vehicle, nothing listed", false, nullptr, nullptr,
         {"Unknown Diagnostic System=OBDII_GENERIC"}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Whatever id is listed gets the same label, which is why the MAKER_X row expects "Generic
        // OBD-II=MAKER_X": the id decides the selection, not the text.
        if (c.listedId)
            SetSystems({{c.listedId, u"Generic OBD-II"}});
        else
            SetSystems({});
        // Rows without a vehicle must deselect explicitly, because the rows before them left one
        // selected.
        if (c.vehicle)
            SelectNewVehicle(c.stored);
        else
            Manager().SelectVehicle(kNoVehicleKey);
        Drain();
        ConnectDialog dialog(frame, wxID_ANY, wxS("Connect..."));
        EXPECT_EQ(Items(dialog.GetDiagnosticSystemChoice()), c.items);
        EXPECT_EQ(dialog.GetDiagnosticSystemChoice()->GetSelection(), c.selection);
        if (!c.vehicle) {
            EXPECT_EQ(dialog.GetVehicleLine(), wxS("No vehicle selected"));
        }
    }
}

TEST_F(ConnectDialogTest, APickIsStoredAtOnceWhateverEndsTheDialog)
{
    SetSystems({{u"OBDII_GENERIC", u"Generic OBD-II"}, {u"MAKER_X", u"Maker X"}});
    const uint32_t key = SelectNewVehicle(u"OBDII_GENERIC");
    const int endings[] = {ConnectDialog::kCancelId, ConnectDialog::kChangeVehicleId,
                           ConnectDialog::kAdjustSettingsId, ConnectDialog::kConnectId};
    for (int ending : endings) {
        SCOPED_TRACE(ending);
        // Puts the default back for each ending; otherwise the MAKER_X stored in the previous
        // round would satisfy the checks without a pick.
        Fleet().SetDefaultDiagnosticSystem(key, u"OBDII_GENERIC");
        ConnectDialog dialog(frame, wxID_ANY, wxS("Connect..."));
        std::vector<wxEventType> requests;
        const int answer = RunModal(dialog, [&] {
            wxChoice *choice = dialog.GetDiagnosticSystemChoice();
            choice->SetSelection(1);
            // SetSelection changes the choice without sending wxEVT_CHOICE, so the event a user's
            // pick would cause is built by hand, carrying the same index 1.
            wxCommandEvent picked(wxEVT_CHOICE, choice->GetId());
            picked.SetEventObject(choice);
            picked.SetInt(1);
            choice->GetEventHandler()->ProcessEvent(picked);
            // Checked while the dialog is still open, before any button is pressed: the pick alone
            // has to store the system.
            EXPECT_EQ(StoredSystem(key), "MAKER_X");
            // Collected before the closing click, so that requests caused by the ending itself
            // cannot pass for those of the pick.
            requests = Drain();
            ClickIn(&dialog, ending);
        });
        EXPECT_EQ(answer, ending);
        // Cancel does not take the pick back, and the other endings leave it as it is.
        EXPECT_EQ(StoredSystem(key), "MAKER_X");
        // The vehicle's settings were reloaded, which clears the parameters' private data.
        EXPECT_NE(std::find(requests.begin(), requests.end(), ObdiiWorkerClearPidPrivateDataEventType),
                  requests.end());
    }
}

TEST_F(ConnectDialogTest, OnlyConnectKeepsTheAuxOnlyChoiceAndTheBoxLocksTheSystemChoice)
{
    SetSystems({{u"OBDII_GENERIC", u"Generic OBD-II"}});
    SelectNewVehicle();
    struct Case {
        int button;
        bool tick;
        bool auxOnly;
    };
    // The first and third rows both tick the box and differ only in the button: Connect yields
    // true, Cancel yields false.
    const Case cases[] = {{ConnectDialog::kConnectId, true, true},
                          {ConnectDialog::kConnectId, false, false},
                          {ConnectDialog::kCancelId, true, false},
                          {ConnectDialog::kChangeVehicleId, true, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.button << " " << c.tick);
        ConnectDialog dialog(frame, wxID_ANY, wxS("Connect..."));
        // Both flags start false and are set inside the modal loop, so an action that never ran
        // fails the expectations below.
        bool lockedWhileTicked = false;
        bool unlockedWhileClear = false;
        const int answer = RunModal(dialog, [&] {
            wxCheckBox *box = dialog.GetAuxInputsOnlyBox();
            box->SetValue(true);
            // Update-UI events normally come at idle time. Sending them now, down to the child
            // windows, makes the choice's enabled state follow the box before it is read.
            dialog.UpdateWindowUI(wxUPDATE_UI_RECURSE);
            lockedWhileTicked = !dialog.GetDiagnosticSystemChoice()->IsEnabled();
            box->SetValue(false);
            dialog.UpdateWindowUI(wxUPDATE_UI_RECURSE);
            unlockedWhileClear = dialog.GetDiagnosticSystemChoice()->IsEnabled();
            // Sets the case's own state last, since the lock checks above leave the box clear.
            box->SetValue(c.tick);
            ClickIn(&dialog, c.button);
        });
        EXPECT_EQ(answer, c.button);
        EXPECT_EQ(dialog.GetAuxInputsOnly(), c.auxOnly);
        EXPECT_TRUE(lockedWhileTicked);
        EXPECT_TRUE(unlockedWhileClear);
    }
}

TEST_F(ConnectDialogTest, EnterRightAfterOpeningPressesConnect)
{
    SelectNewVehicle();
    ConnectDialog dialog(frame, wxID_ANY, wxS("Connect..."));
    const int answer = RunModal(dialog, [&] {
        // What the Enter key does in a dialog: the default button is pressed.
        auto *button = dynamic_cast<wxButton *>(dialog.GetDefaultItem());
        // A failed assertion leaves only this lambda, not the test body.
        ASSERT_NE(button, nullptr);
        wxCommandEvent click(wxEVT_BUTTON, button->GetId());
        click.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(click);
    });
    EXPECT_EQ(answer, ConnectDialog::kConnectId);
}

} // namespace
