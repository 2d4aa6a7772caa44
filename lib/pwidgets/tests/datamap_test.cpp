// The data map control in a real window: its toolbar, the table built from the shown map, one
// sample per call reaching all ten maps, the selection kept over rebuilds, the copy of one piece
// of the table read back from the clipboard, change notifications, and its storage in
// configuration nodes and template files on disk.
#include "pwidgets/datamap/pwdatamap.h"

#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <wx/clipbrd.h>
#include <wx/filedlg.h>
#include <wx/frame.h>
#include <wx/grid.h>
#include <wx/image.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>
#include <wx/toolbar.h>

#include "base/xml/pxmlpugixml.h"
#include "base/xml/pxmltinyxml.h"
#include "pwidgets/datamap/pwdatamapheaderpanel.h"
#include "support/clipboardturn.h"
#include "support/tempdir.h"
#include "testtext.h"
#include "wxtestapp.h"

namespace
{

// Drives the control as its user and its data feed would, and checks what the grid, toolbar,
// clipboard and files then hold. Samples travel from this table of current values through the
// CurrentValue callback into AddSample; tool commands are sent as events to the toolbar; dialogs
// those commands open are answered by a hook instead of a person. Changes the control reports end
// in a counter. The table and the counter are globals that outlive a test, so SetUp resets both
// before the control is made.
std::map<std::pair<std::string, int32_t>, double> g_values;
// Compared with exact numbers in the tests, so a notification too many fails as surely as a
// missing one.
int g_changes = 0;

// Looks a value up by parameter and unit system together: one stored for system 0 is not found for
// system 1. False means there is no current value, and the output is then left untouched.
bool CurrentValue(const PString &uniqueId, int32_t unitSystem, double *value)
{
    const auto found = g_values.find({Utf8(uniqueId), unitSystem});
    if (found == g_values.end())
        return false;
    *value = found->second;
    return true;
}

void CountChange()
{
    ++g_changes;
}

// Records every message box and answers it with OK; a file dialog gets filePath and OK, or Cancel
// when no path is set.
class BoxRecorder : public wxModalDialogHook
{
public:
    // The hook works for the object's lifetime, so a recorder must be in scope before the command
    // that opens a dialog; without one the dialog would wait for a person.
    BoxRecorder() { Register(); }
    ~BoxRecorder() override { Unregister(); }

    struct Box {
        std::string title;
        std::string message;
        long style = 0;
    };
    std::vector<Box> boxes;
    std::string filePath;

protected:
    // Any answer other than wxID_NONE keeps the dialog from being shown, and ShowModal returns
    // that answer to its caller at once.
    int Enter(wxDialog *dialog) override
    {
        if (auto *files = dynamic_cast<wxFileDialog *>(dialog)) {
            if (filePath.empty())
                return wxID_CANCEL;
            // The caller reads the path from the dialog after ShowModal returns, so it has to be
            // put there before OK is answered.
            files->SetPath(wxString::FromUTF8(filePath));
            return wxID_OK;
        }
        // A dialog that is no message dialog is still recorded, with its title, an empty message
        // and style 0, so an unexpected one shows up in the box counts.
        Box box{dialog->GetTitle().utf8_string(), "", 0};
        if (auto *message = dynamic_cast<wxMessageDialog *>(dialog)) {
            box.message = message->GetMessage().utf8_string();
            box.style = message->GetMessageDialogStyle();
        }
        boxes.push_back(box);
        return wxID_OK;
    }
    void Exit(wxDialog *) override {}
};

class DataMapTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!IsGuiAvailable())
            GTEST_SKIP() << "no display";
        // wxImage takes ownership of the handler, so it is not deleted here.
        wxImage::AddHandler(new wxPNGHandler);
        g_values.clear();
        g_changes = 0;
        m_frame = new wxFrame(nullptr, wxID_ANY, wxS("data map"), wxDefaultPosition, wxSize(900, 700));
        m_map = new PWDataMap(m_frame, 10419);
        // Registered after construction, so nothing the constructor does is counted.
        m_map->SetChangedCallback(CountChange);
        m_frame->Show();
        DispatchPendingGuiEvents();
    }
    void TearDown() override
    {
        // Null after a skipped SetUp. The map control is the frame's child and goes with it.
        if (m_frame)
            m_frame->Destroy();
        DispatchPendingGuiEvents();
    }

    // Sets the three parameter ids only and rebuilds nothing; a test that needs the table to
    // follow calls UpdateAll. An empty cell parameter makes a map that takes no samples.
    void UseParameters(uint32_t index, const char *cell = "SAE.SPARKADV")
    {
        PWDataMapInfo *info = m_map->GetMapInfo(index);
        info->column_pid = u"SAE.RPM";
        info->row_pid = u"SAE.LOAD_PCT";
        info->cell_pid = Wide(cell);
    }

    // The values stay in the table after the call, so a later AddSample sees them again unless a
    // test overwrites or erases them. They are stored for unit system 0 only.
    void Sample(double column, double row, double cell)
    {
        g_values[{"SAE.RPM", 0}] = column;
        g_values[{"SAE.LOAD_PCT", 0}] = row;
        g_values[{"SAE.SPARKADV", 0}] = cell;
        m_map->AddSample(CurrentValue);
    }

    // Handled before the call returns. Unlike a real click, the event does not itself press or
    // release the button, so a tool state read afterwards is the one the control set.
    void Command(int id)
    {
        wxCommandEvent event(wxEVT_TOOL, id);
        event.SetEventObject(m_map->GetToolBar());
        m_map->GetToolBar()->ProcessWindowEvent(event);
    }

    std::string Cell(int row, int column) { return m_map->GetGrid()->GetCellValue(row, column).utf8_string(); }

    // The markers tell a clipboard that could not be opened from one that holds no text, so a
    // failed comparison shows which it was.
    static std::string ClipboardText()
    {
        wxClipboardLocker locker(wxTheClipboard);
        if (!locker)
            return "<no clipboard>";
        wxTextDataObject data;
        if (!wxTheClipboard->GetData(data))
            return "<no text>";
        return data.GetText().utf8_string();
    }

    // The frame owns the map control; both pointers are set by SetUp and are not deleted directly.
    wxFrame *m_frame = nullptr;
    PWDataMap *m_map = nullptr;
};

