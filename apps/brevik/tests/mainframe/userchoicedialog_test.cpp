// The user-choice dialog run modally for real: a hook lets each run start, then presses a button
// or the close box from inside the modal loop.
#include <functional>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/modalhook.h>
#include <wx/stattext.h>

#include "base/core/parraystring.h"
#include "base/text/pstring.h"
#include "brevik/mainframe/userchoicedialog.h"

namespace {

// Lets the dialog's modal loop run and, once inside it, does what the user does.
class ActInsideModalLoop : public wxModalDialogHook
{
public:
    // Registering puts the hook in force for any modal dialog shown until this object is
    // destroyed.
    explicit ActInsideModalLoop(std::function<void(wxDialog *)> act) : m_act(std::move(act))
    {
        Register();
    }
    ~ActInsideModalLoop() override { Unregister(); }

protected:
    // This runs before the modal loop starts, so the action is queued with CallAfter and happens
    // once the loop handles events. Returning wxID_NONE lets the dialog open; another value would
    // become ShowModal's result without the dialog being shown.
    int Enter(wxDialog *dialog) override
    {
        dialog->CallAfter([this, dialog] { m_act(dialog); });
        return wxID_NONE;
    }
    void Exit(wxDialog *) override {}

private:
    std::function<void(wxDialog *)> m_act;
};

// Sends the click through the button itself, from where a command event travels up to the dialog,
// as a real click does. A missing button fails the test and sends nothing.
void Press(wxDialog *dialog, int id)
{
    wxWindow *button = dialog->FindWindow(id);
    ASSERT_NE(button, nullptr);
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(button);
    button->ProcessWindowEvent(click);
}

PArrayString Choices(std::initializer_list<const char16_t *> texts)
{
    PArrayString choices;
    for (const char16_t *text : texts)
        choices.Add(text);
    return choices;
}

} // namespace

TEST(UserChoiceDialogTest, ButtonsAreTheChoicesInOrder)
{
    UserChoiceDialog dialog(nullptr, u"Choose", u"Which one?", Choices({u"One", u"Two", u"Three"}));
    EXPECT_EQ(dialog.GetTitle(), wxS("Choose"));
    EXPECT_EQ(dialog.GetMessageControl()->GetLabel(), wxS("Which one?"));
    ASSERT_EQ(dialog.GetButtonCount(), 3u);
    // Starts below zero so that a first button at x = 0 still passes the left-to-right check.
    int lastX = -1;
    const wxString labels[] = {wxS("One"), wxS("Two"), wxS("Three")};
    for (uint32_t i = 0; i < 3; ++i) {
        wxButton *button = dialog.GetButton(i);
        EXPECT_EQ(button->GetId(), static_cast<int>(i));
        EXPECT_EQ(button->GetLabel(), labels[i]);
        EXPECT_GT(button->GetPosition().x, lastX);
        lastX = button->GetPosition().x;
    }
    // The buttons' ids are the indexes 0, 1 and 2, with no standard OK or Cancel button beside
    // them.
    EXPECT_EQ(dialog.FindWindow(wxID_OK), nullptr);
    EXPECT_EQ(dialog.FindWindow(wxID_CANCEL), nullptr);
}

// The answer is the pressed button's id: pressing 2 among three choices returns 2. Index 0 is a
// real answer, so leaving without a choice has to give wxID_CANCEL, which is none of the indexes.
TEST(UserChoiceDialogTest, ModalRunAnswersThePressedIndexOrCancel)
{
    const struct {
        const char *name;
        std::vector<const char16_t *> choices;
        int press;  // -1: the close box
        int expected;
    } cases[] = {
        {"third of three", {u"Yes", u"No", u"Maybe"}, 2, 2},
        {"first of three", {u"Yes", u"No", u"Maybe"}, 0, 0},
        {"close with choices", {u"Retry", u"Skip"}, -1, wxID_CANCEL},
        {"close without choices", {}, -1, wxID_CANCEL},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        PArrayString choices;
        for (const char16_t *text : c.choices)
            choices.Add(text);
        UserChoiceDialog dialog(nullptr, u"Prompt", u"Pick an answer", choices);
        EXPECT_EQ(dialog.GetButtonCount(), c.choices.size());
        // Made anew for every case and declared after the dialog, so it is unregistered before the
        // dialog goes. The references it holds stay valid because ShowModal returns within the
        // same pass.
        ActInsideModalLoop act([&c](wxDialog *shown) {
            if (c.press < 0)
                shown->Close();
            else
                Press(shown, c.press);
        });
        EXPECT_EQ(dialog.ShowModal(), c.expected);
    }
}

TEST(UserChoiceDialogTest, LongMessageKeepsItsArea)
{
    // Two shapes of long text: 600 characters with no space to break at, and 80 words of five
    // characters, 400 in all, that can wrap. Neither may stretch the message area or widen the
    // dialog to 600 pixels.
    const PString message(std::u16string(600, u'x').c_str());
    PString words;
    for (int i = 0; i < 80; ++i)
        words += u"word ";
    for (const PString &text : {message, words}) {
        UserChoiceDialog dialog(nullptr, u"Prompt", text, Choices({u"OK"}));
        EXPECT_EQ(dialog.GetMessageControl()->GetSize(), wxSize(240, 50));
        EXPECT_LT(dialog.GetSize().GetWidth(), 600);
    }
}
