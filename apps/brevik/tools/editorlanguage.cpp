/*
 * Colours a styled-text control from three linked tables. A language entry names a lexer and 32
 * slots, one for each lexer style number; a slot points by index into the style-type table and may
 * carry a keyword list. ApplyEditorLanguage finds the entry, sets the lexer and a common base
 * look, then lets ApplyStyleType override the style of each used slot. The steps build on each
 * other, so their order matters: reset, lexer, base fonts, slots.
 */
#include "brevik/tools/editorlanguage.h"

#include <wx/colour.h>
#include <wx/font.h>
#include <wx/gdicmn.h>
#include <wx/stc/stc.h>

#include "pgraphics/pgcontrast.h"

const char *const kEditorLanguageCFamily = "C++";

namespace {

// Bits of EditorStyleType::fontStyle; they may be combined, and ApplyStyleType tests each one
// separately.
enum : int {
    kFontBold = 1,
    kFontItalic = 2,
    kFontUnderline = 4,
    kFontHidden = 8,
};

// The look of one kind of text, independent of any lexer. A null foreground or background leaves
// that colour of the control's style unchanged; an empty face name leaves the choice of a
// fixed-width face to the toolkit.
struct EditorStyleType
{
    const char *name;
    const char *foreground; // colour-database name or null
    const char *background;
    const char *faceName;
    int pointSize;
    int fontStyle;
    int letterCase;
};

// The rows differ only in name, text colour and font bits; white background, 9 points and
// unchanged letter case are common to them.
#define STYLE(name, fg, bits) {name, fg, "WHITE", "", 9, bits, 0}
// StyleSlot::styleType is a position in this table, so a row inserted or moved shifts the meaning
// of the later indices. The names are labels for the reader and cannot serve as keys: "Label"
// occurs twice.
const EditorStyleType EditorStyleTypeTable[] = {
    STYLE("Default", "BLACK", 0),
    STYLE("Keyword1", "BLUE", 0),
    STYLE("Keyword2", "RED", 0),
    STYLE("Keyword3", "CORNFLOWER BLUE", 0),
    STYLE("Keyword4", "CYAN", 0),
    STYLE("Keyword5", "DARK GREY", 0),
    STYLE("Keyword6", "GREY", 0),
    STYLE("Comment", "FOREST GREEN", 0),
    STYLE("Comment (Doc)", "FOREST GREEN", 0),
    STYLE("Comment line", "FOREST GREEN", 0),
    STYLE("Special comment", "FOREST GREEN", kFontItalic),
    STYLE("Character", "KHAKI", 0),
    STYLE("Character (EOL)", "KHAKI", 0),
    STYLE("String", "BROWN", 0),
    STYLE("String (EOL)", "BROWN", 0),
    STYLE("Delimiter", "ORANGE", 0),
    STYLE("Punctuation", "ORANGE", 0),
    STYLE("Operator", "BLACK", 0),
    STYLE("Label", "VIOLET", 0),
    STYLE("Command", "BLUE", 0),
    STYLE("Identifier", "GREY", 0),
    STYLE("Label", "VIOLET", 0),
    STYLE("Number", "SIENNA", 0),
    STYLE("Parameter", "VIOLET", kFontItalic),
    STYLE("Regular expression", "ORCHID", 0),
    STYLE("UUID", "ORCHID", 0),
    STYLE("Value", "ORCHID", kFontItalic),
    STYLE("Preprocessor", "GREY", 0),
    STYLE("Script", "DARK GREY", 0),
    STYLE("Error", "RED", 0),
    STYLE("Undefined", "ORANGE", 0),
};
#undef STYLE
// Catches an added or dropped row, but not two rows that changed places.
static_assert(sizeof(EditorStyleTypeTable) / sizeof(EditorStyleTypeTable[0]) == 31);

// Words are separated by spaces, as SetKeyWords expects. This list becomes keyword set 0, since
// its slot is the first one with words.
const char kCFamilyWords[] =
    "asm auto bool break case catch char class const const_cast continue default delete do "
    "double dynamic_cast else enum explicit export extern false float for friend goto if inline "
    "int long mutable namespace new operator private protected public register reinterpret_cast "
    "return short signed sizeof static static_cast struct switch template this throw true try "
    "typedef typeid typename union unsigned using virtual void volatile wchar_t while var in";
// Becomes keyword set 1. A name added to the script interface is coloured only once it is listed
// here.
const char kScriptInterfaceWords[] =
    "Obdii ConsolePrint ScriptApiVersion CurrentFrame ExecutionMode GetCurrentTime "
    "ExtractArrayElementFromString GetPidValueEnglish GetPidValueMetric GetPidMinValueEnglish "
    "GetPidMinValueMetric GetPidMaxValueEnglish GetPidMaxValueMetric GetPidAverageValueEnglish "
    "GetPidAverageValueMetric GetPidTimeStamp IsPidSupported PidValue English Metric PidState "
    "GetDataValue SetDataValue IsDataValueSet ClearDataValue GetRequiredPids AddRequiredPid "
    "GetUnitFormatSetting GetVehicleSetting GetVehicleSettingUnits";
// Becomes keyword set 2, which the C-family lexer looks up inside documentation comments.
const char kDocCommentWords[] =
    "a addindex addtogroup anchor arg attention author b brief bug c class code date def "
    "defgroup deprecated dontinclude e em endcode endhtmlonly endif endlatexonly endlink "
    "endverbatim enum example exception f$ f[ f] file fn hideinitializer htmlinclude htmlonly if "
    "image include ingroup internal invariant interface latexonly li line link mainpage name "
    "namespace nosubgrouping note overload p page par param post pre ref relates remarks return "
    "retval sa section see showinitializer since skip skipline struct subsection test throw todo "
    "typedef union until var verbatim verbinclude version warning weakgroup $ @ \"\" & < > # { }";

// What one lexer style gets. The slot's position in EditorLanguage::slots is the lexer's style
// number, so a slot is not free to move.
struct StyleSlot
{
    int styleType; // -1: the lexer style is left alone
    const char *words;
};

struct EditorLanguage
{
    const char *name;
    int lexer;
    // Styles 0 to 31 belong to the lexer; Scintilla's predefined ones start at 32. Unused slots
    // must be written out as -1, because an omitted one would be zero-filled and so take row 0,
    // "Default".
    StyleSlot slots[32];
};

// Reading example: slot 5, the lexer's keyword style, holds {1, kCFamilyWords}, so it takes row 1
// ("Keyword1", blue) and the C++ words. Slots 16 and 17 follow in the same way with rows 2 and 3.
const EditorLanguage EditorLanguageTable[] = {
    {kEditorLanguageCFamily,
     3, // Scintilla's C-family lexer
     {{0, nullptr},   {7, nullptr},  {9, nullptr},  {8, nullptr},  {22, nullptr},
      {1, kCFamilyWords},            {13, nullptr}, {11, nullptr}, {25, nullptr},
      {27, nullptr},  {17, nullptr}, {20, nullptr}, {14, nullptr}, {0, nullptr},
      {24, nullptr},  {10, nullptr}, {2, kScriptInterfaceWords},   {3, kDocCommentWords},
      {29, nullptr},  {-1, nullptr}, {-1, nullptr}, {-1, nullptr}, {-1, nullptr},
      {-1, nullptr},  {-1, nullptr}, {-1, nullptr}, {-1, nullptr}, {-1, nullptr},
      {-1, nullptr},  {-1, nullptr}, {-1, nullptr}, {-1, nullptr}}},
};

const EditorLanguage *FindLanguage(const wxString &name)
{
    // The comparison is case-sensitive, so "c++" does not find "C++".
    for (const EditorLanguage &language : EditorLanguageTable)
        if (name == wxString::FromUTF8(language.name))
            return &language;
    return nullptr;
}

wxColour NamedColour(const char *name)
{
    // An unknown name gives an invalid colour. The colour database exists only while the toolkit
    // is initialised.
    return wxTheColourDatabase->Find(wxString::FromUTF8(name));
}

void ApplyStyleType(wxStyledTextCtrl *control, int style, const EditorStyleType &type)
{
    wxFont font(type.pointSize, wxFONTFAMILY_MODERN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL,
                false, wxString::FromUTF8(type.faceName));
    control->StyleSetFont(style, font);
    // The background comes before the foreground, because PGReadableOn measures the text colour
    // against the background read back from the control.
    if (type.background)
        control->StyleSetBackground(style, NamedColour(type.background));
    // A style's colour keeps its hue and is darkened only as far as it needs to read on the
    // style's background.
    if (type.foreground)
        control->StyleSetForeground(style, PGReadableOn(NamedColour(type.foreground), control->StyleGetBackground(style)));
    control->StyleSetBold(style, (type.fontStyle & kFontBold) != 0);
    control->StyleSetItalic(style, (type.fontStyle & kFontItalic) != 0);
    control->StyleSetUnderline(style, (type.fontStyle & kFontUnderline) != 0);
    control->StyleSetVisible(style, (type.fontStyle & kFontHidden) == 0);
    control->StyleSetCase(style, type.letterCase);
}

} // namespace

