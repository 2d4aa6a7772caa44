#include "brevik/vehicles/validatepidsdialog.h"

#include <wx/button.h>
#include <wx/intl.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>

#include "brevik/pages/dialogkeys.h"

namespace {

constexpr int kBorder = 5;

// The explanation's lines; each is translated on its own and the line breaks stay untranslated.
const char *const kExplanationLines[] = {
    wxTRANSLATE("You are about to scan this vehicle for the parameters it supports."),
    wxTRANSLATE("This could take a couple of minutes to complete."),
    "",
    wxTRANSLATE("You might need to do this if:"),
    wxTRANSLATE("  1. You are connecting to a vehicle for the first time."),
    wxTRANSLATE("  2. You have previously cancelled it or did not let it finish."),
    wxTRANSLATE("  3. You have manually entered a new VIN."),
    wxTRANSLATE("  4. You have downloaded a newer software version that supports more parameters."),
    wxTRANSLATE("  5. You are connecting on a different diagnostic system that requires "
                "re-validation."),
};

} // namespace

wxIMPLEMENT_DYNAMIC_CLASS(ValidatePidsDialog, wxDialog);

// clang-format off
wxBEGIN_EVENT_TABLE(ValidatePidsDialog, wxDialog)
    EVT_BUTTON(ValidatePidsDialog::kValidateId, ValidatePidsDialog::OnValidate)
    EVT_BUTTON(ValidatePidsDialog::kCancelId, ValidatePidsDialog::OnCancel)
wxEND_EVENT_TABLE()
// clang-format on

ValidatePidsDialog::ValidatePidsDialog(wxWindow *parent, wxWindowID id, const wxString &title,
                                       const wxPoint &position, const wxSize &size, long style)
{
    Create(parent, id, title, position, size, style);
}

bool ValidatePidsDialog::Create(wxWindow *parent, wxWindowID id, const wxString &title,
                                const wxPoint &position, const wxSize &size, long style)
{
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    if (!wxDialog::Create(parent, id, title, position, size, style, wxS("dialog")))
        return false;
    CreateControls();
    GetSizer()->SetSizeHints(this);
    Centre(wxBOTH);
    m_scanTypeBox->SetSelection(0);
    return true;
}

wxString ValidatePidsDialog::BuildExplanation()
{
    wxString text;
    for (size_t line = 0; line < WXSIZEOF(kExplanationLines); ++line) {
        if (line > 0)
            text += wxS("\n");
        if (*kExplanationLines[line])
            text += wxGetTranslation(kExplanationLines[line]);
    }
    return text;
}

void ValidatePidsDialog::CreateControls()
{
    auto *top = new wxBoxSizer(wxVERTICAL);
    auto *column = new wxBoxSizer(wxVERTICAL);
    top->Add(column, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, kBorder);

    column->Add(new wxStaticText(this, wxID_STATIC, BuildExplanation()), 0, wxALL, kBorder);
    const wxString scanTypes[] = {_("&Normal (Faster)"), _("&Aggressive (Slower)")};
    m_scanTypeBox = new wxRadioBox(this, kScanTypeId, _("Scan Type"), wxDefaultPosition,
                                   wxDefaultSize, WXSIZEOF(scanTypes), scanTypes, 1,
                                   wxRA_SPECIFY_COLS);
    column->Add(m_scanTypeBox, 0, wxEXPAND | wxALL, kBorder);
    column->Add(new wxStaticText(this, wxID_STATIC,
                                 _("Are you sure you want to validate the parameters available "
                                   "for this vehicle?")),
                0, wxALL, kBorder);

    top->Add(new wxStaticLine(this, wxID_STATIC), 0, wxEXPAND | wxALL, kBorder);
    auto *buttons = new wxStdDialogButtonSizer;
    buttons->AddButton(new wxButton(this, kValidateId, _("&Validate")));
    buttons->AddButton(new wxButton(this, kCancelId, _("&Cancel")));
    buttons->Realize();
    top->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, kBorder);
    SetSizer(top);
    SetDialogKeys(*this, kValidateId, kCancelId);
}

void ValidatePidsDialog::OnValidate(wxCommandEvent &event)
{
    m_scanType = kScanNone;
    switch (m_scanTypeBox->GetSelection()) {
    case 0:
        m_scanType = kScanNormal;
        break;
    case 1:
        m_scanType = kScanAggressive;
        break;
    default:
        break;
    }
    event.Skip();
}

void ValidatePidsDialog::OnCancel(wxCommandEvent &event)
{
    event.Skip();
}