TEST_F(DataMapTest, TheToolbarHoldsItsToolsInOrderWithTheirPictures)
{
    wxToolBar *tools = m_map->GetToolBar();
    ASSERT_EQ(tools->GetId(), 32301);
    // An id of -1 stands for a separator, which is checked only for being one.
    const std::vector<std::pair<int, std::string>> expected = {
        {32302, "Load Data Map"},      {32303, "Save Data Map"},    {-1, ""},
        {32325, "Copy Selected Data"}, {32326, "Clear Map Data"},   {32304, "Data Map Settings"},
        {-1, ""},                      {32305, "Cell Count"},       {32306, "Last Value"},
        {32307, "Average Value"},      {32308, "Minimum Value"},    {32309, "Maximum Value"},
        {32310, "Range"},              {32311, "Standard Deviation"}, {-1, ""},
    };
    // The 15 entries above and one radio button per map make 25 tools; the map buttons start at
    // position 15.
    ASSERT_EQ(tools->GetToolsCount(), expected.size() + 10);
    for (size_t i = 0; i < expected.size(); ++i) {
        const wxToolBarToolBase *tool = tools->GetToolByPos(static_cast<int>(i));
        if (expected[i].first < 0) {
            EXPECT_TRUE(tool->IsSeparator()) << i;
            continue;
        }
        EXPECT_EQ(tool->GetId(), expected[i].first) << i;
        EXPECT_EQ(tool->GetShortHelp().utf8_string(), expected[i].second);
        EXPECT_TRUE(tool->GetNormalBitmap().IsOk()) << expected[i].second;
    }
    for (int i = 0; i < 10; ++i) {
        const wxToolBarToolBase *tool = tools->GetToolByPos(static_cast<int>(expected.size()) + i);
        EXPECT_EQ(tool->GetId(), 32312 + i);
        EXPECT_EQ(tool->GetKind(), wxITEM_RADIO);
        // Only the maps that exist are offered, and the shown one.
        EXPECT_EQ(tool->GetShortHelp().utf8_string(), "Map " + std::to_string(i + 1) + " - New Data Map");
        // Map 0 is the shown one, so its button alone is enabled among ten new maps.
        EXPECT_EQ(tool->IsEnabled(), i == 0) << i;
    }
    EXPECT_TRUE(tools->GetToolState(32306)) << "a new map shows the last value";
    EXPECT_TRUE(tools->GetToolState(32312));
}

