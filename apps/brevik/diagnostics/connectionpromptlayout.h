#pragma once
// The layout the three small connection dialogs share: a row of picture and text on top, an
// optional check box row, a separator and the standard button row, 5-pixel borders throughout.
#include <initializer_list>

#include <wx/string.h>

class wxBoxSizer;
class wxDialog;
class wxSizer;

namespace connectionprompt {

constexpr int kBorder = 5;
constexpr int kCheckBoxId = 10000;

// The picture from the built-in image archive (an empty one when the entry is missing).
void AddPicture(wxDialog *dialog, wxSizer *row, const char16_t *entry, int side);
// Ends the dialog's sizer: separator, then the standard buttons with the given ids (5100, 5101).
void AddButtonRow(wxDialog *dialog, wxBoxSizer *top, std::initializer_list<int> buttonIds);
// The row of a 5 by 5 spacer, a 32 by 32 connect picture, another spacer and the text.
void AddConnectRow(wxDialog *dialog, wxBoxSizer *top, const wxString &text);

} // namespace connectionprompt