bool ApplyEditorLanguage(wxStyledTextCtrl *control, const wxString &name)
{
    if (!control)
        return false;
    // Copies the default style to all the others, so nothing of an earlier language shows through.
    // Changes made to the default style further down no longer spread.
    control->StyleClearAll();
    const EditorLanguage *language = FindLanguage(name);
    if (!language)
        return false;
    // Must come before the keyword lists, which go to the lexer that is current when they are set.
    control->SetLexer(language->lexer);

    control->SetMarginType(1, wxSTC_MARGIN_NUMBER);
    control->SetMarginWidth(1, 25);
    control->StyleSetBackground(wxSTC_STYLE_LINENUMBER, wxColour(192, 192, 192));
    control->StyleSetForeground(wxSTC_STYLE_LINENUMBER, wxColour(0, 0, 0));

    const wxFont fixed(9, wxFONTFAMILY_MODERN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false,
                       wxEmptyString);
    // A common fixed-width font also for styles without a used slot, such as the line numbers;
    // ApplyStyleType sets the font again for the used ones.
    for (int style = 0; style < 39; ++style) // every predefined style
        control->StyleSetFont(style, fixed);
    control->StyleSetForeground(wxSTC_STYLE_DEFAULT,
                                PGReadableOn(NamedColour("DARK GREY"), control->StyleGetBackground(wxSTC_STYLE_DEFAULT)));
    control->StyleSetForeground(wxSTC_STYLE_INDENTGUIDE, NamedColour("DARK GREY"));

    // Counts only slots with words: 5, 16 and 17 yield sets 0, 1 and 2. The lexer gives each set
    // number its own meaning, so the order of these slots matters.
    int keywordSets = 0;
    for (int slot = 0; slot < 32; ++slot) {
        const StyleSlot &entry = language->slots[slot];
        if (entry.styleType < 0)
            continue;
        ApplyStyleType(control, slot, EditorStyleTypeTable[entry.styleType]);
        if (entry.words)
            control->SetKeyWords(keywordSets++, wxString::FromUTF8(entry.words));
    }

    // Tab width and indent are both 4, so one level of indentation is exactly one tab character.
    control->SetTabWidth(4);
    control->SetUseTabs(true);
    control->SetTabIndents(true);
    control->SetBackSpaceUnIndents(true);
    control->SetIndent(4);
    control->SetViewEOL(false);
    control->SetIndentationGuides(wxSTC_IV_NONE);
    control->SetEdgeMode(wxSTC_EDGE_NONE);
    control->SetViewWhiteSpace(wxSTC_WS_INVISIBLE);
    control->SetOvertype(false);
    // The control ends up editable; a caller that wants it read-only has to set that after this
    // call.
    control->SetReadOnly(false);
    control->SetWrapMode(wxSTC_WRAP_NONE);
    return true;
}