TEST_F(DataMapTest, TheTableFollowsTheShownMapsDefinition)
{
    // This points at the control's own definition: fields are edited in place, and UpdateAll
    // brings the table in line with them.
    PWDataMapInfo *info = m_map->GetCurrentMapInfo();
    EXPECT_EQ(m_map->GetGrid()->GetNumberRows(), 20);
    EXPECT_EQ(m_map->GetGrid()->GetNumberCols(), 20);
    EXPECT_EQ(m_map->GetGrid()->GetColLabelValue(19).utf8_string(), "20");
    EXPECT_EQ(m_map->GetTitleLabel()->GetLabel().utf8_string(), "Unknown Data Map");
    EXPECT_EQ(m_map->GetColumnHeader()->GetText().utf8_string(), "Unknown Column Title");
    EXPECT_FALSE(m_map->GetColumnHeader()->IsVertical());
    EXPECT_EQ(m_map->GetRowHeader()->GetText().utf8_string(), "Unknown Row Title");
    EXPECT_TRUE(m_map->GetRowHeader()->IsVertical());

    info->map_title = u"Spark % Advance";
    info->column_pid = u"SAE.RPM";
    info->column_labels = u"500,1000,1500";
    // The factor and precision shape the label's text: 500 times 0.001 with one decimal gives
    // \"0.5\", and 1500 gives \"1.5\". The row labels have no such setting here and read \"40\".
    info->column_display_factor = 0.001;
    info->column_display_precision = 1;
    info->row_labels = u"20,40";
    info->cell_width = 40;
    info->cell_height = 18;
    // The labels are parsed before the statistics are reset and the table rebuilt, so that both
    // work with the new three columns and two rows.
    info->ParseLabels();
    info->ResetStatistics();
    m_map->UpdateAll();
    wxGrid *grid = m_map->GetGrid();
    EXPECT_EQ(grid->GetNumberCols(), 3);
    EXPECT_EQ(grid->GetNumberRows(), 2);
    EXPECT_EQ(grid->GetColLabelValue(0).utf8_string(), "0.5");
    EXPECT_EQ(grid->GetColLabelValue(2).utf8_string(), "1.5");
    EXPECT_EQ(grid->GetRowLabelValue(1).utf8_string(), "40");
    EXPECT_EQ(grid->GetColSize(1), 40);
    EXPECT_EQ(grid->GetRowSize(1), 18);
    EXPECT_EQ(grid->GetRowLabelSize(), 60);
    EXPECT_EQ(grid->GetCellBackgroundColour(1, 1), *wxWHITE);
    EXPECT_FALSE(grid->IsEditable());
    // The title goes into the map selector's help as it is, '%' and all.
    EXPECT_EQ(m_map->GetToolBar()->GetToolShortHelp(32312).utf8_string(), "Map 1 - Spark % Advance");

    // Sizes a file stored beyond the settings dialog's ranges are laid out within them and stay
    // stored as they were.
    info->cell_width = 5000;
    info->cell_height = -1;
    info->map_font_point_size = 999;
    // The layout is held to limits: a width of 5000 becomes 100, a height of -1 becomes 1 and a
    // font of 999 points becomes 72.
    m_map->UpdateAll();
    EXPECT_EQ(grid->GetColSize(1), 100);
    EXPECT_EQ(grid->GetRowSize(1), 1);
    EXPECT_EQ(grid->GetDefaultCellFont().GetPointSize(), 72);
    // The limits must not be written back, or merely showing a map would alter what is saved for
    // it.
    EXPECT_EQ(info->cell_width, 5000);
    EXPECT_EQ(info->map_font_point_size, 999);
}

// Every map takes the sample; only the shown one's table changes, and its cursor follows.
TEST_F(DataMapTest, ASampleReachesEveryMapAndRedrawsOneCellOfTheShownOne)
{
    // Maps 0 and 1 take the same parameters but show different statistics; map 2 has no cell
    // parameter and must stay empty.
    UseParameters(0);
    UseParameters(1);
    UseParameters(2, "");
    m_map->GetMapInfo(1)->cell_display_value_type = PWDataMapInfo::DisplayCellCount;
    m_map->UpdateAll();

    // The default labels run from 1 to 20. A column value of 0.5 lies below the first and lands in
    // column 0; a row value of 25 lies above the last and lands in row 19.
    Sample(0.5, 25, 12.5);
    EXPECT_EQ(Cell(19, 0), "12.5");
    EXPECT_EQ(m_map->GetGrid()->GetGridCursorRow(), 19);
    EXPECT_EQ(m_map->GetGrid()->GetGridCursorCol(), 0);
    // A value belongs to the last label not above it: 7.2 and 7.9 both fall under label 7, index
    // 6, and 3 and 3.5 under label 3, index 2. The two samples thus share a cell, which shows the
    // later one.
    Sample(7.2, 3, 30);
    Sample(7.9, 3.5, 20);
    EXPECT_EQ(Cell(2, 6), "20.0");
    EXPECT_EQ(m_map->GetGrid()->GetGridCursorRow(), 2);
    EXPECT_EQ(m_map->GetGrid()->GetGridCursorCol(), 6);
    // A sample without a cell value changes nothing.
    g_values.erase({"SAE.SPARKADV", 0});
    m_map->AddSample(CurrentValue);
    // Cells are stored row by row, at column + columns * row: 6 + 20 * 2 is cell 46. Its count
    // stays at 2, not 3, after the sample without a value.
    EXPECT_EQ(m_map->GetMapInfo(0)->cell_counts[6 + 20 * 2], 2.0);

    // Shows map 1, which was hidden while the samples came in; its counts prove that hidden maps
    // collect too.
    Command(32313);
    EXPECT_EQ(m_map->GetCurrentMapIndex(), 1u);
    EXPECT_EQ(Cell(2, 6), "2");
    EXPECT_EQ(Cell(19, 0), "1");
    EXPECT_EQ(Cell(0, 0), "");
    Command(32314);
    for (int r = 0; r < 20; ++r)
        for (int c = 0; c < 20; ++c)
            ASSERT_EQ(Cell(r, c), "") << "a map without a cell parameter takes no sample";
    EXPECT_EQ(g_changes, 0) << "switching maps is no change";
}

