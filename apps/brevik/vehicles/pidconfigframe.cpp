/*
 * Shows the vehicle's parameters in a virtual list, where the user can filter, sort, search, check
 * and configure them. The page keeps only the unique ids of the shown rows, in display order, plus
 * an index from id to row; records and check states are read from the shared parameter selection
 * whenever a cell, count or sort needs them. UpdateList decides which ids are shown, SortByColumn
 * then orders them and rebuilds index and list, and RefreshRows repaints and recounts. Checks
 * change the selection directly, while unit and priority changes are posted to the worker as
 * edited record copies, followed by a request for a new parameter list.
 */
#include "brevik/vehicles/pidconfigframe.h"

#include <algorithm>
#include <string>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/imaglist.h>
#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/wrapsizer.h>

#include "brevik/app/obd2thread.h"
#include "brevik/app/obdiirequestevents.h"
#include "brevik/documents/configurationdocument.h"
#include "brevik/documents/vehiclemanager.h"
#include "brevik/documents/vehiclepidselection.h"
#include "brevik/pages/listcolumnfit.h"
#include "brevik/pages/pagehost.h"
#include "brevik/vehicles/pidconfigcheckedlistctrl.h"
#include "brevik/vehicles/pidinfotext.h"
#include "brevik/vehicles/validatepidsdialog.h"
#include "fleetdb/fleetdatabase.h"
#include "obdii/pids/obdiipidinforecord.h"
#include "obdii/pids/vehiclepidinfo.h"
#include "pwidgets/search/pwsearchcontrol.h"

namespace {

constexpr int kBorder = 5;
constexpr int kListBorder = 10;
// The fields are, from 0: visible, total, supported and selected counts. CreateControls and
// UpdateCounts both use these numbers.
constexpr int kStatusFieldCount = 4;
// The entry that switches a filter off. PassesFilter and OfferValue recognise it by this exact
// text, so it is put into the combos untranslated.
const wxString kAll = wxS("All");

struct ColumnSpec
{
    // Only marked for translation here. The table is built at program start, before a language is
    // set, so AddColumns looks the translation up.
    const char *heading;
    int width;
};

// The position in this table is the column number in the list, so the order must agree with the
// k...Column constants that GetCellText and SortText switch on.
const ColumnSpec kColumns[PidConfigFrame::kColumnCount] = {
    {wxTRANSLATE("PID"), 185},      {wxTRANSLATE("Name"), 300},
    {wxTRANSLATE("Units"), 120},    {wxTRANSLATE("Category"), 120},
    {wxTRANSLATE("Type"), 80},      {wxTRANSLATE("Manufacturer"), 120},
    {wxTRANSLATE("Priority"), 50},
};

// Turns an id into a standard string that the hashed containers can use as a key. The length is
// passed along, so the copy does not depend on a terminator.
std::u16string Key(const PString &text)
{
    return std::u16string(text.GetData(), static_cast<size_t>(text.GetLength()));
}

// Goes through PString so that the same text gives the same key whichever string type it came
// from.
std::u16string Key(const wxString &text)
{
    return Key(PString(text));
}

// Reads the id out of the record's fixed-width array. An id that fills the whole array has no
// terminating zero, so the scan also stops at the array's width; the temporary string then
// supplies the terminator that PString's constructor reads up to.
PString RecordId(const ObdiiPidInfoRecord &record)
{
    const size_t width = sizeof(record.UniqueId) / sizeof(record.UniqueId[0]);
    size_t length = 0;
    while (length < width && record.UniqueId[length] != 0)
        ++length;
    return PString(std::u16string(record.UniqueId, length).c_str());
}

// The text a row sorts by in a column (lower case: the text columns sort ignoring case).
wxString SortText(const ObdiiPidInfoRecord &record, int column)
{
    switch (column) {
    case PidConfigFrame::kPidColumn:
        return PidUniqueId(record).Lower();
    case PidConfigFrame::kNameColumn:
        return PidName(record).Lower();
    case PidConfigFrame::kUnitsColumn:
        return PidShownUnits(record).Lower();
    case PidConfigFrame::kCategoryColumn:
        return PidCategory(record).Lower();
    case PidConfigFrame::kTypeColumn:
        return GetPidTypeName(record.Type).Lower();
    case PidConfigFrame::kManufacturerColumn:
        return PidManufacturer(record).Lower();
    // The priority column lands here too: SortByColumn compares it as a number and needs no text.
    default:
        return wxString();
    }
}

PageHost *MainWindow()
{
    return GetPageHost();
}

} // namespace

wxIMPLEMENT_DYNAMIC_CLASS(PidConfigFrame, TorvaneChildFrame);

