// The preferences dialog over a settings store of its own: what it shows when it opens, what OK
// and Cancel store, the restart notice and the server port's check.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/filedlg.h>
#include <wx/notebook.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/testing.h>
#include <wx/textctrl.h>

#include <cmath>
#include <memory>

#include "brevik/app/globalsettings.h"
#include "brevik/mainframe/preferencesdialog.h"
#include "dialogexpectations.h"
#include "recordingpage.h"
#include "sizingexpectations.h"

namespace {

// The file dialog answered with a button; what it was opened with is kept.
class ExpectFileDialog : public wxExpectModalBase<wxFileDialog, ExpectFileDialog>
{
public:
    // These are copies of what the file dialog reported, because the dialog is gone by the time a
    // test reads them. `parent` is kept only to be compared.
    struct Seen {
        wxString message;
        wxString wildcard;
        long style = 0;
        wxWindow *parent = nullptr;
    };
    // The caller owns `seen` and must keep it alive until the expected dialog has been answered.
    ExpectFileDialog(int answer, Seen *seen) : m_answer(answer), m_seen(seen) {}

protected:
    // Runs in place of showing the file dialog, and its result becomes the answer of the modal
    // call. The method is const, so the findings leave through the pointer. No path is set on the
    // dialog, so even an OK answer carries no chosen file.
    int OnInvoked(wxFileDialog *dialog) const override
    {
        *m_seen = {dialog->GetMessage(), dialog->GetWildcard(), dialog->GetWindowStyle(),
                   dialog->GetParent()};
        return m_answer;
    }

private:
    int m_answer;
    Seen *m_seen;
};

class PreferencesDialogTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The store is reset before the dialog is built, so each test starts from the defaults and
        // not from values left in the store.
        settings.Reset(kGlobalSettingsRootName);
        Open();
    }
    void TearDown() override { Close(); }

    void Open()
    {
        // Lets a test call Open again for a dialog filled from the current store. The first call
        // from SetUp finds no dialog, and Close returns at once.
        Close();
        dialog = new PreferencesDialog(nullptr, 10000, wxS("Preferences"), wxDefaultPosition,
                                       wxSize(400, 300), wxDEFAULT_DIALOG_STYLE, &settings);
        // Shown modeless: ShowModal would block here, and the test could not go on to set controls
        // and click.
        dialog->Show();
        ProcessEventsAndIdle();
    }
    void Close()
    {
        if (!dialog)
            return;
        // Destroy on a top-level window may put off the deletion until idle time, so the pointer
        // is cleared at once and the events are run to let the dialog really go.
        dialog->Destroy();
        dialog = nullptr;
        ProcessEventsAndIdle();
    }

    template <typename Control> Control *Get(wxWindowID id) const
    {
        // The cast yields null both for a missing id and for a control of another type. EXPECT is
        // used since ASSERT cannot stand in a function that returns a value, so the null is still
        // handed back after the failure is recorded.
        auto *control = dynamic_cast<Control *>(dialog->FindWindow(id));
        EXPECT_NE(control, nullptr) << "control " << id;
        return control;
    }
    // A click as the button sends it; the dialog's own handlers take it from there.
    void Click(wxWindowID id)
    {
        wxWindow *button = dialog->FindWindow(id);
        ASSERT_NE(button, nullptr) << "button " << id;
        wxCommandEvent click(wxEVT_BUTTON, id);
        // An event built by hand names no sender, so the button is set as its source.
        click.SetEventObject(button);
        // ProcessEvent handles the click synchronously, passing it up from the button to the
        // dialog. Its effects can be checked as soon as this returns.
        button->GetEventHandler()->ProcessEvent(click);
    }
    void SetPort(const wxString &text)
    {
        // ChangeValue sends no text event, unlike SetValue.
        Get<wxTextCtrl>(PreferencesDialog::kServerPortId)->ChangeValue(text);
    }

    // The dialog holds the address of this object. TearDown closes the dialog before the fixture's
    // members are destroyed.
    GlobalSettings settings;
    PreferencesDialog *dialog = nullptr;
};

