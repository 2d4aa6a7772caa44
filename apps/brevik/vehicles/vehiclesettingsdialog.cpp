/*
 * Lets the user describe a vehicle by year, make, model and type, with owner and VIN, and stores
 * it in the fleet database. A changed box posts two requests to the OBD-II worker, whose answers
 * return as events: one refills the drop-down lists, the other brings the vehicle's key and the
 * diagnostics status. m_texts holds the box texts as of the last request, and comparing against it
 * keeps an unchanged text from being asked about again. Changes the dialog makes to its own boxes
 * are counted in m_ownChanges and ignored as input. AddOrUpdateVehicle presets the dialog, shows
 * it and writes to the database only after OK.
 */
#include "brevik/vehicles/vehiclesettingsdialog.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/hyperlink.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/textdlg.h>

#include "base/core/parraystring.h"
#include "brevik/app/globalsettings.h"
#include "brevik/app/obd2thread.h"
#include "brevik/app/obdiirequestevents.h"
#include "brevik/app/obdiiresultevents.h"
#include "brevik/app/torvaneapp.h"
#include "brevik/documents/vehiclemanager.h"

namespace {

constexpr int kBorder = 5;
// Indexed by field, in the order year, make, model, type. The event table repeats these numbers as
// literals, so both places must change together.
constexpr wxWindowID kBoxIds[VehicleSettingsDialog::kFieldCount] = {10000, 10001, 10002, 10003};
constexpr wxWindowID kOwnerId = 10378;
constexpr wxWindowID kVinId = 10380;
constexpr wxWindowID kCantFindVehicleId = 10381;

const wxColour kAvailableColour(0, 0, 255);
const wxColour kNotAvailableColour(255, 0, 0);

// The prompt of each box's "Other..." entry (message, caption), untranslated.
struct Prompt {
    const char *message;
    const char *caption;
};
constexpr Prompt kPrompts[VehicleSettingsDialog::kFieldCount] = {
    {wxTRANSLATE("Please type in the year:"), wxTRANSLATE("Input Year")},
    {wxTRANSLATE("Please type in the make:"), wxTRANSLATE("Input Make")},
    {wxTRANSLATE("Please type in the model:"), wxTRANSLATE("Input Model")},
    {wxTRANSLATE("Please type in the type:"), wxTRANSLATE("Input Type")},
};

// A function and not a constant, because the translation has to be looked up at run time.
// FillComboBox adds this text and OnBoxText compares with it, so both must take it from here.
wxString OtherEntry() { return _("Other..."); }

// The index of the box's entry equal to the text without regard to case, or wxNOT_FOUND.
int FindEntryNoCase(const wxComboBox *box, const wxString &text)
{
    for (unsigned i = 0; i < box->GetCount(); ++i) {
        // The first match wins when entries differ only in case.
        if (box->GetString(i).IsSameAs(text, false))
            return static_cast<int>(i);
    }
    return wxNOT_FOUND;
}

// Counts the dialog's own changes of its boxes while it lives.
class OwnChange
{
public:
    // A count instead of a flag lets these scopes nest: with two alive the count is 2, and the end
    // of the inner one leaves 1, so the boxes still count as being changed by the dialog.
    explicit OwnChange(int &count) : m_count(count) { ++m_count; }
    ~OwnChange() { --m_count; }
    OwnChange(const OwnChange &) = delete;
    OwnChange &operator=(const OwnChange &) = delete;

private:
    int &m_count;
};

} // namespace

wxIMPLEMENT_DYNAMIC_CLASS(VehicleSettingsDialog, wxDialog);

// clang-format off
wxBEGIN_EVENT_TABLE(VehicleSettingsDialog, wxDialog)
    EVT_INIT_DIALOG(VehicleSettingsDialog::OnInitDialog)
    EVT_TEXT(10000, VehicleSettingsDialog::OnYearText)
    EVT_TEXT(10001, VehicleSettingsDialog::OnMakeText)
    EVT_TEXT(10002, VehicleSettingsDialog::OnModelText)
    EVT_TEXT(10003, VehicleSettingsDialog::OnTypeText)
    EVT_HYPERLINK(10381, VehicleSettingsDialog::OnCantFindVehicleClick)
    EVT_BUTTON(wxID_OK, VehicleSettingsDialog::OnOkClick)
    EVT_BUTTON(wxID_CANCEL, VehicleSettingsDialog::OnCancelClick)
    wx__DECLARE_EVT0(ObdiiYearMakeModelListEventType,
                     wxEventHandler(VehicleSettingsDialog::OnYearMakeModelList))
    wx__DECLARE_EVT0(ObdiiVehicleObdiiKeyEventType,
                     wxEventHandler(VehicleSettingsDialog::OnVehicleObdiiKey))
