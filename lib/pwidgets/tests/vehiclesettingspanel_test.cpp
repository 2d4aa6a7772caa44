// The vehicle settings panel in a real toolkit window over a real fleet file: the controls and the
// 20 fixed rows with their editors, stored settings filling and extending the grid, edits made
// through the grid's own editing path stored row by row, one settings-changed call per idle pass,
// the refused store (another connection's transaction) reported and undone, the vehicles that
// leave the grid alone, a file too old for settings, and the road of the vehicle settings page.
#include "pwidgets/vehiclesettings/pwvehiclesettingspanel.h"

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/grid.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "base/sql/psqldatabase.h"
#include "fleetdb/fleetdatabase.h"
#include "obdii/database/obdiirefdbsettings.h"
#include "pwidgets/vehiclesettings/pwvehiclesettingsgridcellchoiceeditor.h"
#include "pwidgets/vehiclesettings/pwvehiclesettingsgridtable.h"
#include "support/tempdir.h"
#include "testtext.h"
#include "wxtestapp.h"

// The fleet database lets its own tests set the revision it has read; a file of revision 4 could
// not be opened without upgrading it.
class FleetDatabaseTestPeer
{
public:
    // Only the number held in the object changes, not the file, so settings already stored stay in
    // the file while the panel is told of an old revision.
    static void SetCachedRevision(FleetDatabase &db, uint32_t revision) { db.m_revision = revision; }
};

namespace
{

using Strings = std::vector<std::string>;

// The panel's two callbacks are free functions with no object to write to, so what they see lands
// in these globals. They outlive a test, which is why SetUp resets both.
int g_changedCalls = 0;
std::vector<std::string> g_errorLines;

void CountChange()
{
    ++g_changedCalls;
}

void CollectErrorLine(const wxString &line)
{
    g_errorLines.push_back(line.utf8_string());
}

// Answers every message box with OK and remembers its text and caption.
class MessageBoxAnswerer : public wxModalDialogHook
{
public:
    // The hook acts only while this object lives, so create it before the step that is expected to
    // open a box. Outside that time a box would wait for a user.
    MessageBoxAnswerer() { Register(); }
    ~MessageBoxAnswerer() override { Unregister(); }

