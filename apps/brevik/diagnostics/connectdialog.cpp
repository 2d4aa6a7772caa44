/*
 * Asks for confirmation before connecting to the vehicle, and offers a diagnostic system and two
 * detours to other places. Create builds the controls first and then fills in what depends on the
 * selected vehicle. A new diagnostic system is stored as soon as it is picked, whereas the
 * auxiliary-only tick is taken over when Connect is pressed. The detours end the dialog with their
 * own button ids, so the caller can tell from the result where to go.
 */
#include "brevik/diagnostics/connectdialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statline.h>
#include <wx/stattext.h>

#include "base/text/pstring.h"
#include "brevik/diagnostics/diagnosticsystemchoice.h"
#include "brevik/documents/vehiclemanager.h"
#include "brevik/pages/dialogkeys.h"
#include "images/imagearchive.h"

namespace {

constexpr int kBorder = 5;

// Changes a copy: the shared normal font stays as it is for its other users.
wxFont BoldFont()
{
    wxFont font = *wxNORMAL_FONT;
    font.SetWeight(wxFONTWEIGHT_BOLD);
    return font;
}

} // namespace

// Registered without dynamic creation, so the dialog cannot be made by its class name.
wxIMPLEMENT_CLASS(ConnectDialog, wxDialog);

// clang-format off
wxBEGIN_EVENT_TABLE(ConnectDialog, wxDialog)
    EVT_CHOICE(ConnectDialog::kDiagnosticSystemId, ConnectDialog::OnDiagnosticSystemSelected)
    EVT_UPDATE_UI(ConnectDialog::kDiagnosticSystemId, ConnectDialog::OnUpdateDiagnosticSystem)
    EVT_BUTTON(ConnectDialog::kConnectId, ConnectDialog::OnConnectClick)
    EVT_BUTTON(ConnectDialog::kChangeVehicleId, ConnectDialog::OnChangeVehicleClick)
    EVT_BUTTON(ConnectDialog::kAdjustSettingsId, ConnectDialog::OnAdjustSettingsClick)
    EVT_BUTTON(ConnectDialog::kCancelId, ConnectDialog::OnCancelClick)
wxEND_EVENT_TABLE()
// clang-format on

ConnectDialog::ConnectDialog(wxWindow *parent, wxWindowID id, const wxString &caption,
                             const wxPoint &position, const wxSize &size, long style)
{
    Create(parent, id, caption, position, size, style);
}

bool ConnectDialog::Create(wxWindow *parent, wxWindowID id, const wxString &caption,
                           const wxPoint &position, const wxSize &size, long style)
{
    // Command events from the controls stop at this dialog and do not reach the parent's handlers.
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    wxDialog::Create(parent, id, caption, position, size, style);
    CreateControls();
    GetSizer()->SetSizeHints(this);
    Centre(wxBOTH);
    // Needs the choice control, so it can run only after CreateControls.
    FillDiagnosticSystemChoice(m_systemChoice);
    // The keyboard starts on Connect and not on the choice, where a key press could change the
    // diagnostic system, which is stored at once.
    m_connectButton->SetFocus();
    // The label was still empty when the sizer first set the window's size. The text therefore has
    // to be followed by a new layout and fit, or a long vehicle name could be cut off.
    m_vehicleLine->SetLabel(BuildVehicleLine());
    Layout();
    GetSizer()->Fit(this);
    return true;
}