TEST_F(DataMapTest, TheDisplayToolsChooseTheStatisticAndNotifyAChange)
{
    UseParameters(0);
    m_map->UpdateAll();
    // Column and row value 4 both lead to index 3, so all three samples gather in cell (3, 3).
    for (double v : {10.0, 20.0, 60.0})
        Sample(4, 4, v);
    // From 10, 20 and 60 the mean is 30 and the range 50. The squared distances 400, 100 and 900
    // add up to 1400; divided by the count 3, not by 2, the root is 21.6.
    const std::vector<std::pair<int, std::string>> cases = {
        {32305, "3"}, {32306, "60.0"}, {32307, "30.0"}, {32308, "10.0"},
        {32309, "60.0"}, {32310, "50.0"}, {32311, "21.6"},
    };
    // Each tool in the list differs from the one before it, so each command must report exactly
    // one change.
    int changes = 0;
    for (const auto &[tool, text] : cases) {
        Command(tool);
        EXPECT_EQ(Cell(3, 3), text) << tool;
        EXPECT_TRUE(m_map->GetToolBar()->GetToolState(tool));
        EXPECT_EQ(g_changes, ++changes);
    }
    // The average, 30, sits between the median 15 and the maximum 40 of the default scale.
    Command(32307);
    // 30 is 0.6 of the way from 15 to 40, so green has dropped from 255 to 255 * 0.4 = 102 on the
    // way from yellow to red.
    EXPECT_EQ(m_map->GetGrid()->GetCellBackgroundColour(3, 3), wxColour(255, 102, 0));

    Command(32326);
    EXPECT_EQ(Cell(3, 3), "");
    EXPECT_EQ(m_map->GetGrid()->GetCellBackgroundColour(3, 3), *wxWHITE);
    // The seven commands of the loop and the one return to the average make eight; clearing adds
    // none.
    EXPECT_EQ(g_changes, changes + 1) << "clearing the map is no change";
}

TEST_F(DataMapTest, ARebuildKeepsTheSelectionAndTheCursorThatStillFit)
{
    wxGrid *grid = m_map->GetGrid();
    // The cursor is put outside the selected blocks, so that its place and the selection are
    // checked independently.
    grid->SetGridCursor(4, 5);
    // The first block replaces any selection and the next two calls add to it, leaving three
    // separate pieces: rows 1 to 2 of columns 1 to 3, column 8, and a block from 10 to 12.
    grid->SelectBlock(1, 1, 2, 3, false);
    grid->SelectCol(8, true);
    grid->SelectBlock(10, 10, 12, 12, true);
    m_map->UpdateAll();
    EXPECT_EQ(grid->GetGridCursorRow(), 4);
    EXPECT_EQ(grid->GetGridCursorCol(), 5);
    EXPECT_TRUE(grid->IsInSelection(2, 3));
    EXPECT_TRUE(grid->IsInSelection(19, 8));
    EXPECT_TRUE(grid->IsInSelection(11, 11));
    // An unselected cell is checked as well, or a rebuild that selected the whole table would
    // pass.
    EXPECT_FALSE(grid->IsInSelection(0, 0));

    PWDataMapInfo *info = m_map->GetCurrentMapInfo();
    // Eleven labels each way leave indices 0 to 10, so the block from 10 to 12 shrinks to the
    // single cell (10, 10) while the cursor at row 4 still fits.
    info->column_labels = u"1,2,3,4,5,6,7,8,9,10,11";
    info->row_labels = u"1,2,3,4,5,6,7,8,9,10,11";
    info->ParseLabels();
    info->ResetStatistics();
    m_map->UpdateAll();
    EXPECT_TRUE(grid->IsInSelection(2, 3));
    EXPECT_TRUE(grid->IsInSelection(10, 10)) << "the block is cut at the table's end";
    EXPECT_EQ(grid->GetGridCursorRow(), 4);
}

