/*
 * Runs the modal vehicle list for VehicleManager::ShowVehicleManager. Additions, edits and
 * removals go through the manager, and after one that succeeds the handler calls FillList, which
 * reads the whole list again instead of patching single rows. Each row carries its vehicle key as
 * item data, and the buttons take their key from the selected row at the moment of the click. The
 * Select handler copies that key to m_chosenKey, which ShowVehicleManager reads once the dialog
 * has ended with wxID_OK. A handler lets the dialog close by calling event.Skip(), which hands the
 * click on to wxDialog; returning without it keeps the dialog open.
 */
#include "brevik/vehicles/vehiclemanagerdialog.h"

#include <iterator>
#include <vector>

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/statline.h>

#include "base/core/parray.h"
#include "brevik/app/obd2thread.h"
#include "brevik/app/obdiirequestevents.h"
#include "brevik/documents/vehiclemanager.h"
#include "brevik/pages/contentfit.h"

namespace {

constexpr int kBorder = 5;
constexpr wxWindowID kVehicleManagerDialogId = 10345;
constexpr wxWindowID kVehicleListId = 10347;

// The heading stays untranslated because the table is a compile-time constant: wxTRANSLATE only
// marks the text for the message catalogue, and Create looks up the translation when it inserts
// the column.
struct Column {
    const char *heading;
    int width;
};
// The order must match the cells array in FillList, which fills the columns by position.
constexpr Column kColumns[] = {
    {wxTRANSLATE("Year"), 40},       {wxTRANSLATE("Make"), 85},
    {wxTRANSLATE("Model"), 100},     {wxTRANSLATE("Type"), 150},
    {wxTRANSLATE("VIN"), 120},       {wxTRANSLATE("Owner Name"), 150},
    {wxTRANSLATE("Last Diagnostic Time"), 150},
};

// Zero-based position in kColumns: Year 0, Make 1, Model 2, Type 3, VIN 4. It has to change when a
// column is inserted before the VIN.
constexpr int kVinColumn = 4;
const wxSize kListSize(600, 300);

// A value that cannot be read shows empty.
wxString Read(FleetDbResult result, const PString &value)
{
    // The value is passed by reference, so callers can name it in the same call that fills it: the
    // getter runs as an argument, before this body looks at the text.
    return result == kFleetDbSuccess ? value.ToWxString() : wxString();
}

} // namespace

wxIMPLEMENT_DYNAMIC_CLASS(VehicleManagerDialog, wxDialog);

// clang-format off
wxBEGIN_EVENT_TABLE(VehicleManagerDialog, wxDialog)
    EVT_LIST_ITEM_ACTIVATED(10347, VehicleManagerDialog::OnItemActivated)
    EVT_BUTTON(VehicleManagerDialog::kNewVehicleId, VehicleManagerDialog::OnNewVehicleClick)
    EVT_BUTTON(VehicleManagerDialog::kRemoveVehicleId, VehicleManagerDialog::OnRemoveVehicleClick)
    EVT_UPDATE_UI(VehicleManagerDialog::kRemoveVehicleId, VehicleManagerDialog::OnUpdateNeedsSelection)
    EVT_BUTTON(VehicleManagerDialog::kVehicleSettingsId, VehicleManagerDialog::OnVehicleSettingsClick)
    EVT_UPDATE_UI(VehicleManagerDialog::kVehicleSettingsId, VehicleManagerDialog::OnUpdateNeedsSelection)
    EVT_BUTTON(wxID_OK, VehicleManagerDialog::OnSelectVehicleClick)
    EVT_UPDATE_UI(wxID_OK, VehicleManagerDialog::OnUpdateNeedsSelection)
    EVT_BUTTON(wxID_CANCEL, VehicleManagerDialog::OnCancelClick)
wxEND_EVENT_TABLE()
// clang-format on

VehicleManagerDialog::VehicleManagerDialog() = default;

VehicleManagerDialog::VehicleManagerDialog(wxWindow *parent, wxWindowID id, const wxString &title,
                                           const wxPoint &position, const wxSize &size, long style,
                                           VehicleManager *manager)
{
    Create(parent, id, title, position, size, style, manager);
}

