#include "brevik/logs/logpasswordprompt.h"

#include "brevik/mainframe/enterpassworddialog.h"

bool AskLogPassword(wxWindow *parent, wxString &password)
{
    password.clear();
    EnterPasswordDialog dialog(parent);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    password = dialog.GetPassword();
    return true;
}