TEST_F(PreferencesDialogTest, FourPagesInOrderWithTheirIds)
{
    wxNotebook *notebook = Get<wxNotebook>(PreferencesDialog::kNotebookId);
    ASSERT_NE(notebook, nullptr);
    const struct {
        const char *title;
        wxWindowID id;
    } pages[] = {{"Logging", 10089}, {"Playback", 10044}, {"Settings", 10374}, {"Telvar", 10420}};
    // Stops the test on a wrong count, so the loop below cannot ask for a page that is not there.
    ASSERT_EQ(notebook->GetPageCount(), std::size(pages));
    for (size_t i = 0; i < std::size(pages); ++i) {
        EXPECT_EQ(notebook->GetPageText(i), pages[i].title);
        EXPECT_EQ(notebook->GetPage(i)->GetId(), pages[i].id);
    }
    EXPECT_EQ(notebook->GetSelection(), 0);
    // This style keeps command events from travelling past the dialog to a parent window.
    EXPECT_EQ(dialog->GetExtraStyle() & wxWS_EX_BLOCK_EVENTS, wxWS_EX_BLOCK_EVENTS);

    wxSpinCtrl *ratio = Get<wxSpinCtrl>(PreferencesDialog::kPriority2RatioId);
    EXPECT_EQ(ratio->GetMin(), 1);
    EXPECT_EQ(ratio->GetMax(), 100);
    wxSpinCtrl *delay = Get<wxSpinCtrl>(PreferencesDialog::kPauseDelayId);
    EXPECT_EQ(delay->GetMin(), 0);
    EXPECT_EQ(delay->GetMax(), 60000);
    wxSlider *speed = Get<wxSlider>(PreferencesDialog::kPlaybackSpeedId);
    EXPECT_EQ(speed->GetMin(), -10);
    EXPECT_EQ(speed->GetMax(), 10);
    EXPECT_EQ(Get<wxButton>(wxID_OK)->GetLabel(), "OK");
    EXPECT_EQ(Get<wxButton>(wxID_CANCEL)->GetLabel(), "Cancel");
    EXPECT_TRUE(sizing::CancelStandsBeforeAffirmative(dialog, wxID_OK));
}

TEST_F(PreferencesDialogTest, FreshSettingsShowTheStoreDefaults)
{
    EXPECT_TRUE(Get<wxCheckBox>(PreferencesDialog::kPrivatizeVinId)->GetValue());
    EXPECT_TRUE(Get<wxCheckBox>(PreferencesDialog::kSaveVehicleInfoId)->GetValue());
    EXPECT_FALSE(Get<wxCheckBox>(PreferencesDialog::kSaveOwnerInfoId)->GetValue());
    EXPECT_FALSE(Get<wxCheckBox>(PreferencesDialog::kAutoSaveId)->GetValue());
    EXPECT_EQ(Get<wxSpinCtrl>(PreferencesDialog::kPriority2RatioId)->GetValue(), 10);
    EXPECT_EQ(Get<wxSpinCtrl>(PreferencesDialog::kPriority3RatioId)->GetValue(), 5);
    EXPECT_EQ(Get<wxSlider>(PreferencesDialog::kPlaybackSpeedId)->GetValue(), 0);
    EXPECT_FALSE(Get<wxCheckBox>(PreferencesDialog::kLoopPlaybackId)->GetValue());
    EXPECT_EQ(Get<wxSpinCtrl>(PreferencesDialog::kPauseDelayId)->GetValue(), 500);
    // The default path is compared with the store and not with fixed text; the check after it
    // rules out a match of two empty strings.
    EXPECT_EQ(Get<wxTextCtrl>(PreferencesDialog::kDatabasePathId)->GetValue(),
              settings.GetDatabasePath().ToWxString());
    EXPECT_FALSE(settings.GetDatabasePath().IsEmpty());
    EXPECT_FALSE(Get<wxCheckBox>(PreferencesDialog::kEnableServerId)->GetValue());
    EXPECT_EQ(Get<wxTextCtrl>(PreferencesDialog::kServerPortId)->GetValue(), "1301");
}

