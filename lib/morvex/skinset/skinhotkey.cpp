// Hot-key texts and key events into hot-key codes: a key number 1..68 plus the modifier bits.
#include <wx/defs.h>

#include "morvex/skinset/skinset.h"

namespace {

// These numbers have to agree with the ones EventKeyNumber returns, or a hot key written in a skin
// would not match its key event.
struct KeyName {
    const char16_t *name;
    int32_t number;
};

const KeyName kNamedKeys[] = {
    {u"Del", 49},   {u"BackSp", 50}, {u"Ins", 51},   {u"Home", 52},  {u"End", 53},  {u"PgUp", 54},
    {u"PgDn", 55},  {u"Left", 56},   {u"Right", 57}, {u"Up", 58},    {u"Down", 59}, {u"Space", 60},
    {u"Tab", 61},   {u"Esc", 62},    {u"Enter", 63}, {u"+", 64},     {u"-", 65},    {u"*", 66},
    {u"/", 67},     {u"\\", 68},
};

// Letters give 1 to 26 without regard to case, digits 27 to 36, F1 to F12 37 to 48, and the named
// keys 49 to 68. 0 means that the name is not a key.
int32_t KeyNumber(const PString &name)
{
    if (name.GetLength() == 1) {
        const char16_t c = *name.GetData();
        if (c >= u'a' && c <= u'z')
            return c - u'a' + 1;
        if (c >= u'A' && c <= u'Z')
            return c - u'A' + 1;
        if (c >= u'0' && c <= u'9')
            return c - u'0' + 27;
    }
    // A lone "F" was taken as the letter above, so a function key needs one or two digits after
    // it. "F5" gives 41, while "F05" is refused for its leading zero and "F13" for its range.
    if (name.GetLength() >= 2 && name.GetLength() <= 3 && (*name.GetData() == u'F' || *name.GetData() == u'f')) {
        const PString digits = name.Mid(1, name.GetLength() - 1);
        bool allDigits = true;
        for (int32_t i = 0; i < digits.GetLength(); ++i)
            allDigits = allDigits && *digits[i] >= u'0' && *digits[i] <= u'9';
        const int n = allDigits ? digits.ToInt() : 0;
        if (allDigits && *digits.GetData() != u'0' && n >= 1 && n <= 12)
            return 36 + n;
    }
    for (const KeyName &key : kNamedKeys)
        if (name.CompareNoCase(key.name) == 0)
            return key.number;
    return 0;
}

int32_t ModifierBit(const PString &name)
{
    if (name.CompareNoCase(u"Ctrl") == 0)
        return SKIN_HOTKEY_CTRL;
    if (name.CompareNoCase(u"Alt") == 0)
        return SKIN_HOTKEY_ALT;
    if (name.CompareNoCase(u"Shift") == 0)
        return SKIN_HOTKEY_SHIFT;
    return 0;
}

// Main and numpad variants of a key share one number, so a hot key does not tell them apart. Key
// codes without a number give 0.
int32_t EventKeyNumber(int32_t keyCode)
{
    if (keyCode >= 'A' && keyCode <= 'Z')
        return keyCode - 'A' + 1;
    if (keyCode >= 'a' && keyCode <= 'z')
        return keyCode - 'a' + 1;
    if (keyCode >= '0' && keyCode <= '9')
        return keyCode - '0' + 27;
    if (keyCode >= WXK_F1 && keyCode <= WXK_F12)
        return keyCode - WXK_F1 + 37;
    switch (keyCode) {
    case WXK_DELETE: case WXK_NUMPAD_DELETE: return 49;
    case WXK_BACK: return 50;
    case WXK_INSERT: case WXK_NUMPAD_INSERT: return 51;
    case WXK_HOME: case WXK_NUMPAD_HOME: return 52;
    case WXK_END: case WXK_NUMPAD_END: return 53;
    case WXK_PAGEUP: case WXK_NUMPAD_PAGEUP: return 54;
    case WXK_PAGEDOWN: case WXK_NUMPAD_PAGEDOWN: return 55;
    case WXK_LEFT: case WXK_NUMPAD_LEFT: return 56;
    case WXK_RIGHT: case WXK_NUMPAD_RIGHT: return 57;
    case WXK_UP: case WXK_NUMPAD_UP: return 58;
    case WXK_DOWN: case WXK_NUMPAD_DOWN: return 59;
    case WXK_SPACE: return 60;
    case WXK_TAB: return 61;
    case WXK_ESCAPE: return 62;
    case WXK_RETURN: case WXK_NUMPAD_ENTER: return 63;
    case '+': case WXK_ADD: case WXK_NUMPAD_ADD: return 64;
    case '-': case WXK_SUBTRACT: case WXK_NUMPAD_SUBTRACT: return 65;
    case '*': case WXK_MULTIPLY: case WXK_NUMPAD_MULTIPLY: return 66;
    case '/': case WXK_DIVIDE: case WXK_NUMPAD_DIVIDE: return 67;
    case '\\': return 68;
    default: return 0;
    }
}

} // namespace

// Takes modifiers off the front, one per plus sign, and reads what is left as the key.
// "Ctrl+Alt+Del" becomes the Ctrl and Alt bits with 49. A repeated modifier changes nothing, since
// the bits are joined with OR; an unknown modifier, an unknown key or an empty text gives 0.
int32_t SkinSet::ParseHotKey(const PString &text)
{
    int32_t code = 0;
    PString rest = text;
    while (!rest.IsEmpty()) {
        const int32_t plus = rest.Find(u'+');
        // A plus sign standing alone is the key, not a separator. "Ctrl++" therefore loses "Ctrl+"
        // in the first round and ends as the Ctrl bit with 64.
        if (rest == u"+" || plus < 0)
            break;
        const int32_t bit = ModifierBit(rest.Left(plus));
        if (!bit)
            return 0;
        code |= bit;
        rest = rest.Mid(plus + 1, rest.GetLength() - plus - 1);
    }
    const int32_t number = KeyNumber(rest);
    // Modifiers without a key, as in "Ctrl+", give 0 and not a bare modifier code. The modifier
    // bits must stay clear of the low seven bits, which key numbers up to 68 occupy.
    return number ? code | number : 0;
}

// Builds the code in the same form as ParseHotKey, so the two results can be compared directly.
int32_t SkinSet::KeyEventToHotKey(int32_t keyCode, bool ctrl, bool alt, bool shift)
{
    const int32_t number = EventKeyNumber(keyCode);
    if (!number)
        return 0;
    return number | (ctrl ? SKIN_HOTKEY_CTRL : 0) | (alt ? SKIN_HOTKEY_ALT : 0) | (shift ? SKIN_HOTKEY_SHIFT : 0);
}
