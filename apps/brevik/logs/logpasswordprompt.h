#pragma once
// The password prompt of a protected log file. The typed text is handed to the caller only; it
// is never traced or logged.
#include <wx/string.h>

class wxWindow;

// Shows the prompt over the parent; false (and password empty) when the user cancelled. A name
// given is shown above the field, so the user knows which file asks.
bool AskLogPassword(wxWindow *parent, wxString &password, const wxString &name = wxString());
