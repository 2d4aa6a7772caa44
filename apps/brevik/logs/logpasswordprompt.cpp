#include "brevik/logs/logpasswordprompt.h"

#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "brevik/pages/enterpassworddialog.h"

bool AskLogPassword(wxWindow *parent, wxString &password, const wxString &name)
{
    password.clear();
    EnterPasswordDialog dialog(parent);
    if (!name.empty() && dialog.GetSizer()) {
        auto *which = new wxStaticText(&dialog, wxID_ANY,
                                       wxString::Format(_("The log file %s is protected."), name));
        dialog.GetSizer()->Insert(0, which, 0, wxALL, 10);
        dialog.GetSizer()->SetSizeHints(&dialog);
        dialog.GetSizer()->Fit(&dialog);
        dialog.Centre();
    }
    if (dialog.ShowModal() != wxID_OK)
        return false;
    password = dialog.GetPassword();
    return true;
}