TEST_F(PreferencesDialogTest, OkStoresEveryControlAndAnUnchangedPathGivesNoNotice)
{
    // Records any modal dialog the click brings up, so an empty list later proves that no notice
    // appeared.
    AnsweringDialogHook boxes(wxID_OK);
    // Each value set here differs from the default that a fresh store shows, so a control that OK
    // failed to store would be noticed. The database path is left alone on purpose.
    Get<wxCheckBox>(PreferencesDialog::kPrivatizeVinId)->SetValue(false);
    Get<wxCheckBox>(PreferencesDialog::kSaveVehicleInfoId)->SetValue(false);
    Get<wxCheckBox>(PreferencesDialog::kSaveOwnerInfoId)->SetValue(true);
    Get<wxCheckBox>(PreferencesDialog::kAutoSaveId)->SetValue(true);
    Get<wxSpinCtrl>(PreferencesDialog::kPriority2RatioId)->SetValue(7);
    Get<wxSpinCtrl>(PreferencesDialog::kPriority3RatioId)->SetValue(100);
    Get<wxSlider>(PreferencesDialog::kPlaybackSpeedId)->SetValue(-3);
    Get<wxCheckBox>(PreferencesDialog::kLoopPlaybackId)->SetValue(true);
    Get<wxSpinCtrl>(PreferencesDialog::kPauseDelayId)->SetValue(60000);
    Get<wxCheckBox>(PreferencesDialog::kEnableServerId)->SetValue(true);
    SetPort(wxS("8080"));
    Click(wxID_OK);

    EXPECT_TRUE(boxes.shown.empty());
    // OK only hides the dialog. The object lives until Close, so it can still be asked.
    EXPECT_FALSE(dialog->IsShown());
    EXPECT_FALSE(settings.GetPrivatizeVin());
    EXPECT_FALSE(settings.GetSaveVehicleInfo());
    EXPECT_TRUE(settings.GetSaveOwnerInfo());
    EXPECT_TRUE(settings.GetAutoSaveNewLogFiles());
    EXPECT_EQ(settings.GetPriority2PidFrameWaitCount(), 7u);
    EXPECT_EQ(settings.GetPriority3PidFrameWaitCount(), 100u);
    EXPECT_EQ(settings.GetPlaybackSpeed(), -3);
    // Three steps below zero give (2/3)^3 = 8/27, about 0.296. The tolerance covers floating-point
    // rounding.
    EXPECT_NEAR(settings.GetPlaybackSpeedFactor(), std::pow(2.0 / 3.0, 3), 1e-9);
    EXPECT_TRUE(settings.GetLoopPlayback());
    EXPECT_EQ(settings.GetPauseDelayTime(), 60000u);
    EXPECT_TRUE(settings.GetEnableServer());
    EXPECT_EQ(settings.GetServerPort(), 8080);

    // Opened again, it shows what was stored.
    Open();
    // Open built a new dialog, so these values come from the store and not from the controls set
    // above.
    EXPECT_EQ(Get<wxSlider>(PreferencesDialog::kPlaybackSpeedId)->GetValue(), -3);
    EXPECT_EQ(Get<wxSpinCtrl>(PreferencesDialog::kPriority2RatioId)->GetValue(), 7);
    EXPECT_EQ(Get<wxTextCtrl>(PreferencesDialog::kServerPortId)->GetValue(), "8080");
    EXPECT_TRUE(Get<wxCheckBox>(PreferencesDialog::kSaveOwnerInfoId)->GetValue());
}

TEST_F(PreferencesDialogTest, CancelStoresNothing)
{
    // Taken before the edits, to compare with after Cancel.
    const PString path = settings.GetDatabasePath();
    Get<wxCheckBox>(PreferencesDialog::kLoopPlaybackId)->SetValue(true);
    Get<wxTextCtrl>(PreferencesDialog::kDatabasePathId)->ChangeValue(wxS("/tmp/other.vdb"));
    SetPort(wxS("9000"));
    Click(wxID_CANCEL);
    EXPECT_FALSE(dialog->IsShown());
    EXPECT_FALSE(settings.GetLoopPlayback());
    EXPECT_EQ(settings.GetDatabasePath(), path);
    EXPECT_EQ(settings.GetServerPort(), 1301);
}

TEST_F(PreferencesDialogTest, APortThatIsNoPortIsRefusedAndTheDialogStaysOpen)
{
    // Several texts would pass a careless conversion: 65536 cut to 16 bits is 0, 70000 is 4464,
    // and 4294967297 (2^32 + 1) cut to 32 bits is 1. A lenient parser would also skip the blank in
    // " 80" or stop at the x in "8080x".
    const char *const refused[] = {"", "abc", "0", "70000", "65536", "8080x", " 80", "-1",
                                   "4294967297"};
    for (const char *text : refused) {
        // Created anew for each text, so the count of one box below belongs to this round alone.
        AnsweringDialogHook boxes(wxID_OK);
        settings.SetServerPort(1301);
        // Starts on the first page, so that ending on page 3 shows the refusal switched to it.
        Get<wxNotebook>(PreferencesDialog::kNotebookId)->SetSelection(0);
        // A valid change on another page, to show that a bad port holds back the other settings as
        // well.
        Get<wxCheckBox>(PreferencesDialog::kLoopPlaybackId)->SetValue(true);
        SetPort(wxString::FromUTF8(text));
        Click(wxID_OK);

        EXPECT_TRUE(dialog->IsShown()) << '"' << text << '"';
        // Must hold before the first box is read below.
        ASSERT_EQ(boxes.shown.size(), 1u) << '"' << text << '"';
        EXPECT_EQ(boxes.shown[0].caption, "Error");
        EXPECT_EQ(boxes.shown[0].message,
                  "The Telvar server port must be a number from 1 to 65535.");
        EXPECT_EQ(boxes.shown[0].style & wxICON_ERROR, wxICON_ERROR);
        // Nothing at all is stored, and the port is in front.
        EXPECT_EQ(settings.GetServerPort(), 1301) << '"' << text << '"';
        EXPECT_FALSE(settings.GetLoopPlayback()) << '"' << text << '"';
        // Index 3 is the Telvar page, the last of the four.
        EXPECT_EQ(Get<wxNotebook>(PreferencesDialog::kNotebookId)->GetSelection(), 3);
    }
}

