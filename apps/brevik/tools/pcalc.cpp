/*
 * The calculator's window, which turns buttons, check boxes and typed keys into CalcKey values and
 * hands them to m_engine. KeyInfo tables tie each control id to its label and key; they serve both
 * to build the grids and to look up a pressed id. Mouse input comes through OnKey and keyboard
 * input through OnCharHook, and both end in the same Press call. The short methods at the end read
 * and set the display and the two check boxes, so they need the controls that CreateControls
 * makes.
 */
#include "brevik/tools/pcalc.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

#include "base/text/pstring.h"
#include "brevik/app/privatelabel.h"
#include "images/imagearchive.h"

namespace {

// The key range starts at the "Inv" id, so check boxes and buttons share one run of ids, 28003 to
// 28046. The panel and the display lie outside it and are not taken for keys.
enum : int {
    kPanelId = 28001,
    kDisplayId = 28002,
    kInverseId = 28003,
    kHyperbolicId = 28004,
    kBackspaceId = 28005,
    kFirstKeyId = 28003,
    kLastKeyId = 28046,
};

// Pure red reads at 3.4:1 on the theme's button face; this one at over 4.5:1.
const wxColour kRed(192, 0, 0);
const wxColour kBlue(0, 0, 255);
// Pure magenta reads at 2.8:1 on the theme's button face; this one at 4.8:1.
const wxColour kMagenta(192, 0, 192);

// One key: its control id, its label before translation and the engine key it stands for.
struct KeyInfo
{
    int id;
    const char *label;
    CalcKey key;
};

// The three grids, filled row by row, and the key of each id.
const KeyInfo kFunctionKeys[] = {
    {28008, "sin", CalcKey::Sin},        {28009, "cos", CalcKey::Cos},
    {28010, "tan", CalcKey::Tan},        {28011, "M", CalcKey::MemoryStore},
    {28012, "log", CalcKey::Log},        {28013, "ln", CalcKey::Ln},
    {28014, "n!", CalcKey::Factorial},   {28015, "M+", CalcKey::MemoryAdd},
    {28016, "x^y", CalcKey::Power},      {28017, "x^2", CalcKey::Square},
    {28018, "x^3", CalcKey::Cube},       {28019, "MR", CalcKey::MemoryRecall},
    {28020, "root", CalcKey::SquareRoot}, {28021, "n root", CalcKey::NthRoot},
    {28022, "1/x", CalcKey::Reciprocal}, {28023, "MC", CalcKey::MemoryClear},
};
// Four keys to a row, so the order here is the layout: 7 8 9 / on top, then 4 5 6 * and so on.
// Moving an entry moves its button.
const KeyInfo kDigitKeys[] = {
    {28024, "7", CalcKey::Digit7}, {28025, "8", CalcKey::Digit8}, {28026, "9", CalcKey::Digit9},
    {28027, "/", CalcKey::Divide}, {28028, "4", CalcKey::Digit4}, {28029, "5", CalcKey::Digit5},
    {28030, "6", CalcKey::Digit6}, {28031, "*", CalcKey::Multiply}, {28032, "1", CalcKey::Digit1},
    {28033, "2", CalcKey::Digit2}, {28034, "3", CalcKey::Digit3}, {28035, "-", CalcKey::Subtract},
    {28036, "0", CalcKey::Digit0}, {28037, "+/-", CalcKey::Negate}, {28038, ".", CalcKey::Point},
    {28039, "+", CalcKey::Add},
};
// Two keys to a row, three rows.
const KeyInfo kLogicKeys[] = {
    {28040, "Mod", CalcKey::Mod}, {28041, "And", CalcKey::And}, {28042, "Or", CalcKey::Or},
    {28043, "Xor", CalcKey::Xor}, {28044, "Compl", CalcKey::Complement}, {28045, "pi", CalcKey::Pi},
};
// Controls that CreateControls makes one by one instead of from a grid; they are listed here so
// that FindKey knows their ids.
const KeyInfo kOtherKeys[] = {
    {28003, "Inv", CalcKey::Inverse},    {28004, "Hyp", CalcKey::Hyperbolic},
    {28005, "Backspace", CalcKey::Backspace}, {28006, "AC", CalcKey::AllClear},
    {28007, "C", CalcKey::Clear},        {28046, "=", CalcKey::Equals},
};

wxColour ColourOf(int id)
{
    // Memory keys, operators and logic keys are red; digits, sign, point and pi blue; functions
    // magenta.
    switch (id) {
    // Goes by id, so a new key needs its id here as well, or it comes out magenta with the
    // functions.
    case 28011: case 28015: case 28019: case 28023: case 28027: case 28031: case 28035:
    case 28039: case 28040: case 28041: case 28042: case 28043: case 28044: case 28046:
        return kRed;
    case 28024: case 28025: case 28026: case 28028: case 28029: case 28030: case 28032:
    case 28033: case 28034: case 28036: case 28037: case 28038: case 28045:
        return kBlue;
    default:
        return kMagenta;
    }
}

// Translates a control id into its key. On false, key is left untouched, so a caller may use it
// only after true.
bool FindKey(int id, CalcKey &key)
{
    // In this list the arrays become plain pointers and lose their length, hence the fixed 16.
    // Both tables must keep exactly 16 entries, or this count and the one in KeySize must change
    // too.
    for (const auto *table : {kFunctionKeys, kDigitKeys})
        for (int i = 0; i < 16; ++i)
            if (table[i].id == id) {
                key = table[i].key;
                return true;
            }
    for (const KeyInfo &info : kLogicKeys)
        if (info.id == id) {
            key = info.key;
            return true;
        }
    for (const KeyInfo &info : kOtherKeys)
        if (info.id == id) {
            key = info.key;
            return true;
        }
    return false;
}

// The key a typed character stands for: digits, the point (either separator), the four operators,
// "^" for x^y, "%" for Mod and "=" for the result.
bool KeyOfChar(int c, CalcKey &key)
{
    if (c >= '0' && c <= '9') {
        // Relies on Digit0 to Digit9 being consecutive in CalcKey: '7' is Digit0 plus 7.
        key = static_cast<CalcKey>(static_cast<int>(CalcKey::Digit0) + (c - '0'));
        return true;
    }
    switch (c) {
    case '.': case ',': key = CalcKey::Point; return true;
    case '+': key = CalcKey::Add; return true;
    case '-': key = CalcKey::Subtract; return true;
    case '*': key = CalcKey::Multiply; return true;
    case '/': key = CalcKey::Divide; return true;
    case '^': key = CalcKey::Power; return true;
    case '%': key = CalcKey::Mod; return true;
    case '=': key = CalcKey::Equals; return true;
    // Also the way out for the 0 that TypedChar returns when a press types no usable character.
    default: return false;
    }
}

// The character a key press types, with the keyboard's layout and Shift applied: the display is
// read-only, so no character event follows the press. The toolkit's raw code is the keyboard
// symbol, which is the character itself for the printable ASCII range; the keypad's keys come as
// their own codes.
int TypedChar(const wxKeyEvent &event)
{
    const int keyCode = event.GetKeyCode();
    // The keypad digit codes are consecutive: WXK_NUMPAD7 minus WXK_NUMPAD0 is 7, giving '7'.
    if (keyCode >= WXK_NUMPAD0 && keyCode <= WXK_NUMPAD9)
        return '0' + (keyCode - WXK_NUMPAD0);
    switch (keyCode) {
    case WXK_NUMPAD_ADD: return '+';
    case WXK_NUMPAD_SUBTRACT: return '-';
    case WXK_NUMPAD_MULTIPLY: return '*';
    case WXK_NUMPAD_DIVIDE: return '/';
    case WXK_NUMPAD_DECIMAL: return '.';
    default: break;
    }
    const unsigned raw = event.GetRawKeyCode();
    // On a US layout Shift+6 arrives as 0x5e, "^", and so reaches Power. Codes outside the
    // printable range, such as those of arrow keys, become 0.
    return raw >= 0x20 && raw <= 0x7e ? int(raw) : 0;
}

wxButton *AddKey(wxWindow *parent, wxSizer *grid, const KeyInfo &info, const wxSize &size)
{
    // The id links the button to its key: OnKey sees only this id when the button is pressed. The
    // parent window owns the button and deletes it.
    auto *button = new wxButton(parent, info.id, wxGetTranslation(info.label), wxDefaultPosition,
                                size, wxBU_EXACTFIT, wxDefaultValidator, wxS("button"));
    button->SetForegroundColour(ColourOf(info.id));
    grid->Add(button, 0, wxALIGN_CENTER_HORIZONTAL | wxALIGN_CENTER_VERTICAL);
    return button;
}

// The keys' size: the classic 36 by 29 pixels, or more where a label ("Compl", "n root") needs
// more in the desktop's font and theme, the same for every key so the grids stay even.
wxSize KeySize(wxWindow *parent, const wxSize &classic)
{
    wxSize size = classic;
    for (const auto *table : {kFunctionKeys, kDigitKeys, kLogicKeys}) {
        // The pointer tells which table this is, since its length is lost in the list; the logic
        // table is the shorter one.
        const size_t count = table == kLogicKeys ? WXSIZEOF(kLogicKeys) : 16;
        for (size_t i = 0; i < count; ++i) {
            // A real button is created under the same parent, so that its font and theme count,
            // and is destroyed at the end of each pass.
            wxButton probe(parent, wxID_ANY, wxGetTranslation(table[i].label), wxDefaultPosition,
                           wxDefaultSize, wxBU_EXACTFIT);
            // Width and height grow separately: from 36 by 29, a label needing 52 by 27 gives 52
            // by 29, and later labels can only enlarge that.
            size.IncTo(probe.GetBestSize());
            probe.Hide();
        }
    }
    return size;
}

} // namespace

