#include "brevik/diagnostics/connectdialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

ConnectDialog::ConnectDialog(wxWindow *parent, wxWindowID id, const wxString &title)
    : wxDialog(parent, id, title, wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
    auto *top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, wxID_ANY, _("Connect to the selected vehicle.")), 0,
             wxALL | wxEXPAND, 10);
    m_auxInputsOnly =
        new wxCheckBox(this, kAuxInputsOnlyId, _("Connect to auxiliary input devices only"));
    top->Add(m_auxInputsOnly, 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);
    auto *buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, kConnectId, _("&Connect")), 0, wxALL, 5);
    buttons->Add(new wxButton(this, kAdjustSettingsId, _("Adjust Settings")), 0, wxALL, 5);
    buttons->Add(new wxButton(this, kChangeVehicleId, _("Change Vehicle")), 0, wxALL, 5);
    buttons->Add(new wxButton(this, kCancelId, _("&Cancel")), 0, wxALL, 5);
    top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 5);
    SetSizerAndFit(top);
    Bind(wxEVT_BUTTON, &ConnectDialog::OnButton, this);
    SetEscapeId(kCancelId);
}

bool ConnectDialog::GetAuxInputsOnly() const
{
    return m_auxInputsOnly->GetValue();
}

void ConnectDialog::SetAuxInputsOnly(bool auxInputsOnly)
{
    m_auxInputsOnly->SetValue(auxInputsOnly);
}

void ConnectDialog::OnButton(wxCommandEvent &event)
{
    EndModal(event.GetId());
}