TEST_F(DataMapTest, CopyTakesExactlyOnePieceOfTheTable)
{
    // Lives to the end of the test, around every use of the clipboard, which is shared with the
    // rest of the desktop.
    const ClipboardTurn turn;
    UseParameters(0);
    PWDataMapInfo *info = m_map->GetCurrentMapInfo();
    info->column_labels = u"1,2,3,4,5";
    info->row_labels = u"1,2,3";
    info->ParseLabels();
    info->ResetStatistics();
    m_map->UpdateAll();
    // Puts 5.0 in row 0, column 1, and 7.3 in row 2, column 2; the other cells of the three by
    // five table are empty.
    Sample(2, 1, 5);
    Sample(3, 3, 7.3);
    wxGrid *grid = m_map->GetGrid();

    struct Case {
        const char *name;
        std::function<void()> select;
        std::string clipboard; // empty: a box instead
        std::string message;
        long icon;
    };
    // Copied cells are joined by tabs and rows by line feeds, with nothing after the last row.
    // Empty cells keep their place: row 0 has five cells and so four tabs around its single 5.0.
    const std::vector<Case> cases = {
        {"neighbouring columns", [&] { grid->SelectCol(1); grid->SelectCol(2, true); }, "5.0\t\n\t\n\t7.3", "", 0},
        {"one block", [&] { grid->SelectBlock(0, 1, 1, 2); }, "5.0\t\n\t", "", 0},
        {"one cell", [&] { grid->SelectBlock(2, 2, 2, 2); }, "7.3", "", 0},
        {"rows", [&] { grid->SelectRow(0); }, "\t5.0\t\t\t", "", 0},
        {"columns apart", [&] { grid->SelectCol(1); grid->SelectCol(3, true); }, "",
         "That command cannot be used on multiple selections.", wxICON_WARNING},
        {"the cursor alone", [&] { grid->ClearSelection(); grid->SetGridCursor(1, 1); }, "",
         "Please select some data to copy.", wxICON_ERROR},
    };
    for (const Case &c : cases) {
        // Starts each case from no selection, so that a piece left by the case before cannot make
        // this one a multiple selection.
        grid->ClearSelection();
        c.select();
        {
            // The locker closes the clipboard at the end of this scope; left open, it would stand
            // in the way of the copy command's own opening.
            wxClipboardLocker locker(wxTheClipboard);
            // The clipboard takes ownership of the data object. The known text makes it visible
            // when a refused copy has still touched the clipboard.
            wxTheClipboard->SetData(new wxTextDataObject(wxS("before")));
        }
        // Made anew for each case, so the box count covers this command alone.
        BoxRecorder boxes;
        Command(32325);
        if (c.clipboard.empty()) {
            ASSERT_EQ(boxes.boxes.size(), 1u) << c.name;
            EXPECT_EQ(boxes.boxes[0].message, c.message) << c.name;
            EXPECT_EQ(boxes.boxes[0].title, "Error");
            EXPECT_TRUE(boxes.boxes[0].style & c.icon) << c.name;
            EXPECT_EQ(ClipboardText(), "before") << c.name;
        } else {
            EXPECT_TRUE(boxes.boxes.empty()) << c.name;
            EXPECT_EQ(ClipboardText(), c.clipboard) << c.name;
        }
    }
}

TEST_F(DataMapTest, ControlCInTheTableCopies)
{
    const ClipboardTurn turn;
    UseParameters(0);
    m_map->UpdateAll();
    Sample(1, 1, 3);
    // Two cells of one row: the sample's 3.0 and an empty neighbour, which leaves the tab at the
    // end of the copied text.
    m_map->GetGrid()->SelectBlock(0, 0, 0, 1);
    wxKeyEvent key(wxEVT_KEY_DOWN);
    key.m_keyCode = 'C';
    key.m_controlDown = true;
    key.SetEventObject(m_map->GetGrid()->GetGridWindow());
    // Keys reach the grid through its inner cell window, so the event is sent there, through the
    // window's handler chain, and not to the grid itself.
    m_map->GetGrid()->GetGridWindow()->GetEventHandler()->ProcessEvent(key);
    EXPECT_EQ(ClipboardText(), "3.0\t");
}