    // Message first, caption second, in the order the boxes were opened.
    std::vector<std::pair<std::string, std::string>> boxes;

protected:
    // The toolkit calls this before a modal dialog appears. A result other than wxID_NONE becomes
    // the dialog's answer and the dialog is not shown; wxID_NONE lets any other kind of dialog
    // open as usual.
    int Enter(wxDialog *dialog) override
    {
        if (auto *box = dynamic_cast<wxMessageDialogBase *>(dialog)) {
            boxes.push_back({box->GetMessage().utf8_string(), box->GetTitle().utf8_string()});
            return wxID_OK;
        }
        return wxID_NONE;
    }
    // Called only for dialogs that Enter let through, and pure virtual in the base, so an empty
    // body is needed.
    void Exit(wxDialog *) override {}
};

// In grid order. Row 0 is the header, so the name at index i belongs to row i + 1: "Curb weight"
// at index 2 is row 3.
const Strings kFixedNames = {
    "Fuel tank capacity", "Fuel type", "Curb weight", "Additional weight", "Drag coefficient",
    "Frontal area", "Tire rolling resistance coefficient", "MAF PID", "MAP PID",
    "Lambda (actual) PID", "Lambda (commanded) PID", "Engine displacement",
    "Volumetric efficiency", "Final drive ratios", "Vehicle speed correction factor",
    "Wheel circumference", "Tire size specification", "Minimum engine speed",
    "Maximum engine speed", "Shift point",
};

class VehicleSettingsPanelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A skip returns from SetUp at once and leaves the frame and panel null. TearDown still
        // runs after it.
        if (!IsGuiAvailable())
            GTEST_SKIP() << "no display";
        g_changedCalls = 0;
        g_errorLines.clear();
        m_path = m_folder.File("fleet.db");
        // A store that meets another connection's lock gives up soon instead of after a minute.
        m_db.SetBusyTimeout(200);
        ASSERT_EQ(m_db.Open(Wide(m_path), kFleetDbOpenCreate), kFleetDbSuccess);
        m_vehicle = AddVehicle("Saab", "900");
        // The frame owns the panel created in it, so destroying the frame is enough to remove
        // both.
        m_frame = new wxFrame(nullptr, wxID_ANY, "Vehicle settings", wxDefaultPosition,
                              wxSize(760, 760));
        m_panel = new PWVehicleSettingsPanel(m_frame, 15601);
        m_panel->SetSettingsChangedCallback(&CountChange);
        m_panel->SetErrorLogFunction(&CollectErrorLine);
        m_frame->Show();
        DispatchPendingGuiEvents();
    }

    void TearDown() override
    {
        // Null when SetUp skipped or failed before it made the window.
        if (m_frame)
            m_frame->Destroy();
        // Destroy only queues a top level window for deletion. The pending work is run here, while
        // m_db, whose address the panel may hold, still exists.
        DispatchPendingGuiEvents();
    }

    // Returns the new vehicle's key. The check is an EXPECT because an ASSERT cannot be used in a
    // function that returns a value; after a failure the key may still be 0.
    uint32_t AddVehicle(const char *make, const char *model)
    {
        uint32_t key = 0;
        EXPECT_EQ(m_db.AddVehicle(key, u"", 0, u"1994", Wide(make), Wide(model), u""),
                  kFleetDbSuccess);
        return key;
    }

    // Writes straight to the database, past the panel. The 0 is the kind of setting the grid
    // shows; a setting stored with 1 stays out of it. A failed ASSERT here ends only this helper,
    // not the calling test.
    void Store(uint32_t vehicle, const char *name, const char *unit, const char *value)
    {
        ASSERT_EQ(m_db.AddVehicleSetting(vehicle, Wide(name), Wide(unit), Wide(value), 0, true),
                  kFleetDbSuccess);
    }

    // Database and key come first because BuildGrid works from both. The key is signed since -1
    // stands for no vehicle. Calling this again for the same vehicle reads the stored values anew
    // and drops held edits.
    void Show(int32_t vehicle)
    {
        m_panel->SetFleetDatabase(&m_db);
        m_panel->SetVehicleKey(vehicle);
        m_panel->BuildGrid();
        DispatchPendingGuiEvents();
    }

    wxGrid *Grid() const { return m_panel->GetGrid(); }

    // Starts below the header and compares exactly, case included. Gives -1 when no row has the
    // name, which tests also use to show that a setting is absent.
    int RowOf(const std::string &name) const
    {
        for (int row = 1; row < Grid()->GetNumberRows(); ++row) {
            if (Grid()->GetCellValue(row, 0).utf8_string() == name)
                return row;
        }
        return -1;
    }

    std::string Cell(int row, int column) const { return Grid()->GetCellValue(row, column).utf8_string(); }

    // Every row's three texts, to show that a call left the grid as it was.
    std::vector<Strings> Content() const
    {
        // The header is included so that index and grid row agree: Content()[21] is the first row
        // after the 20 fixed ones.
        std::vector<Strings> rows;
        for (int row = 0; row < Grid()->GetNumberRows(); ++row)
            rows.push_back({Cell(row, 0), Cell(row, 1), Cell(row, 2)});
        return rows;
    }

    // Gives nullptr when the cell has another kind of editor. GetCellEditor adds a reference that
    // the caller must give back; the pointer returned here is borrowed and lives on through the
    // grid's own reference, so use it before the grid is rebuilt.
    PWVehicleSettingsGridCellChoiceEditor *ChoiceEditor(int row, int column) const
    {
        wxGridCellEditor *editor = Grid()->GetCellEditor(row, column);
        auto *choice = dynamic_cast<PWVehicleSettingsGridCellChoiceEditor *>(editor);
        editor->DecRef();
        return choice;
    }

    static Strings Choices(PWVehicleSettingsGridCellChoiceEditor *editor)
    {
        Strings out;
        for (const wxString &choice : editor->GetChoices())
            out.push_back(choice.utf8_string());
        return out;
    }

    // Types into a plain text cell as the user does: the grid opens its editor, the text goes
    // into the editor's control, and the grid ends the edit (change event, table, panel).
    void TypeInto(int row, int column, const std::string &text)
    {
        // EnableCellEditControl opens the editor of the cell under the cursor, so the cursor has
        // to move first.
        Grid()->SetGridCursor(row, column);
        Grid()->EnableCellEditControl();
        ASSERT_TRUE(Grid()->IsCellEditControlShown());
        wxGridCellEditor *editor = Grid()->GetCellEditor(row, column);
        // Only a plain text editor has a wxTextCtrl. A choice cell's control is a combo box, for
        // which the cast gives null and the helper stops; use Choose for those cells.
        auto *field = dynamic_cast<wxTextCtrl *>(editor->GetControl());
        editor->DecRef();
        ASSERT_NE(field, nullptr);
        field->SetValue(wxString::FromUTF8(text));
        // Ending the edit saves it, as Enter or a click elsewhere does.
        Grid()->DisableCellEditControl();
    }

    // A choice made in a choice cell: the grid's own cell-changed path from the table on.
    void Choose(int row, int column, const std::string &text)
    {
        // No editor is opened, so texts outside the choice list, such as "cui", can be set this
        // way too.
        Grid()->SetCellValue(row, column, wxString::FromUTF8(text));
    }

    // One idle pass as the toolkit sends it to the panel.
    void IdlePass()
    {
        // The event is handled before ProcessEvent returns, so a test can check the call count
        // right after.
        wxIdleEvent idle;
        m_panel->GetEventHandler()->ProcessEvent(idle);
    }

    std::string StoredValue(uint32_t vehicle, const char *name, const char *unit)
    {
        PString value;
        if (m_db.GetVehicleSetting(vehicle, Wide(name), Wide(unit), value) != kFleetDbSuccess)
            return "<none>";
        return Utf8(value);
    }

    // Lists the units under which the name is stored. A single entry after a change of unit shows
    // that the record under the old unit is gone.
    Strings StoredUnits(uint32_t vehicle, const char *name)
    {
        PArrayString units;
        EXPECT_EQ(m_db.GetVehicleSettingUnits(vehicle, Wide(name), units), kFleetDbSuccess);
        return Utf8List(units);
    }

    // Members are destroyed in reverse order, so m_db goes before m_folder, the folder that holds
    // its file.
    testsupport::TempDir m_folder;
    std::string m_path;
    FleetDatabase m_db;
    uint32_t m_vehicle = 0;
    wxFrame *m_frame = nullptr;
    // Owned by m_frame; do not delete it here.
    PWVehicleSettingsPanel *m_panel = nullptr;
};