wxIMPLEMENT_CLASS(PCalc, wxFrame);

// Buttons are taken over the whole id range, check boxes only for "Inv" and "Hyp"; both kinds
// arrive in OnKey.
wxBEGIN_EVENT_TABLE(PCalc, wxFrame)
    EVT_COMMAND_RANGE(kFirstKeyId, kLastKeyId, wxEVT_BUTTON, PCalc::OnKey)
    EVT_COMMAND_RANGE(kInverseId, kHyperbolicId, wxEVT_CHECKBOX, PCalc::OnKey)
wxEND_EVENT_TABLE()

PCalc::PCalc(wxWindow *parent, wxWindowID id, const wxString &caption, const wxPoint &position,
             const wxSize &size, long style)
    : m_engine(*this)
{
    // m_engine already refers to this frame here, but the display and the check boxes exist only
    // once Create has run CreateControls.
    Create(parent, id, caption, position, size, style);
}

bool PCalc::Create(wxWindow *parent, wxWindowID id, const wxString &caption,
                   const wxPoint &position, const wxSize &size, long style)
{
    wxFrame::Create(parent, id, caption, position, size, style, wxS("frame"));
    CreateControls();
    const wxIcon icon = GetIconResource(wxS("torvane16x16.png"));
    // A missing image is no failure: the window then keeps the icon it has.
    if (icon.IsOk())
        SetIcon(icon);
    // Fits the frame to its keys and makes that its smallest size. This needs the finished
    // controls and comes before centring, which uses the final size.
    if (GetSizer()) {
        GetSizer()->Fit(this);
        GetSizer()->SetSizeHints(this);
    }
    Centre(wxBOTH);
    // Replaces the caption that was passed in.
    SetTitle(wxString::Format(_("%s Calculator"), GetEditionTitle()));
    // The keyboard works the keys as the mouse does.
    Bind(wxEVT_CHAR_HOOK, &PCalc::OnCharHook, this);
    return true;
}