// Ten definitions and the shown map go into the page node; reading them back gives the same
// definitions with empty cells.
TEST_F(DataMapTest, TheConfigurationKeepsTheTenDefinitionsAndTheShownMap)
{
    // Titles differ for each map and the statistics cycle through 0 to 6, so definitions stored or
    // read in the wrong order would be noticed.
    for (uint32_t i = 0; i < PWDataMap::kMapCount; ++i) {
        UseParameters(i);
        m_map->GetMapInfo(i)->map_title = Wide("Map number " + std::to_string(i));
        m_map->GetMapInfo(i)->cell_display_value_type = static_cast<int32_t>(i % 7);
    }
    // Gives each map a count in cell 4 + 20 * 4, the one found empty after reading: samples are
    // not part of the stored definition.
    Sample(5, 5, 5);
    // The map buttons start at 32312, so this one shows map 6, the index expected in the page
    // node.
    Command(32318);
    PXmlTinyXml xml;
    ASSERT_TRUE(xml.NewDocument());
    PXmlElement page = xml.CreateRootElement(u"dynamic_tab_item_data");
    m_map->WriteXml(xml, page);
    PXmlElement first = xml.FirstChildElement(page);
    EXPECT_EQ(Utf8(xml.GetNodeName(first)), "current_data_map");
    EXPECT_EQ(Utf8(xml.GetElementText(first)), "6");

    // A local child window: it is destroyed at the end of the test and leaves the frame's children
    // then, before TearDown destroys the frame.
    PWDataMap other(m_frame, wxID_ANY);
    other.ReadXml(xml, page);
    EXPECT_EQ(other.GetCurrentMapIndex(), 6u);
    for (uint32_t i = 0; i < PWDataMap::kMapCount; ++i) {
        EXPECT_EQ(Utf8(other.GetMapInfo(i)->map_title), "Map number " + std::to_string(i));
        EXPECT_EQ(other.GetMapInfo(i)->cell_display_value_type, static_cast<int32_t>(i % 7));
        EXPECT_EQ(Utf8(other.GetMapInfo(i)->cell_pid), "SAE.SPARKADV");
        EXPECT_EQ(other.GetMapInfo(i)->cell_counts[4 + 20 * 4], 0.0);
    }
}

TEST_F(DataMapTest, APageNodeChangesOnlyTheMapsItHolds)
{
    for (uint32_t i = 0; i < PWDataMap::kMapCount; ++i)
        m_map->GetMapInfo(i)->map_title = u"kept";
    PXmlPugiXml xml;
    // Map nodes are matched without regard to case and assigned in order: the first goes to map 0,
    // DATA_MAP to map 1 and the empty one to map 2. The unrelated node between them uses up no
    // index, and map 3 has no node at all.
    ASSERT_TRUE(xml.LoadFromString(
        u"<page><current_data_map>99</current_data_map>"
        u"<data_map><data_map_info><map_title>zero</map_title></data_map_info></data_map>"
        u"<other/><DATA_MAP><data_map_info><map_title>one</map_title></data_map_info></DATA_MAP>"
        u"<data_map/></page>"));
    m_map->ReadXml(xml, xml.GetRootElement());
    EXPECT_EQ(m_map->GetCurrentMapIndex(), 0u) << "an index of 10 or more shows map 0";
    EXPECT_EQ(Utf8(m_map->GetMapInfo(0)->map_title), "zero");
    // The definition is read as a whole: a field absent from the node is set to 0 and does not
    // keep its former value.
    EXPECT_EQ(m_map->GetMapInfo(0)->cell_width, 0) << "a missing field reads 0";
    EXPECT_EQ(Utf8(m_map->GetMapInfo(1)->map_title), "one");
    EXPECT_EQ(Utf8(m_map->GetMapInfo(2)->map_title), "kept") << "no data_map_info: definition kept";
    EXPECT_EQ(Utf8(m_map->GetMapInfo(3)->map_title), "kept");
}