bool VehicleManagerDialog::Create(wxWindow *parent, wxWindowID id, const wxString &title,
                                  const wxPoint &position, const wxSize &size, long style,
                                  VehicleManager *manager)
{
    // Must be set before FillList below, which reaches the database through Manager().
    m_manager = manager;
    // Keeps command events of the dialog's controls from travelling on to the parent window.
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    wxDialog::Create(parent, id, title, position, size, style, wxS("dialog"));
    CreateControls();
    // Fits the dialog to its sizer and makes that the smallest size. The 400 by 300 that
    // ShowVehicleManager passes therefore gives way to a list that alone asks for 600 by 300.
    GetSizer()->SetSizeHints(this);
    Centre(wxBOTH);
    int index = 0;
    // The columns have to exist before FillList writes cells into them.
    for (const Column &column : kColumns)
        m_list->InsertColumn(index++, wxGetTranslation(column.heading), wxLIST_FORMAT_LEFT,
                             column.width);
    VehicleManager *owner = Manager();
    // Opens with the manager's current vehicle selected, so that pressing Select at once keeps it.
    FillList(owner ? owner->GetSelectedVehicleKey() : kNoVehicleKey);
    // Centred a second time because FillList may have enlarged the dialog.
    Centre(wxBOTH);
    return true;
}

