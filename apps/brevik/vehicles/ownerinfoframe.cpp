/*
 * Shows the selected vehicle's owner in six text fields, stores them on request and prints what
 * the database holds. RefreshOwnerInfo loads the fields and clears m_changed, any text event sets
 * it again, and the update handlers derive the state of both buttons and the warning from that
 * flag. Saving hands WriteFields to SaveRecordPage as a callback, while clearing is simply another
 * load. Printing reads the database directly and bypasses the fields.
 */
#include "brevik/vehicles/ownerinfoframe.h"


#include <wx/html/htmprint.h>
#include <wx/intl.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "brevik/documents/vehiclemanager.h"
#include "brevik/pages/diagnosticspageservices.h"
#include "brevik/vehicles/recordpagesupport.h"

// The abstract form gives run-time type information without creation by class name, which would
// need a default constructor.
wxIMPLEMENT_ABSTRACT_CLASS(OwnerInfoFrame, TorvaneChildFrame);

// The six fields share one handler because the page tracks a single changed state, not one for
// each field. The update events are polled by the toolkit, so setting m_changed is enough to bring
// the buttons and the warning up to date.
wxBEGIN_EVENT_TABLE(OwnerInfoFrame, TorvaneChildFrame)
    EVT_BUTTON(OwnerInfoFrame::kSaveChangesId, OwnerInfoFrame::OnSaveChanges)
    EVT_UPDATE_UI(OwnerInfoFrame::kSaveChangesId, OwnerInfoFrame::OnUpdateWhileChanged)
    EVT_BUTTON(OwnerInfoFrame::kClearChangesId, OwnerInfoFrame::OnClearChanges)
    EVT_UPDATE_UI(OwnerInfoFrame::kClearChangesId, OwnerInfoFrame::OnUpdateWhileChanged)
    EVT_UPDATE_UI(OwnerInfoFrame::kWarningId, OwnerInfoFrame::OnUpdateWarning)
    EVT_TEXT(OwnerInfoFrame::kNameId, OwnerInfoFrame::OnFieldChanged)
    EVT_TEXT(OwnerInfoFrame::kAddressId, OwnerInfoFrame::OnFieldChanged)
    EVT_TEXT(OwnerInfoFrame::kPhoneId, OwnerInfoFrame::OnFieldChanged)
    EVT_TEXT(OwnerInfoFrame::kFaxId, OwnerInfoFrame::OnFieldChanged)
    EVT_TEXT(OwnerInfoFrame::kEmailId, OwnerInfoFrame::OnFieldChanged)
    EVT_TEXT(OwnerInfoFrame::kNotesId, OwnerInfoFrame::OnFieldChanged)
wxEND_EVENT_TABLE()

OwnerInfoFrame::OwnerInfoFrame(wxAuiMDIParentFrame *parent, wxWindowID id, const wxString &title,
                               const wxPoint &position, const wxSize &size, long style)
{
    // The window has to exist before CreateControls can give it children.
    TorvaneChildFrame::Create(parent, id, title, position, size, style);
    CreateControls();
    Centre(wxBOTH);
}

// Adds exactly two cells, label then field, which is what keeps the two-column grid aligned. A
// multiLineHeight of 0 makes a single-line field of default height; 60 makes a multi-line one 60
// pixels high.
wxTextCtrl *OwnerInfoFrame::AddRow(wxWindow *panel, wxFlexGridSizer *grid, const wxString &label,
                                   wxWindowID id, int multiLineHeight)
{
    // A tall field's label stands level with its first line, not beside its middle.
    const int labelAlignment = multiLineHeight > 0 ? wxALIGN_TOP : wxALIGN_CENTER_VERTICAL;
    grid->Add(new wxStaticText(panel, wxID_STATIC, label), 0,
              wxALIGN_RIGHT | labelAlignment | wxALL, 5);
    // In a multi-line field Tab and Enter are text: they go into the field instead of moving the
    // focus or pressing a default button.
    const long style = multiLineHeight > 0
                           ? wxTE_MULTILINE | wxTE_PROCESS_TAB | wxTE_PROCESS_ENTER | wxWANTS_CHARS
                           : 0;
    auto *field = new wxTextCtrl(panel, id, wxString(), wxDefaultPosition,
                                 wxSize(-1, multiLineHeight > 0 ? multiLineHeight : -1), style);
    grid->Add(field, 0, wxEXPAND | wxALIGN_CENTER_VERTICAL | wxALL, 5);
    return field;
}

