// The calculator window in the real toolkit: its keys by id with their labels and colours, the
// fixed frame style and title, clicks reaching the engine, and two windows that share nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/settings.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include "brevik/app/privatelabel.h"
#include "brevik/tools/pcalc.h"
#include "pgraphics/pgcontrast.h"
#include "sizingexpectations.h"
#include "tooltestsupport.h"

namespace {

void Press(PCalc &calc, const std::vector<int> &ids)
{
    for (int id : ids) {
        wxWindow *control = calc.FindWindow(id);
        ASSERT_NE(control, nullptr) << id;
        const bool check = dynamic_cast<wxCheckBox *>(control) != nullptr;
        if (check)
            static_cast<wxCheckBox *>(control)->SetValue(!static_cast<wxCheckBox *>(control)->GetValue());
        wxCommandEvent click(check ? wxEVT_CHECKBOX : wxEVT_BUTTON, id);
        click.SetEventObject(control);
        control->GetEventHandler()->ProcessEvent(click);
    }
}

class PCalcTest : public testing::Test
{
protected:
    void SetUp() override { m_parent = new wxFrame(nullptr, wxID_ANY, wxS("parent")); }
    void TearDown() override { m_parent->Destroy(); }
    PCalc *Open()
    {
        auto *calc = new PCalc(m_parent, 28000, wxS("Torvane Calculator"), wxDefaultPosition,
                               wxSize(400, 300));
        return calc;
    }
    wxFrame *m_parent = nullptr;
};

TEST_F(PCalcTest, KeysCarryTheirLabelsColoursAndSizes)
{
    PCalc *calc = Open();
    EXPECT_EQ(calc->GetTitle(), GetEditionTitle() + " Calculator");
    EXPECT_FALSE(calc->HasFlag(wxRESIZE_BORDER));
    EXPECT_FALSE(calc->HasFlag(wxMAXIMIZE_BOX));
    EXPECT_TRUE(calc->HasFlag(wxFRAME_FLOAT_ON_PARENT));
    EXPECT_NE(calc->GetSize(), wxSize(400, 300));
    EXPECT_TRUE(calc->GetDisplay()->GetValue().empty());
    struct Case
    {
        int id;
        const char *label;
        wxColour colour;
    };
    // Magenta darkened from (255, 0, 255), which read at 2.8:1 on the button face, and red from
    // (255, 0, 0), which read at 3.4:1.
    const wxColour red(192, 0, 0), blue(0, 0, 255), magenta(192, 0, 192);
    const Case cases[] = {
        {28008, "sin", magenta}, {28011, "M", red},    {28014, "n!", magenta},
        {28021, "n root", magenta}, {28023, "MC", red}, {28024, "7", blue},
        {28027, "/", red},       {28036, "0", blue},   {28037, "+/-", blue},
        {28039, "+", red},       {28040, "Mod", red},  {28044, "Compl", red},
        {28045, "pi", blue},     {28046, "=", red},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        auto *button = dynamic_cast<wxButton *>(calc->FindWindow(c.id));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->GetLabel().utf8_string(), c.label);
        EXPECT_EQ(button->GetForegroundColour(), c.colour);
        EXPECT_GE(PGContrastRatio(c.colour, wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)), 4.5);
    }
    for (int id = 28008; id <= 28045; ++id)
        EXPECT_GE(calc->FindWindow(id)->GetSize().GetWidth(), 36) << id;
    EXPECT_GE(calc->FindWindow(28046)->GetSize().GetWidth(), 76);
    // Every key shows its whole label ("Compl", "n root"), and the keys stay one size.
    EXPECT_EQ(sizing::CutTexts(calc), std::vector<std::string>{});
    EXPECT_EQ(calc->FindWindow(28021)->GetSize(), calc->FindWindow(28024)->GetSize());
    auto *inv = dynamic_cast<wxCheckBox *>(calc->FindWindow(28003));
    ASSERT_NE(inv, nullptr);
    EXPECT_FALSE(inv->GetValue());
    calc->Destroy();
}