TEST_F(PreferencesDialogTest, ValidPortTextsAreStored)
{
    const struct {
        const char *text;
        uint16_t port;
    } cases[] = {{"1", 1}, {"8080", 8080}, {"65535", 65535}, {"00080", 80}};
    for (const auto &c : cases) {
        // The OK of the previous round hid the dialog, so each text gets a new one.
        Open();
        SetPort(wxString::FromUTF8(c.text));
        Click(wxID_OK);
        EXPECT_FALSE(dialog->IsShown()) << c.text;
        EXPECT_EQ(settings.GetServerPort(), c.port) << c.text;
    }
}

TEST_F(PreferencesDialogTest, AChangeOfLetterCaseInThePathShowsTheRestartNotice)
{
    // The path is stored first and the dialog opened again, because the one from SetUp was built
    // before this path was set.
    settings.SetDatabasePath(u"/data/Fleet.vdb");
    Open();
    AnsweringDialogHook boxes(wxID_OK);
    // Only the F differs, so a comparison that ignored case would show no notice.
    Get<wxTextCtrl>(PreferencesDialog::kDatabasePathId)->ChangeValue(wxS("/data/fleet.vdb"));
    Click(wxID_OK);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].caption, "Notice");
    EXPECT_EQ(boxes.shown[0].message,
              "You have just changed the vehicle manager database path.\nYou must restart the "
              "application for this change to take effect.");
    EXPECT_EQ(boxes.shown[0].style & wxICON_INFORMATION, wxICON_INFORMATION);
    // The new path is stored at once, even though the notice asks for a restart.
    EXPECT_EQ(settings.GetDatabasePath(), PString(u"/data/fleet.vdb"));
}

TEST_F(PreferencesDialogTest, BrowseAsksForAFileThatNeedNotExistAndStoresNothingItself)
{
    const PString path = settings.GetDatabasePath();
    // Typed text that differs from the stored path, so the checks can tell the control from the
    // store.
    Get<wxTextCtrl>(PreferencesDialog::kDatabasePathId)->ChangeValue(wxS("/typed/fleet.vdb"));
    ExpectFileDialog::Seen seen;
    {
        // The macro answers the file dialog that the click opens, and reports a failure if none
        // appears.
        wxTEST_DIALOG(Click(PreferencesDialog::kBrowseId), ExpectFileDialog(wxID_CANCEL, &seen));
    }
    EXPECT_EQ(seen.message, "Select Database Path");
    EXPECT_EQ(seen.wildcard, "Vehicle Database Files (*.vdb)|*.vdb|All Files (*.*)|*.*");
    // Without this flag a path to a file not yet created can be chosen.
    EXPECT_EQ(seen.style & wxFD_FILE_MUST_EXIST, 0);
    EXPECT_EQ(seen.style & wxFD_OPEN, wxFD_OPEN);
    EXPECT_EQ(seen.parent, dialog);
    // A cancelled choice, or one that names no file, leaves the text as it is.
    EXPECT_EQ(Get<wxTextCtrl>(PreferencesDialog::kDatabasePathId)->GetValue(), "/typed/fleet.vdb");
    {
        // Answered OK this time, but with no file set in the dialog, so the typed text must
        // survive this too.
        wxTEST_DIALOG(Click(PreferencesDialog::kBrowseId), ExpectFileDialog(wxID_OK, &seen));
    }
    EXPECT_EQ(Get<wxTextCtrl>(PreferencesDialog::kDatabasePathId)->GetValue(), "/typed/fleet.vdb");
    // Nothing reaches the settings before OK of the preferences.
    EXPECT_EQ(settings.GetDatabasePath(), path);
    // Cancel also drops the path typed at the start.
    Click(wxID_CANCEL);
    EXPECT_EQ(settings.GetDatabasePath(), path);
}

} // namespace
