#pragma once
// Syntax colouring of a styled-text control by language name: the lexer, fonts and colours of
// its styles from the style-type table, the language's keyword sets, the line-number margin and
// the tab and indentation settings. The script editor applies the C-family entry, whose lexer
// also colours JavaScript and whose second keyword set lists the script interface's names.
#include <wx/string.h>

class wxStyledTextCtrl;

// The name under which the C-family entry is found (compared exactly).
extern const char *const kEditorLanguageCFamily;

// False, with every style reset to the default style and nothing else changed, when no entry
// has the name.
bool ApplyEditorLanguage(wxStyledTextCtrl *control, const wxString &name);