void OwnerInfoFrame::CreateControls()
{
    wxSizer *content = nullptr;
    // Supplies the sizer in content that the boxes below are added to, so it has to come first.
    wxScrolledWindow *panel = AddScrolledPanel(this, kPanelId, content);
    AddChangeStatusBox(panel, content, kSaveChangesId, kClearChangesId, kWarningId);

    auto *box = new wxStaticBoxSizer(wxVERTICAL, panel, _("Owner Information"));
    content->Add(box, 1, wxEXPAND | wxALL, 5);
    // The rows are children of the static box itself, as wxWidgets advises for controls inside a
    // wxStaticBoxSizer.
    wxWindow *parent = box->GetStaticBox();
    auto *grid = new wxFlexGridSizer(2, 0, 0);
    // Column 1 holds the fields, so extra width goes to them and not to the labels.
    grid->AddGrowableCol(1);
    box->Add(grid, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 5);

    m_name = AddRow(parent, grid, _("Name:"), kNameId);
    m_address = AddRow(parent, grid, _("Address:"), kAddressId, 60);
    m_phone = AddRow(parent, grid, _("Phone:"), kPhoneId);
    m_fax = AddRow(parent, grid, _("Fax:"), kFaxId);
    m_email = AddRow(parent, grid, _("E-mail:"), kEmailId);
    m_notes = AddRow(parent, grid, _("Notes:"), kNotesId, 200);
    // Rows count from 0 in the order of the AddRow calls, so 5 is Notes. A row added or removed
    // above it must change this number too, or another field takes the spare height.
    grid->AddGrowableRow(5);

    // Sets the scrollable area from the sizer's minimum size, so it has to follow the last control
    // added.
    panel->GetSizer()->FitInside(panel);
}

// Searches the page's child windows by identifier. An identifier of another kind of control, such
// as kSaveChangesId, gives null through the cast.
wxTextCtrl *OwnerInfoFrame::GetField(wxWindowID id) const
{
    return dynamic_cast<wxTextCtrl *>(FindWindow(id));
}

void OwnerInfoFrame::RefreshOwnerInfo()
{
    m_name->SetValue(ReadSelectedVehicleText(&FleetDatabase::GetOwnerName));
    m_address->SetValue(ReadSelectedVehicleText(&FleetDatabase::GetOwnerAddress));
    m_phone->SetValue(ReadSelectedVehicleText(&FleetDatabase::GetOwnerPhone));
    m_fax->SetValue(ReadSelectedVehicleText(&FleetDatabase::GetOwnerFax));
    m_email->SetValue(ReadSelectedVehicleText(&FleetDatabase::GetOwnerEmail));
    m_notes->SetValue(ReadSelectedVehicleText(&FleetDatabase::GetOwnerNotes));
    // Has to come last: SetValue sends a text event, so each line above runs OnFieldChanged and
    // marks the page as changed.
    m_changed = false;
}

