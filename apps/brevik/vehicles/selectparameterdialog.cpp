/*
 * Lets the user pick one vehicle parameter from a sorted list, narrowed by category, type,
 * manufacturer and support, or found by text. The constructor builds the controls, fills the three
 * filter choices from the open configuration's records and then fills the list, which reads those
 * choices. A filter change rebuilds the list and the search items together, so both offer the same
 * parameters. Each list row carries its unique id as client data, and selection, search and OK
 * work with that id and not with the row's position. OK stores the id as the answer.
 */
#include "brevik/vehicles/selectparameterdialog.h"

#include <algorithm>
#include <unordered_set>
#include <utility>
#include <vector>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/clntdata.h>
#include <wx/odcombo.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include "brevik/documents/vehiclepidselection.h"
#include "brevik/vehicles/pidinfotext.h"
#include "obdii/pids/obdiipidinforecord.h"
#include "pwidgets/search/pwsearchcontrol.h"

namespace {

constexpr int kBorder = 5;
// Left untranslated because the same text is both the item shown and the value that ReadsAll
// compares with.
const wxString kAll = wxS("All");

// A type code without a name falls back to "All", so it adds no item of its own; such a record is
// listed only while the type choice reads "All".
wxString TypeNameOrAll(const ObdiiPidInfoRecord &record)
{
    const wxString name = GetPidTypeName(record.Type);
    return name.empty() ? kAll : name;
}

// Calls the visitor with a copy of every record of the open configuration, in record order.
template <typename Visitor> void ForEachRecord(Visitor visit)
{
    // Without an open configuration nothing is visited: the choices then offer just "All" and the
    // list shows its placeholder.
    VehiclePidSelection *selection = GetPidConfiguration();
    if (!selection)
        return;
    const uint32_t count = selection->GetPidInfoCount();
    // One buffer is reused for the whole walk, so a visitor must copy whatever it wants to keep.
    ObdiiPidInfoRecord record;
    for (uint32_t index = 0; index < count; ++index) {
        // The list may shrink under the worker between the count and the read.
        if (selection->GetPidInfoByIndex(index, record))
            visit(record);
    }
}

bool ReadsAll(const wxChoice *choice)
{
    return choice->GetStringSelection() == kAll;
}

} // namespace

wxIMPLEMENT_CLASS(SelectParameterDialog, wxDialog);

// clang-format off
wxBEGIN_EVENT_TABLE(SelectParameterDialog, wxDialog)
    EVT_CHOICE(SelectParameterDialog::kCategoryId, SelectParameterDialog::OnFilterChanged)
    EVT_CHOICE(SelectParameterDialog::kTypeId, SelectParameterDialog::OnFilterChanged)
    EVT_CHOICE(SelectParameterDialog::kManufacturerId, SelectParameterDialog::OnFilterChanged)
    EVT_CHECKBOX(SelectParameterDialog::kSupportedOnlyId, SelectParameterDialog::OnFilterChanged)
    EVT_BUTTON(wxID_OK, SelectParameterDialog::OnOk)
    EVT_BUTTON(wxID_CANCEL, SelectParameterDialog::OnCancel)
wxEND_EVENT_TABLE()
// clang-format on

SelectParameterDialog::SelectParameterDialog(wxWindow *parent, wxWindowID id,
                                             const wxString &title, const wxPoint &position,
                                             const wxSize &size, long style)
{
    // Keeps command events of the dialog's controls from travelling on to the parent window.
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    wxDialog::Create(parent, id, title.empty() ? _("Select Parameter") : title, position, size,
                     style, wxS("dialog"));
    CreateControls();
    Bind(PWidgetsSearchEventType, &SelectParameterDialog::OnSearchItemChosen, this, kSearchId);
    GetSizer()->SetSizeHints(this);
    Centre(wxBOTH);
    // The choices come before the list: until FillChoice selects "All" they have no selection, and
    // PassesFilters would compare records with an empty text.
    FillCategoryChoice();
    FillTypeChoice();
    FillManufacturerChoice();
    FillParameterList();
    // Centred on the window that opened it; Escape answers Cancel and Return the default OK
    // (the search field keeps both only while its list is open).
    CentreOnParent(wxBOTH);
}