// Lays out the introduction, the system row, the vehicle line, the check box and the buttons from
// top to bottom. It sets the member pointers that Create and the handlers use without a null
// check, so nothing may call those earlier.
void ConnectDialog::CreateControls()
{
    auto *top = new wxBoxSizer(wxVERTICAL);

    auto *intro = new wxBoxSizer(wxHORIZONTAL);
    top->Add(intro, 0, wxEXPAND | wxALL, kBorder);
    intro->Add(new wxStaticBitmap(this, wxID_STATIC,
                                  LoadBitmapFromImageArchive(PString(u"images/information2_48x48.png"),
                                                             wxBITMAP_TYPE_PNG),
                                  wxDefaultPosition, wxSize(48, 48)),
               0, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    auto *texts = new wxBoxSizer(wxVERTICAL);
    intro->Add(texts, 0, wxEXPAND, 0);
    texts->Add(new wxStaticText(this, wxID_STATIC,
                                _("You are about to connect to the vehicle.\nIf you need to adjust "
                                  "any connection settings, please go to the\nOBD-II Settings "
                                  "tab.")),
               0, wxEXPAND | wxTOP | wxLEFT | wxRIGHT, kBorder);
    texts->Add(new wxStaticText(this, wxID_STATIC,
                                _("If you need to select a different vehicle, please open "
                                  "the\nvehicle manager.")),
               0, wxEXPAND | wxBOTTOM | wxLEFT | wxRIGHT, kBorder);

    auto *systemRow = new wxBoxSizer(wxHORIZONTAL);
    top->Add(systemRow, 0, wxEXPAND | wxBOTTOM | wxLEFT | wxRIGHT, kBorder);
    // Label and choice share the row's spare width 1 to 2: of 300 spare pixels the label takes 100
    // and the choice 200.
    systemRow->Add(new wxStaticText(this, wxID_STATIC, _("Diagnostic System:"), wxDefaultPosition,
                                    wxDefaultSize, wxALIGN_RIGHT),
                   1, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    m_systemChoice = new wxChoice(this, kDiagnosticSystemId);
    m_systemChoice->SetFont(BoldFont());
    systemRow->Add(m_systemChoice, 2, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    systemRow->Add(kBorder, kBorder, 0, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);

    // Created empty; Create sets the text once the controls are in place.
    m_vehicleLine = new wxStaticText(this, wxID_STATIC, wxEmptyString, wxDefaultPosition,
                                     wxDefaultSize, wxALIGN_CENTRE_HORIZONTAL);
    m_vehicleLine->SetFont(BoldFont());
    top->Add(m_vehicleLine, 0, wxEXPAND | wxALL, kBorder);

    // The label keeps its spelling: the catalog key is this very text.
    m_auxOnlyBox = new wxCheckBox(this, kAuxInputsOnlyId,
                                  _("Connect only to auxiliary input devices"));
    m_auxOnlyBox->SetValue(false);
    top->Add(m_auxOnlyBox, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, kBorder);

    top->Add(new wxStaticLine(this, wxID_STATIC), 0, wxEXPAND | wxALL, kBorder);

    // The two detours on the left; Cancel and Connect on the right in the desktop's own order.
    auto *buttons = new wxBoxSizer(wxHORIZONTAL);
    top->Add(buttons, 0, wxEXPAND, 0);
    buttons->Add(new wxButton(this, kChangeVehicleId, _("Change &Vehicle")), 0,
                 wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    buttons->Add(new wxButton(this, kAdjustSettingsId, _("&Adjust Settings")), 0,
                 wxALIGN_CENTER_VERTICAL | wxTOP | wxBOTTOM | wxRIGHT, kBorder);
    buttons->AddStretchSpacer();
    auto *answers = new wxStdDialogButtonSizer;
    auto *connect = new wxButton(this, kConnectId, _("C&onnect"));
    connect->SetDefault();
    m_connectButton = connect;
    answers->AddButton(connect);
    answers->AddButton(new wxButton(this, kCancelId, _("&Cancel")));
    // Realize arranges the buttons added so far, so it must come after both AddButton calls.
    answers->Realize();
    buttons->Add(answers, 0, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);

    SetSizer(top);
    SetDialogKeys(*this, kConnectId, kCancelId);
}

// Reads back what the label shows; it does not ask the database again.
wxString ConnectDialog::GetVehicleLine() const
{
    return m_vehicleLine->GetLabel();
}

// Joins year, make, model and type with single spaces. An empty part keeps its space: with only
// the year 2004 known, the line is "2004" and three spaces. With all four empty it is three
// spaces, which is why the test below strips before it looks for an empty text.
wxString ConnectDialog::BuildVehicleLine()
{
    PString year, make, model, type;
    // Without a manager all four parts stay empty, and the line ends up as the "No vehicle
    // selected" text.
    if (VehicleManager *manager = GetVehicleManager()) {
        FleetDatabase &database = manager->GetFleetDatabase();
        const uint32_t key = manager->GetSelectedVehicleKey();
        // Each read empties its text first, so a failed one leaves its part empty.
        database.GetYear(key, year);
        database.GetMake(key, make);
        database.GetModel(key, model);
        database.GetType(key, type);
    }
    const wxString line = year.ToWxString() + wxS(" ") + make.ToWxString() + wxS(" ") +
                          model.ToWxString() + wxS(" ") + type.ToWxString();
    // Without a vehicle the line says so rather than staying blank.
    if (line.Strip(wxString::both).empty())
        return _("No vehicle selected");
    return line;
}

// Ends the dialog whichever way it was opened. EndModal is allowed only while a modal loop runs;
// otherwise the code is stored for GetReturnCode and the window is merely hidden, so destroying it
// remains the owner's task.
void ConnectDialog::EndWith(int code)
{
    if (IsModal()) {
        EndModal(code);
        return;
    }
    SetReturnCode(code);
    Hide();
}

// Stores the picked system as the default of the selected vehicle right away. Leaving with Cancel
// afterwards does not take it back.
void ConnectDialog::OnDiagnosticSystemSelected(wxCommandEvent &)
{
    // The choice is asked for the id behind the selected entry, not for its visible text.
    const wxString system =
        GetDiagnosticSystemChoiceId(m_systemChoice, m_systemChoice->GetSelection());
    VehicleManager *manager = GetVehicleManager();
    if (!manager)
        return;
    // A failed store is not reported; the reload runs all the same.
    manager->GetFleetDatabase().QueueSetDefaultDiagnosticSystem(manager->GetSelectedVehicleKey(),
                                                                PString(system));
    manager->ReloadVehicleSettings();
}

// wxWidgets sends this event again and again while the dialog is up, so the choice follows the
// check box without a handler for the box itself.
void ConnectDialog::OnUpdateDiagnosticSystem(wxUpdateUIEvent &event)
{
    event.Enable(!m_auxOnlyBox->GetValue());
}

// The tick is copied before the event is passed on, so the member is already right when the
// dialog's further handling of the button runs. The detours and Cancel leave the member as it was.
void ConnectDialog::OnConnectClick(wxCommandEvent &event)
{
    m_auxInputsOnly = m_auxOnlyBox->GetValue();
    event.Skip();
}

// Ends with the button's own id and does not skip the event, so the click is fully dealt with
// here.
void ConnectDialog::OnChangeVehicleClick(wxCommandEvent &)
{
    EndWith(kChangeVehicleId);
}

void ConnectDialog::OnAdjustSettingsClick(wxCommandEvent &)
{
    EndWith(kAdjustSettingsId);
}

// Does nothing of its own; skipping leaves the click to the handling of the base dialog.
void ConnectDialog::OnCancelClick(wxCommandEvent &event)
{
    event.Skip();
}
