/*
 * Builds the question whether to connect to the vehicle now, answered with OK or Cancel. The full
 * constructor only calls Create; an object made with the default constructor needs that call from
 * its user. Create makes the window, lets CreateControls fill it and then fits it to the sizer.
 */
#include "brevik/diagnostics/connectionrequireddialog.h"

#include <wx/intl.h>
#include <wx/sizer.h>

#include "brevik/diagnostics/connectionpromptlayout.h"

wxIMPLEMENT_DYNAMIC_CLASS(ConnectionRequiredDialog, wxDialog);

ConnectionRequiredDialog::ConnectionRequiredDialog(wxWindow *parent, wxWindowID id,
                                                   const wxString &caption,
                                                   const wxPoint &position, const wxSize &size,
                                                   long style)
{
    Create(parent, id, caption, position, size, style);
}

bool ConnectionRequiredDialog::Create(wxWindow *parent, wxWindowID id, const wxString &caption,
                                      const wxPoint &position, const wxSize &size, long style)
{
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    wxDialog::Create(parent, id, caption, position, size, style);
    CreateControls();
    // CreateControls must have run by now, because GetSizer returns null until it has called
    // SetSizer. Centring comes last so that it works on the fitted size.
    GetSizer()->SetSizeHints(this);
    Centre(wxBOTH);
    return true;
}

void ConnectionRequiredDialog::CreateControls()
{
    auto *top = new wxBoxSizer(wxVERTICAL);
    connectionprompt::AddConnectRow(this, top,
                                    _("You cannot perform this operation until you are connected "
                                      "to the vehicle!\n\nWould you like to connect now?"));
    connectionprompt::AddButtonRow(this, top, {wxID_OK, wxID_CANCEL});
    SetSizer(top);
}
