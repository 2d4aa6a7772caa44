/*
 * Lays out the panel, fills the grid for one vehicle and writes the user's edits back to the fleet
 * database. Create has to run first, because it makes the grid and the table that the other steps
 * use; BuildGrid then needs a database and a vehicle key. An edit comes from the table into
 * OnCellChanged, which stores the row at once or notes its number for StoreHeldEdits. A successful
 * store sets m_modified, and the next idle event turns that flag into the owner's callback. A
 * refused store returns false through the same path, and the table then puts the earlier text
 * back.
 */
#include "pwidgets/vehiclesettings/pwvehiclesettingspanel.h"

#include <algorithm>
#include <initializer_list>
#include <vector>
#include <cstdio>

#include <wx/button.h>
#include <wx/grid.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "base/core/parraystring.h"
#include "base/text/pstring.h"
#include "fleetdb/fleetdatabase.h"
#include "pwidgets/vehiclesettings/pwvehiclesettingsgridcellchoiceeditor.h"
#include "pwidgets/vehiclesettings/pwvehiclesettingsgridtable.h"

namespace
{

const wxColour kFixedCellColour(233, 232, 228);
// Room around a cell's text beside the text's own width.
constexpr int kCellTextMargin = 12;

// Appends the character to the unit: "ft" with 0x00B2 gives "ft²". Naming the character by its
// code point keeps the result independent of the encoding of the source text.
wxString Superscript(const char *unit, wxUniChar superscript)
{
    return wxString::Format("%s%s", unit, wxString(superscript));
}

wxArrayString Texts(std::initializer_list<wxString> texts)
{
    wxArrayString out;
    for (const wxString &text : texts)
        out.Add(text);
    return out;
}

// Describes one setting row. Without value choices the value cell keeps the grid's plain text
// editor; without unit choices the unit cell stays blank. The first unit choice is the one the new
// row shows.
struct FixedRow
{
    const char *name;
    wxArrayString valueChoices;
    wxArrayString unitChoices;
};

// The settings the built-in calculations read, in the order the grid lists them. Names are the
// keys under which the values are stored and are never translated.
std::vector<FixedRow> FixedRows()
{
    const wxArrayString none;
    const wxArrayString weight = Texts({"lb", "kg"});
    const wxArrayString rpm = Texts({"rpm"});
    // The number of entries here has to agree with kFixedRowCount in the class, which is 20; with
    // the header in row 0 they fill rows 1 to 20. The order inside a unit list matters too: "Fuel
    // tank capacity" starts out with "gal (US)" because that comes first.
    return {
        {"Fuel tank capacity", none, Texts({"gal (US)", "gal (UK)", "l"})},
        {"Fuel type", Texts({"Gasoline", "Diesel"}), none},
        {"Curb weight", none, weight},
        {"Additional weight", none, weight},
        {"Drag coefficient", none, none},
        {"Frontal area", none,
         Texts({Superscript("ft", wxUniChar(0x00B2)), Superscript("m", wxUniChar(0x00B2))})},
        {"Tire rolling resistance coefficient", none, none},
        {"MAF PID", none, none},
        {"MAP PID", none, none},
        {"Lambda (actual) PID", none, none},
        {"Lambda (commanded) PID", none, none},
        {"Engine displacement", none, Texts({Superscript("in", wxUniChar(0x00B3)), "l", "ml", "cc"})},
        {"Volumetric efficiency", none, Texts({"%"})},
        {"Final drive ratios", none, none},
        {"Vehicle speed correction factor", none, none},
        {"Wheel circumference", none, Texts({"in", "mm", "r/mile", "r/km"})},
        {"Tire size specification", none, none},
        {"Minimum engine speed", none, rpm},
        {"Maximum engine speed", none, rpm},
        {"Shift point", none, rpm},
    };
}

void WriteErrorLine(const wxString &line)
{
    // The UTF-8 buffer is a temporary that lives until the end of this statement, so its pointer
    // must not be kept for later use.
    std::fprintf(stderr, "%s\n", line.utf8_str().data());
}

// Keeps the table quiet while the grid is filled, also when a step leaves early.
class SuspendedTable
{
public:
    explicit SuspendedTable(PWVehicleSettingsGridTable *table) : m_table(table)
    {
        m_table->SetSuspended(true);
    }
    // Sets the flag to false whatever it was before, so an inner guard on the same table would end
    // the outer one's quiet period early.
    ~SuspendedTable() { m_table->SetSuspended(false); }
    // A copy would lift the suspension when it is destroyed, while the first guard is still meant
    // to hold.
    SuspendedTable(const SuspendedTable &) = delete;
    SuspendedTable &operator=(const SuspendedTable &) = delete;

private:
    PWVehicleSettingsGridTable *m_table;
};

} // namespace