TEST_F(VehicleSettingsPanelTest, ControlsAreBuiltWithTheirIdsAndTheGridStartsEmpty)
{
    EXPECT_EQ(m_panel->GetName(), "panel");
    // With this style, command events from the controls do not travel on to the panel's parent.
    EXPECT_TRUE(m_panel->HasExtraStyle(wxWS_EX_BLOCK_EVENTS));
    EXPECT_EQ(Grid()->GetId(), 32501);
    EXPECT_EQ(Grid()->GetName(), "grid");
    EXPECT_EQ(Grid()->GetNumberRows(), 0);
    EXPECT_EQ(Grid()->GetNumberCols(), 0);
    EXPECT_EQ(Grid()->GetRowLabelSize(), 0);
    EXPECT_EQ(Grid()->GetColLabelSize(), 0);
    // The grid must work on the same table object the panel hands out, not on a copy or a table of
    // the toolkit's.
    EXPECT_EQ(Grid()->GetTable(), m_panel->GetTable());
    EXPECT_NE(dynamic_cast<PWVehicleSettingsGridTable *>(Grid()->GetTable()), nullptr);
    auto *button = dynamic_cast<wxButton *>(m_panel->FindWindow(32502));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetLabel(), "Edit Vehicle");
    EXPECT_FALSE(button->IsShown());
    // These are the texts the panel is built with; they stand until the setters below replace
    // them.
    EXPECT_EQ(m_panel->GetTitleText()->GetLabel(), "Vehicle Description");
    EXPECT_EQ(m_panel->GetTitleText()->GetFont().GetPointSize(), 14);
    EXPECT_EQ(m_panel->GetVinTextControl()->GetLabel(), "VIN: 12345678901234567");

    m_panel->SetVehicleDescription("1994 Saab 900");
    m_panel->SetOwnerText("Owner: A. Driver");
    m_panel->SetVinText("VIN: YS3AK35E5R7000001");
    EXPECT_EQ(m_panel->GetTitleText()->GetLabel(), "1994 Saab 900");
    EXPECT_EQ(m_panel->GetOwnerTextControl()->GetLabel(), "Owner: A. Driver");
    EXPECT_EQ(m_panel->GetVinTextControl()->GetLabel(), "VIN: YS3AK35E5R7000001");

    // Creatable by its class name, as the pages that build it from a name do.
    wxObject *made = wxCreateDynamicObject("PWVehicleSettingsPanel");
    // Null would mean that the class is not registered with the toolkit's run-time type
    // information. The object comes from the default constructor and has no window until Create is
    // called.
    ASSERT_NE(made, nullptr);
    auto *byName = dynamic_cast<PWVehicleSettingsPanel *>(made);
    ASSERT_NE(byName, nullptr);
    // A key of -1 is the state before a vehicle is set.
    EXPECT_EQ(byName->GetVehicleKey(), -1);
    ASSERT_TRUE(byName->Create(m_frame, 15602));
    EXPECT_EQ(byName->GetGrid()->GetNumberCols(), 0);
    byName->Destroy();
}

