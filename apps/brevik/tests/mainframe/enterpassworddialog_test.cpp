// The password prompt run modally for real: what the user typed survives only
// OK; Cancel, Escape and the close box leave the entered password empty. A
// protected configuration opened through the real prompt accepts exactly its
// password, and the typed text reaches no log.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <fstream>
#include <functional>

#include "brevik/app/consolelog.h"
#include "brevik/app/torvaneapp.h"
#include "brevik/documents/configurationdocument.h"
#include "brevik/pages/enterpassworddialog.h"
#include "recordingpage.h"
#include "sizingexpectations.h"
#include "support/tempdir.h"

namespace {

// Runs the dialog's modal loop; the action runs inside it and is expected to
// end it.
int RunModal(wxDialog &dialog, const std::function<void(wxDialog &)> &action)
{
    // The call is only queued here, and the loop that ShowModal starts picks it up. Running the
    // action directly would end a dialog that is not yet modal. ShowModal blocks until then, so
    // the captured reference to the dialog stays valid; an action that leaves the dialog open
    // keeps this function from returning.
    wxTheApp->CallAfter([&dialog, action] { action(dialog); });
    return dialog.ShowModal();
}

// A failed ASSERT returns from this helper only, so the caller's next step, such as the click that
// ends the dialog, still runs.
void Type(wxDialog &dialog, const char *text)
{
    auto *field = dynamic_cast<wxTextCtrl *>(dialog.FindWindow(kEnterPasswordTextId));
    ASSERT_NE(field, nullptr);
    field->SetValue(wxString::FromUTF8(text));
}

void Click(wxDialog &dialog, int id)
{
    wxWindow *button = dialog.FindWindow(id);
    ASSERT_NE(button, nullptr);
    // The event is handled synchronously, before Click returns. As a command event it climbs from
    // the button to the dialog when the button itself does not handle it.
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(button);
    button->ProcessWindowEvent(click);
}

void PressEscape(wxDialog &dialog)
{
    // wxDialog handles Escape in its char hook, so the key goes straight to the dialog and needs
    // no keyboard focus.
    wxKeyEvent key(wxEVT_CHAR_HOOK);
    key.m_keyCode = WXK_ESCAPE;
    key.SetEventObject(&dialog);
    dialog.ProcessWindowEvent(key);
}

} // namespace

TEST_F(MainFrameTest, PasswordPromptLayout)
{
    EnterPasswordDialog dialog(frame);
    EXPECT_EQ(dialog.GetId(), kEnterPasswordDialogId);
    EXPECT_EQ(dialog.GetTitle(), "Enter Password");
    EXPECT_EQ(dialog.GetClassInfo()->GetClassName(), wxString("EnterPasswordDialog"));
    auto *label = dynamic_cast<wxStaticText *>(dialog.FindWindow(wxID_STATIC));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetLabel(), "Enter Password:");
    auto *field = dynamic_cast<wxTextCtrl *>(dialog.FindWindow(kEnterPasswordTextId));
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(field->HasFlag(wxTE_PASSWORD));
    EXPECT_TRUE(field->IsEmpty());
    EXPECT_EQ(field->GetSize().GetWidth(), 200);
    EXPECT_NE(dynamic_cast<wxStaticLine *>(dialog.FindWindow(kEnterPasswordLineId)), nullptr);
    EXPECT_EQ(dynamic_cast<wxButton *>(dialog.FindWindow(wxID_OK))->GetLabel(), "OK");
    EXPECT_EQ(dynamic_cast<wxButton *>(dialog.FindWindow(wxID_CANCEL))->GetLabel(), "Cancel");
    // Fitted to its contents and no smaller than that.
    EXPECT_EQ(dialog.GetMinSize(), dialog.GetSize());
    EXPECT_TRUE(dialog.GetPassword().empty());
    // Shown without a modal loop, so the checks of button order and cut texts run on a laid-out
    // window while the test keeps control.
    dialog.Show();
    ProcessEventsAndIdle();
    EXPECT_TRUE(sizing::CancelStandsBeforeAffirmative(&dialog, wxID_OK));
    EXPECT_EQ(sizing::CutTexts(&dialog), std::vector<std::string>());
    dialog.Hide();
}