class DataMapTemplateTest : public DataMapTest
{
protected:
    // Binary mode keeps line ends and zero bytes as given. The temporary stream closes at the end
    // of its statement, so the file is complete when the path is returned.
    std::string Write(const std::string &name, const std::string &text)
    {
        const std::string path = m_dir.File(name);
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    testsupport::TempDir m_dir;
};

TEST_F(DataMapTemplateTest, ASavedTemplateIsEncipheredAndLoadsIntoAnotherMap)
{
    UseParameters(0);
    m_map->GetMapInfo(0)->map_title = u"Spark Advance";
    m_map->GetMapInfo(0)->column_labels = u"800,1600,2400";
    m_map->GetMapInfo(0)->ParseLabels();
    m_map->GetMapInfo(0)->ResetStatistics();
    m_map->UpdateAll();
    const std::string path = m_dir.File("spark.dmt");
    ASSERT_TRUE(m_map->SaveTemplateFile(wxString::FromUTF8(path)));
    std::ifstream in(path, std::ios::binary);
    std::string head(5, '\0');
    in.read(head.data(), 5);
    EXPECT_NE(head, "<?xml") << "saved inside the enciphered container";

    UseParameters(4);
    Sample(900, 3, 4);
    // Confirms that map 4 holds something before the load: 900 is above its last column label, so
    // the sample went to column 19, row 2. The zeros checked later are then the load's doing.
    ASSERT_EQ(m_map->GetMapInfo(4)->cell_counts[19 + 20 * 2], 1.0);
    BoxRecorder boxes;
    EXPECT_TRUE(m_map->LoadTemplateFile(wxString::FromUTF8(path), 4));
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(Utf8(m_map->GetMapInfo(4)->map_title), "Spark Advance");
    // The file's three columns replace the twenty that map 4 had, which is why the loop below
    // takes its limit from the array.
    EXPECT_EQ(m_map->GetMapInfo(4)->column_break_points.GetCount(), 3u);
    for (uint32_t i = 0; i < m_map->GetMapInfo(4)->cell_counts.GetCount(); ++i)
        ASSERT_EQ(m_map->GetMapInfo(4)->cell_counts[i], 0.0);
    EXPECT_EQ(g_changes, 0) << "loading by the caller notifies nothing; the command does";
}

// The shipped templates each name their statistic: the display buttons show the one of the map
// shown, as soon as it is shown; a count is shown as a whole number on a neutral fill, not on the
// cell parameter's colour scale; and only the maps that exist are offered.
TEST_F(DataMapTemplateTest, TheButtonsShowTheShownMapsStatisticFromItsTemplate)
{
    // Each file is paired with the display tool its statistic belongs to, and its place in the
    // list is the map it is loaded into.
    const std::vector<std::pair<const char *, int>> templates = {
        {"spark_map.dmt", 32306}, {"engine_load_map.dmt", 32305}, {"stft_bank1_map.dmt", 32307},
        {"ltft_bank1_map.dmt", 32307}};
    for (uint32_t i = 0; i < templates.size(); ++i)
        ASSERT_TRUE(m_map->LoadTemplateFile(wxString::FromUTF8(std::string(DATAMAP_TEMPLATE_DIR "/") + templates[i].first), i));
    wxToolBar *tools = m_map->GetToolBar();
    for (uint32_t i = 0; i < templates.size(); ++i) {
        SCOPED_TRACE(templates[i].first);
        Command(32312 + static_cast<int>(i));
        // All seven display tools are checked, so a button left pressed from the map shown before
        // fails too.
        for (int tool = 32305; tool <= 32311; ++tool)
            EXPECT_EQ(tools->GetToolState(tool), tool == templates[i].second) << tool;
    }
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(tools->GetToolEnabled(32312 + i), i < 4) << "map " << i + 1;

    // The load map counts: three samples in one cell.
    Command(32313);
    PWDataMapInfo *load = m_map->GetMapInfo(1);
    for (int n = 0; n < 3; ++n) {
        // Values are offered in both unit systems, as the lookup needs an exact match and the test
        // does not rely on which one the template asks for.
        for (int32_t units : {0, 1}) {
            g_values[{Utf8(load->column_pid), units}] = 2000;
            g_values[{Utf8(load->row_pid), units}] = 50;
            g_values[{Utf8(load->cell_pid), units}] = 40;
        }
        m_map->AddSample(CurrentValue);
    }
    // Which cell 2000 and 50 fall into depends on the template's labels, so the first filled cell
    // is searched for; the flag stops both loops, and its final check fails if the table stayed
    // empty.
    bool found = false;
    for (int row = 0; row < m_map->GetGrid()->GetNumberRows() && !found; ++row)
        for (int column = 0; column < m_map->GetGrid()->GetNumberCols() && !found; ++column) {
            if (Cell(row, column).empty())
                continue;
            found = true;
            EXPECT_EQ(Cell(row, column), "3");
            EXPECT_EQ(m_map->GetGrid()->GetCellBackgroundColour(row, column), PWDataMapInfo::kCountColour);
        }
    EXPECT_TRUE(found);
}

TEST_F(DataMapTemplateTest, BadTemplatesLeaveTheMapAsItWas)
{
    // The return value and the message box are expected separately, and the title shows whether
    // the definition was replaced.
    struct Case {
        const char *name;
        std::string text;
        bool loaded;
        bool message;
        const char *title; // the map title afterwards
        const char *cause = ""; // named in the box after the file's path
    } const cases[] = {
        {"plain.dmt",
         "<?xml version=\"1.0\"?><data_map_template><data_map_info><map_title>Plain</map_title>"
         "<column_labels>1,2</column_labels><row_labels>5</row_labels><cell_display_precision>12"
         "</cell_display_precision></data_map_info></data_map_template>",
         true, false, "Plain"},
        {"broken.dmt", "<data_map_template><data_map_info>", false, true, "Before",
         "The file is damaged or is no data map template."},
        {"wrong-case.dmt", "<Data_Map_Template><data_map_info><map_title>X</map_title></data_map_info>"
                           "</Data_Map_Template>", false, true, "Before",
         "It is no data map template: another kind of document."},
        {"other.dmt", "<virtual_graph_template/>", false, true, "Before",
         "It is no data map template: another kind of document."},
        {"empty.dmt", "", false, true, "Before", "The file is empty."},
        {"binary.dmt", std::string("\x00\xff\x13garbage", 10), false, true, "Before",
         "The file is damaged or is no data map template."},
        {"empty-root.dmt", "<data_map_template/>", true, false, "Before"},
    };
    // The root without a definition is the case to note: it loads successfully and without a box,
    // yet the map keeps its title. The binary text is given its length, 10, because it begins with
    // a zero byte that would otherwise end it.
    for (const Case &c : cases) {
        // Set again for each file, since the first one loads and changes the title.
        m_map->GetMapInfo(0)->map_title = u"Before";
        BoxRecorder boxes;
        EXPECT_EQ(m_map->LoadTemplateFile(wxString::FromUTF8(Write(c.name, c.text)), 0), c.loaded) << c.name;
        ASSERT_EQ(boxes.boxes.size(), c.message ? 1u : 0u) << c.name;
        if (c.message) {
            EXPECT_EQ(boxes.boxes[0].message, "Invalid data map template file!\n\n" +
                                                  m_dir.File(c.name) + "\n\n" + c.cause);
            EXPECT_EQ(boxes.boxes[0].title, "Error");
        }
        std::ifstream in(m_dir.File(c.name), std::ios::binary);
        // Reads the file back byte for byte: loading must not rewrite it, whether it succeeds or
        // fails.
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), c.text)
            << c.name << " is left as it was";
        EXPECT_EQ(Utf8(m_map->GetMapInfo(0)->map_title), c.title) << c.name;
    }
    ASSERT_TRUE(m_map->LoadTemplateFile(wxString::FromUTF8(m_dir.File("plain.dmt")), 0));
    // The stored precision is brought down to the limit on reading, unlike the sizes, which keep
    // their stored value and are limited only in the layout.
    EXPECT_EQ(m_map->GetMapInfo(0)->cell_display_precision, 9) << "a precision of 12 reads as 9";
    EXPECT_EQ(m_map->GetGrid()->GetNumberCols(), 2);
    EXPECT_EQ(m_map->GetGrid()->GetNumberRows(), 1);
    BoxRecorder boxes;
    EXPECT_FALSE(m_map->LoadTemplateFile(wxString::FromUTF8(m_dir.File("missing.dmt")), 0));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_NE(boxes.boxes[0].message.find(m_dir.File("missing.dmt") + "\n\nThe file does not exist."),
              std::string::npos)
        << boxes.boxes[0].message;
}