// clang-format off
wxBEGIN_EVENT_TABLE(PidConfigFrame, TorvaneChildFrame)
    EVT_BUTTON(PidConfigFrame::kEnglishId, PidConfigFrame::OnEnglish)
    EVT_MENU(PidConfigFrame::kMenuEnglishId, PidConfigFrame::OnEnglish)
    EVT_BUTTON(PidConfigFrame::kMetricId, PidConfigFrame::OnMetric)
    EVT_MENU(PidConfigFrame::kMenuMetricId, PidConfigFrame::OnMetric)
    EVT_BUTTON(PidConfigFrame::kSelectAllId, PidConfigFrame::OnSelectAll)
    EVT_BUTTON(PidConfigFrame::kValidateId, PidConfigFrame::OnValidatePids)
    EVT_BUTTON(PidConfigFrame::kCheckId, PidConfigFrame::OnCheck)
    EVT_MENU(PidConfigFrame::kMenuCheckId, PidConfigFrame::OnCheck)
    EVT_BUTTON(PidConfigFrame::kUncheckId, PidConfigFrame::OnUncheck)
    EVT_MENU(PidConfigFrame::kMenuUncheckId, PidConfigFrame::OnUncheck)
    EVT_MENU(PidConfigFrame::kMenuPriority1Id, PidConfigFrame::OnPriority)
    EVT_MENU(PidConfigFrame::kMenuPriority2Id, PidConfigFrame::OnPriority)
    EVT_MENU(PidConfigFrame::kMenuPriority3Id, PidConfigFrame::OnPriority)
    EVT_CHECKBOX(PidConfigFrame::kSupportedOnlyId, PidConfigFrame::OnFilterChanged)
    EVT_COMBOBOX(PidConfigFrame::kCategoryId, PidConfigFrame::OnFilterChanged)
    EVT_COMBOBOX(PidConfigFrame::kTypeId, PidConfigFrame::OnFilterChanged)
    EVT_COMBOBOX(PidConfigFrame::kManufacturerId, PidConfigFrame::OnFilterChanged)
    EVT_RADIOBUTTON(PidConfigFrame::kSearchAllId, PidConfigFrame::OnSearchSourceChanged)
    EVT_RADIOBUTTON(PidConfigFrame::kSearchShownId, PidConfigFrame::OnSearchSourceChanged)
    EVT_LIST_ITEM_RIGHT_CLICK(PidConfigFrame::kListId, PidConfigFrame::OnListRightClick)
    EVT_LIST_COL_CLICK(PidConfigFrame::kListId, PidConfigFrame::OnListColumnClick)
    EVT_UPDATE_UI(PidConfigFrame::kEnglishId, PidConfigFrame::OnUpdateNeedsSelection)
    EVT_UPDATE_UI(PidConfigFrame::kMetricId, PidConfigFrame::OnUpdateNeedsSelection)
    EVT_UPDATE_UI(PidConfigFrame::kCheckId, PidConfigFrame::OnUpdateNeedsSelection)
    EVT_UPDATE_UI(PidConfigFrame::kUncheckId, PidConfigFrame::OnUpdateNeedsSelection)
wxEND_EVENT_TABLE()
// clang-format on

PidConfigFrame::PidConfigFrame(wxAuiMDIParentFrame *parent, wxWindowID id, const wxString &title,
                               const wxPoint &position, const wxSize &size, long style)
{
    // The window must exist before CreateControls can make children of it, and the list must exist
    // before it can be given pictures and columns.
    Create(parent, id, title, position, size, style);
    CreateControls();
    Centre(wxBOTH);
    // CreateImageList hands over ownership, and SetImageList does not take it, so the frame holds
    // the pictures for as long as the list uses them.
    m_images.reset(PidConfigCheckedListCtrl::CreateImageList());
    m_list->SetImageList(m_images.get(), wxIMAGE_LIST_SMALL);
    AddColumns();
    m_sortColumn = kPidColumn;
    // The filters start with "All" alone; OfferFilterValues adds the other entries as rows are
    // first shown.
    for (wxComboBox *combo : {m_category, m_type, m_manufacturer}) {
        combo->Append(kAll);
        combo->SetStringSelection(kAll);
    }
    // Setting a value from code sends no command event, so OnFilterChanged does not run here. The
    // list stays empty until UpdateList is called.
    m_supportedOnly->SetValue(true);
    // ShowContextMenu shows its menu through this function, so the way it is presented can be
    // replaced without touching how it is built.
    m_menuPresenter = [this](wxMenu &menu, const wxPoint &point) { PopupMenu(&menu, point); };
}

// Members are destroyed before the base class destroys the remaining child windows, so without
// this step m_images would be gone while m_list still pointed to it.
PidConfigFrame::~PidConfigFrame()
{
    // The list asks for pictures while it lives; it goes before the image list does.
    if (m_list)
        m_list->SetImageList(nullptr, wxIMAGE_LIST_SMALL);
}