void VehicleManagerDialog::CreateControls()
{
    auto *top = new wxBoxSizer(wxVERTICAL);
    m_list = new wxListCtrl(this, kVehicleListId, wxDefaultPosition, kListSize,
                            wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_HRULES | wxLC_VRULES);
    // Proportion 1 gives the list all the extra height when the user enlarges the dialog; the line
    // and the buttons keep theirs.
    top->Add(m_list, 1, wxEXPAND | wxALL, kBorder);
    top->Add(new wxStaticLine(this, wxID_STATIC), 0, wxEXPAND | wxALL, kBorder);
    auto *buttons = new wxBoxSizer(wxHORIZONTAL);
    const auto addButton = [&](wxWindowID buttonId, const wxString &label) {
        buttons->Add(new wxButton(this, buttonId, label), 0, wxALIGN_CENTER_VERTICAL | wxALL,
                     kBorder);
    };
    addButton(kNewVehicleId, _("&New Vehicle"));
    addButton(kRemoveVehicleId, _("&Remove Vehicle"));
    addButton(kVehicleSettingsId, _("&Vehicle Settings"));
    buttons->AddStretchSpacer();
    // Select and Cancel in the desktop's own order.
    auto *answers = new wxStdDialogButtonSizer;
    answers->AddButton(new wxButton(this, wxID_OK, _("&Select Vehicle")));
    answers->AddButton(new wxButton(this, wxID_CANCEL, _("&Cancel")));
    // Must follow both AddButton calls: the buttons are laid out only here, in the order the
    // platform expects.
    answers->Realize();
    buttons->Add(answers, 0, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    top->Add(buttons, 0, wxEXPAND, 0);
    SetSizer(top);
}

VehicleManager *VehicleManagerDialog::Manager() const
{
    // The fallback is looked up on each call and not stored, so a dialog without its own manager
    // follows what GetVehicleManager returns at that moment, which callers check for null.
    return m_manager ? m_manager : GetVehicleManager();
}

// DeleteAllItems drops the selection, so the caller has to pass the key that should be selected
// afterwards. Without a manager, or when the keys cannot be read, the list ends up empty.
void VehicleManagerDialog::FillList(uint32_t keyToSelect)
{
    // Paired with the Thaw below; nothing in between returns early, and an added return would
    // leave the list frozen.
    m_list->Freeze();
    m_list->DeleteAllItems();
    long rowToSelect = -1;
    PArrayUint32 keys;
    VehicleManager *manager = Manager();
    if (manager && manager->GetFleetDatabase().GetVehicleKeys(keys) != kFleetDbSuccess)
        keys.RemoveAll();
    for (uint32_t i = 0; manager && i < keys.GetCount(); ++i) {
        const uint32_t key = keys[i];
        FleetDatabase &database = manager->GetFleetDatabase();
        PString year, make, model, type, vin, owner;
        const wxString cells[] = {
            Read(database.GetYear(key, year), year),
            Read(database.GetMake(key, make), make),
            Read(database.GetModel(key, model), model),
            Read(database.GetType(key, type), type),
            Read(database.GetVin(key, vin), vin),
            Read(database.GetOwnerName(key, owner), owner),
            manager->GetLastDiagnosticTimeText(key).ToWxString(),
        };
        // Inserting at the current count appends, which keeps the order in which the database gave
        // the keys. The returned index is the row the following calls write to.
        const long row = m_list->InsertItem(m_list->GetItemCount(), cells[0]);
        // Where long has 32 bits, a key above 0x7FFFFFFF turns negative here; the cast back to
        // uint32_t in GetSelectedRowKey restores it.
        m_list->SetItemData(row, static_cast<long>(key));
        // Starts at 1 because InsertItem has already set the text of column 0.
        for (int column = 1; column < static_cast<int>(std::size(cells)); ++column)
            m_list->SetItem(row, column, cells[column]);
        if (keyToSelect != kNoVehicleKey && key == keyToSelect)
            rowToSelect = row;
    }
    if (rowToSelect >= 0) {
        m_list->EnsureVisible(rowToSelect);
        // The first argument pair is the new state and the second the mask, so both flags are
        // switched on and no other state is touched.
        m_list->SetItemState(rowToSelect, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                             wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    }
    // Every cell whole: the columns grow to their texts (a VIN column at least to a VIN's
    // length), and the dialog to its list.
    std::vector<wxArrayString> samples(std::size(kColumns));
    samples[kVinColumn].Add(wxS("1FTFW1ET5DFC10312"));
    GrowListColumnsToContent(m_list, samples);
    FitListToColumns(m_list, kListSize);
    m_list->Thaw();
    m_list->Refresh();
    if (GetSizer()) {
        // Taken beforehand because SetSizeHints fits the window to the sizer's minimum and could
        // shrink a dialog that the user has dragged larger.
        const wxSize before = GetSize();
        GetSizer()->SetSizeHints(this);
        SetSize(AtLeast(GetSize(), before));
    }
}

uint32_t VehicleManagerDialog::GetSelectedRowKey() const
{
    // Starting at -1 makes the search begin with the first row; the list allows one selected row
    // at most, so the first hit is the answer.
    const long row = m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    if (row < 0)
        return kNoVehicleKey;
    return static_cast<uint32_t>(m_list->GetItemData(row));
}

void VehicleManagerDialog::OnUpdateNeedsSelection(wxUpdateUIEvent &event)
{
    // wxWidgets sends this event again and again in idle time for Remove, Settings and Select, so
    // the buttons follow the selection without any list handler having to switch them.
    event.Enable(GetSelectedRowKey() != kNoVehicleKey);
}

void VehicleManagerDialog::OnNewVehicleClick(wxCommandEvent &)
{
    VehicleManager *manager = Manager();
    uint32_t key = kNoVehicleKey;
    // The key goes by reference down to the database's AddVehicle, and FillList then selects the
    // row with the key it holds afterwards. After a cancel the list is left as it was.
    if (manager && manager->AddOrUpdateVehicle(this, key, true))
        FillList(key);
}

void VehicleManagerDialog::OnVehicleSettingsClick(wxCommandEvent &)
{
    VehicleManager *manager = Manager();
    uint32_t key = GetSelectedRowKey();
    if (!manager || key == kNoVehicleKey)
        return;
    // An edit can move the vehicle to another place in the order, so the row is found again by key
    // and not by index.
    if (manager->AddOrUpdateVehicle(this, key, false))
        FillList(key);
}

void VehicleManagerDialog::OnRemoveVehicleClick(wxCommandEvent &)
{
    VehicleManager *manager = Manager();
    const uint32_t key = GetSelectedRowKey();
    if (!manager || key == kNoVehicleKey)
        return;
    constexpr long kQuestion = wxYES_NO | wxICON_WARNING | wxCENTRE;
    const wxString sure =
        _("Are you sure you want to permanently remove this vehicle from the database?\n") +
        wxS("\n") + _("Doing this will delete all vehicle specific information.\n");
    if (wxMessageBox(sure, _("Confirm"), kQuestion, this) != wxYES)
        return;
    // This answer decides only about the stored files: with No the vehicle is still removed, since
    // the first question has already settled that.
    const bool deleteLogFiles =
        wxMessageBox(_("Would you also like to delete all data associated with this vehicle such "
                       "as stored log files, vehicle reports, etc.?\n"),
                     _("Confirm"), kQuestion, this) == wxYES;
    // The removed key has no row any more, so nothing is selected and the three buttons that need
    // a selection stay disabled until the user picks another row.
    if (manager->DeleteVehicle(this, key, deleteLogFiles))
        FillList(kNoVehicleKey);
}

void VehicleManagerDialog::OnSelectVehicleClick(wxCommandEvent &event)
{
    // The button is enabled only with a selected row; a click that slips through without one
    // chooses nothing rather than ending with no vehicle.
    const uint32_t key = GetSelectedRowKey();
    if (key == kNoVehicleKey)
        return;
    // Stored before the click is passed on, because the caller reads it as soon as the dialog has
    // ended.
    m_chosenKey = key;
    event.Skip();
}

void VehicleManagerDialog::OnItemActivated(wxListEvent &)
{
    // Activating a row, by double click or Enter, acts as a click on Select: the affirmative id is
    // wxID_OK by default, so the event table leads this event to OnSelectVehicleClick.
    wxCommandEvent ok(wxEVT_BUTTON, GetAffirmativeId());
    ok.SetEventObject(this);
    GetEventHandler()->ProcessEvent(ok);
}

bool VehicleManagerDialog::SelectedVehicleMissing() const
{
    VehicleManager *manager = Manager();
    if (!manager)
        return false;
    FleetDatabase &database = manager->GetFleetDatabase();
    // Any result other than success counts as not found at this point; the key list below then
    // decides whether that can be believed.
    if (database.VehicleExists(manager->GetSelectedVehicleKey()) == kFleetDbSuccess)
        return false;
    // A database that cannot even list its vehicles cannot tell a missing vehicle from its own
    // failure, and refusing Cancel then would leave the user no way out of the dialog.
    PArrayUint32 keys;
    return database.GetVehicleKeys(keys) == kFleetDbSuccess;
}

void VehicleManagerDialog::OnCancelClick(wxCommandEvent &event)
{
    // Example: the dialog opens with vehicle 7 as the manager's selection, the user removes 7 and
    // presses Cancel. The lookup of 7 fails while the keys can still be listed, so the message
    // appears and the dialog stays. Escape and the window's close button reach this handler too,
    // as wxDialog turns them into a Cancel click.
    if (!SelectedVehicleMissing()) {
        event.Skip();
        return;
    }
    wxMessageBox(_("You must select a vehicle!"), _("Error"), wxOK | wxICON_ERROR | wxCENTRE,
                 this);
}

void VehicleManager::ShowVehicleManager(bool readVinAgain)
{
    if (!m_database.IsOpen()) {
        wxMessageBox(_("The vehicle manager database has not been opened!\nPlease restart the "
                       "software and try again."),
                     _("Error"), wxOK | wxICON_ERROR | wxCENTRE, Parent());
        return;
    }
    VehicleManagerDialog dialog(Parent(), kVehicleManagerDialogId, _("Vehicle Manager"),
                                wxDefaultPosition, wxSize(400, 300),
                                wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER, this);
    if (dialog.ShowModal() != wxID_OK)
        return;
    // wxID_OK is reached through OnSelectVehicleClick, which refuses a click without a row, so a
    // key has been chosen here. After Cancel the manager's selection is not touched.
    SelectVehicle(dialog.GetSelectedVehicleKey());
    if (readVinAgain && IsObdiiConnected())
        PostObdiiWorkerRequest(ObdiiWorkerReadVinEvent());
}
