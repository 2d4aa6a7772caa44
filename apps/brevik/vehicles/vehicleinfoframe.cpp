#include "brevik/vehicles/vehicleinfoframe.h"

#include <algorithm>

#include <wx/frame.h>
#include <wx/html/htmprint.h>
#include <wx/intl.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>

#include "brevik/app/mainframeaccess.h"
#include "brevik/documents/vehiclemanager.h"
#include "brevik/pages/diagnosticspageservices.h"
#include "brevik/vehicles/recordpagesupport.h"

wxIMPLEMENT_ABSTRACT_CLASS(VehicleInfoFrame, TorvaneChildFrame);

namespace {

// The weight fields' text as the page reads it (letters count as 0).
uint32_t WeightOf(const wxSpinCtrl *control)
{
    return ReadWeightText(control->GetTextValue());
}

} // namespace

wxBEGIN_EVENT_TABLE(VehicleInfoFrame, TorvaneChildFrame)
    EVT_BUTTON(VehicleInfoFrame::kSaveChangesId, VehicleInfoFrame::OnSaveChanges)
    EVT_UPDATE_UI(VehicleInfoFrame::kSaveChangesId, VehicleInfoFrame::OnUpdateWhileChanged)
    EVT_BUTTON(VehicleInfoFrame::kClearChangesId, VehicleInfoFrame::OnClearChanges)
    EVT_UPDATE_UI(VehicleInfoFrame::kClearChangesId, VehicleInfoFrame::OnUpdateWhileChanged)
    EVT_UPDATE_UI(VehicleInfoFrame::kWarningId, VehicleInfoFrame::OnUpdateWarning)
    EVT_TEXT(VehicleInfoFrame::kVinId, VehicleInfoFrame::OnFieldChanged)
    EVT_TEXT(VehicleInfoFrame::kYearId, VehicleInfoFrame::OnFieldChanged)
    EVT_TEXT(VehicleInfoFrame::kMakeId, VehicleInfoFrame::OnFieldChanged)
    EVT_TEXT(VehicleInfoFrame::kModelId, VehicleInfoFrame::OnFieldChanged)
    EVT_TEXT(VehicleInfoFrame::kTypeId, VehicleInfoFrame::OnFieldChanged)
    EVT_TEXT(VehicleInfoFrame::kRegistrationId, VehicleInfoFrame::OnFieldChanged)
    EVT_TEXT(VehicleInfoFrame::kEngineId, VehicleInfoFrame::OnFieldChanged)
    EVT_TEXT(VehicleInfoFrame::kTransmissionId, VehicleInfoFrame::OnFieldChanged)
    EVT_TEXT(VehicleInfoFrame::kNotesId, VehicleInfoFrame::OnFieldChanged)
    EVT_SPINCTRL(VehicleInfoFrame::kPoundsId, VehicleInfoFrame::OnPoundsSpin)
    EVT_TEXT(VehicleInfoFrame::kPoundsId, VehicleInfoFrame::OnPoundsChanged)
    EVT_SPINCTRL(VehicleInfoFrame::kKilogramsId, VehicleInfoFrame::OnKilogramsSpin)
    EVT_TEXT(VehicleInfoFrame::kKilogramsId, VehicleInfoFrame::OnKilogramsChanged)
wxEND_EVENT_TABLE()

VehicleInfoFrame::VehicleInfoFrame(wxAuiMDIParentFrame *parent, wxWindowID id,
                                   const wxString &title, const wxPoint &position,
                                   const wxSize &size, long style)
{
    TorvaneChildFrame::Create(parent, id, title, position, size, style);
    CreateControls();
    Centre(wxBOTH);
}

void VehicleInfoFrame::AddTextRow(wxWindow *panel, wxFlexGridSizer *grid, const wxString &label,
                                  wxWindowID id)
{
    grid->Add(new wxStaticText(panel, wxID_STATIC, label), 0,
              wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL | wxALL, 5);
    grid->Add(new wxTextCtrl(panel, id, wxString()), 0, wxEXPAND | wxALL, 5);
}

