/*
 * Lays out a warning with two VIN lines and four radio choices, and turns the button selected at
 * OK into the action number the caller reads. The constructor builds every control first and only
 * then hides the parts about a matching vehicle when there is none, so the layout code has a
 * single path. SetVins fills labels that CreateControls made, so it needs a dialog built with the
 * full constructor. OnOk stores the choice before the toolkit's own OK handling ends the dialog.
 */
#include "brevik/vehicles/wrongvindialog.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/statbmp.h>

#include "base/text/pstring.h"
#include "images/imagearchive.h"

namespace {

constexpr int kBorder = 5;
constexpr int kChoiceIndent = 30;
// The given dialog width less the picture and the borders.
constexpr int kMinimumTextWidth = 320;
// Indexed by action, like the labels in CreateControls, m_choices and the Choice enum: a
// reordering has to change all four together.
constexpr wxWindowID kChoiceIds[4] = {10304, 10000, 10319, 10340};

} // namespace

wxIMPLEMENT_DYNAMIC_CLASS(WrongVinDialog, wxDialog);

// clang-format off
wxBEGIN_EVENT_TABLE(WrongVinDialog, wxDialog)
    EVT_BUTTON(wxID_OK, WrongVinDialog::OnOk)
wxEND_EVENT_TABLE()
// clang-format on

WrongVinDialog::WrongVinDialog(bool otherVehicleMatches, wxWindow *parent, wxWindowID id,
                               const wxString &title, const wxPoint &position, const wxSize &size,
                               long style)
    : m_otherVehicleMatches(otherVehicleMatches)
{
    Create(parent, id, title, position, size, style);
    CreateControls();
    GetSizer()->SetSizeHints(this);
    if (m_otherVehicleMatches) {
        // The buttons form one group, so this also clears the first choice that CreateControls
        // selected.
        m_choices[kSelectMatchingVehicle]->SetValue(true);
    } else {
        // Hiding the sizer rather than the label takes the notice's spacer out of the layout too.
        // Each Hide goes to the sizer that directly holds the item, because the search does not
        // descend into nested sizers by default. The hidden button is not the preselected one, so
        // the dialog still opens with a visible choice selected.
        m_column->Hide(m_noticeSizer);
        m_choiceSizer->Hide(m_choices[kSelectMatchingVehicle]);
        Layout();
        Fit();
    }
    Centre(wxBOTH);
}