TEST_F(VehicleSettingsPanelTest, TheFixedRowsComeInOrderWithTheirEditorsAndFirstUnits)
{
    Show(static_cast<int32_t>(m_vehicle));
    ASSERT_EQ(Grid()->GetNumberCols(), 3);
    // One header row and the 20 fixed rows.
    ASSERT_EQ(Grid()->GetNumberRows(), 21);
    EXPECT_EQ(Content()[0], (Strings{"Setting", "Value", "Unit"}));
    for (int column = 0; column < 3; ++column) {
        EXPECT_TRUE(Grid()->IsReadOnly(0, column));
        EXPECT_EQ(Grid()->GetCellBackgroundColour(0, column), wxColour(233, 232, 228));
        EXPECT_EQ(Grid()->GetCellFont(0, column).GetWeight(), wxFONTWEIGHT_BOLD);
    }

    // Only the rows with a unit list are named here. The first unit of each list is the one an
    // empty row starts with, so "Curb weight" shows "lb" before anything is stored.
    const std::map<std::string, Strings> units = {
        {"Fuel tank capacity", {"gal (US)", "gal (UK)", "l"}},
        {"Curb weight", {"lb", "kg"}},
        {"Additional weight", {"lb", "kg"}},
        {"Frontal area", {"ft\u00B2", "m\u00B2"}},
        {"Engine displacement", {"in\u00B3", "l", "ml", "cc"}},
        {"Volumetric efficiency", {"%"}},
        {"Wheel circumference", {"in", "mm", "r/mile", "r/km"}},
        {"Minimum engine speed", {"rpm"}},
        {"Maximum engine speed", {"rpm"}},
        {"Shift point", {"rpm"}},
    };
    for (int row = 1; row <= 20; ++row) {
        const std::string &name = kFixedNames[row - 1];
        SCOPED_TRACE(name);
        EXPECT_EQ(Cell(row, 0), name);
        EXPECT_TRUE(Grid()->IsReadOnly(row, 0));
        EXPECT_EQ(Grid()->GetCellBackgroundColour(row, 0), wxColour(233, 232, 228));
        EXPECT_FALSE(Grid()->IsReadOnly(row, 1));
        EXPECT_FALSE(Grid()->IsReadOnly(row, 2));
        EXPECT_EQ(Cell(row, 1), "");
        PWVehicleSettingsGridCellChoiceEditor *unitEditor = ChoiceEditor(row, 2);
        const auto known = units.find(name);
        // A row that is not in the map must have an ordinary editor and an empty unit.
        if (known == units.end()) {
            EXPECT_EQ(unitEditor, nullptr);
            EXPECT_EQ(Cell(row, 2), "");
            continue;
        }
        ASSERT_NE(unitEditor, nullptr);
        EXPECT_EQ(Choices(unitEditor), known->second);
        // The list is an offer, not a limit: a unit outside it may be typed.
        EXPECT_TRUE(unitEditor->AllowsOthers());
        EXPECT_EQ(Cell(row, 2), known->second.front());
    }
    // "Fuel type" has its list in the value column and no unit list, the other way round from
    // "Curb weight".
    PWVehicleSettingsGridCellChoiceEditor *fuel = ChoiceEditor(RowOf("Fuel type"), 1);
    ASSERT_NE(fuel, nullptr);
    EXPECT_EQ(Choices(fuel), (Strings{"Gasoline", "Diesel"}));
    EXPECT_EQ(ChoiceEditor(RowOf("Curb weight"), 1), nullptr);

    // Filling the grid stored nothing and announced nothing.
    PArrayString names;
    ASSERT_EQ(m_db.GetVehicleSettingNames(m_vehicle, names), kFleetDbSuccess);
    EXPECT_EQ(names.GetCount(), 0u);
    // A change noted by mistake while filling would be announced on this pass, so the count is
    // checked only after it.
    IdlePass();
    EXPECT_EQ(g_changedCalls, 0);
}