TEST_F(PCalcTest, TwoCalculatorsKeepTheirOwnValues)
{
    PCalc *one = Open();
    PCalc *two = Open();
    // "2+3*4=" in the first only, left to right.
    Press(*one, {28033, 28039, 28034, 28031, 28028});
    EXPECT_EQ(one->GetDisplay()->GetValue(), "4");
    Press(*one, {28046});
    EXPECT_EQ(one->GetDisplay()->GetValue(), "20");
    EXPECT_TRUE(two->GetDisplay()->GetValue().empty());
    // Memory stays in its window; Inv follows its box and AC unchecks it.
    Press(*one, {28015});
    Press(*two, {28019});
    EXPECT_EQ(two->GetDisplay()->GetValue(), "0");
    Press(*one, {28019});
    EXPECT_EQ(one->GetDisplay()->GetValue(), "20");
    Press(*two, {28003, 28038, 28029, 28008});
    EXPECT_NEAR(two->GetEngine().GetValue(), 30, 1e-9);
    Press(*two, {28006});
    EXPECT_FALSE(static_cast<wxCheckBox *>(two->FindWindow(28003))->GetValue());
    EXPECT_EQ(two->GetDisplay()->GetValue(), "0");
    one->Destroy();
    two->Destroy();
}

// A key press as the toolkit hands it to the window with the focus: the key's code, and as raw
// code the keyboard symbol (the typed character itself for printable ASCII, Shift applied).
void Type(wxWindow *focused, int keyCode, unsigned symbol, bool shift = false)
{
    wxKeyEvent press(wxEVT_CHAR_HOOK);
    press.m_keyCode = keyCode;
    press.m_rawCode = symbol;
    press.m_uniChar = keyCode < WXK_START ? wxChar(keyCode) : wxChar(WXK_NONE);
    press.m_shiftDown = shift;
    press.SetEventObject(focused);
    press.ResumePropagation(wxEVENT_PROPAGATE_MAX);
    focused->GetEventHandler()->ProcessEvent(press);
}

void TypeText(wxWindow *focused, const char *text)
{
    // The US layout's unshifted key codes of the shifted characters used here.
    for (const char *c = text; *c; ++c) {
        switch (*c) {
        case '+': Type(focused, '=', '+', true); break;
        case '*': Type(focused, '8', '*', true); break;
        case '^': Type(focused, '6', '^', true); break;
        default: Type(focused, *c, unsigned(*c)); break;
        }
    }
}

// The keyboard works the calculator as its keys do, with the display or a key focused: "2+2"
// Return gives 4 (Return is "=", not a press of the focused key), Backspace takes the last digit,
// the keypad's keys count, and Escape closes it.
TEST_F(PCalcTest, TheKeyboardComputesAndEscapeClosesIt)
{
    wxWeakRef<PCalc> calc(Open());
    for (int focused : {28002, 28036}) {
        SCOPED_TRACE(focused == 28002 ? "display focused" : "the 0 key focused");
        wxWindow *target = calc->FindWindow(focused);
        ASSERT_NE(target, nullptr);
        Press(*calc, {28006});
        TypeText(target, "2+2");
        Type(target, WXK_RETURN, 0xff0d);
        EXPECT_EQ(calc->GetDisplay()->GetValue(), "4");
        TypeText(target, "*72");
        Type(target, WXK_BACK, 0xff08);
        TypeText(target, "=");
        EXPECT_EQ(calc->GetDisplay()->GetValue(), "28");
        Type(target, WXK_NUMPAD_SUBTRACT, 0xffad);
        Type(target, WXK_NUMPAD8, 0xffb8);
        Type(target, WXK_NUMPAD_ENTER, 0xff8d);
        EXPECT_EQ(calc->GetDisplay()->GetValue(), "20");
        // A shortcut with Ctrl is not typing.
        wxKeyEvent control(wxEVT_CHAR_HOOK);
        control.m_keyCode = '5';
        control.m_rawCode = '5';
        control.m_controlDown = true;
        target->GetEventHandler()->ProcessEvent(control);
        EXPECT_EQ(calc->GetDisplay()->GetValue(), "20");
    }
    Type(calc->GetDisplay(), WXK_ESCAPE, 0xff1b);
    for (int turn = 0; turn < 10 && calc; ++turn)
        wxTheApp->ProcessIdle();
    EXPECT_FALSE(calc) << "Escape closes the calculator";
    if (calc)
        calc->Destroy();
}

} // namespace