void WrongVinDialog::CreateControls()
{
    auto *top = new wxBoxSizer(wxVERTICAL);
    auto *row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticBitmap(this, wxID_STATIC,
                                LoadBitmapFromImageArchive(PString(u"images/warning_48x48.png"),
                                                           wxBITMAP_TYPE_PNG)),
             0, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    m_column = new wxBoxSizer(wxVERTICAL);
    row->Add(m_column, 0, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    wxBoxSizer *column = m_column;
    m_mismatch = new wxStaticText(this, wxID_STATIC,
                                  _("The VIN from the vehicle just connected does not match the "
                                    "VIN for the vehicle selected in the Vehicle Manager."));
    column->Add(m_mismatch, 0, wxALL, kBorder);
    auto *vins = new wxFlexGridSizer(2, 0, kBorder);
    vins->Add(new wxStaticText(this, wxID_STATIC, _("Connected vehicle's VIN:")), 0,
              wxALIGN_CENTER_VERTICAL);
    m_connectedVin = new wxStaticText(this, wxID_STATIC, wxString());
    vins->Add(m_connectedVin, 0, wxALIGN_CENTER_VERTICAL);
    vins->Add(new wxStaticText(this, wxID_STATIC, _("Selected vehicle's VIN:")), 0,
              wxALIGN_CENTER_VERTICAL);
    m_storedVin = new wxStaticText(this, wxID_STATIC, wxString());
    vins->Add(m_storedVin, 0, wxALIGN_CENTER_VERTICAL);
    column->Add(vins, 0, wxLEFT | wxRIGHT, kChoiceIndent);
    column->AddSpacer(kBorder);
    m_noticeSizer = new wxBoxSizer(wxVERTICAL);
    m_matchNotice = new wxStaticText(this, wxID_STATIC,
                                     _("The VIN does match a different vehicle in the Vehicle "
                                       "Manager!"));
    m_matchNotice->SetForegroundColour(wxColour(255, 0, 0));
    m_noticeSizer->Add(m_matchNotice, 0, wxALL, kBorder);
    m_noticeSizer->AddSpacer(kBorder);
    column->Add(m_noticeSizer, 0, wxALIGN_CENTER_HORIZONTAL, 0);
    column->Add(new wxStaticText(this, wxID_STATIC, _("What would you like to do:")), 0,
                wxALL, kBorder);
    const wxString labels[4] = {
        _("Select a different vehicle in the Vehicle Manager"),
        _("Select the vehicle in the Vehicle Manager that already matches this VIN"),
        _("Update the VIN in the Vehicle Manager to match the connected vehicle"),
        _("Just ignore this warning"),
    };
    auto *choices = new wxBoxSizer(wxVERTICAL);
    for (int i = 0; i < 4; ++i) {
        // Only the first button opens a group; the three after it join that group, which makes the
        // four mutually exclusive.
        m_choices[i] = new wxRadioButton(this, kChoiceIds[i], labels[i], wxDefaultPosition,
                                         wxDefaultSize, i == 0 ? wxRB_GROUP : 0);
        choices->Add(m_choices[i], 0, wxALL, kBorder);
    }
    m_choices[kChooseOtherVehicle]->SetValue(true);
    m_choiceSizer = choices;
    // The first sentence takes the width of the widest choice rather than a line of its own.
    int widest = kMinimumTextWidth;
    // The indent is added because the choices start that much further right than the sentence.
    // With a widest button of 400 pixels the sentence wraps at 430; with none wider than 290 the
    // minimum of 320 holds. The matching-vehicle choice counts as well, since it is hidden only
    // later.
    for (wxRadioButton *choice : m_choices)
        widest = std::max(widest, choice->GetBestSize().GetWidth() + kChoiceIndent);
    m_mismatch->Wrap(widest);
    column->Add(choices, 0, wxLEFT, kChoiceIndent);
    top->Add(row, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, kBorder);
    top->Add(new wxStaticLine(this, wxID_STATIC), 0, wxEXPAND | wxALL, kBorder);
    auto *buttons = new wxStdDialogButtonSizer;
    buttons->AddButton(new wxButton(this, wxID_OK, _("&OK")));
    buttons->Realize();
    top->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, kBorder);
    SetSizer(top);
}

void WrongVinDialog::SetVins(const wxString &connectedVin, const wxString &storedVin)
{
    // SetLabelText shows the string literally, so an ampersand in it is not taken as a keyboard
    // shortcut marker.
    m_connectedVin->SetLabelText(connectedVin);
    m_storedVin->SetLabelText(storedVin.empty() ? _("None") : storedVin);
    // New label texts change the space the sizers need, so the minimum size is worked out again
    // and the resized dialog is centred once more.
    Layout();
    GetSizer()->SetSizeHints(this);
    Centre(wxBOTH);
}

// Null for a number outside 0 to 3, and also for a dialog whose controls were not created.
wxRadioButton *WrongVinDialog::GetChoiceButton(int choice) const
{
    return choice >= 0 && choice < 4 ? m_choices[choice] : nullptr;
}

void WrongVinDialog::OnOk(wxCommandEvent &event)
{
    // The fallback keeps the result a valid action even if no button reports itself selected.
    m_choice = kChooseOtherVehicle;
    for (int i = 0; i < 4; ++i) {
        if (m_choices[i] && m_choices[i]->GetValue()) {
            m_choice = i;
            break;
        }
    }
    // Without Skip the event would end here and the toolkit's default handler would not close the
    // dialog with wxID_OK.
    event.Skip();
}
