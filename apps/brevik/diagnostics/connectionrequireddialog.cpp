#include "brevik/diagnostics/connectionrequireddialog.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

ConnectionRequiredDialog::ConnectionRequiredDialog(wxWindow *parent, wxWindowID id,
                                                   const wxString &title, const wxSize &size)
    : wxDialog(parent, id, title, wxDefaultPosition, size, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
    auto *top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, wxID_ANY,
                              _("You cannot perform this operation until you are connected to the "
                                "vehicle!\n\nWould you like to connect now?")),
             1, wxALL | wxEXPAND, 10);
    auto *buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, kConnectId, _("&Connect")), 0, wxALL, 5);
    buttons->Add(new wxButton(this, kCancelId, _("&Cancel")), 0, wxALL, 5);
    top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 5);
    SetSizer(top);
    Bind(wxEVT_BUTTON, &ConnectionRequiredDialog::OnButton, this);
    SetEscapeId(kCancelId);
}

void ConnectionRequiredDialog::OnButton(wxCommandEvent &event)
{
    EndModal(event.GetId());
}