wxIMPLEMENT_DYNAMIC_CLASS(PWVehicleSettingsPanel, wxPanel);

wxBEGIN_EVENT_TABLE(PWVehicleSettingsPanel, wxPanel)
    EVT_IDLE(PWVehicleSettingsPanel::OnIdle)
    EVT_BUTTON(PWVehicleSettingsPanel::kEditButtonId, PWVehicleSettingsPanel::OnEditVehicle)
wxEND_EVENT_TABLE()

PWVehicleSettingsPanel::PWVehicleSettingsPanel()
{
    Init();
}

PWVehicleSettingsPanel::PWVehicleSettingsPanel(wxWindow *parent, wxWindowID id,
                                               const wxPoint &position, const wxSize &size,
                                               long style)
{
    // Init has to come before Create: it sets the control pointers to null, and run afterwards it
    // would wipe out the ones CreateControls has just stored.
    Init();
    Create(parent, id, position, size, style);
}

void PWVehicleSettingsPanel::Init()
{
    m_vehicleKey = -1;
    m_titleText = nullptr;
    m_ownerText = nullptr;
    m_vinText = nullptr;
    m_grid = nullptr;
    m_fleetDatabase = nullptr;
    m_editVehicleCallback = nullptr;
    m_settingsChangedCallback = nullptr;
    m_modified = false;
}

bool PWVehicleSettingsPanel::Create(wxWindow *parent, wxWindowID id, const wxPoint &position,
                                    const wxSize &size, long style)
{
    // Command events from inside the panel end here instead of reaching the page.
    SetExtraStyle(GetExtraStyle() | wxWS_EX_BLOCK_EVENTS);
    wxPanel::Create(parent, id, position, size, style, "panel");
    CreateControls();
    if (GetSizer())
        GetSizer()->Fit(this);
    Centre(wxBOTH);
    // The grid already has the plain table that CreateGrid made for it. SetTable replaces that one
    // and, with true as its second argument, makes the grid the owner of the new table, so the
    // panel keeps m_table as a plain pointer and must not delete it.
    m_table = new PWVehicleSettingsGridTable(this);
    m_grid->SetTable(m_table, true, wxGrid::wxGridSelectCells);
    if (m_grid->GetNumberRows() > 0)
        m_grid->DeleteRows(0, m_grid->GetNumberRows());
    if (m_grid->GetNumberCols() > 0)
        m_grid->DeleteCols(0, m_grid->GetNumberCols());
    return true;
}