wxEND_EVENT_TABLE()
// clang-format on

VehicleSettingsDialog::VehicleSettingsDialog() = default;

VehicleSettingsDialog::VehicleSettingsDialog(wxWindow *parent, wxWindowID id,
                                             const wxString &title, const wxPoint &position,
                                             const wxSize &size, long style)
{
    Create(parent, id, title, position, size, style);
}

// Builds the controls but leaves them empty. Values set between this call and ShowModal wait in
// the members until OnInitDialog copies them into the controls.
bool VehicleSettingsDialog::Create(wxWindow *parent, wxWindowID id, const wxString &title,
                                   const wxPoint &position, const wxSize &size, long style)
{
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    wxDialog::Create(parent, id, title, position, size, style, wxS("dialog"));
    CreateControls();
    GetSizer()->SetSizeHints(this);
    Centre(wxBOTH);
    // The last owner name serves as the default for a new vehicle. For an existing one
    // PresetFromDatabase replaces it, which works because Create runs first, in the constructor.
    if (GlobalSettings *settings = GetGlobalSettings())
        m_ownerName = settings->GetLastUsedOwnerName().ToWxString();
    return true;
}

void VehicleSettingsDialog::CreateControls()
{
    auto *top = new wxBoxSizer(wxVERTICAL);
    auto *groups = new wxBoxSizer(wxHORIZONTAL);
    top->Add(groups, 1, wxEXPAND | wxALL, kBorder);

    auto *details = new wxStaticBoxSizer(wxVERTICAL, this, _("Vehicle Details"));
    groups->Add(details, 1, wxEXPAND | wxALL, kBorder);
    // The labels stand still while the lists fill: only the boxes' column grows, and the boxes
    // keep one width whatever entries their lists get (a box's own best width follows its
    // longest entry). The drop-down lists show the entries whole.
    auto *detailGrid = new wxFlexGridSizer(2, 0, 0);
    detailGrid->AddGrowableCol(1);
    const wxString labels[kFieldCount] = {_("Year:"), _("Make:"), _("Model:"), _("Type:")};
    for (int field = 0; field < kFieldCount; ++field) {
        detailGrid->Add(new wxStaticText(this, wxID_STATIC, labels[field]), 0,
                        wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
        m_boxes[field] = new wxComboBox(this, kBoxIds[field], wxString(), wxDefaultPosition,
                                        wxDefaultSize, 0, nullptr, wxCB_DROPDOWN);
        const int boxWidth = m_boxes[field]->GetTextExtent(wxS("Range Rover Sport Gasoline")).x + 60;
        // The sample text's width plus 60, but at least 220: a sample of 150 gives 210, so 220 is
        // used, while one of 190 gives 250. The -1 leaves the height to the control.
        m_boxes[field]->SetMinSize(wxSize(std::max(220, boxWidth), -1));
        detailGrid->Add(m_boxes[field], 1, wxEXPAND | wxALL, kBorder);
    }
    details->Add(detailGrid, 0, wxEXPAND | wxALL, kBorder);
    details->Add(new wxStaticLine(this, wxID_STATIC), 0, wxEXPAND | wxALL, kBorder);
    auto *statusRow = new wxFlexGridSizer(2, 0, 0);
    statusRow->Add(new wxStaticText(this, wxID_STATIC, _("Enhanced Diagnostics:")), 0,
                   wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    // Nothing is said about a vehicle until one is chosen; the room for either answer is kept so
    // that the dialog does not move when one comes.
    m_status = new wxStaticText(this, wxID_STATIC, wxString());
    m_status->SetForegroundColour(kNotAvailableColour);
    // The wider of the two translated answers sets the width, as either one can be the longer in
    // another language.
    m_status->SetMinSize(wxSize(std::max(m_status->GetTextExtent(_("Not Available")).x,
                                         m_status->GetTextExtent(_("Available")).x),
                                -1));
    statusRow->Add(m_status, 0, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    details->Add(statusRow, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, kBorder);
    details->Add(new wxStaticLine(this, wxID_STATIC), 0, wxEXPAND | wxALL, kBorder);
    details->Add(new wxHyperlinkCtrl(this, kCantFindVehicleId, _("Can't find your vehicle?"),
                                     wxString()),
                 0, wxALIGN_CENTER_HORIZONTAL | wxALL, kBorder);

    auto *other = new wxStaticBoxSizer(wxVERTICAL, this, _("Other Information"));
    groups->Add(other, 1, wxEXPAND | wxALL, kBorder);
    auto *otherGrid = new wxFlexGridSizer(2, 0, 0);
    otherGrid->AddGrowableCol(1);
    otherGrid->Add(new wxStaticText(this, wxID_STATIC, _("Owner Name:")), 0,
                   wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    m_owner = new wxTextCtrl(this, kOwnerId);
    otherGrid->Add(m_owner, 1, wxEXPAND | wxALL, kBorder);
    otherGrid->Add(new wxStaticText(this, wxID_STATIC, _("(Optional) VIN:")), 0,
                   wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    m_vinField = new wxTextCtrl(this, kVinId);
    otherGrid->Add(m_vinField, 1, wxEXPAND | wxALL, kBorder);
    other->Add(otherGrid, 0, wxEXPAND | wxALL, kBorder);
    other->Add(new wxStaticText(this, wxID_STATIC,
                                _("The software will automatically try to read\nthe VIN from the "
                                  "vehicle when you connect."),
                                wxDefaultPosition, wxDefaultSize, wxALIGN_CENTRE_HORIZONTAL),
               0, wxALIGN_CENTER_HORIZONTAL | wxALL, kBorder);

    auto *buttons = new wxStdDialogButtonSizer;
    buttons->AddButton(new wxButton(this, wxID_OK, _("&OK")));
    buttons->AddButton(new wxButton(this, wxID_CANCEL, _("&Cancel")));
    // Arranges the two buttons in the platform's order, so it has to come after both have been
    // added.
    buttons->Realize();
    top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, kBorder);
    SetSizer(top);
}

void VehicleSettingsDialog::ChangeBoxText(wxComboBox *box, const wxString &text)
{
    // Text events that arrive while the box is being changed find the count above zero, and
    // OnBoxText drops them.
    OwnChange own(m_ownChanges);
    box->ChangeValue(text);
}

void VehicleSettingsDialog::OnInitDialog(wxInitDialogEvent &)
{
    // The boxes must be filled before the requests below, because each request first copies the
    // boxes back into m_texts. In the other order the empty boxes would wipe out the preset texts.
    for (int field = 0; field < kFieldCount; ++field)
        ChangeBoxText(m_boxes[field], m_texts[field]);
    m_owner->ChangeValue(m_ownerName);
    m_vinField->ChangeValue(m_vin);
    RequestYearMakeModelList();
    RequestVehicleObdiiKey();
}

void VehicleSettingsDialog::RememberBoxTexts()
{
    // Both requests call this, which marks the current texts as asked about; OnBoxText compares
    // the boxes with them.
    for (int field = 0; field < kFieldCount; ++field)
        m_texts[field] = m_boxes[field]->GetValue();
}

void VehicleSettingsDialog::RequestYearMakeModelList()
{
    RememberBoxTexts();
    // Only posts the request and returns. The answer comes later as an event, handled by
    // OnYearMakeModelList, and the user can go on typing in the meantime.
    PostObdiiWorkerRequest(ObdiiWorkerGetYearMakeModelListEvent(
        this, m_texts[kYear], m_texts[kMake], m_texts[kModel], m_texts[kType]));
}

void VehicleSettingsDialog::RequestVehicleObdiiKey()
{
    RememberBoxTexts();
    // Sent along with every list request, since the key and the status depend on the same four
    // texts. OnVehicleObdiiKey takes the answer.
    PostObdiiWorkerRequest(ObdiiWorkerGetVehicleObdiiKeyEvent(
        this, m_texts[kYear], m_texts[kMake], m_texts[kModel], m_texts[kType]));
}

void VehicleSettingsDialog::OnYearText(wxCommandEvent &) { OnBoxText(kYear); }
void VehicleSettingsDialog::OnMakeText(wxCommandEvent &) { OnBoxText(kMake); }
void VehicleSettingsDialog::OnModelText(wxCommandEvent &) { OnBoxText(kModel); }
void VehicleSettingsDialog::OnTypeText(wxCommandEvent &) { OnBoxText(kType); }

void VehicleSettingsDialog::OnBoxText(Field field)
{
    // Without this check, refilling a list could look like typing and set off new requests, whose
    // answers would refill the lists again.
    if (m_ownChanges > 0)
        return;
    wxComboBox *box = m_boxes[field];
    if (!box)
        return;
    if (box->GetValue() == OtherEntry()) {
        wxString answer = wxGetTextFromUser(wxGetTranslation(kPrompts[field].message),
                                            wxGetTranslation(kPrompts[field].caption), wxString(),
                                            this, wxDefaultCoord, wxDefaultCoord, true);
        // An empty answer means that the user cancelled or typed nothing, so the box returns to
        // its earlier text. Example: the make box holds Ford, the user picks the last entry and
        // cancels; the box shows Ford again, the comparison at the end finds no change and no
        // request goes out.
        if (answer.empty())
            answer = m_texts[field];
        OwnChange own(m_ownChanges);
        // A new answer becomes an entry of its own, but not twice: if Ford is listed and the user
        // types ford, nothing is added, and selecting the found entry below puts the listed
        // spelling into the box.
        if (!answer.empty() && FindEntryNoCase(box, answer) == wxNOT_FOUND)
            box->Append(answer);
        box->ChangeValue(answer);
        const int entry = FindEntryNoCase(box, answer);
        if (entry != wxNOT_FOUND)
            box->SetSelection(entry);
    }
    // Covers typing, picking an entry and the prompt's answer alike. The first request already
    // updates m_texts, so the second one has to stand inside the same condition and not behind a
    // comparison of its own.
    if (box->GetValue() != m_texts[field]) {
        RequestYearMakeModelList();
        RequestVehicleObdiiKey();
    }
}

void VehicleSettingsDialog::OnYearMakeModelList(wxEvent &event)
{
    // The event table passes a plain wxEvent, so the actual class is checked here, and an event of
    // another class is ignored.
    const auto *lists = dynamic_cast<const ObdiiYearMakeModelListEvent *>(&event);
    if (!lists)
        return;
    FillComboBox(lists->GetYears(), m_boxes[kYear]);
    FillComboBox(lists->GetMakes(), m_boxes[kMake]);
    FillComboBox(lists->GetModels(), m_boxes[kModel]);
    FillComboBox(lists->GetTypes(), m_boxes[kType]);
}

// Replaces the entries but keeps the text, cursor and marked range, because an answer can arrive
// while the user is typing in that very box.
void VehicleSettingsDialog::FillComboBox(const PArrayString &list, wxComboBox *box)
{
    if (!box)
        return;
    wxArrayString entries;
    for (uint32_t i = 0; i < list.GetCount(); ++i) {
        if (const PString *text = list.GetAt(i))
            entries.Add(text->ToWxString());
    }
    // Added last and even to an empty list, so the user can always enter a value by hand.
    entries.Add(OtherEntry());

    // Text, cursor and marked range must be read before Clear, which empties the text along with
    // the entries.
    const wxString text = box->GetValue();
    const long insertion = box->GetInsertionPoint();
    long from = 0;
    long to = 0;
    box->GetSelection(&from, &to);

    // Lives to the end of the method and so covers Clear and Append as well as the text change.
    OwnChange own(m_ownChanges);
    box->Freeze();
    box->Clear();
    box->Append(entries);
    box->ChangeValue(text);
    box->SetInsertionPoint(insertion);
    // Comes after SetInsertionPoint, which would drop the marking. With two arguments this marks
    // text in the edit field; the call with one argument in OnBoxText picks a list entry.
    box->SetSelection(from, to);
    box->Thaw();
    box->Refresh();
}

void VehicleSettingsDialog::OnVehicleObdiiKey(wxEvent &event)
{
    const auto *answer = dynamic_cast<const ObdiiVehicleObdiiKeyEvent *>(&event);
    if (!answer)
        return;
    // Kept whether or not the label below changes, because StoreVehicle writes this key with the
    // vehicle.
    m_obdiiKey = answer->GetObdiiKey();
    const bool available = answer->GetEnhancedSupport();
    wxString wanted = available ? _("Available") : _("Not Available");
    // With year, make and model filled but the type empty, the label stays blank whatever the
    // worker answered.
    if (!DescribesAVehicle())
        wanted.clear();
    // The colour follows from the text, so an equal text leaves nothing to update and spares the
    // new layout.
    if (m_status->GetLabel() == wanted)
        return;
    m_status->SetLabel(wanted);
    m_status->SetForegroundColour(available ? kAvailableColour : kNotAvailableColour);
    // The new text has another width, so the row has to be arranged again.
    Layout();
}

bool VehicleSettingsDialog::DescribesAVehicle() const
{
    // Looks at the texts of the last request and not at the boxes, so it judges the texts that
    // were last sent to the worker.
    for (const wxString &text : m_texts) {
        if (text.empty())
            return false;
    }
    return true;
}

void VehicleSettingsDialog::OnOkClick(wxCommandEvent &event)
{
    // Reads the boxes afresh, so the checks below and StoreVehicle work with what is on screen
    // now.
    RememberBoxTexts();
    // Replaces a type that was preset from the database. For a new vehicle it also leads
    // StoreVehicle into the step that sets the generic diagnostic system.
    m_diagnosticType = 1;
    m_ownerName = m_owner->GetValue();
    m_vin = m_vinField->GetValue();
    constexpr long kErrorBox = wxOK | wxICON_ERROR | wxCENTRE;
    // A failed check returns without event.Skip(), so the dialog stays open and the user's input
    // is kept.
    for (const wxString &text : m_texts) {
        if (text.empty()) {
            wxMessageBox(_("Please fill in all the vehicle details. If your vehicle year, make, "
                           "model, or type is not listed, please enter it manually."),
                         _("You have not selected a vehicle!"), kErrorBox, this);
            return;
        }
    }
    if (m_ownerName.empty()) {
        wxMessageBox(_("Please fill in the owner name."), _("Error"), kErrorBox, this);
        return;
    }
    // Reached only when all checks have passed, so a refused name does not become the next
    // default. The temporary PString lives until the call returns, which keeps the pointer from
    // GetData valid for it.
    if (GlobalSettings *settings = GetGlobalSettings())
        settings->SetLastUsedOwnerName(PString(m_ownerName).GetData());
    event.Skip();
}

// Passing the click on lets wxDialog close; AddOrUpdateVehicle then returns false and stores
// nothing.
void VehicleSettingsDialog::OnCancelClick(wxCommandEvent &event) { event.Skip(); }

void VehicleSettingsDialog::OnCantFindVehicleClick(wxHyperlinkEvent &)
{
    // Each sentence is translated on its own; the event stops here, so no address opens.
    const wxString message =
        _("If you don't see your vehicle listed, then please contact us!\n") + wxS("\n") +
        _("Please note that we don't support all vehicle manufacturers at this time.\n") +
        _("Only contact us if we support your vehicle manufacturer, but you can't find the "
          "vehicle.\n") +
        wxS("\n") + _("If we don't support your vehicle manufacturer at this time, you can still\n") +
        _("use the generic diagnostics on the vehicle. Just manually fill in the vehicle "
          "details.\n");
    wxMessageBox(message, _("Can't find your vehicle?"), wxOK | wxICON_INFORMATION | wxCENTRE,
                 this);
}

namespace {

constexpr wxWindowID kVehicleSettingsDialogId = 10294;

// The stored values of a vehicle in the dialog; a value that cannot be read stays empty.
void PresetFromDatabase(FleetDatabase &database, uint32_t key, VehicleSettingsDialog &dialog)
{
    // One buffer serves all the reads below: the getter fills it while the argument of readText is
    // evaluated, and the lambda then copies it out before the next getter runs.
    PString text;
    const auto readText = [&](FleetDbResult result) {
        return result == kFleetDbSuccess ? text.ToWxString() : wxString();
    };
    dialog.SetObdiiKey(readText(database.GetObdiiKey(key, text)));
    uint32_t diagnosticType = 0;
    // Unlike the texts, a type that cannot be read is not replaced by an empty value; the dialog
    // keeps the one it has.
    if (database.GetDiagnosticType(key, diagnosticType) == kFleetDbSuccess)
        dialog.SetDiagnosticType(diagnosticType);
    dialog.SetText(VehicleSettingsDialog::kYear, readText(database.GetYear(key, text)));
    dialog.SetText(VehicleSettingsDialog::kMake, readText(database.GetMake(key, text)));
    dialog.SetText(VehicleSettingsDialog::kModel, readText(database.GetModel(key, text)));
    dialog.SetText(VehicleSettingsDialog::kType, readText(database.GetType(key, text)));
    dialog.SetOwnerName(readText(database.GetOwnerName(key, text)));
    dialog.SetVin(readText(database.GetVin(key, text)));
}

// Stores the dialog's values; each step runs only when the one before succeeded.
FleetDbResult StoreVehicle(FleetDatabase &database, uint32_t &key, bool newVehicle,
                           const VehicleSettingsDialog &dialog)
{
    const PString obdiiKey(dialog.GetObdiiKey());
    const PString year(dialog.GetText(VehicleSettingsDialog::kYear));
    const PString make(dialog.GetText(VehicleSettingsDialog::kMake));
    const PString model(dialog.GetText(VehicleSettingsDialog::kModel));
    const PString type(dialog.GetText(VehicleSettingsDialog::kType));
    const uint32_t diagnosticType = dialog.GetDiagnosticType();
    FleetDbResult result = kFleetDbSuccess;
    if (newVehicle) {
        // Has to be the first step, because the key passed here by reference is the one the later
        // setters use.
        result = database.AddVehicle(key, obdiiKey, diagnosticType, year, make, model, type);
        // An OBD-II compliant vehicle starts on the generic diagnostic system.
        if (result == kFleetDbSuccess && diagnosticType == 1)
            result = database.SetDefaultDiagnosticSystem(key, u"OBDII_GENERIC");
    } else {
        result = database.SetObdiiKey(key, obdiiKey);
        if (result == kFleetDbSuccess)
            result = database.SetDiagnosticType(key, diagnosticType);
        if (result == kFleetDbSuccess)
            result = database.SetYear(key, year);
        if (result == kFleetDbSuccess)
            result = database.SetMake(key, make);
        if (result == kFleetDbSuccess)
            result = database.SetModel(key, model);
        if (result == kFleetDbSuccess)
            result = database.SetType(key, type);
    }
    // Shared by both branches, since AddVehicle takes neither the owner name nor the VIN.
    if (result == kFleetDbSuccess)
        result = database.SetOwnerName(key, PString(dialog.GetOwnerName()));
    if (result == kFleetDbSuccess)
        result = database.SetVin(key, PString(dialog.GetVin()));
    // Holds the code of the first step that failed, as the later ones were skipped;
    // AddOrUpdateVehicle shows that number to the user.
    return result;
}

} // namespace

// Returns false both when the user cancels and when storing fails. The failure has been reported
// here by then, so callers only decide whether to refresh their view.
bool VehicleManager::AddOrUpdateVehicle(wxWindow *parent, uint32_t &vehicleKey, bool newVehicle)
{
    VehicleSettingsDialog dialog(parent, kVehicleSettingsDialogId, _("Vehicle Settings"),
                                 wxDefaultPosition, wxDefaultSize,
                                 wxDEFAULT_DIALOG_STYLE | wxCLIP_CHILDREN);
    // Must come before ShowModal, which sets off OnInitDialog and with it the copying of these
    // values into the controls.
    if (!newVehicle)
        PresetFromDatabase(m_database, vehicleKey, dialog);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    const FleetDbResult result = StoreVehicle(m_database, vehicleKey, newVehicle, dialog);
    if (result == kFleetDbSuccess)
        return true;
    // The cast gives the result the type that %u expects.
    wxMessageBox(wxString::Format(_("Failed to add or update vehicle! Error: %u"),
                                  static_cast<unsigned>(result)),
                 _("Error"), wxOK | wxICON_ERROR | wxCENTRE, parent);
    return false;
}