TEST_F(VehicleSettingsPanelTest, ColumnsTakeTheirWidthsAgainAfterEveryResize)
{
    Show(static_cast<int32_t>(m_vehicle));
    // The widths are read from the grid and compared later, because the first one depends on how
    // wide the font draws the names.
    const int widths[3] = {Grid()->GetColSize(0), Grid()->GetColSize(1), Grid()->GetColSize(2)};
    // The fixed widths are minimums: the longest name may widen its column, nothing else does.
    EXPECT_GE(widths[0], 210);
    EXPECT_EQ(widths[1], 290);
    EXPECT_EQ(widths[2], 100);
    // Squeezed to 40 so that the check below can pass only if the resize sets the widths again.
    for (int column = 0; column < 3; ++column)
        Grid()->SetColSize(column, 40);
    m_frame->SetSize(wxSize(900, 700));
    // The frame's new size may reach the grid at a moment the test does not control, so a size
    // event with the grid as its source is sent by hand.
    wxSizeEvent resized(Grid()->GetSize(), Grid()->GetId());
    resized.SetEventObject(Grid());
    Grid()->GetEventHandler()->ProcessEvent(resized);
    for (int column = 0; column < 3; ++column)
        EXPECT_EQ(Grid()->GetColSize(column), widths[column]) << column;
    // Every name can be read whole.
    for (int row = 1; row < Grid()->GetNumberRows(); ++row) {
        int width = 0;
        int height = 0;
        const wxFont font = Grid()->GetCellFont(row, 0);
        // Measured in the cell's own font; another font would give a width that says nothing about
        // the column.
        Grid()->GetTextExtent(Grid()->GetCellValue(row, 0), &width, &height, nullptr, nullptr, &font);
        EXPECT_LT(width, widths[0]) << Cell(row, 0);
    }
}

TEST_F(VehicleSettingsPanelTest, StoredSettingsFillTheirRowsIgnoringCaseOrFollowTheFixedRows)
{
    // Differs from the fixed name only in case, so it must fill that row and not add one.
    Store(m_vehicle, "curb WEIGHT", "kg", "1310");
    Store(m_vehicle, "Fuel type", "", "Diesel");
    // Text that looks like markup has to appear in the cell character by character.
    Store(m_vehicle, "Roof box", "kg", "<b>&amp;</b>");
    Store(m_vehicle, "Trailer", "", "none");
    // Descriptive and owner settings are not the grid's.
    ASSERT_EQ(m_db.AddVehicleSetting(m_vehicle, u"Engine", u"", u"B202", 1, true), kFleetDbSuccess);
    Show(static_cast<int32_t>(m_vehicle));

    // The header, 20 fixed rows and two more for "Roof box" and "Trailer". "curb WEIGHT" and "Fuel
    // type" go into rows that exist already.
    ASSERT_EQ(Grid()->GetNumberRows(), 23);
    const int curb = RowOf("Curb weight");
    EXPECT_EQ(Cell(curb, 1), "1310");
    EXPECT_EQ(Cell(curb, 2), "kg");
    ASSERT_NE(ChoiceEditor(curb, 2), nullptr);
    // The stored "kg" is already in the list, so it is selected without being added a second time.
    EXPECT_EQ(Choices(ChoiceEditor(curb, 2)), (Strings{"lb", "kg"}));
    EXPECT_EQ(Cell(RowOf("Fuel type"), 1), "Diesel");
    EXPECT_NE(ChoiceEditor(RowOf("Fuel type"), 1), nullptr);

    EXPECT_EQ(Content()[21], (Strings{"Roof box", "<b>&amp;</b>", "kg"}));
    EXPECT_TRUE(Grid()->IsReadOnly(21, 0));
    ASSERT_NE(ChoiceEditor(21, 2), nullptr);
    // A setting outside the fixed rows has no list of its own, so the unit it was stored with is
    // its only choice.
    EXPECT_EQ(Choices(ChoiceEditor(21, 2)), (Strings{"kg"}));
    EXPECT_EQ(Content()[22], (Strings{"Trailer", "none", ""}));
    ASSERT_NE(ChoiceEditor(22, 2), nullptr);
    // Without a unit the row still gets a choice editor, with one empty entry, unlike a fixed row
    // such as "Drag coefficient".
    EXPECT_EQ(Choices(ChoiceEditor(22, 2)), (Strings{""}));
    EXPECT_EQ(RowOf("Engine"), -1);
}

TEST_F(VehicleSettingsPanelTest, AnEditStoresTheWholeRowAndTheHeaderIsNeverStored)
{
    Show(static_cast<int32_t>(m_vehicle));
    const int curb = RowOf("Curb weight");
    TypeInto(curb, 1, "3120");
    // Only the value was typed; the unit "lb" came from the row's unit cell.
    EXPECT_EQ(StoredValue(m_vehicle, "Curb weight", "lb"), "3120");
    EXPECT_EQ(Cell(curb, 1), "3120");

    // A unit cell without choices takes free text, which is stored as the unit.
    const int drag = RowOf("Drag coefficient");
    TypeInto(drag, 2, "Cd");
    EXPECT_EQ(StoredValue(m_vehicle, "Drag coefficient", "Cd"), "");
    TypeInto(drag, 1, "0.34 (est.)");
    EXPECT_EQ(StoredValue(m_vehicle, "Drag coefficient", "Cd"), "0.34 (est.)");
    // One unit, so the second edit replaced the record made by the first.
    EXPECT_EQ(StoredUnits(m_vehicle, "Drag coefficient"), (Strings{"Cd"}));

    // A unit typed over a choice cell is stored as typed, the value text unchanged.
    Choose(RowOf("Engine displacement"), 2, "cui");
    EXPECT_EQ(StoredUnits(m_vehicle, "Engine displacement"), (Strings{"cui"}));

    // Both ways to the header are tried: a change through the grid, then a direct call of the
    // handler, which answers true without storing. The names read below do not include "Setting".
    Grid()->SetCellValue(0, 1, "not a setting");
    EXPECT_TRUE(m_panel->OnCellChanged(0, 1));
    PArrayString names;
    ASSERT_EQ(m_db.GetVehicleSettingNames(m_vehicle, names), kFleetDbSuccess);
    EXPECT_EQ(Utf8List(names), (Strings{"Curb weight", "Drag coefficient", "Engine displacement"}));
    // No error line either, so the header was passed over and not refused by the store.
    EXPECT_TRUE(g_errorLines.empty());
}