TEST_F(DataMapTemplateTest, TheLoadCommandNotifiesOnlyWhatItReadAndTheSaveCommandNever)
{
    const std::string path = Write("plain.dmt", "<data_map_template><data_map_info><map_title>Loaded</map_title>"
                                                "</data_map_info></data_map_template>");
    // One recorder serves the whole test, so its boxes add up: none after the good load, one after
    // the missing file, two after the wrong kind and three after the failed save.
    BoxRecorder answer;
    answer.filePath = path;
    // The command asks for the file in a dialog, which the recorder answers with the path set just
    // before.
    Command(32302);
    EXPECT_EQ(g_changes, 1);
    EXPECT_EQ(m_map->GetTitleLabel()->GetLabel().utf8_string(), "Loaded");
    answer.filePath = m_dir.File("missing.dmt");
    Command(32302);
    EXPECT_EQ(g_changes, 1) << "nothing was read: the configuration is unchanged";
    answer.filePath = Write("other.dmt", "<virtual_graph_template/>");
    Command(32302);
    EXPECT_EQ(g_changes, 1) << "a file of another kind changes nothing";
    ASSERT_EQ(answer.boxes.size(), 2u);
    EXPECT_EQ(answer.boxes[1].message, "Invalid data map template file!\n\n" + m_dir.File("other.dmt") +
                                           "\n\nIt is no data map template: another kind of document.");

    answer.filePath = m_dir.File("saved");
    Command(32303);
    EXPECT_EQ(g_changes, 1);
    EXPECT_TRUE(std::ifstream(m_dir.File("saved.dmt")).good()) << "the template's extension is added";
    ASSERT_EQ(answer.boxes.size(), 2u) << "only the two failed loads'";
    // The folder does not exist, so the file cannot be created and the save has to fail with a
    // box.
    answer.filePath = m_dir.File("no-such-folder/saved.dmt");
    Command(32303);
    ASSERT_EQ(answer.boxes.size(), 3u);
    EXPECT_EQ(answer.boxes[2].message, "Error saving virtual map template file!");
    EXPECT_EQ(g_changes, 1);
}

} // namespace