void SelectParameterDialog::CreateControls()
{
    auto *top = new wxBoxSizer(wxVERTICAL);

    auto *listRow = new wxBoxSizer(wxHORIZONTAL);
    top->Add(listRow, 0, wxEXPAND | wxALL, kBorder);
    listRow->Add(new wxStaticText(this, kLabelId, _("Select Parameter:")), 0,
                 wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    // The toolkit's native combo box makes a menu item of every row, which takes most of a
    // second for a long parameter list; this one draws only the rows in view. The dialog
    // sorts the rows itself.
    m_parameterList = new wxOwnerDrawnComboBox(this, kParameterListId, wxString(),
                                               wxDefaultPosition, wxDefaultSize, 0, nullptr,
                                               wxCB_READONLY);
    listRow->Add(m_parameterList, 1, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);

    auto *find = new wxStaticBoxSizer(wxHORIZONTAL, this, _("Find Parameter"));
    top->Add(find, 0, wxEXPAND | wxALL, kBorder);
    find->Add(new wxStaticText(find->GetStaticBox(), kLabelId, _("Search Text:")), 0,
              wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    m_search = new PWSearchControl(find->GetStaticBox(), kSearchId, wxString());
    find->Add(m_search, 1, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);

    auto *filters = new wxStaticBoxSizer(wxVERTICAL, this, _("Filters"));
    top->Add(filters, 0, wxEXPAND | wxALL, kBorder);
    wxWindow *box = filters->GetStaticBox();
    auto *filterRow = new wxBoxSizer(wxHORIZONTAL);
    filters->Add(filterRow, 0, wxEXPAND | wxALL, kBorder);
    // Each choice starts with "All" in place but not yet selected; FillChoice makes the selection.
    const wxString all[] = {kAll};
    const auto addChoice = [&](const wxString &label, wxWindowID id) {
        filterRow->Add(new wxStaticText(box, wxID_STATIC, label), 0,
                       wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
        auto *choice = new wxChoice(box, id, wxDefaultPosition, wxDefaultSize, 1, all);
        filterRow->Add(choice, 0, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
        return choice;
    };
    m_category = addChoice(_("Category:"), kCategoryId);
    m_type = addChoice(_("Type:"), kTypeId);
    m_manufacturer = addChoice(_("Manufacturer:"), kManufacturerId);
    m_supportedOnly = new wxCheckBox(box, kSupportedOnlyId,
                                     _("Only show parameters supported by this vehicle"));
    // Set before the first fill, so the dialog opens with supported parameters only.
    m_supportedOnly->SetValue(true);
    filters->Add(m_supportedOnly, 0, wxALL, kBorder);

    auto *buttons = new wxStdDialogButtonSizer;
    auto *ok = new wxButton(this, wxID_OK, _("&OK"));
    ok->SetDefault();
    buttons->AddButton(ok);
    buttons->AddButton(new wxButton(this, wxID_CANCEL, _("&Cancel")));
    // AddButton only registers the buttons; Realize puts them into the sizer in the platform's
    // usual order.
    buttons->Realize();
    top->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, kBorder);
    SetSizer(top);
}

void SelectParameterDialog::FillCategoryChoice()
{
    FillChoice(m_category, &PidCategory, true);
}

void SelectParameterDialog::FillTypeChoice()
{
    FillChoice(m_type, &TypeNameOrAll, false);
}

void SelectParameterDialog::FillManufacturerChoice()
{
    FillChoice(m_manufacturer, &PidManufacturer, false);
}

// Adds the values not yet offered and keeps the items already there, then restores the user's
// selection or falls back to "All". With "Engine" present, a record reading "ENGINE" adds nothing.
void SelectParameterDialog::FillChoice(wxChoice *choice,
                                       wxString (*valueOf)(const ObdiiPidInfoRecord &),
                                       bool skipInternal)
{
    const wxString remembered = choice->GetStringSelection();
    if (choice->FindString(kAll, false) == wxNOT_FOUND)
        choice->Append(kAll);
    // The items met so far, in lower case: the first spelling of a value stays.
    std::unordered_set<wxString> known;
    for (unsigned item = 0; item < choice->GetCount(); ++item)
        known.insert(choice->GetString(item).Lower());
    wxArrayString added;
    ForEachRecord([&](const ObdiiPidInfoRecord &record) {
        wxString value = valueOf(record);
        // "All" is already in the known set, so a record without a value adds no item, least of
        // all a blank one.
        if (value.empty())
            value = kAll;
        if (skipInternal && value.CmpNoCase(wxS("Internal")) == 0)
            return;
        if (known.insert(value.Lower()).second)
            added.Add(value);
    });
    // New items are collected during the walk and appended in one call, in the order in which the
    // records brought them.
    if (!added.IsEmpty())
        choice->Append(added);
    const int found = remembered.empty() ? wxNOT_FOUND : choice->FindString(remembered, false);
    choice->SetSelection(found != wxNOT_FOUND ? found : choice->FindString(kAll, false));
}

// A record must pass every filter. Category and manufacturer are compared ignoring case because
// FillChoice offers one spelling for all variants: choosing "Engine" must also let "ENGINE"
// through.
bool SelectParameterDialog::PassesFilters(const ObdiiPidInfoRecord &record) const
{
    if (IsInternalPid(record))
        return false;
    if (m_supportedOnly->GetValue() && record.Supported == 0)
        return false;
    if (!ReadsAll(m_category) &&
        m_category->GetStringSelection().CmpNoCase(PidCategory(record)) != 0)
        return false;
    // The type is compared by code, so the chosen name is first turned back into its number; a
    // name without a code matches no record.
    if (!ReadsAll(m_type)) {
        uint32_t type = 0;
        if (!FindPidTypeByName(m_type->GetStringSelection(), type) || record.Type != type)
            return false;
    }
    if (!ReadsAll(m_manufacturer) &&
        m_manufacturer->GetStringSelection().CmpNoCase(PidManufacturer(record)) != 0)
        return false;
    return true;
}

// Rebuilds the list and the search items from the records that pass the filters. The earlier
// selection is not kept: afterwards the first row is selected.
void SelectParameterDialog::FillParameterList()
{
    wxBusyCursor busy;
    m_parameterList->Freeze();
    m_parameterList->Clear();

    // The two arrays run in parallel: the same index gives a parameter's text and its unique id,
    // and AppendSortedRows and the search control both rely on that.
    wxArrayString rows;
    wxArrayString ids;
    ForEachRecord([&](const ObdiiPidInfoRecord &record) {
        if (!PassesFilters(record))
            return;
        rows.Add(FormatPidSearchText(record));
        ids.Add(PidUniqueId(record));
    });
    AppendSortedRows(rows, ids);

    m_search->SetSearchItems(rows, ids);
    m_search->SetCaseSensitive(false);
    m_search->SetNotFoundText(_("(no PID found)"));
    m_search->ChangeValue(wxString());

    m_parameterList->Thaw();
    m_parameterList->Refresh();
    Fit();

    const bool empty = rows.IsEmpty();
    // The placeholder is appended without client data, which is how GetRowUniqueId tells it from a
    // parameter.
    if (empty)
        m_parameterList->Append(_("[no parameters]"));
    m_parameterList->Enable(!empty);
    // OK would otherwise answer "[no parameters]" as a unique id.
    if (wxWindow *ok = FindWindow(wxID_OK))
        ok->Enable(!empty);
    // Row 0 exists in either case, as the first parameter or as the placeholder.
    m_parameterList->SetSelection(0);
}

// Sorts indices in place of the strings, so that text and id stay paired. Rows "b", "A", "a" give
// the order 1, 2, 0 and are listed as "A", "a", "b"; rows with identical text keep their record
// order.
void SelectParameterDialog::AppendSortedRows(const wxArrayString &rows, const wxArrayString &ids)
{
    // Alphabetical ignoring case, then by case; each row keeps its unique id, since the sort
    // moves rows and an id may hold a colon.
    std::vector<size_t> order(rows.GetCount());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&rows](size_t a, size_t b) {
        const int folded = rows[a].CmpNoCase(rows[b]);
        return folded != 0 ? folded < 0 : rows[a].Cmp(rows[b]) < 0;
    });
    wxArrayString sorted;
    sorted.reserve(order.size());
    std::vector<wxClientData *> data;
    data.reserve(order.size());
    for (size_t i : order) {
        sorted.Add(rows[i]);
        // The combo box takes ownership of these objects and deletes them when it is cleared, so
        // they must not be freed here.
        data.push_back(new wxStringClientData(ids[i]));
    }
    // For an empty list nothing is appended, which leaves the control without client objects for
    // the placeholder that follows.
    if (!sorted.IsEmpty())
        m_parameterList->Append(sorted, data.data());
}

// Answers an empty text for whatever is not a parameter row, including the -1 that GetSelection
// gives when nothing is selected.
wxString SelectParameterDialog::GetRowUniqueId(int row) const
{
    // "[no parameters]" alone carries no id.
    if (row < 0 || static_cast<unsigned>(row) >= m_parameterList->GetCount() ||
        !m_parameterList->HasClientObjectData())
        return wxString();
    auto *data = dynamic_cast<wxStringClientData *>(m_parameterList->GetClientObject(row));
    return data ? data->GetData() : wxString();
}

// Looks only among the rows the filters let through, ignoring case. An empty, unknown or
// filtered-out id clears the selection, and OK then does nothing until a row is chosen.
void SelectParameterDialog::SelectUniqueId(const wxString &uniqueId)
{
    int found = wxNOT_FOUND;
    const int rows = static_cast<int>(m_parameterList->GetCount());
    // The loop stops at the first match through its own condition, so found keeps the lowest
    // matching row.
    for (int row = 0; row < rows && !uniqueId.empty() && found == wxNOT_FOUND; ++row) {
        if (GetRowUniqueId(row).IsSameAs(uniqueId, false))
            found = row;
    }
    m_parameterList->SetSelection(found);
}

void SelectParameterDialog::OnFilterChanged(wxCommandEvent &)
{
    FillParameterList();
}

void SelectParameterDialog::OnSearchItemChosen(PWidgetsSearchEvent &event)
{
    // By the key first: two rows may read alike while their ids differ.
    const wxString &key = event.GetItemKey();
    for (unsigned row = 0; !key.empty() && row < m_parameterList->GetCount(); ++row) {
        if (GetRowUniqueId(static_cast<int>(row)) == key) {
            m_parameterList->SetSelection(static_cast<int>(row));
            return;
        }
    }
    // Used when no row has the key: the first row with the same text, ignoring case, is taken. If
    // that fails too, the selection stays as it was.
    for (unsigned row = 0; row < m_parameterList->GetCount(); ++row) {
        if (m_parameterList->GetString(row).CmpNoCase(event.GetItemText()) == 0) {
            m_parameterList->SetSelection(static_cast<int>(row));
            return;
        }
    }
}

void SelectParameterDialog::OnOk(wxCommandEvent &event)
{
    const wxString id = GetRowUniqueId(m_parameterList->GetSelection());
    // Only "[no parameters]" (or nothing) is listed: there is no parameter to answer.
    if (id.empty())
        return;
    m_selectedUniqueId = id;
    // Skip passes the event on to wxDialog's own handling, which closes the dialog. The early
    // return above leaves it out, so the dialog stays open.
    event.Skip();
}

void SelectParameterDialog::OnCancel(wxCommandEvent &event)
{
    // The standard handling closes the dialog; m_selectedUniqueId is not touched on this path.
    event.Skip();
}