TEST_F(VehicleSettingsPanelTest, OpeningAChoiceCellDropsItsListAtOnce)
{
    Show(static_cast<int32_t>(m_vehicle));
    int dropped = 0;
    const int curb = RowOf("Curb weight");
    Grid()->SetGridCursor(curb, 2);
    // The editor's combo box exists from the first edit on; its list reports when it opens.
    Grid()->GetGridWindow()->Bind(wxEVT_COMBOBOX_DROPDOWN, [&](wxCommandEvent &event) {
        ++dropped;
        event.Skip();
    });
    Grid()->EnableCellEditControl();
    ASSERT_TRUE(Grid()->IsCellEditControlShown());
    PWVehicleSettingsGridCellChoiceEditor *editor = ChoiceEditor(curb, 2);
    ASSERT_NE(editor, nullptr);
    wxComboBox *combo = editor->GetComboBox();
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->GetName(), "comboBox");
    EXPECT_FALSE(combo->HasFlag(wxCB_READONLY));
    EXPECT_EQ(combo->GetCount(), 2u);
    // The list may open only once queued events are handled. Waits for 50 rounds of 10 ms at most,
    // about half a second, and stops as soon as the list reports.
    for (int i = 0; i < 50 && dropped == 0; ++i) {
        DispatchPendingGuiEvents();
        wxMilliSleep(10);
    }
    EXPECT_GE(dropped, 1);
    // The list is closed before the edit ends, so no open popup is left over a hidden editor.
    combo->Dismiss();
    Grid()->DisableCellEditControl();
    DispatchPendingGuiEvents();
}

TEST_F(VehicleSettingsPanelTest, EditsBeforeTheNextIdlePassGiveOneSettingsChangedCall)
{
    Show(static_cast<int32_t>(m_vehicle));
    TypeInto(RowOf("Fuel tank capacity"), 1, "68");
    TypeInto(RowOf("Shift point"), 1, "6000");
    // Three edits in two rows, one of them changed twice, must still give a single call.
    Choose(RowOf("Fuel tank capacity"), 2, "l");
    EXPECT_TRUE(m_panel->IsModified());
    // The edits are stored by now, but the call waits for the idle pass.
    EXPECT_EQ(g_changedCalls, 0);
    IdlePass();
    EXPECT_EQ(g_changedCalls, 1);
    // The first pass cleared the mark, so a pass without new edits is silent.
    IdlePass();
    EXPECT_EQ(g_changedCalls, 1);
    // Typed while the unit was "gal (US)", then stored under "l": the number moves to the new unit
    // without being converted.
    EXPECT_EQ(StoredValue(m_vehicle, "Fuel tank capacity", "l"), "68");
    TypeInto(RowOf("Shift point"), 1, "6200");
    IdlePass();
    EXPECT_EQ(g_changedCalls, 2);
}

TEST_F(VehicleSettingsPanelTest, VehiclesThePanelCannotShowLeaveTheGridAsItIs)
{
    // Before any vehicle: nothing to show.
    m_panel->SetVehicleKey(-1);
    m_panel->SetFleetDatabase(&m_db);
    m_panel->BuildGrid();
    EXPECT_EQ(Grid()->GetNumberRows(), 0);

    // A stored value makes this content differ from freshly built fixed rows, so a rebuild that
    // failed to load the vehicle would show.
    Store(m_vehicle, "Curb weight", "lb", "2900");
    Show(static_cast<int32_t>(m_vehicle));
    const auto shown = Content();
    // No vehicle at all, then a key that is not in the file.
    for (int32_t key : {-1, static_cast<int32_t>(m_vehicle + 1000)}) {
        SCOPED_TRACE(key);
        Show(key);
        EXPECT_EQ(Content(), shown);
    }
    m_panel->SetFleetDatabase(nullptr);
    m_panel->SetVehicleKey(static_cast<int32_t>(m_vehicle));
    m_panel->BuildGrid();
    EXPECT_EQ(Content(), shown);
    // Unlike the null pointer above, the panel now gets a database object that is there but not
    // open.
    m_db.Close();
    Show(static_cast<int32_t>(m_vehicle));
    EXPECT_EQ(Content(), shown);
}