void PidConfigFrame::CreateControls()
{
    auto *top = new wxBoxSizer(wxVERTICAL);

    auto *header = new wxBoxSizer(wxHORIZONTAL);
    top->Add(header, 0, wxEXPAND | wxRIGHT, kBorder);
    auto *buttons = new wxBoxSizer(wxVERTICAL);
    header->Add(buttons, 0, wxALIGN_CENTER_VERTICAL, 0);
    auto *firstRow = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(firstRow, 0, wxTOP | wxLEFT | wxRIGHT, kBorder);
    const auto addButton = [this](wxBoxSizer *row, wxWindowID id, const wxString &label) {
        row->Add(new wxButton(this, id, label), 0, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    };
    addButton(firstRow, kEnglishId, _("English"));
    addButton(firstRow, kMetricId, _("Metric"));
    addButton(firstRow, kSelectAllId, _("Select All"));
    addButton(firstRow, kValidateId, _("Validate PIDs"));
    auto *secondRow = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(secondRow, 0, wxBOTTOM | wxLEFT | wxRIGHT, kBorder);
    addButton(secondRow, kCheckId, _("Check"));
    addButton(secondRow, kUncheckId, _("Uncheck"));
    m_supportedOnly = new wxCheckBox(this, kSupportedOnlyId, _("Show Only Supported PIDs"),
                                     wxDefaultPosition, wxDefaultSize, wxCHK_2STATE);
    secondRow->Add(m_supportedOnly, 0, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);

    auto *find = new wxStaticBoxSizer(wxVERTICAL, this, _("Find Parameter"));
    header->Add(find, 1, wxALL, kBorder);
    // Controls inside the group take the static box as their parent, not the frame.
    wxWindow *box = find->GetStaticBox();
    auto *searchRow = new wxBoxSizer(wxHORIZONTAL);
    find->Add(searchRow, 0, wxEXPAND, 0);
    searchRow->Add(new wxStaticText(box, wxID_STATIC, _("Search Text:")), 0,
                   wxALIGN_CENTER_VERTICAL | wxTOP | wxBOTTOM | wxLEFT, kBorder);
    m_search = new PWSearchControl(box, kSearchId, wxString());
    searchRow->Add(m_search, 1, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    // On a narrow screen the second choice goes below the first rather than being cut.
    auto *sourceRow = new wxWrapSizer(wxHORIZONTAL);
    find->Add(sourceRow, 0, wxEXPAND, 0);
    // wxRB_GROUP starts a new group and the next radio button joins it, so turning one on turns
    // the other off.
    m_searchAll = new wxRadioButton(box, kSearchAllId, _("Search All PIDs"), wxDefaultPosition,
                                    wxDefaultSize, wxRB_GROUP);
    m_searchAll->SetValue(true);
    sourceRow->Add(m_searchAll, 0, wxALL, kBorder);
    m_searchShown = new wxRadioButton(box, kSearchShownId,
                                      _("Search Only PIDs Shown In The List Below"));
    m_searchShown->SetValue(false);
    sourceRow->Add(m_searchShown, 0, wxALL, kBorder);
    Bind(PWidgetsSearchEventType, &PidConfigFrame::OnSearchItemChosen, this, kSearchId);

    auto *filters = new wxBoxSizer(wxHORIZONTAL);
    top->Add(filters, 0, wxBOTTOM | wxLEFT | wxRIGHT, kListBorder);
    const auto addFilter = [this, filters](const wxString &label, wxWindowID id) {
        filters->Add(new wxStaticText(this, wxID_STATIC, label), 0,
                     wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
        auto *combo = new wxComboBox(this, id, wxString(), wxDefaultPosition, wxDefaultSize, 0,
                                     nullptr, wxCB_READONLY);
        filters->Add(combo, 0, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
        return combo;
    };
    m_category = addFilter(_("Category:"), kCategoryId);
    m_type = addFilter(_("Type:"), kTypeId);
    m_manufacturer = addFilter(_("Manufacturer:"), kManufacturerId);

    m_list = new PidConfigCheckedListCtrl(this, kListId, wxDefaultPosition, wxSize(160, 120),
                                          wxBORDER_SUNKEN | wxLC_REPORT | wxLC_VIRTUAL |
                                              wxLC_HRULES | wxLC_VRULES);
    m_list->SetMinSize(wxSize(160, 120));
    top->Add(m_list, 1, wxEXPAND | wxBOTTOM | wxLEFT | wxRIGHT, kListBorder);
    // Key events do not travel up to parent windows as command events do, so the handler is bound
    // on the list and not in the event table.
    m_list->Bind(wxEVT_CHAR, &PidConfigFrame::OnListChar, this);

    // The bar is an ordinary child placed last in the sizer; it is not registered as the frame's
    // own status bar.
    m_statusBar = new wxStatusBar(this, kStatusBarId, 0);
    m_statusBar->SetFieldsCount(kStatusFieldCount);
    m_statusBar->SetStatusText(_("Visible PIDs: 0"), 0);
    m_statusBar->SetStatusText(_("Total PIDs: 0"), 1);
    m_statusBar->SetStatusText(_("Supported PIDs: 0"), 2);
    m_statusBar->SetStatusText(_("Selected PIDs: 0"), 3);
    top->Add(m_statusBar, 0, wxEXPAND, 0);
    SetSizer(top);
}

void PidConfigFrame::AddColumns()
{
    for (int column = 0; column < kColumnCount; ++column) {
        m_list->InsertColumn(column, wxGetTranslation(kColumns[column].heading));
        m_list->SetColumnWidth(column, kColumns[column].width);
    }
    GrowColumnsToRows();
}

// Tells the worker that the parameter information changed. The text is filled only when
// sendPidInfo is set and the database read for the selected vehicle succeeds. With no manager or a
// failed read the event is still posted, with empty text and both flags as given.
void PidConfigFrame::NotifyPidInfoChanged(bool sendPidInfo, bool applyPidConfigs)
{
    PString text;
    if (sendPidInfo) {
        VehicleManager *manager = GetVehicleManager();
        if (!manager ||
            manager->GetFleetDatabase().GetPidInfo(manager->GetSelectedVehicleKey(), text) !=
                kFleetDbSuccess)
            text.Empty();
    }
    PostObdiiWorkerRequest(ObdiiWorkerPidInfoChangedEvent(text, sendPidInfo, applyPidConfigs));
}

// Looks an id up in the current parameter selection and fills out with its record. On false, out
// may have been overwritten with another record, so callers must use it only after true.
bool PidConfigFrame::FindRecord(const PString &uniqueId, ObdiiPidInfoRecord &out) const
{
    VehiclePidSelection *selection = GetPidConfiguration();
    if (!selection)
        return false;
    // Only the reported list: a parameter that the open log file alone describes is no
    // parameter of the core, which could take its check, unit or priority.
    const int32_t index = selection->FindPidInfoIndex(uniqueId);
    if (index < 0 || !selection->GetPidInfoByIndex(static_cast<uint32_t>(index), out))
        return false;
    // Confirms that the record at the index really carries the requested id, so that a mismatch
    // counts as not found and no other parameter is shown or changed in its place.
    return RecordId(out) == uniqueId;
}

bool PidConfigFrame::FindRowRecord(long row, ObdiiPidInfoRecord &out) const
{
    // A virtual list may ask for a row while its count is changing.
    if (row < 0 || static_cast<size_t>(row) >= m_rows.size())
        return false;
    return FindRecord(m_rows[static_cast<size_t>(row)], out);
}

// Supplies the text the virtual list asks for and also the texts that GrowColumnsToRows measures.
// A row with no record gives an empty cell.
wxString PidConfigFrame::GetCellText(long row, long column) const
{
    ObdiiPidInfoRecord record;
    if (!FindRowRecord(row, record))
        return wxString();
    switch (column) {
    case kPidColumn:
        return PidUniqueId(record);
    case kNameColumn:
        return PidName(record);
    case kUnitsColumn: {
        const wxString english = PidEnglishUnits(record);
        const wxString metric = PidMetricUnits(record);
        const wxString shown = PidShownUnits(record);
        // Both unit names are added only when they differ apart from case. With mph shown, mph
        // English and km/h metric the cell reads "mph  (mph,km/h)"; with rpm for all three it
        // reads just "rpm".
        if (english.CmpNoCase(metric) != 0)
            return wxString::Format(wxS("%s  (%s,%s)"), shown, english, metric);
        return shown;
    }
    case kCategoryColumn:
        return PidCategory(record);
    case kTypeColumn: {
        const wxString name = GetPidTypeName(record.Type);
        // An empty name skips the lookup, because gettext catalogues keep their header under the
        // empty string.
        return name.empty() ? name : wxGetTranslation(name);
    }
    case kManufacturerColumn:
        return PidManufacturer(record);
    case kPriorityColumn:
        return wxString::Format(wxS("%u"), static_cast<unsigned>(record.Priority));
    default:
        return wxString();
    }
}

int PidConfigFrame::GetCellImage(long row, long column) const
{
    ObdiiPidInfoRecord record;
    // Only the first column has a picture; -1 means none. FindRowRecord also proves that the row
    // is within m_rows, which the indexing below relies on.
    if (column != kPidColumn || !FindRowRecord(row, record))
        return -1;
    VehiclePidSelection *selection = GetPidConfiguration();
    const bool checked = selection && selection->IsPidSelected(m_rows[static_cast<size_t>(row)]);
    return PidConfigCheckedListCtrl::GetPicture(checked, record.Supported != 0);
}

// Flips one row's check in the selection and tells the worker to refresh its log capture
// parameters. The row itself stores no state, so repainting it is enough to show the new check.
void PidConfigFrame::ToggleRow(long row)
{
    ObdiiPidInfoRecord record;
    VehiclePidSelection *selection = GetPidConfiguration();
    if (selection && FindRowRecord(row, record)) {
        const PString id = RecordId(record);
        if (selection->IsPidSelected(id))
            selection->DeselectPid(id);
        else
            selection->SelectPid(id);
        PostObdiiWorkerRequest(ObdiiWorkerRefreshLogCapturePidsEvent());
    }
    // The list's own count is tested, not m_rows, because the row is about to be handed to the
    // list.
    if (row >= 0 && row < m_list->GetItemCount())
        m_list->RefreshItem(row);
    UpdateCounts();
}

// A record must pass every active filter. Internal parameters are refused first, so no filter
// setting can bring them into the list. The three combo texts are passed in so that UpdateList
// reads them once and not for each record.
bool PidConfigFrame::PassesFilter(const ObdiiPidInfoRecord &record, const wxString &category,
                                  const wxString &type, const wxString &manufacturer) const
{
    if (IsInternalPid(record))
        return false;
    if (m_supportedOnly->GetValue() && record.Supported == 0)
        return false;
    if (category != kAll && category != PidCategory(record))
        return false;
    if (manufacturer != kAll && manufacturer != PidManufacturer(record))
        return false;
    if (type != kAll) {
        // Compared untranslated, which is the form OfferFilterValues puts into the combo, although
        // the list's cell shows the translation. A type without a name matches only "All".
        const wxString name = GetPidTypeName(record.Type);
        if (name.empty() || name != type)
            return false;
    }
    return true;
}

// Brings m_rows in line with the filters and the current parameter selection in two passes: first
// drop rows that no longer exist or no longer pass, then append records that pass and are not yet
// there. It sorts and rebuilds the search items only if the set of rows changed; callers that also
// need changed values repainted follow it with RefreshRows.
void PidConfigFrame::UpdateList()
{
    const wxString category = m_category->GetValue();
    const wxString type = m_type->GetValue();
    const wxString manufacturer = m_manufacturer->GetValue();
    VehiclePidSelection *selection = GetPidConfiguration();

    bool changed = false;
    ObdiiPidInfoRecord record;
    // The rows that stay move up in one pass, keeping their order.
    size_t kept = 0;
    for (size_t row = 0; row < m_rows.size(); ++row) {
        if (FindRecord(m_rows[row], record) && PassesFilter(record, category, type, manufacturer)) {
            if (kept != row)
                m_rows[kept] = std::move(m_rows[row]);
            ++kept;
            continue;
        }
        // The dropped id is still readable here, because only rows that stay are moved from. The
        // index entry must go, or the second pass would take the parameter as already shown.
        m_rowIndex.erase(Key(m_rows[row]));
        changed = true;
    }
    // With five rows of which 1 and 3 are dropped, rows 0, 2 and 4 now sit at 0, 1 and 2, kept is
    // 3, and the last two places are cut off.
    m_rows.erase(m_rows.begin() + static_cast<std::ptrdiff_t>(kept), m_rows.end());

    bool filtersGrew = false;
    const uint32_t count = selection ? selection->GetPidInfoCount() : 0;
    for (uint32_t index = 0; index < count; ++index) {
        if (!selection->GetPidInfoByIndex(index, record))
            continue;
        const PString id = RecordId(record);
        std::u16string key = Key(id);
        // The index test keeps an id from being listed twice, including when the selection reports
        // the same id more than once.
        if (m_rowIndex.count(key) || !PassesFilter(record, category, type, manufacturer))
            continue;
        // Until the sort below rebuilds it, the index only answers membership.
        m_rowIndex.emplace(std::move(key), static_cast<long>(m_rows.size()));
        m_rows.push_back(id);
        changed = true;
        // The call stands before the "or" so that it runs for each added row; the other way round,
        // the first growth would stop later values from being offered.
        filtersGrew = OfferFilterValues(record) || filtersGrew;
    }

    if (changed) {
        SortByColumn(m_sortColumn);
        UpdateSearchItems();
    }
    // New entries can change the width the combos want, so the page is laid out again.
    if (filtersGrew)
        Layout();
}

// Adds an item to a filter combo once. The offered set remembers the key, so later rows with the
// same value return here at once. The result says whether the combo grew.
bool PidConfigFrame::OfferValue(std::unordered_set<std::u16string> &offered, const wxString &key,
                                wxComboBox *combo, const wxString &item)
{
    // The key is recorded even when the item is empty, so a value without a name is not tried
    // again.
    if (!offered.insert(Key(key)).second || item.empty())
        return false;
    // "All" stays first; the values follow it in alphabetical order.
    unsigned at = combo->GetCount() > 0 && combo->GetString(0) == kAll ? 1 : 0;
    // With All, Engine and Fuel present, "Exhaust" starts at 1, passes Engine, stops at Fuel and
    // is inserted at 2.
    while (at < combo->GetCount() && combo->GetString(at).CmpNoCase(item) <= 0)
        ++at;
    combo->Freeze();
    combo->Insert(item, at);
    combo->Thaw();
    return true;
}

// Offers the category, type and manufacturer of a newly shown row. Entries are not removed again
// here, so a value stays selectable after its rows are filtered out.
bool PidConfigFrame::OfferFilterValues(const ObdiiPidInfoRecord &record)
{
    bool grew = false;
    const wxString category = PidCategory(record);
    if (!category.empty() && category.CmpNoCase(wxS("Internal")) != 0)
        grew = OfferValue(m_offeredCategories, category, m_category, category) || grew;
    // Types are remembered by number but shown by name. Each call comes before "|| grew" so that
    // it runs even when an earlier combo has already grown.
    grew = OfferValue(m_offeredTypes, wxString::Format(wxS("%u"), record.Type), m_type,
                      GetPidTypeName(record.Type)) ||
           grew;
    const wxString manufacturer = PidManufacturer(record);
    if (!manufacturer.empty())
        grew = OfferValue(m_offeredManufacturers, manufacturer, m_manufacturer, manufacturer) || grew;
    return grew;
}

// Orders m_rows by a column and remembers the column, so that UpdateList can sort later additions
// the same way. A column outside the table leaves the order as it is, but the index and the list
// are still rebuilt from m_rows.
void PidConfigFrame::SortByColumn(int column)
{
    m_sortColumn = column;
    if (column >= 0 && column < kColumnCount) {
        // Each row's sort key is read once; the records stay in the parameter selection.
        struct SortRow
        {
            wxString text;
            int32_t priority;
            PString id;
        };
        std::vector<SortRow> keyed;
        keyed.reserve(m_rows.size());
        ObdiiPidInfoRecord record;
        for (const PString &id : m_rows) {
            const bool found = FindRecord(id, record);
            // A row whose record is gone gets an empty text and priority 0, so it sorts ahead of
            // filled texts and of priorities 1 to 3.
            keyed.push_back({found ? SortText(record, column) : wxString(),
                             found ? record.Priority : 0, id});
        }
        const bool byPriority = column == kPriorityColumn;
        // The stable sort keeps the former order among equal keys: sorting by name and then by
        // category leaves each category's rows in name order.
        std::stable_sort(keyed.begin(), keyed.end(), [byPriority](const SortRow &a, const SortRow &b) {
            if (byPriority)
                return a.priority < b.priority;
            return a.text.compare(b.text) < 0;
        });
        for (size_t row = 0; row < keyed.size(); ++row)
            m_rows[row] = keyed[row].id;
    }
    // Needed after any change of m_rows, since the index may still hold row numbers from before
    // the sort or before rows were dropped.
    RebuildRowIndex();
    // The virtual list knows rows by number only, so it is emptied before the new count is set; a
    // selection kept across the sort would mark other parameters.
    m_list->DeleteAllItems();
    m_list->SetItemCount(static_cast<long>(m_rows.size()));
    GrowColumnsToRows();
    m_list->Refresh();
}

// Passes the texts of all rows in each column to the width helper, since a virtual list stores
// none itself. The first column gets 32 + 6 = 38 extra pixels for the picture and the gap. With no
// rows, as when AddColumns calls it, the text lists are empty.
void PidConfigFrame::GrowColumnsToRows()
{
    // The first column draws the row's picture, and the list's gap after it, before the id.
    constexpr int kPictureGap = 6;
    const long rows = static_cast<long>(m_rows.size());
    for (int column = 0; column < kColumnCount; ++column) {
        std::vector<wxString> texts;
        texts.reserve(m_rows.size());
        for (long row = 0; row < rows; ++row)
            texts.push_back(GetCellText(row, column));
        GrowListColumnToTexts(m_list, column, texts,
                              column == kPidColumn ? PidConfigCheckedListCtrl::kPictureWidth + kPictureGap
                                                   : 0);
    }
}

// Ids in m_rows are unique, so the index ends up with one entry per row.
void PidConfigFrame::RebuildRowIndex()
{
    m_rowIndex.clear();
    m_rowIndex.reserve(m_rows.size());
    for (size_t row = 0; row < m_rows.size(); ++row)
        m_rowIndex.emplace(Key(m_rows[row]), static_cast<long>(row));
}

void PidConfigFrame::RefreshRows()
{
    const long count = m_list->GetItemCount();
    // An empty list is skipped, as the range would otherwise run from 0 to -1.
    if (count > 0)
        m_list->RefreshItems(0, count - 1);
    UpdateCounts();
}

// Recounts from the whole parameter selection, not from the shown rows, leaving out internal
// parameters as the filter does. Only the visible count comes from the list, so this must run
// after the list has its new item count.
void PidConfigFrame::UpdateCounts()
{
    VehiclePidSelection *selection = GetPidConfiguration();
    int total = 0;
    int supported = 0;
    int selected = 0;
    const uint32_t count = selection ? selection->GetPidInfoCount() : 0;
    ObdiiPidInfoRecord record;
    for (uint32_t index = 0; index < count; ++index) {
        if (!selection->GetPidInfoByIndex(index, record) || IsInternalPid(record))
            continue;
        ++total;
        if (record.Supported != 0)
            ++supported;
        if (selection->IsPidSelected(RecordId(record)))
            ++selected;
    }
    m_statusBar->SetStatusText(
        wxString::Format(_("Visible PIDs: %d"), static_cast<int>(m_list->GetItemCount())), 0);
    m_statusBar->SetStatusText(wxString::Format(_("Total PIDs: %d"), total), 1);
    m_statusBar->SetStatusText(wxString::Format(_("Total Supported PIDs: %d"), supported), 2);
    m_statusBar->SetStatusText(wxString::Format(_("Total Selected PIDs: %d"), selected), 3);
}

// Refills the search control from either the whole parameter selection or the shown rows. It runs
// when the choice of source changes and whenever UpdateList changes the rows, as the second source
// depends on them.
void PidConfigFrame::UpdateSearchItems()
{
    wxArrayString texts;
    wxArrayString keys;
    ObdiiPidInfoRecord record;
    // The two arrays run in parallel: the text at a position is what is searched, and the key at
    // the same position is the id that OnSearchItemChosen passes to GoToPid.
    const auto add = [&texts, &keys](const ObdiiPidInfoRecord &found) {
        texts.Add(FormatPidSearchText(found));
        keys.Add(PidUniqueId(found));
    };
    if (m_searchAll->GetValue()) {
        VehiclePidSelection *selection = GetPidConfiguration();
        const uint32_t count = selection ? selection->GetPidInfoCount() : 0;
        for (uint32_t index = 0; index < count; ++index) {
            if (selection->GetPidInfoByIndex(index, record))
                add(record);
        }
    } else {
        for (const PString &id : m_rows) {
            if (FindRecord(id, record))
                add(record);
        }
    }
    m_search->SetSearchItems(texts, keys);
    m_search->SetCaseSensitive(false);
    m_search->SetNotFoundText(_("(no PID found)"));
    m_search->ChangeValue(wxString());
}

// Selects and scrolls to one parameter, loosening the filters only as far as needed. The
// supported-only box is cleared first, and only if the parameter is unsupported; the three combos
// go back to "All" only if it is still not listed.
void PidConfigFrame::GoToPid(const wxString &uniqueId)
{
    const PString id(uniqueId);
    ObdiiPidInfoRecord record;
    if (!FindRecord(id, record)) {
        wxMessageBox(_("Invaid PID!"), _("Error"), wxOK | wxICON_ERROR | wxCENTRE, this);
        return;
    }
    if (record.Supported == 0 && m_supportedOnly->GetValue()) {
        m_supportedOnly->SetValue(false);
        // Changing the controls from code sends no filter event, so the list must be updated by
        // hand, here and after the combos are reset.
        UpdateList();
    }
    // The index is current here, because UpdateList rebuilds it whenever the rows change.
    if (!m_rowIndex.count(Key(id))) {
        for (wxComboBox *combo : {m_category, m_type, m_manufacturer})
            combo->SetStringSelection(kAll);
        UpdateList();
    }
    long match = -1;
    const long count = m_list->GetItemCount();
    const long states = wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED;
    for (long row = 0; row < count; ++row) {
        const bool found = static_cast<size_t>(row) < m_rows.size() && m_rows[row] == id;
        // Both states are in the mask for each row, so the match gains selection and focus while
        // the other rows lose them.
        m_list->SetItemState(row, found ? states : 0, states);
        if (found && match < 0)
            match = row;
    }
    if (match >= 0) {
        m_list->EnsureVisible(match);
        m_list->SetFocus();
        return;
    }
    // Reached when the record exists but no filter setting shows it, as with an internal
    // parameter.
    wxMessageBox(_("Could not find PID!"), _("Error"), wxOK | wxICON_ERROR | wxCENTRE, this);
    m_list->SetFocus();
}

// Collects the selected row numbers in ascending order, starting the search at -1, before the
// first row. Callers loop over this copy, so they can refresh rows without disturbing the search.
std::vector<long> PidConfigFrame::SelectedRows() const
{
    std::vector<long> rows;
    for (long row = m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row >= 0;
         row = m_list->GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
        rows.push_back(row);
    return rows;
}

// Builds the row menu with marks that describe the selection. A mark means at least one selected
// row has that setting, so a mixed selection shows several: priorities 1, 2 and 2 mark both
// Priority 1 and Priority 2.
std::unique_ptr<wxMenu> PidConfigFrame::BuildContextMenu()
{
    int english = 0;
    int metric = 0;
    int priority1 = 0;
    int priority2 = 0;
    int priority3 = 0;
    ObdiiPidInfoRecord record;
    const std::vector<long> rows = SelectedRows();
    for (long row : rows) {
        if (!FindRowRecord(row, record))
            continue;
        // A unit system other than 0 counts as English, matching the 1 and 0 that OnEnglish and
        // OnMetric send.
        ++(record.UnitSystem != 0 ? english : metric);
        // Priorities other than 2 and 3 are counted as 1.
        if (record.Priority == 2)
            ++priority2;
        else if (record.Priority == 3)
            ++priority3;
        else
            ++priority1;
    }
    auto menu = std::make_unique<wxMenu>();
    const auto add = [&menu](int id, const wxString &label, const wxString &help, bool mark) {
        wxMenuItem *item = menu->AppendCheckItem(id, label, help);
        item->Check(mark);
    };
    add(kMenuEnglishId, _("&English"), _("Display this item in English units"), english > 0);
    add(kMenuMetricId, _("&Metric"), _("Display this item in Metric units"), metric > 0);
    menu->AppendSeparator();
    add(kMenuCheckId, _("&Check"), _("Check this parameter"), false);
    add(kMenuUncheckId, _("&Uncheck"), _("Uncheck this parameter"), false);
    menu->AppendSeparator();
    add(kMenuPriority1Id, _("Priority &1"), _("Set this parameter's priority to 1"), priority1 > 0);
    add(kMenuPriority2Id, _("Priority &2"), _("Set this parameter's priority to 2"), priority2 > 0);
    add(kMenuPriority3Id, _("Priority &3"), _("Set this parameter's priority to 3"), priority3 > 0);
    if (rows.empty()) {
        // Relies on the menu ids being consecutive from kMenuEnglishId to kMenuPriority3Id; a new
        // item needs an id in this range to be greyed out with the rest.
        for (int id = kMenuEnglishId; id <= kMenuPriority3Id; ++id)
            menu->Enable(id, false);
    }
    return menu;
}

void PidConfigFrame::ShowContextMenu(const wxPoint &point)
{
    std::unique_ptr<wxMenu> menu = BuildContextMenu();
    // The click is in the list's client coordinates but PopupMenu expects the frame's, so the
    // point goes through screen coordinates. With the list's client area at (10, 150) in the
    // frame, (40, 20) becomes (50, 170).
    const wxPoint at = ScreenToClient(m_list->ClientToScreen(point));
    // The menu is destroyed when this method returns, so a presenter must not keep a reference to
    // it.
    if (m_menuPresenter)
        m_menuPresenter(*menu, at);
}

void PidConfigFrame::MarkConfigurationModified()
{
    if (ConfigurationDocument *configuration = GetConfigurationDocument())
        configuration->SetModified(true);
}

// Gives all selected rows the same check state, unlike ToggleRow, which flips each one. Rows
// already in that state are not sent to the selection again, and one worker request after the loop
// covers them all.
void PidConfigFrame::SetCheck(bool check)
{
    VehiclePidSelection *selection = GetPidConfiguration();
    ObdiiPidInfoRecord record;
    for (long row : SelectedRows()) {
        if (!selection || !FindRowRecord(row, record))
            continue;
        const PString id = RecordId(record);
        if (check && !selection->IsPidSelected(id))
            selection->SelectPid(id);
        else if (!check && selection->IsPidSelected(id))
            selection->DeselectPid(id);
        m_list->RefreshItem(row);
    }
    UpdateCounts();
    m_list->SetFocus();
    MarkConfigurationModified();
    PostObdiiWorkerRequest(ObdiiWorkerRefreshLogCapturePidsEvent());
}

// Applies a change to a local copy of each selected row's record and posts the whole record to the
// worker. The selection is not written here, so the page shows new values only once the selection
// holds them.
void PidConfigFrame::PostChangedRecords(const std::function<void(ObdiiPidInfoRecord &)> &change)
{
    ObdiiPidInfoRecord record;
    for (long row : SelectedRows()) {
        if (!FindRowRecord(row, record))
            continue;
        change(record);
        PostObdiiWorkerRequest(ObdiiWorkerSetParameterInfoEvent(record));
    }
}

void PidConfigFrame::SetUnitSystem(int32_t unitSystem)
{
    PostChangedRecords([unitSystem](ObdiiPidInfoRecord &record) { record.UnitSystem = unitSystem; });
    m_list->SetFocus();
    MarkConfigurationModified();
    if (PageHost *frame = MainWindow())
        frame->RefreshPages(0);
    // Requested after the changed records have been posted, so that the list asked for is the one
    // that follows the changes.
    PostObdiiWorkerRequest(ObdiiWorkerGetParameterListEvent());
}

void PidConfigFrame::SetPriority(int32_t priority)
{
    PostChangedRecords([priority](ObdiiPidInfoRecord &record) { record.Priority = priority; });
    MarkConfigurationModified();
    if (PageHost *frame = MainWindow())
        frame->RefreshPages(0);
    PostObdiiWorkerRequest(ObdiiWorkerGetParameterListEvent());
    // Unlike a unit change, a priority change also asks for the log capture parameters to be
    // refreshed.
    PostObdiiWorkerRequest(ObdiiWorkerRefreshLogCapturePidsEvent());
}

void PidConfigFrame::OnEnglish(wxCommandEvent &)
{
    SetUnitSystem(1);
}

void PidConfigFrame::OnMetric(wxCommandEvent &)
{
    SetUnitSystem(0);
}

void PidConfigFrame::OnPriority(wxCommandEvent &event)
{
    // The three menu ids must be consecutive: the first gives 1 and the third gives 3.
    SetPriority(event.GetId() - kMenuPriority1Id + 1);
}

void PidConfigFrame::OnSelectAll(wxCommandEvent &)
{
    // Item -1 stands for all rows, which saves a call for each row.
    if (m_list->GetItemCount() > 0)
        m_list->SetItemState(-1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    m_list->SetFocus();
}

// Lets the user pick a scan type and posts the detection request to the worker. Nothing is posted
// if there is no main window, the connection check fails or the dialog is cancelled.
void PidConfigFrame::OnValidatePids(wxCommandEvent &)
{
    PageHost *frame = MainWindow();
    if (!frame || !frame->CheckConnectionForOperation(false))
        return;
    ValidatePidsDialog dialog(frame->GetHostFrame(), ValidatePidsDialog::kDialogId, _("Validate Parameters"),
                              wxDefaultPosition, wxSize(400, 300),
                              wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    if (dialog.ShowModal() != wxID_OK)
        return;
    VehiclePidInfo *info = GetVehiclePidInfo();
    // The parameter information travels as text inside the event; without any, the text is empty.
    PostObdiiWorkerRequest(
        ObdiiWorkerDetectSupportedPidsEvent(dialog.GetScanType(), info ? info->SaveToText() : PString()));
}

void PidConfigFrame::OnCheck(wxCommandEvent &)
{
    SetCheck(true);
}

void PidConfigFrame::OnUncheck(wxCommandEvent &)
{
    SetCheck(false);
}

// UpdateList leaves the list and the counts alone when the filter changes no rows, so RefreshRows
// brings them up to date in either case.
void PidConfigFrame::OnFilterChanged(wxCommandEvent &)
{
    UpdateList();
    RefreshRows();
}

void PidConfigFrame::OnSearchSourceChanged(wxCommandEvent &)
{
    UpdateSearchItems();
}

void PidConfigFrame::OnSearchItemChosen(PWidgetsSearchEvent &event)
{
    GoToPid(event.GetItemKey());
}

void PidConfigFrame::OnListRightClick(wxListEvent &event)
{
    ShowContextMenu(event.GetPoint());
}

void PidConfigFrame::OnListColumnClick(wxListEvent &event)
{
    SortByColumn(event.GetColumn());
}

// Space flips each selected row, so one checked and one unchecked row swap states; the right arrow
// checks them all and the left arrow unchecks them all.
void PidConfigFrame::OnListChar(wxKeyEvent &event)
{
    switch (event.GetKeyCode()) {
    case WXK_SPACE:
        for (long row : SelectedRows())
            ToggleRow(row);
        break;
    case WXK_RIGHT:
        SetCheck(true);
        break;
    case WXK_LEFT:
        SetCheck(false);
        break;
    default:
        // Other keys go on to the list, which needs them for moving and selecting. The three keys
        // handled above are not passed on.
        event.Skip();
        break;
    }
}

// Greys out the unit and check buttons while no row is selected. The buttons are created before
// the list, so m_list is tested first.
void PidConfigFrame::OnUpdateNeedsSelection(wxUpdateUIEvent &event)
{
    event.Enable(m_list && m_list->GetSelectedItemCount() > 0);
}

// Entry point after the parameter selection has changed. Rows are added or dropped first, then
// RefreshRows repaints those that stayed, whose records may hold new units, priorities or support
// states.
void PidConfigFrame::OnParameterListChanged()
{
    UpdateList();
    RefreshRows();
    Layout();
}