void PWVehicleSettingsPanel::CreateControls()
{
    auto *outer = new wxBoxSizer(wxVERTICAL);
    SetSizer(outer);
    auto *header = new wxBoxSizer(wxVERTICAL);
    outer->Add(header, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 5);

    auto *titleRow = new wxBoxSizer(wxHORIZONTAL);
    header->Add(titleRow, 0, wxEXPAND, 5);
    m_titleText = new wxStaticText(this, wxID_STATIC, wxGetTranslation("Vehicle Description"));
    wxFont large = GetFont();
    large.SetPointSize(14);
    m_titleText->SetFont(large);
    titleRow->Add(m_titleText, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);

    auto *detailsRow = new wxBoxSizer(wxHORIZONTAL);
    header->Add(detailsRow, 0, wxEXPAND, 5);
    auto *details = new wxBoxSizer(wxVERTICAL);
    detailsRow->Add(details, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT | wxTOP | wxBOTTOM, 5);
    m_ownerText = new wxStaticText(this, wxID_STATIC, wxGetTranslation("Owner: First Last"));
    details->Add(m_ownerText, 0, wxALL, 5);
    m_vinText = new wxStaticText(this, wxID_STATIC, wxGetTranslation("VIN: 12345678901234567"));
    details->Add(m_vinText, 0, wxALL, 5);
    // A spacer with proportion 1 takes up the free width, which keeps the owner and VIN texts at
    // the left and whatever follows at the right edge.
    detailsRow->Add(5, 5, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    // Kept for the owners that expect it; the panel never shows it.
    auto *editButton = new wxButton(this, kEditButtonId, wxGetTranslation("Edit Vehicle"));
    editButton->SetFont(large);
    editButton->Hide();
    detailsRow->Add(editButton, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);

    auto *note = new wxStaticText(
        this, wxID_STATIC,
        wxGetTranslation("Note: These settings greatly affect the results of some of the built-in "
                         "calculations. It is best to leave a setting blank if the correct value "
                         "is not known."));
    // Breaks the note into lines of at most 450 pixels. Left as one line, its full length would
    // set the panel's minimum width when Create fits the panel to its sizer.
    note->Wrap(450);
    header->Add(note, 0, wxLEFT | wxRIGHT | wxTOP, 5);

    auto *body = new wxBoxSizer(wxVERTICAL);
    outer->Add(body, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 5);
    m_grid = new wxGrid(this, kGridId, wxDefaultPosition, wxSize(200, 150),
                        wxWANTS_CHARS | wxBORDER_SUNKEN | wxHSCROLL | wxVSCROLL, "grid");
    m_grid->SetDefaultColSize(50);
    m_grid->SetDefaultRowSize(25);
    m_grid->SetColLabelSize(0);
    m_grid->SetRowLabelSize(0);
    // These rows and columns are temporary; Create installs the panel's own table and BuildGrid
    // adds the real ones.
    m_grid->CreateGrid(5, 5, wxGrid::wxGridSelectCells);
    body->Add(m_grid, 1, wxEXPAND | wxALL, 5);
    m_grid->Bind(wxEVT_SIZE, &PWVehicleSettingsPanel::OnGridSize, this);
}

void PWVehicleSettingsPanel::SetVehicleDescription(const wxString &text)
{
    m_titleText->SetLabel(text);
    // A label of another length needs another width, so the sizers place the controls again after
    // the text has changed.
    Layout();
}

void PWVehicleSettingsPanel::SetOwnerText(const wxString &text)
{
    m_ownerText->SetLabel(text);
    Layout();
}

void PWVehicleSettingsPanel::SetVinText(const wxString &text)
{
    m_vinText->SetLabel(text);
    Layout();
}

void PWVehicleSettingsPanel::BuildGrid()
{
    // The tests come before anything is cleared, so a call that stops here leaves the held rows
    // waiting as well. The sign is tested before the cast because a key of -1 would otherwise turn
    // into 4294967295 and be looked up as a vehicle.
    if (!m_fleetDatabase || m_vehicleKey < 0 ||
        m_fleetDatabase->VehicleExists(static_cast<uint32_t>(m_vehicleKey)) != kFleetDbSuccess)
        return;
    // Held edits are kept as row numbers, which lose their meaning once the rows are built anew.
    m_heldRows.clear();
    // Holds back repainting until the function returns, so the user does not see the grid being
    // emptied and filled row by row.
    wxGridUpdateLocker batch(m_grid);
    {
        // Each SetCellValue in this block goes through the table. Without the suspension, filling
        // a cell would count as a user edit, and half-filled rows would be written to the database
        // or marked as held.
        SuspendedTable quiet(m_table);
        if (m_grid->GetNumberRows() > 0)
            m_grid->DeleteRows(0, m_grid->GetNumberRows());
        if (m_grid->GetNumberCols() > 0)
            m_grid->DeleteCols(0, m_grid->GetNumberCols());
        m_grid->AppendCols(3);
        m_grid->AppendRows(1);

        const wxFont bold = m_grid->GetCellFont(0, 0).Bold();
        const wxString headings[3] = {wxGetTranslation("Setting"), wxGetTranslation("Value"),
                                      wxGetTranslation("Unit")};
        for (int column = 0; column < 3; ++column) {
            m_grid->SetReadOnly(0, column);
            m_grid->SetCellBackgroundColour(0, column, kFixedCellColour);
            m_grid->SetCellValue(0, column, headings[column]);
            m_grid->SetCellFont(0, column, bold);
        }
        // The fixed rows have to exist before the stored settings are read, since those look for a
        // row of the same name first. In the other order a stored "Curb weight" would get a row of
        // its own and then appear again, empty, among the fixed ones.
        AddDefaultRows();
        AddStoredSettings();

        m_grid->SetCellHighlightPenWidth(1);
        m_grid->SetCellHighlightROPenWidth(0);
        m_grid->AutoSizeRows(true);
        // Comes last because it measures the texts of all rows, header and stored settings
        // included.
        SetColumnWidths();
    }
    m_grid->ForceRefresh();
}

void PWVehicleSettingsPanel::AddDefaultRows()
{
    for (const FixedRow &row : FixedRows()) {
        // Both kinds start with an empty value, so a setting that is not stored for the vehicle
        // shows as blank. Among the fixed rows "Fuel type" is the one with value choices.
        if (!row.valueChoices.empty())
            AddChoiceSettingRow(row.name, wxString(), row.valueChoices, row.unitChoices);
        else
            AddSettingRow(row.name, wxString(), row.unitChoices);
    }
}

void PWVehicleSettingsPanel::AddStoredSettings()
{
    // The cast cannot wrap here: BuildGrid has already turned away negative keys.
    const auto key = static_cast<uint32_t>(m_vehicleKey);
    PArrayString names;
    // A file too old for settings (109) or a failed read lists none: the fixed rows stay empty.
    if (m_fleetDatabase->GetVehicleSettingNamesByType(key, kFleetDbSettingMeasured, names) !=
        kFleetDbSuccess)
        return;
    for (uint32_t i = 0; i < names.GetCount(); ++i) {
        const PString &name = *names.GetAt(i);
        PArrayString units;
        PString value;
        PString unit;
        // A setting that fails either lookup is passed over and the loop goes on, so one
        // unreadable entry does not hide those after it. If it is a fixed setting, its row stays
        // with the empty value.
        if (m_fleetDatabase->GetVehicleSettingUnits(key, name, units) != kFleetDbSuccess ||
            m_fleetDatabase->GetVehicleSettingByName(key, name, value, &unit) != kFleetDbSuccess)
            continue;
        SetSettingRow(name.ToWxString(), value.ToWxString(), unit.ToWxString());
    }
}

void PWVehicleSettingsPanel::AddSettingRow(const wxString &name, const wxString &value,
                                           const wxArrayString &unitChoices)
{
    AddChoiceSettingRow(name, value, wxArrayString(), unitChoices);
}

// Appends one row and sets it up as the last row of the grid; the first call after the header
// finds two rows and therefore works on row 1. The name cell is read-only because its text is the
// key under which StoreRow saves the row.
void PWVehicleSettingsPanel::AddChoiceSettingRow(const wxString &name, const wxString &value,
                                                 const wxArrayString &valueChoices,
                                                 const wxArrayString &unitChoices)
{
    m_grid->AppendRows(1);
    const int row = m_grid->GetNumberRows() - 1;
    m_grid->SetReadOnly(row, 0);
    m_grid->SetCellBackgroundColour(row, 0, kFixedCellColour);
    m_grid->SetCellValue(row, 0, name);
    // The grid takes over the editor, so a new one is made for each cell. Passing true lets the
    // user type a text that is not in the list.
    if (!valueChoices.empty())
        m_grid->SetCellEditor(row, 1, new PWVehicleSettingsGridCellChoiceEditor(valueChoices, true));
    m_grid->SetCellValue(row, 1, value);
    if (unitChoices.empty())
        return;
    m_grid->SetCellEditor(row, 2, new PWVehicleSettingsGridCellChoiceEditor(unitChoices, true));
    // The unit is shown before anything has been stored. As StoreRow saves the whole row, typing
    // 15 into "Fuel tank capacity" stores "gal (US)" with it unless the user picks another unit
    // first.
    m_grid->SetCellValue(row, 2, unitChoices[0]);
}

void PWVehicleSettingsPanel::SetSettingRow(const wxString &name, const wxString &value,
                                           const wxString &unit)
{
    // The search starts at row 1 so that a stored setting called "Setting" cannot match the
    // header. Case is ignored: a stored "curb weight" fills the row "Curb weight", whose name cell
    // keeps its own spelling.
    for (int row = 1; row < m_grid->GetNumberRows(); ++row) {
        if (m_grid->GetCellValue(row, 0).CmpNoCase(name) != 0)
            continue;
        m_grid->SetCellValue(row, 1, value);
        // Replaces the preselected unit, even when the stored one is empty, so the row shows what
        // the database holds.
        m_grid->SetCellValue(row, 2, unit);
        return;
    }
    // A setting with no row yet is added at the end, and its stored unit becomes the single choice
    // in its unit list.
    wxArrayString units;
    units.Add(unit);
    AddSettingRow(name, value, units);
}

void PWVehicleSettingsPanel::SetColumnWidths()
{
    // Size events can arrive while the grid has no columns, between Create and the first
    // BuildGrid; setting a column's size then would be out of range.
    if (!m_grid || m_grid->GetNumberCols() < 3)
        return;
    // The widths are minimums: a longer name, value or unit widens its column instead of being
    // cut.
    for (int column = 0; column < 3; ++column) {
        int width = kColumnWidths[column];
        for (int row = 0; row < m_grid->GetNumberRows(); ++row) {
            const wxString text = m_grid->GetCellValue(row, column);
            if (text.empty())
                continue;
            int textWidth = 0;
            int textHeight = 0;
            // The cell's own font is used because the header is bold and wider than the same text
            // in the normal font.
            const wxFont font = m_grid->GetCellFont(row, column);
            m_grid->GetTextExtent(text, &textWidth, &textHeight, nullptr, nullptr, &font);
            // In the first column, with its minimum of 210, a text 230 pixels wide gives 242,
            // while one of 190 gives 202 and leaves the column at 210.
            width = std::max(width, textWidth + kCellTextMargin);
        }
        m_grid->SetColSize(column, width);
    }
}

// The table calls this after it has taken the new text, so StoreRow can read the complete row from
// the grid. True means that the text may stay, and it is also the answer for the header row or
// when no database or vehicle is set, where nothing is stored.
bool PWVehicleSettingsPanel::OnCellChanged(int row, int column)
{
    if (row < 1 || column < 0 || !m_fleetDatabase || m_vehicleKey < 0)
        return true;
    if (m_holdEdits) {
        // The set holds a row once however many of its cells change, and gives the rows back in
        // ascending order.
        m_heldRows.insert(row);
        return true;
    }
    return StoreRow(row);
}

bool PWVehicleSettingsPanel::StoreHeldEdits()
{
    // An open editor's text reaches the table (and so the held rows) first.
    if (m_grid->IsCellEditControlEnabled())
        m_grid->DisableCellEditControl();
    while (!m_heldRows.empty()) {
        const int row = *m_heldRows.begin();
        // A row number beyond the end of the grid is dropped without a store.
        if (row < m_grid->GetNumberRows() && !StoreRow(row))
            return false;
        // The row is removed only after its store succeeded. With rows 2, 5 and 9 waiting and row
        // 5 refused, 5 and 9 remain for the next call.
        m_heldRows.erase(m_heldRows.begin());
    }
    return true;
}

bool PWVehicleSettingsPanel::StoreRow(int row)
{
    if (!m_fleetDatabase || m_vehicleKey < 0)
        return true;
    const wxString name = m_grid->GetCellValue(row, 0);
    const wxString value = m_grid->GetCellValue(row, 1);
    const wxString unit = m_grid->GetCellValue(row, 2);
    // The unit goes before the value, the reverse of the grid's columns. Both are strings, so
    // swapping them would still compile.
    const FleetDbResult result = m_fleetDatabase->AddVehicleSetting(
        static_cast<uint32_t>(m_vehicleKey), PString(name), PString(unit), PString(value),
        kFleetDbSettingMeasured, true);
    if (result != kFleetDbSuccess) {
        ReportStoreFailure(name, result);
        return false;
    }
    // A flag instead of a direct call: several rows stored in one go lead to one callback, which
    // runs outside the grid's edit handling.
    m_modified = true;
    return true;
}

void PWVehicleSettingsPanel::ReportStoreFailure(const wxString &name, uint32_t code)
{
    // The box shows this sentence alone, while the log line adds the code, for example "Error 5."
    // at its end.
    const wxString message =
        wxString::Format(wxGetTranslation("The setting \"%s\" could not be stored."), name);
    const wxString line = message + " " + wxString::Format(wxGetTranslation("Error %u."), code);
    if (m_errorLog)
        m_errorLog(line);
    else
        WriteErrorLine(line);
    // The grid is in the middle of ending its edit: the box shows after that has returned.
    CallAfter([this, message] {
        // The message is captured by copy because this runs after ReportStoreFailure has returned
        // and its local variables are gone.
        wxMessageBox(message, wxGetTranslation("Error"), wxOK | wxICON_ERROR | wxCENTRE, this);
    });
}

void PWVehicleSettingsPanel::OnIdle(wxIdleEvent &event)
{
    if (m_modified) {
        // Cleared before the callback runs, so a row stored during the callback sets the flag
        // again and is announced on the next idle pass.
        m_modified = false;
        if (m_settingsChangedCallback)
            m_settingsChangedCallback();
    }
    event.Skip();
}

void PWVehicleSettingsPanel::OnEditVehicle(wxCommandEvent &)
{
    if (m_editVehicleCallback)
        m_editVehicleCallback();
}

void PWVehicleSettingsPanel::OnGridSize(wxSizeEvent &event)
{
    SetColumnWidths();
    // Passes the event on to the grid's own size handling, which would otherwise not adapt to the
    // new size.
    event.Skip();
}