TEST_F(VehicleSettingsPanelTest, AFileTooOldForSettingsShowsTheFixedRowsOnly)
{
    Store(m_vehicle, "Curb weight", "kg", "1310");
    Store(m_vehicle, "Roof box", "kg", "12");
    // Set after the settings are stored, so the file does hold values and their absence from the
    // grid comes from the revision alone.
    FleetDatabaseTestPeer::SetCachedRevision(m_db, 4);
    Show(static_cast<int32_t>(m_vehicle));
    ASSERT_EQ(Grid()->GetNumberRows(), 21);
    EXPECT_EQ(Cell(RowOf("Curb weight"), 1), "");
    // The row starts with its first unit, although "kg" is in the file.
    EXPECT_EQ(Cell(RowOf("Curb weight"), 2), "lb");
    EXPECT_EQ(RowOf("Roof box"), -1);
}

TEST_F(VehicleSettingsPanelTest, AStoreRefusedByALockedFileIsReportedAndUndone)
{
    Store(m_vehicle, "Curb weight", "lb", "2900");
    Show(static_cast<int32_t>(m_vehicle));
    const int curb = RowOf("Curb weight");

    // A second connection to the same file, opened with the same pass phrase. BEGIN IMMEDIATE
    // takes the write lock at once, before any statement writes, so the panel's stores are refused
    // until the COMMIT.
    PSqlDatabase other;
    other.Open(Wide(m_path), SQLITE_OPEN_READWRITE, PSQL_ENCRYPTION_ANY,
               ObdiiGetDefaultFleetDatabasePassPhrase());
    other.ExecuteUpdateUtf8("BEGIN IMMEDIATE;");
    // Has to exist before the edits, since each refusal opens a modal box.
    MessageBoxAnswerer answers;
    TypeInto(curb, 1, "3300");
    Choose(curb, 2, "kg");
    other.ExecuteUpdateUtf8("COMMIT;");
    DispatchPendingGuiEvents();

    // Each refusal: a console line with the code, a box without it, the stored text shown again.
    ASSERT_EQ(g_errorLines.size(), 2u);
    EXPECT_EQ(g_errorLines[0], "The setting \"Curb weight\" could not be stored. Error 106.");
    ASSERT_EQ(answers.boxes.size(), 2u);
    EXPECT_EQ(answers.boxes[0].first, "The setting \"Curb weight\" could not be stored.");
    EXPECT_EQ(answers.boxes[0].second, "Error");
    EXPECT_EQ(Cell(curb, 1), "2900");
    EXPECT_EQ(Cell(curb, 2), "lb");
    // Putting the old text back must not count as an edit, or the idle pass would announce a
    // change that was not stored.
    EXPECT_FALSE(m_panel->IsModified());
    IdlePass();
    EXPECT_EQ(g_changedCalls, 0);
    EXPECT_EQ(StoredValue(m_vehicle, "Curb weight", "lb"), "2900");

    // The lock gone, the same edit is stored.
    TypeInto(curb, 1, "3300");
    EXPECT_EQ(StoredValue(m_vehicle, "Curb weight", "lb"), "3300");
    IdlePass();
    EXPECT_EQ(g_changedCalls, 1);
}