wxIcon PCalc::GetIconResource(const wxString &name)
{
    return LoadIconFromImageArchive(PString(name), wxBITMAP_TYPE_PNG);
}

void PCalc::CreateControls()
{
    // Builds from top to bottom: the display, a row with the check boxes and the clearing keys,
    // then the keypad with its three groups side by side.
    auto *frameSizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(frameSizer);
    auto *panel = new wxPanel(this, kPanelId, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL,
                              wxS("panel"));
    frameSizer->Add(panel, 1, wxEXPAND, 0);

    auto *panelSizer = new wxBoxSizer(wxVERTICAL);
    panel->SetSizer(panelSizer);
    // Read-only stops typing into the field but not SetDisplayText, so its content comes from the
    // program alone.
    m_display = new wxTextCtrl(panel, kDisplayId, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                               wxTE_READONLY | wxTE_RIGHT, wxDefaultValidator, wxS("text"));
    panelSizer->Add(m_display, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 5);

    auto *topRow = new wxBoxSizer(wxHORIZONTAL);
    panelSizer->Add(topRow, 0, wxEXPAND, 0);
    auto *groupBox = new wxStaticBox(panel, wxID_ANY, wxEmptyString, wxDefaultPosition,
                                     wxDefaultSize, 0, wxS("groupBox"));
    auto *checks = new wxStaticBoxSizer(groupBox, wxHORIZONTAL);
    topRow->Add(checks, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT | wxBOTTOM, 5);
    // The check boxes are children of the static box, not of the panel, so the box has to be
    // created before them.
    m_inverseCheck = new wxCheckBox(groupBox, kInverseId, _("Inv"), wxDefaultPosition,
                                    wxDefaultSize, wxCHK_2STATE, wxDefaultValidator, wxS("check"));
    m_inverseCheck->SetValue(false);
    checks->Add(m_inverseCheck, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT | wxBOTTOM, 5);
    m_hyperbolicCheck = new wxCheckBox(groupBox, kHyperbolicId, _("Hyp"), wxDefaultPosition,
                                       wxDefaultSize, wxCHK_2STATE, wxDefaultValidator,
                                       wxS("check"));
    m_hyperbolicCheck->SetValue(false);
    checks->Add(m_hyperbolicCheck, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT | wxBOTTOM, 5);
    // A stretching gap that takes up the spare width and pushes the three clearing keys to the
    // right edge.
    topRow->Add(5, 5, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    topRow->Add(new wxButton(panel, kBackspaceId, _("Backspace")), 0,
                wxALIGN_CENTER_VERTICAL | wxALL, 2);
    topRow->Add(new wxButton(panel, 28006, _("AC")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
    topRow->Add(new wxButton(panel, 28007, _("C")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);

    // Measured once before the grids are filled, because the grid keys and "=" all take their size
    // from it.
    const wxSize keySize = KeySize(panel, wxSize(36, 29));
    auto *keypad = new wxBoxSizer(wxHORIZONTAL);
    panelSizer->Add(keypad, 0, wxEXPAND, 0);
    auto *functions = new wxGridSizer(4, 4, 4, 4);
    keypad->Add(functions, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxBOTTOM, 5);
    for (const KeyInfo &info : kFunctionKeys)
        AddKey(panel, functions, info, keySize);
    auto *digits = new wxGridSizer(4, 4, 4, 4);
    keypad->Add(digits, 0, wxLEFT | wxBOTTOM, 5);
    for (const KeyInfo &info : kDigitKeys)
        AddKey(panel, digits, info, keySize);
    keypad->Add(5, 5, 0, wxALIGN_CENTER_VERTICAL | wxTOP | wxBOTTOM, 1);
    auto *logicColumn = new wxBoxSizer(wxVERTICAL);
    keypad->Add(logicColumn, 0, wxEXPAND);
    // The last two numbers are the gaps in pixels; the 4 between columns is the one that the width
    // of "=" counts in.
    auto *logic = new wxGridSizer(3, 2, 4, 4);
    logicColumn->Add(logic, 0, wxALIGN_CENTER_HORIZONTAL | wxRIGHT | wxBOTTOM, 4);
    for (const KeyInfo &info : kLogicKeys)
        AddKey(panel, logic, info, keySize);
    // "=" spans two logic keys and the gap between them.
    auto *equals = new wxButton(panel, 28046, wxS("="), wxDefaultPosition,
                                wxSize(2 * keySize.x + 4, keySize.y), wxBU_EXACTFIT,
                                wxDefaultValidator, wxS("button"));
    equals->SetForegroundColour(kRed);
    logicColumn->Add(equals, 0, 0, 0);
}

void PCalc::OnKey(wxCommandEvent &event)
{
    CalcKey key;
    // A check box has already taken its new state when its event arrives, so IsInverseChecked and
    // IsHyperbolicChecked return the new value during Press.
    if (FindKey(event.GetId(), key))
        m_engine.Press(key);
}

// The hook sees a key press before the focused control does, so the keys work wherever the focus
// is. Handled keys return without Skip, which keeps the focused control from acting on them too.
void PCalc::OnCharHook(wxKeyEvent &event)
{
    // Shift alone goes on, as characters such as "^" or "+" may need it. Combinations with Ctrl or
    // Alt are passed along for shortcuts and menus.
    if (event.HasAnyModifiers() && event.GetModifiers() != wxMOD_SHIFT) {
        event.Skip();
        return;
    }
    switch (event.GetKeyCode()) {
    case WXK_ESCAPE:
        Close();
        return;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        // Return is "=" whichever key has the focus, never a press of the focused key.
        m_engine.Press(CalcKey::Equals);
        return;
    case WXK_BACK:
        m_engine.Press(CalcKey::Backspace);
        return;
    case WXK_DELETE:
        m_engine.Press(CalcKey::Clear);
        return;
    default:
        break;
    }
    CalcKey key;
    // Named keys were dealt with above, so only presses that type a character are left; key is set
    // only when this succeeds.
    if (KeyOfChar(TypedChar(event), key)) {
        m_engine.Press(key);
        return;
    }
    // Everything else keeps its usual effect: Tab moves the focus, and Space works the focused
    // button or check box.
    event.Skip();
}

PString PCalc::GetDisplayText() const
{
    return PString(m_display->GetValue());
}

void PCalc::SetDisplayText(const PString &text)
{
    m_display->SetValue(text.ToWxString());
}

bool PCalc::IsInverseChecked() const
{
    return m_inverseCheck->GetValue();
}

bool PCalc::IsHyperbolicChecked() const
{
    return m_hyperbolicCheck->GetValue();
}

void PCalc::SetChecks(bool inverse, bool hyperbolic)
{
    // SetValue sends no check box event, so setting the boxes from here does not come back through
    // OnKey as a key press.
    m_inverseCheck->SetValue(inverse);
    m_hyperbolicCheck->SetValue(hyperbolic);
}

void PCalc::FocusDisplay()
{
    m_display->SetFocus();
}