void VehicleInfoFrame::CreateControls()
{
    wxSizer *content = nullptr;
    wxScrolledWindow *panel = AddScrolledPanel(this, kPanelId, content);
    AddChangeStatusBox(panel, content, kSaveChangesId, kClearChangesId, kWarningId);

    auto *box = new wxStaticBoxSizer(wxVERTICAL, panel, _("Vehicle Information"));
    content->Add(box, 1, wxEXPAND | wxALL, 5);
    wxWindow *parent = box->GetStaticBox();
    auto *grid = new wxFlexGridSizer(2, 0, 0);
    grid->AddGrowableCol(1);
    box->Add(grid, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 5);

    AddTextRow(parent, grid, _("VIN:"), kVinId);
    AddTextRow(parent, grid, _("Year:"), kYearId);
    AddTextRow(parent, grid, _("Make:"), kMakeId);
    AddTextRow(parent, grid, _("Model:"), kModelId);
    AddTextRow(parent, grid, _("Type:"), kTypeId);
    AddTextRow(parent, grid, _("Registration:"), kRegistrationId);
    AddTextRow(parent, grid, _("Engine:"), kEngineId);
    AddTextRow(parent, grid, _("Transmission:"), kTransmissionId);
    m_vin = GetField(kVinId);
    m_year = GetField(kYearId);
    m_make = GetField(kMakeId);
    m_model = GetField(kModelId);
    m_type = GetField(kTypeId);
    m_registration = GetField(kRegistrationId);
    m_engine = GetField(kEngineId);
    m_transmission = GetField(kTransmissionId);

    grid->Add(new wxStaticText(parent, wxID_STATIC, _("Curb Weight:")), 0,
              wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL | wxALL, 5);
    auto *weight = new wxBoxSizer(wxHORIZONTAL);
    grid->Add(weight, 0, wxEXPAND, 0);
    auto addSpin = [&](const wxString &label, wxWindowID id) {
        weight->Add(new wxStaticText(parent, wxID_STATIC, label), 0,
                    wxALIGN_CENTER_VERTICAL | wxALL, 5);
        auto *spin = new wxSpinCtrl(parent, id, wxS("0"), wxDefaultPosition, wxDefaultSize,
                                    wxSP_ARROW_KEYS, 0, static_cast<int>(kMaximumWeight), 0);
        weight->Add(spin, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
        return spin;
    };
    m_pounds = addSpin(_("Pounds:"), kPoundsId);
    m_kilograms = addSpin(_("Kilograms:"), kKilogramsId);

    // The field is the vehicle record's notes, and is named so; its label stands level with the
    // tall field's first line.
    grid->Add(new wxStaticText(parent, wxID_STATIC, _("Vehicle Notes:")), 0,
              wxALIGN_RIGHT | wxALIGN_TOP | wxALL, 5);
    m_notes = new wxTextCtrl(parent, kNotesId, wxString(), wxDefaultPosition, wxSize(-1, 200),
                             wxTE_MULTILINE | wxTE_PROCESS_TAB | wxTE_PROCESS_ENTER | wxWANTS_CHARS);
    grid->Add(m_notes, 1, wxEXPAND | wxALL, 5);
    grid->AddGrowableRow(9);

    panel->FitInside();
    panel->GetSizer()->FitInside(panel);
}

wxTextCtrl *VehicleInfoFrame::GetField(wxWindowID id) const
{
    return dynamic_cast<wxTextCtrl *>(FindWindow(id));
}

void VehicleInfoFrame::RefreshVehicleInfo()
{
    const wxString owner = ReadSelectedVehicleText(&FleetDatabase::GetOwnerName);
    m_vin->SetValue(ReadSelectedVehicleText(&FleetDatabase::GetVin));
    m_year->SetValue(ReadSelectedVehicleText(&FleetDatabase::GetYear));
    m_make->SetValue(ReadSelectedVehicleText(&FleetDatabase::GetMake));
    m_model->SetValue(ReadSelectedVehicleText(&FleetDatabase::GetModel));
    m_type->SetValue(ReadSelectedVehicleText(&FleetDatabase::GetType));
    m_registration->SetValue(ReadSelectedVehicleText(&FleetDatabase::GetRegistration));
    m_engine->SetValue(ReadSelectedVehicleText(&FleetDatabase::GetEngine));
    m_transmission->SetValue(ReadSelectedVehicleText(&FleetDatabase::GetTransmission));
    // A stored weight beyond what the field holds shows as its maximum.
    const uint32_t pounds = std::min(ReadSelectedVehiclePounds(), kMaximumWeight);
    m_notes->SetValue(ReadSelectedVehicleText(&FleetDatabase::GetVehicleNotes));
    // Loading never converts: the stored pounds stay as they are.
    m_converting = true;
    m_pounds->SetValue(static_cast<int>(pounds));
    m_kilograms->SetValue(static_cast<int>(KilogramsOfPounds(pounds)));
    m_converting = false;
    ShowDescription(BuildDescription(owner, m_year->GetValue(), m_make->GetValue(),
                                     m_model->GetValue(), m_type->GetValue()));
    m_changed = false;
}

wxString VehicleInfoFrame::BuildDescription(const wxString &owner, const wxString &year,
                                            const wxString &make, const wxString &model,
                                            const wxString &type)
{
    if (owner.empty() && year.empty() && make.empty() && model.empty() && type.empty())
        return wxString();
    return wxString::Format(_("%s - %s %s %s %s"), owner, year, make, model, type);
}

void VehicleInfoFrame::ShowDescription(const wxString &text)
{
    auto *mainWindow = dynamic_cast<wxFrame *>(GetMainFrame());
    if (!mainWindow)
        return;
    wxStatusBar *bar = mainWindow->GetStatusBar();
    if (bar && bar->GetFieldsCount() > kDescriptionField)
        bar->SetStatusText(text, kDescriptionField);
}

uint32_t VehicleInfoFrame::WriteFields()
{
    VehicleManager *manager = GetVehicleManager();
    if (!manager)
        return kFleetDbNotOpen;
    FleetDatabase &fleet = manager->GetFleetDatabase();
    const uint32_t key = manager->GetSelectedVehicleKey();
    // Named settings of a key without a vehicle would be stored all the same and never read.
    if (const FleetDbResult exists = fleet.VehicleExists(key); exists != kFleetDbSuccess)
        return exists;
    const uint32_t pounds = WeightOf(m_pounds);
    return WriteInOrder({
        [&] { return fleet.SetVin(key, PString(m_vin->GetValue())); },
        [&] { return fleet.SetYear(key, PString(m_year->GetValue())); },
        [&] { return fleet.SetMake(key, PString(m_make->GetValue())); },
        [&] { return fleet.SetModel(key, PString(m_model->GetValue())); },
        [&] { return fleet.SetType(key, PString(m_type->GetValue())); },
        [&] { return fleet.SetRegistration(key, PString(m_registration->GetValue())); },
        [&] { return fleet.SetEngine(key, PString(m_engine->GetValue())); },
        [&] { return fleet.SetTransmission(key, PString(m_transmission->GetValue())); },
        [&] { return fleet.SetWeightPounds(key, pounds); },
        [&] { return fleet.SetVehicleNotes(key, PString(m_notes->GetValue())); },
    });
}

void VehicleInfoFrame::OnSaveChanges(wxCommandEvent &)
{
    // The reload that follows a stored save shows what is stored on this page too.
    if (SaveRecordPage(this, [this] { return WriteFields(); },
                       wxTRANSLATE("Failed to save the vehicle information! Error: %u")))
        m_changed = false;
}

void VehicleInfoFrame::OnClearChanges(wxCommandEvent &)
{
    RefreshVehicleInfo();
}

void VehicleInfoFrame::OnUpdateWhileChanged(wxUpdateUIEvent &event)
{
    event.Enable(m_changed);
}

void VehicleInfoFrame::OnUpdateWarning(wxUpdateUIEvent &event)
{
    event.Show(m_changed);
}

void VehicleInfoFrame::OnFieldChanged(wxCommandEvent &)
{
    m_changed = true;
}

void VehicleInfoFrame::OnPoundsChanged(wxCommandEvent &)
{
    if (!m_converting)
        ConvertPounds();
}

void VehicleInfoFrame::OnKilogramsChanged(wxCommandEvent &)
{
    if (!m_converting)
        ConvertKilograms();
}

// The spin events are kept off during a conversion too: a toolkit that reports the other
// field's programmatic change would otherwise convert the user's entry back.
void VehicleInfoFrame::OnPoundsSpin(wxSpinEvent &)
{
    if (!m_converting)
        ConvertPounds();
}

void VehicleInfoFrame::OnKilogramsSpin(wxSpinEvent &)
{
    if (!m_converting)
        ConvertKilograms();
}

void VehicleInfoFrame::ConvertPounds()
{
    m_converting = true;
    m_kilograms->SetValue(static_cast<int>(KilogramsOfPounds(WeightOf(m_pounds))));
    m_converting = false;
    m_changed = true;
}

void VehicleInfoFrame::ConvertKilograms()
{
    m_converting = true;
    m_pounds->SetValue(static_cast<int>(PoundsOfKilograms(WeightOf(m_kilograms))));
    m_converting = false;
    m_changed = true;
}

wxString VehicleInfoFrame::BuildPrintBody() const
{
    const uint32_t pounds = ReadSelectedVehiclePounds();
    const wxString weight = wxString::Format(_("Pounds: %u Kilograms: %u"),
                                             static_cast<unsigned>(pounds),
                                             static_cast<unsigned>(KilogramsOfPounds(pounds)));
    wxString rows;
    rows << PrintRow(wxTRANSLATE("    <td width=\"30%\" valign=middle align=right><b>VIN</b></td>"),
                     PrintedValue(ReadSelectedVehicleText(&FleetDatabase::GetVin)))
         << PrintRow(wxTRANSLATE("    <td width=\"30%\" valign=middle align=right><b>Year</b></td>"),
                     PrintedValue(ReadSelectedVehicleText(&FleetDatabase::GetYear)))
         << PrintRow(wxTRANSLATE("    <td width=\"30%\" valign=middle align=right><b>Make</b></td>"),
                     PrintedValue(ReadSelectedVehicleText(&FleetDatabase::GetMake)))
         << PrintRow(wxTRANSLATE("    <td width=\"30%\" valign=middle align=right><b>Model</b></td>"),
                     PrintedValue(ReadSelectedVehicleText(&FleetDatabase::GetModel)))
         << PrintRow(wxTRANSLATE("    <td width=\"30%\" valign=middle align=right><b>Type</b></td>"),
                     PrintedValue(ReadSelectedVehicleText(&FleetDatabase::GetType)))
         << PrintRow(wxTRANSLATE("    <td width=\"30%\" valign=middle align=right><b>Registration</b></td>"),
                     PrintedValue(ReadSelectedVehicleText(&FleetDatabase::GetRegistration)))
         << PrintRow(wxTRANSLATE("    <td width=\"30%\" valign=middle align=right><b>Engine</b></td>"),
                     PrintedValue(ReadSelectedVehicleText(&FleetDatabase::GetEngine)))
         << PrintRow(wxTRANSLATE("    <td width=\"30%\" valign=middle align=right><b>Transmission</b></td>"),
                     PrintedValue(ReadSelectedVehicleText(&FleetDatabase::GetTransmission)))
         << PrintRow(wxTRANSLATE("    <td width=\"30%\" valign=middle align=right><b>Weight</b></td>"),
                     PrintedValue(weight))
         << PrintRow(wxTRANSLATE("    <td width=\"30%\" valign=middle align=right><b>Notes</b></td>"),
                     PrintedValue(ReadSelectedVehicleText(&FleetDatabase::GetVehicleNotes), true));
    return PrintDocument(wxTRANSLATE("  <h3><u>Vehicle&nbsp;Info</u></h3><br>"), rows);
}

wxHtmlPrintout *VehicleInfoFrame::GetPrintHtml()
{
    return CreateDiagnosticsPrintout(wxS("%s - Vehicle Info"), BuildPrintBody());
}