// With edits held (the page's OK and Cancel): nothing is stored until asked, a cell still being
// edited is taken in, a refused row keeps waiting, and rebuilding the grid drops what waits.
TEST_F(VehicleSettingsPanelTest, HeldEditsWaitForTheStoreAndARebuildDropsThem)
{
    Store(m_vehicle, "Curb weight", "lb", "2900");
    // Set before the first edit; with holding off, TypeInto would store the row straight away.
    m_panel->SetHoldEdits(true);
    Show(static_cast<int32_t>(m_vehicle));
    const int curb = RowOf("Curb weight");
    const int drag = RowOf("Drag coefficient");
    TypeInto(curb, 1, "3300");
    EXPECT_EQ(StoredValue(m_vehicle, "Curb weight", "lb"), "2900");
    EXPECT_TRUE(m_panel->HasHeldEdits());
    // A held edit is not a change of the stored settings yet, so the idle pass stays silent.
    IdlePass();
    EXPECT_EQ(g_changedCalls, 0);

    // An open editor's text goes in with the store.
    Grid()->SetGridCursor(drag, 1);
    Grid()->EnableCellEditControl();
    ASSERT_TRUE(Grid()->IsCellEditControlShown());
    wxGridCellEditor *editor = Grid()->GetCellEditor(drag, 1);
    auto *field = dynamic_cast<wxTextCtrl *>(editor->GetControl());
    editor->DecRef();
    ASSERT_NE(field, nullptr);
    // The edit is left open on purpose: the text is in the control only and has not reached the
    // table.
    field->SetValue(wxS("0.31"));

    PSqlDatabase other;
    other.Open(Wide(m_path), SQLITE_OPEN_READWRITE, PSQL_ENCRYPTION_ANY,
               ObdiiGetDefaultFleetDatabasePassPhrase());
    other.ExecuteUpdateUtf8("BEGIN IMMEDIATE;");
    {
        MessageBoxAnswerer answers;
        EXPECT_FALSE(m_panel->StoreHeldEdits());
        other.ExecuteUpdateUtf8("COMMIT;");
        DispatchPendingGuiEvents();
        // Two rows are waiting, yet the failed store gives one error line and not one for each
        // row.
        EXPECT_EQ(g_errorLines.size(), 1u);
    }
    EXPECT_TRUE(m_panel->HasHeldEdits()) << "the refused rows keep waiting";
    // Nothing is typed again; the rows kept from the refused try are enough.
    EXPECT_TRUE(m_panel->StoreHeldEdits());
    EXPECT_FALSE(m_panel->HasHeldEdits());
    EXPECT_EQ(StoredValue(m_vehicle, "Curb weight", "lb"), "3300");
    EXPECT_EQ(StoredValue(m_vehicle, "Drag coefficient", ""), "0.31");
    IdlePass();
    // One call covers both rows, and the refused try added none.
    EXPECT_EQ(g_changedCalls, 1);

    TypeInto(curb, 1, "3500");
    // The row number stays valid across the rebuild because the fixed rows keep their places.
    Show(static_cast<int32_t>(m_vehicle));
    EXPECT_FALSE(m_panel->HasHeldEdits());
    EXPECT_EQ(Cell(curb, 1), "3300") << "the stored value again";
    EXPECT_EQ(StoredValue(m_vehicle, "Curb weight", "lb"), "3300");
}

// The vehicle settings page's road: a vehicle's stored curb weight, its unit switched, a burst of
// edits announced once, then another vehicle.
TEST_F(VehicleSettingsPanelTest, RoadOfTheVehicleSettingsPage)
{
    Store(m_vehicle, "Curb weight", "lb", "2890");
    const uint32_t second = AddVehicle("Volvo", "240");
    Store(second, "Curb weight", "kg", "1280");
    Store(second, "Fuel type", "", "Diesel");

    m_panel->SetVehicleDescription("1994 Saab 900");
    Show(static_cast<int32_t>(m_vehicle));
    const int curb = RowOf("Curb weight");
    EXPECT_EQ(Cell(curb, 1), "2890");
    EXPECT_EQ(Cell(curb, 2), "lb");

    Choose(curb, 2, "kg");
    // The record under "lb" is replaced, not joined by a second one, and 2890 is kept as it was.
    EXPECT_EQ(StoredUnits(m_vehicle, "Curb weight"), (Strings{"kg"}));
    EXPECT_EQ(StoredValue(m_vehicle, "Curb weight", "kg"), "2890");
    TypeInto(RowOf("Frontal area"), 1, "1.9");
    // The value was first stored under "ft²", the row's first unit; this moves it to "m²".
    Choose(RowOf("Frontal area"), 2, "m\u00B2");
    IdlePass();
    EXPECT_EQ(g_changedCalls, 1);
    EXPECT_EQ(StoredValue(m_vehicle, "Frontal area", "m\u00B2"), "1.9");

    m_panel->SetVehicleDescription("1990 Volvo 240");
    Show(static_cast<int32_t>(second));
    EXPECT_EQ(Cell(RowOf("Curb weight"), 1), "1280");
    EXPECT_EQ(Cell(RowOf("Curb weight"), 2), "kg");
    EXPECT_EQ(Cell(RowOf("Fuel type"), 1), "Diesel");
    // The first vehicle's 1.9 must not stay behind in a row the second vehicle has no setting for.
    EXPECT_EQ(Cell(RowOf("Frontal area"), 1), "");
    EXPECT_EQ(Grid()->GetNumberRows(), 21);
    IdlePass();
    // Showing another vehicle is not an edit, so the count stays at 1.
    EXPECT_EQ(g_changedCalls, 1);
}

} // namespace