TEST_F(MainFrameTest, PasswordPromptKeepsTheTextOnlyOnOk)
{
    // OK with nothing typed and the cancelled cases both give an empty password; only the modal
    // result tells them apart.
    struct Case
    {
        const char *name;
        const char *typed;
        std::function<void(wxDialog &)> end;
        int result;
        const char *password;
    } cases[] = {
        {"OK", "Se cr3t", [](wxDialog &d) { Click(d, wxID_OK); }, wxID_OK, "Se cr3t"},
        {"OK with nothing typed", "", [](wxDialog &d) { Click(d, wxID_OK); }, wxID_OK, ""},
        {"Cancel", "typed", [](wxDialog &d) { Click(d, wxID_CANCEL); }, wxID_CANCEL, ""},
        {"Escape", "typed", PressEscape, wxID_CANCEL, ""},
        {"close box", "typed", [](wxDialog &d) { d.Close(); }, wxID_CANCEL, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh dialog for each case keeps text typed in one from reaching the next.
        EnterPasswordDialog dialog(frame);
        const int result = RunModal(dialog, [&c](wxDialog &d) {
            Type(d, c.typed);
            c.end(d);
        });
        EXPECT_EQ(result, c.result);
        // Read after the modal loop has ended, while the dialog object still exists.
        EXPECT_EQ(dialog.GetPassword().utf8_string(), c.password);
    }
}

TEST_F(MainFrameTest, AProtectedConfigurationOpensOnlyWithItsExactPassword)
{
    testsupport::TempDir folder;
    const std::string path = folder.File("locked.cfg");
    // The stream is a temporary, closed at the end of this statement, so the whole file is on disk
    // before Open reads it.
    std::ofstream(path) << "<?xml version=\"1.0\"?><brevikpro_configuration_file "
                           "password=\"Tr1cky\"><torvane_configuration_data><vehicle_info_data>"
                           "<vin>LOCKEDVIN</vin></vehicle_info_data></torvane_configuration_data>"
                           "</brevikpro_configuration_file>";
    ConfigurationDocument &document = frame->GetConfigurationDocument();
    // A result of 1 means opened, 0 refused. The first entry differs from the real password only
    // in the case of its first letter, and the third types the right password but cancels.
    struct Case
    {
        const char *typed;
        int button;
        int result;
    } cases[] = {{"tr1cky", wxID_OK, 0},
                 {"", wxID_OK, 0},
                 {"Tr1cky", wxID_CANCEL, 0},
                 {"Tr1cky", wxID_OK, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " " + std::to_string(c.button));
        // Reset before each round, so that a VIN found afterwards can only come from this round's
        // Open.
        document.SetModified(false);
        document.New(false);
        // The prompt is real; the refusal's error box that may follow is
        // acknowledged.
        class Answers : public wxModalDialogHook
        {
        public:
            // Registered for one round only: the destructor removes the hook before the next round
            // registers its own.
            explicit Answers(const Case &c) : m_case(c) { Register(); }
            ~Answers() override { Unregister(); }
            int prompts = 0;

        protected:
            // wxWidgets calls this before a dialog goes modal. wxID_NONE lets the dialog run;
            // another value becomes ShowModal's result without the dialog being shown.
            int Enter(wxDialog *dialog) override
            {
                if (!dynamic_cast<EnterPasswordDialog *>(dialog))
                    return wxID_OK;
                ++prompts;
                const Case &c = m_case;
                // Capturing c by value copies the whole case, so the queued call does not depend
                // on this hook object.
                wxTheApp->CallAfter([dialog, c] {
                    Type(*dialog, c.typed);
                    Click(*dialog, c.button);
                });
                return wxID_NONE;
            }
            void Exit(wxDialog *) override {}

        private:
            const Case &m_case;
        } answers(c);
        EXPECT_EQ(document.Open(PString(wxString::FromUTF8(path))), c.result);
        // One prompt even after a wrong password: a refusal does not ask again.
        EXPECT_EQ(answers.prompts, 1);
        EXPECT_EQ(document.GetVehicleInfo().GetVin().ToWxString(), c.result ? "LOCKEDVIN" : "");
    }
    FlushLogLines();
    const std::string techLog = GetApp()->GetTechLogText().GetData();
    EXPECT_EQ(techLog.find("Tr1cky"), std::string::npos);
    // The search is case-sensitive, so the mistyped spelling needs a check of its own.
    EXPECT_EQ(techLog.find("tr1cky"), std::string::npos);
    document.SetModified(false);
    document.New(false);
}