uint32_t OwnerInfoFrame::WriteFields()
{
    VehicleManager *manager = GetVehicleManager();
    if (!manager)
        return kFleetDbNotOpen;
    FleetDatabase &fleet = manager->GetFleetDatabase();
    const uint32_t key = manager->GetSelectedVehicleKey();
    // The owner fields are named settings: stored for a key without a vehicle they would never
    // be read again.
    if (const FleetDbResult exists = fleet.VehicleExists(key); exists != kFleetDbSuccess)
        return exists;
    // The writes are passed as lambdas so that those after a refused one need not run. They
    // capture key by reference, so all fields go to the vehicle that was checked above, even if
    // the selection changes.
    return WriteInOrder({
        [&] { return fleet.SetOwnerName(key, PString(m_name->GetValue())); },
        [&] { return fleet.SetOwnerAddress(key, PString(m_address->GetValue())); },
        [&] { return fleet.SetOwnerPhone(key, PString(m_phone->GetValue())); },
        [&] { return fleet.SetOwnerFax(key, PString(m_fax->GetValue())); },
        [&] { return fleet.SetOwnerEmail(key, PString(m_email->GetValue())); },
        [&] { return fleet.SetOwnerNotes(key, PString(m_notes->GetValue())); },
    });
}

// A failed save leaves m_changed set, so the edits still count as unsaved and both buttons stay
// enabled for another try. The message is only marked with wxTRANSLATE here, which leaves the text
// itself untranslated.
void OwnerInfoFrame::OnSaveChanges(wxCommandEvent &)
{
    // The reload that follows a stored save shows what is stored on this page too.
    if (SaveRecordPage(this, [this] { return WriteFields(); },
                       wxTRANSLATE("Failed to save the owner information! Error: %u")))
        m_changed = false;
}

// The page keeps no copy of the earlier values; undoing the edits means reading them from the
// database again.
void OwnerInfoFrame::OnClearChanges(wxCommandEvent &)
{
    RefreshOwnerInfo();
}

void OwnerInfoFrame::OnUpdateWhileChanged(wxUpdateUIEvent &event)
{
    event.Enable(m_changed);
}

// Hides the warning altogether when nothing is changed, where the buttons are only greyed.
void OwnerInfoFrame::OnUpdateWarning(wxUpdateUIEvent &event)
{
    event.Show(m_changed);
}

// Does not compare with the stored text: typing a letter and deleting it again still leaves the
// page changed.
void OwnerInfoFrame::OnFieldChanged(wxCommandEvent &)
{
    m_changed = true;
}

wxString OwnerInfoFrame::BuildPrintBody() const
{
    wxString rows;
    // Each marked string is a whole table cell, so markup and leading spaces are part of the key a
    // translation is found by; altering them loses the translation. Address and Notes, the two
    // multi-line fields, pass true to PrintedValue.
    rows << PrintRow(wxTRANSLATE("    <td width=\"30%\" valign=middle align=right><b>Name</b></td>"),
                     PrintedValue(ReadSelectedVehicleText(&FleetDatabase::GetOwnerName)))
         << PrintRow(wxTRANSLATE("    <td width=\"30%\" valign=middle align=right><b>Address</b></td>"),
                     PrintedValue(ReadSelectedVehicleText(&FleetDatabase::GetOwnerAddress), true))
         << PrintRow(wxTRANSLATE("    <td width=\"30%\" valign=middle align=right><b>Phone</b></td>"),
                     PrintedValue(ReadSelectedVehicleText(&FleetDatabase::GetOwnerPhone)))
         << PrintRow(wxTRANSLATE("    <td width=\"30%\" valign=middle align=right><b>Fax</b></td>"),
                     PrintedValue(ReadSelectedVehicleText(&FleetDatabase::GetOwnerFax)))
         << PrintRow(wxTRANSLATE("    <td width=\"30%\" valign=middle align=right><b>Email</b></td>"),
                     PrintedValue(ReadSelectedVehicleText(&FleetDatabase::GetOwnerEmail)))
         << PrintRow(wxTRANSLATE("    <td width=\"30%\" valign=middle align=right><b>Notes</b></td>"),
                     PrintedValue(ReadSelectedVehicleText(&FleetDatabase::GetOwnerNotes), true));
    return PrintDocument(wxTRANSLATE("  <h3><u>Owner&nbsp;Info</u></h3><br>"), rows);
}

wxHtmlPrintout *OwnerInfoFrame::GetPrintHtml()
{
    return CreateDiagnosticsPrintout(wxS("%s - Owner Info"), BuildPrintBody());
}
