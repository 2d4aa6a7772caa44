#include "brevik/logs/logpasswordprompt.h"

#include <wx/intl.h>
#include <wx/textdlg.h>

bool AskLogPassword(wxWindow *parent, wxString &password)
{
    password.clear();
    wxPasswordEntryDialog dialog(parent, _("Password:"), _("Enter Password"));
    if (dialog.ShowModal() != wxID_OK)
        return false;
    password = dialog.GetValue();
    return true;
}
