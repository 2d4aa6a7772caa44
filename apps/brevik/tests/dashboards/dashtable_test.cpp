// The table item and its grid window: column widths in percent and pixels, the cells of an
// empty and a recorded log, value updates that leave the other columns alone, table_info
// written into a real layout file and read back, hand-written elements with missing levels,
// foreign children and widths out of range, and the parameter list's bad index.
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include <tinyxml.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/debug.h>
#include <wx/settings.h>

#include "brevik/app/pidfreshness.h"
#include "brevik/dashboards/dashboard.h"
#include "brevik/dashboards/dashbox.h"
#include "brevik/dashboards/dashgridprintsizes.h"
#include "brevik/dashboards/dashtable.h"
#include "brevik/dashboards/dashtablegrid.h"
#include "brevik/dashboards/dashtablewindow.h"
#include "dashboardtestsupport.h"
#include "dashgridtestsupport.h"
#include "pidinfotestsupport.h"
#include "pwidgets/grid/pwfitcellrenderer.h"
#include "support/tempdir.h"

namespace {

// Unit system 0 shows a parameter in metric units and 1 in English ones: SAE.ECT reads C with 0
// and F with 1. The id needs no matching record, and some tests use that on purpose.
DashboardParameter Parameter(const char *id, int32_t unitSystem = 0)
{
    DashboardParameter p;
    p.uniqueId = wxString::FromUTF8(id);
    p.unitSystem = unitSystem;
    return p;
}

// Gives each test a real view with one table box in it. The tests change the table's lists
// directly and then call Grid(), because the window takes over such changes only when it is
// rebuilt.
class DashTableTest : public testing::Test
{
protected:
    // The log and the parameter records are in place before the box is added, so the table starts
    // on an empty log with two known names. The last number of each row is the record's own unit
    // system, which differs between the two so that a test can tell it from the entry's.
    void SetUp() override
    {
        CurrentLogFile::Clear();
        SetPidRows(pids.selection, {{u"SAE.RPM", u"Engine RPM", u"", u"", 100, 1, u"rpm", u"1/min", 1},
                                    {u"SAE.ECT", u"Coolant Temperature", u"", u"", 100, 1, u"F", u"C", 0}});
        box = host.view->AddItem(DashboardItem::kTable);
        box->SetBoxRect(0, 0, 500, 300, true, false);
        table = dynamic_cast<DashboardTable *>(box->GetItem());
    }
    // The current log is shared by the whole program, so frames left here would show up in the
    // next test. This runs while the view still exists, before the members are destroyed.
    void TearDown() override { CurrentLogFile::Clear(); }

    // Sets the table's area as its box does, rebuilds it as a settings change does and returns
    // its grid.
    wxGrid *Grid(int width = 400)
    {
        // Both calls are needed: SetArea alone leaves the grid as it is when the area has not
        // changed, so edits to parameters or columns would not show without RefreshWindow.
        table->SetArea(wxRect(0, 0, width, 200));
        table->RefreshWindow();
        return table->GetWindow()->GetGrid();
    }
    wxString Cell(int row, int type)
    {
        // The type is the column's kind, not its position: 0 PID, 1 Name, 2 Value, 3 Units, 4 Min,
        // 5 Avg, 6 Max. Ask only for a type that is shown, because FindGridColumn gives -1 for a
        // hidden one.
        return table->GetWindow()->GetGrid()->GetCellValue(row, table->FindGridColumn(type));
    }

    // Members are destroyed in reverse order, so the parameter records stay installed until the
    // host has destroyed its frame and handled the events that follow. Keep this declared before
    // the host.
    InstalledPidSelection pids;
    ViewHost<DashBoard> host;
    // Both pointers refer to objects inside the view, so the fixture doesn't delete them and they
    // must not be used after the host is gone.
    DashboardBox *box = nullptr;
    DashboardTable *table = nullptr;
    testsupport::TempDir dir;
};

} // namespace

TEST_F(DashTableTest, ColumnsTakeTheirShareOfTheWidthOrTheirPixels)
{
    ASSERT_NE(table, nullptr);
    wxGrid *grid = Grid(400);
    ASSERT_EQ(grid->GetNumberCols(), 7);
    // These are the default shares of 15, 30, 10, 15, 10, 10 and 10 percent taken of 400 pixels;
    // they add up to exactly 400.
    const int widths[] = {60, 120, 40, 60, 40, 40, 40};
    const char *titles[] = {"PID", "Name", "Value", "Units", "Min", "Avg", "Max"};
    wxClientDC dc(grid);
    dc.SetFont(grid->GetLabelFont());
    int others = 0;
    for (int c = 0; c < 7; ++c) {
        EXPECT_EQ(grid->GetColLabelValue(c).utf8_string(), titles[c]);
        if (c == 1)
            continue;
        // The share is a minimum: a column grows to its whole heading...
        const int heading = dc.GetTextExtent(grid->GetColLabelValue(c)).x;
        // A heading needs its text width plus 10 pixels. A 38-pixel heading, for example, makes a
        // column with a 40-pixel share 48 wide, and those 8 pixels come off the name column.
        EXPECT_EQ(grid->GetColSize(c), std::max(widths[c], heading + 10)) << c;
        others += grid->GetColSize(c);
    }
    // ...and the name column gives up what that took, so the columns still fill the width.
    EXPECT_EQ(grid->GetColSize(1), 400 - others);
    EXPECT_LE(grid->GetColSize(1), widths[1]);
    EXPECT_EQ(grid->GetRowLabelSize(), 0);
    EXPECT_FALSE(grid->IsEditable());

    // Width type 1 means pixels, so 80 stays 80 at a width of 1000, while the first column still
    // takes 15 percent, 150. Grid columns skip hidden slots: with slot 3 hidden, slots 4, 5 and 6
    // become grid columns 3, 4 and 5. The second Value column is therefore grid column 4 and Max
    // is 5.
    table->GetColumns()[1].column_width_type = 1;
    table->GetColumns()[1].column_width = 80;
    table->GetColumns()[3].show_column = false;
    table->GetColumns()[5].column_type = 2;   // a second Value column: untitled, unfilled
    grid = Grid(1000);
    ASSERT_EQ(grid->GetNumberCols(), 6);
    EXPECT_EQ(grid->GetColSize(1), 80) << "pixels whatever the width";
    EXPECT_EQ(grid->GetColSize(0), 150);
    EXPECT_EQ(table->FindGridColumn(3), -1);
    // With two columns of one type the first is found, which is also why only that one gets filled
    // by updates.
    EXPECT_EQ(table->FindGridColumn(2), 2);
    EXPECT_EQ(table->FindGridColumn(6), 5);
    EXPECT_EQ(grid->GetColLabelValue(2), wxS("Value"));
    EXPECT_NE(grid->GetColLabelValue(4), wxS("Value")) << "only the first of a type is titled";

    for (auto &column : table->GetColumns())
        column.show_column = false;
    table->GetPids().Add(Parameter("SAE.RPM"));
    grid = Grid(400);
    EXPECT_EQ(grid->GetNumberCols(), 0);
    EXPECT_EQ(grid->GetNumberRows(), 1);
    // With every column hidden, each type is looked up as -1. Nothing is compared afterwards; the
    // check is that the update gets through a grid of one row and no columns.
    table->UpdateValues();
}

TEST_F(DashTableTest, CellsShowTheLogAndUpdatesRewriteOnlyTheValues)
{
    table->GetPids().Add(Parameter("SAE.RPM"));
    table->GetPids().Add(Parameter("SAE.ECT", 1));
    table->GetPids().Add(Parameter("SAE.NONE"));
    Grid();
    for (int row = 0; row < 3; ++row) {
        // The two kinds of empty cell differ: the current value is blank, while minimum, average
        // and maximum show a dash.
        EXPECT_EQ(Cell(row, 2), wxS("")) << "an empty log has no value";
        for (int type : {4, 5, 6})
            EXPECT_EQ(Cell(row, type), wxS("-"));
    }
    EXPECT_EQ(Cell(0, 0), wxS("SAE.RPM"));
    EXPECT_EQ(Cell(0, 1), wxS("Engine RPM"));
    EXPECT_EQ(Cell(0, 3), wxS("1/min")) << "the entry's unit system, Metric";
    EXPECT_EQ(Cell(1, 3), wxS("F")) << "the entry's unit system, not the record's";
    EXPECT_EQ(Cell(2, 1), wxS("")) << "no record, no name";
    EXPECT_EQ(Cell(2, 0), wxS("SAE.NONE"));

    // The second frame becomes the current one, so SAE.NONE shows 3.5 as its value, 2.5 as minimum
    // and 3.5 as maximum. SAE.ECT is in neither frame, so its value must stay blank.
    RecordDashFrames({{{u"SAE.RPM", 1000}, {u"SAE.NONE", 2.5}},
                      {{u"SAE.RPM", 3000}, {u"SAE.NONE", 3.5}}});
    // The marker text tells an update from a rebuild: a rebuild would write Engine RPM over it.
    table->GetWindow()->GetGrid()->SetCellValue(0, 1, wxS("kept"));
    table->UpdateValues();
    EXPECT_EQ(Cell(0, 1), wxS("kept")) << "names stay as the last rebuild left them";
    EXPECT_EQ(Cell(2, 2), wxS("3.5")) << "\"%g\" without a record";
    EXPECT_EQ(Cell(2, 4), wxS("2.5"));
    EXPECT_EQ(Cell(2, 6), wxS("3.5"));
    EXPECT_EQ(Cell(1, 2), wxS(""));
    EXPECT_NE(Cell(0, 2), wxS(""));

    // An entry with a record gets its name in brackets after the id; one without a record is
    // listed by its id alone.
    EXPECT_EQ(table->GetDescription(),
              wxS("SAE.RPM [Engine RPM], SAE.ECT [Coolant Temperature], SAE.NONE"));
    const wxArrayString required = table->GetRequiredPids();
    ASSERT_EQ(required.size(), 3u);
    EXPECT_EQ(required[2], wxS("SAE.NONE"));
}

namespace {

// FreshnessNow returns this variable, so the test sets the time by assigning it and the age in the
// tooltip doesn't depend on how fast the test runs.
int64_t g_freshnessNowMs = 0;
int64_t FreshnessNow() { return g_freshnessNowMs; }

// Relative luminance as the web contrast guidelines define it, from 0 for black to 1 for white.
// Each channel is made linear before weighting, so a middle grey of 128 gives about 0.22 and not
// 0.5.
double Luminance(const wxColour &c)
{
    const auto channel = [](unsigned char v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.Red()) + 0.7152 * channel(c.Green()) + 0.0722 * channel(c.Blue());
}

} // namespace

// The value of a parameter that stopped getting values while the others go on is greyed, still
// readable on the cell's background, and its next value brings the colour back; the box's tooltip
// says how old it is. The freshness record runs on a clock of the test's own.
TEST_F(DashTableTest, AStaleValueIsGreyedAndItsTooltipSaysHowOld)
{
    table->GetPids().Add(Parameter("SAE.RPM"));
    table->GetPids().Add(Parameter("SAE.ECT", 1));
    wxGrid *grid = Grid();
    RecordDashFrames({{{u"SAE.RPM", 1000}, {u"SAE.ECT", 80}}});
    PidFreshness &freshness = CapturePidFreshness();
    freshness.Reset();
    freshness.SetClock(&FreshnessNow);
    // Both parameters get a value every 100 ms, but SAE.RPM stops at 5000 while SAE.ECT goes on to
    // 30000. With the clock at 30000 the first is 30000 - 5000 = 25000 ms old, the 25 s of the
    // tooltip, and the second is fresh.
    for (int64_t t = 100; t <= 30000; t += 100) {
        freshness.OnValue(u"SAE.ECT", t);
        if (t <= 5000)
            freshness.OnValue(u"SAE.RPM", t);
    }
    g_freshnessNowMs = 30000;
    table->UpdateValues();
    const int value = table->FindGridColumn(2);
    const wxColour normal = grid->GetDefaultCellTextColour();
    const wxColour back = grid->GetDefaultCellBackgroundColour();
    // Colours are compared with the grid's own defaults, not with fixed values, so the test holds
    // under a light or a dark theme.
    const wxColour stale = grid->GetCellTextColour(0, value);
    EXPECT_NE(stale, normal);
    EXPECT_EQ(grid->GetCellTextColour(1, value), normal);
    // The contrast formula needs the lighter colour on top, and which of the two that is depends
    // on the theme. The ratio runs from 1 to 21, and 4.5 is the guidelines' minimum for normal
    // text.
    const double lighter = std::max(Luminance(stale), Luminance(back));
    const double darker = std::min(Luminance(stale), Luminance(back));
    EXPECT_GE((lighter + 0.05) / (darker + 0.05), 4.5);
    // Named as the lists name it.
    EXPECT_EQ(box->GetItemToolTip(), wxS("Engine RPM: 25 s old"));

    freshness.OnValue(u"SAE.RPM", 30000);
    table->UpdateValues();
    EXPECT_EQ(grid->GetCellTextColour(0, value), normal);
    EXPECT_EQ(box->GetItemToolTip(), wxString());
    // The freshness record is reached by reference and outlives this test, so the clock and the
    // values have to be taken out again. An ASSERT added above would return early and skip these
    // two lines.
    freshness.SetClock(nullptr);
    freshness.Reset();
}

TEST_F(DashTableTest, EachEntryShowsItsOwnUnitSystem)
{
    // The same coolant temperature twice: once English, once Metric.
    table->GetPids().Add(Parameter("SAE.ECT", 1));
    table->GetPids().Add(Parameter("SAE.ECT", 0));
    Grid();
    // The frames are built by hand because RecordDashFrames stores one number as both the English
    // and the metric value, and here the two must differ: 80 C is 176 F and 100 C is 212 F.
    CurrentLogFile::Clear();
    for (const double celsius : {80.0, 100.0}) {
        CurrentLogFile::BeginFrame(uint64_t(1000000 + celsius));
        ObdiiPidValue value;
        value.m_uniqueId = u"SAE.ECT";
        value.m_type = kObdiiPidValueNumber;
        value.m_metricValue = celsius;
        value.m_englishValue = celsius * 9 / 5 + 32;
        CurrentLogFile::AddFramePidValue(value);
        CurrentLogFile::EndFrame();
    }
    CurrentLogFile::SetCurrentFrame(1);
    table->UpdateValues();
    EXPECT_EQ(Cell(0, 3), wxS("F"));
    EXPECT_EQ(Cell(1, 3), wxS("C"));
    // Only the leading digits are compared, so the number of decimals shown doesn't matter. The
    // current frame is the second one, hence 212 and 100, while the minimum comes from the first.
    EXPECT_EQ(Cell(0, 2).ToStdString().substr(0, 3), "212") << Cell(0, 2);
    EXPECT_EQ(Cell(1, 2).ToStdString().substr(0, 3), "100") << Cell(1, 2);
    EXPECT_EQ(Cell(0, 4).ToStdString().substr(0, 3), "176") << "the minimum too";
    EXPECT_EQ(Cell(1, 4).ToStdString().substr(0, 2), "80");

    // Switching the entry to Metric shows Celsius after the rebuild a settings change makes.
    table->GetPids()[0].unitSystem = 0;
    // The unit text is written only by a rebuild; UpdateValues alone would leave F in the cell.
    table->RefreshWindow();
    EXPECT_EQ(Cell(0, 3), wxS("C"));
    EXPECT_EQ(Cell(0, 2).ToStdString().substr(0, 3), "100");
}

TEST_F(DashTableTest, ANumberTooWideForItsCellIsNeverShownCut)
{
    table->GetPids().Add(Parameter("SAE.RPM"));
    wxGrid *grid = Grid(400);
    const int value = table->FindGridColumn(2);
    ASSERT_GE(value, 0);
    wxGridCellRenderer *renderer = grid->GetCellRenderer(0, value);
    EXPECT_NE(dynamic_cast<PwFitCellRenderer *>(renderer), nullptr);
    // GetCellRenderer hands out a counted reference, which the caller has to give back.
    renderer->DecRef();
    // A right-aligned 3594 in a cell too narrow for it would read as 594: it shows ### instead.
    grid->SetCellValue(0, value, wxS("3594"));
    wxClientDC dc(grid->GetGridWindow());
    dc.SetFont(grid->GetDefaultCellFont());
    // Six pixels less than the bare text makes the number too wide whatever font is in use, so the
    // test needs no fixed pixel width.
    grid->SetColSize(value, dc.GetTextExtent(wxS("3594")).x - 6);
    EXPECT_TRUE(PwIsGridCellCut(*grid, 0, value));
    EXPECT_EQ(PwFitCellText(dc, wxS("3594"), grid->GetColSize(value)), wxS("###"));
    // A long name ends in an ellipsis inside its own cell.
    const int name = table->FindGridColumn(1);
    grid->SetCellValue(0, name, wxS("Air flow rate from the mass air flow sensor"));
    const wxString shown = PwFitCellText(dc, grid->GetCellValue(0, name), grid->GetColSize(name));
    // Either form of ellipsis is accepted, three dots or the single character.
    EXPECT_TRUE(shown.EndsWith(wxS("...")) || shown.EndsWith(wxString::FromUTF8("\xE2\x80\xA6")))
        << shown;
    EXPECT_LE(dc.GetTextExtent(shown).x, grid->GetColSize(name));
}

TEST_F(DashTableTest, OnlyANewPlaceOrSizeRebuildsTheGrid)
{
    table->GetPids().Add(Parameter("SAE.RPM"));
    wxGrid *grid = Grid(400);
    // A marker again: it survives as long as the grid isn't rebuilt, and a rebuild puts Engine RPM
    // back.
    grid->SetCellValue(0, 1, wxS("kept"));
    // Every paint assigns the area again; the same area leaves the grid as it is.
    table->SetArea(wxRect(0, 0, 400, 200));
    EXPECT_EQ(grid->GetCellValue(0, 1), wxS("kept"));
    table->SetArea(wxRect(0, 0, 500, 200));
    EXPECT_EQ(grid->GetCellValue(0, 1), wxS("Engine RPM"));
    int total = 0;
    for (int c = 0; c < grid->GetNumberCols(); ++c)
        total += grid->GetColSize(c);
    EXPECT_EQ(total, 500) << "the new width";
    // The name column's share of 500 pixels is 30 percent, 150, and it can only shrink from there
    // as other columns grow to their headings.
    EXPECT_LE(grid->GetColSize(1), 150);
}

TEST_F(DashTableTest, ARebuildWithFewerRowsDropsTheCursorBeyondThem)
{
    for (int i = 0; i < 5; ++i)
        table->GetPids().Add(Parameter("SAE.RPM"));
    wxGrid *grid = Grid();
    grid->SetGridCursor(4, 2);
    // The first block replaces the selection and the second, with its last argument true, is added
    // to it. Removing entries 2 to 4 leaves rows 0 and 1, so the block in row 1 must survive while
    // the cursor in row 4 can't.
    grid->SelectBlock(1, 1, 1, 1);
    grid->SelectBlock(4, 1, 4, 1, true);
    table->GetPids().RemoveAt(2, 3);
    grid = Grid();
    EXPECT_EQ(grid->GetNumberRows(), 2);
    EXPECT_TRUE(grid->IsInSelection(1, 1));
    EXPECT_NE(grid->GetGridCursorRow(), 4);
}

TEST_F(DashTableTest, AnEmptyListIsNone)
{
    // This item was never put into a box, so its texts must work without a window or an area.
    DashboardTable empty;
    EXPECT_EQ(empty.GetDescription(), wxS("(none)"));
    EXPECT_TRUE(empty.GetRequiredPids().empty());
    EXPECT_EQ(Grid()->GetNumberRows(), 0);
    EXPECT_EQ(Grid()->GetNumberCols(), 7);
}

TEST_F(DashTableTest, TableInfoRoundTripsThroughARealLayoutFile)
{
    table->GetPids().Add(Parameter("SAE.RPM", 1));
    table->GetPids().Add(Parameter("SAE.ECT", 0));
    // An empty id and a unit system other than 0 or 1 must come back as they were written, neither
    // dropped nor corrected.
    table->GetPids().Add(Parameter("", 7));
    std::swap(table->GetColumns()[0], table->GetColumns()[4]);
    // The width of 480 stays below the limit of 500 applied on reading; a larger one would come
    // back changed and the comparison would fail.
    table->GetColumns()[2] = {false, 2, 1, 480, 1};
    const std::string path = dir.File("table.vdl");
    ASSERT_TRUE(host.view->SaveLayoutFile(wxString::FromUTF8(path)));
    ViewHost<DashBoard> other;
    ASSERT_TRUE(other.view->LoadLayoutFile(wxString::FromUTF8(path)));
    auto *read = dynamic_cast<DashboardTable *>(other.view->GetBox(0)->GetItem());
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(read->GetPids() == table->GetPids());
    EXPECT_TRUE(read->GetColumns() == table->GetColumns());

    // The doubled levels are what is written.
    TiXmlElement holder("table");
    table->WriteXml(&holder);
    TiXmlElement *info = holder.FirstChildElement("table_info");
    ASSERT_NE(info, nullptr);
    TiXmlElement *items = info->FirstChildElement("pid_array")->FirstChildElement("pid_array");
    ASSERT_NE(items, nullptr);
    EXPECT_NE(items->FirstChildElement("pid_array_item")->FirstChildElement("dashboard_parameter"), nullptr);
    TiXmlElement *column = info->FirstChildElement("column_list")->FirstChildElement("column_info");
    ASSERT_NE(column, nullptr);
    // The first slot now holds the Min column, swapped in above, so its width is 10; the PID
    // column that was there has 15.
    EXPECT_STREQ(column->FirstChildElement("column_info")->FirstChildElement("column_width")->GetText(), "10");
}

TEST_F(DashTableTest, HandWrittenElementsWithMissingLevelsAndForeignChildren)
{
    // Each case gives the expected row count and the widths of slots 0 and 2. Without table_info
    // everything is kept; with one pid_array level the old rows go and none are read. In the last
    // case children count by position whatever their names: three rows, and widths limited to 0 to
    // 500, so 99999 becomes 500 and -4 becomes 0.
    const struct {
        const char *name;
        const char *xml;
        size_t rows;
        int32_t firstWidth;
        int32_t thirdWidth;
    } cases[] = {
        {"no table_info", "<table><other/></table>", 1, 15, 10},
        {"one pid_array level", "<table><table_info><pid_array><pid_array_item><dashboard_parameter>"
                                "<unique_id>A</unique_id></dashboard_parameter></pid_array_item>"
                                "</pid_array></table_info></table>", 0, 15, 10},
        {"foreign item names",
         "<table><table_info><pid_array><pid_array><x><dashboard_parameter><unique_id>A</unique_id>"
         "</dashboard_parameter></x><!-- note --><y/><z><dashboard_parameter><unique_id>C</unique_id>"
         "</dashboard_parameter></z></pid_array></pid_array>"
         "<column_list><a><column_info><show_column>yes</show_column><column_width>99999"
         "</column_width></column_info></a><b/><c><column_info><column_width>-4</column_width>"
         "</column_info></c></column_list></table_info></table>", 3, 500, 0},
    };
    for (const auto &c : cases) {
        // Every case starts from one KEEP entry and the default columns, so a count of 1 proves
        // that the list was left alone and a count of 0 that it was emptied.
        table->GetPids().Clear();
        table->GetPids().Add(Parameter("KEEP"));
        table->GetColumns() = DashboardTable::DefaultColumns();
        TiXmlDocument document;
        document.Parse(c.xml);
        table->ReadXml(document.RootElement());
        EXPECT_EQ(table->GetPids().GetCount(), c.rows) << c.name;
        EXPECT_EQ(table->GetColumns()[0].column_width, c.firstWidth) << c.name;
        EXPECT_EQ(table->GetColumns()[1].column_width, 30) << c.name << ": a slot without column_info keeps its values";
        EXPECT_EQ(table->GetColumns()[2].column_width, c.thirdWidth) << c.name;
        EXPECT_EQ(table->GetColumns()[6].column_width, 10) << c.name << ": slots past the list keep theirs";
    }
    // These checks look at what the last case left in the table, so a new case has to go before
    // it.
    EXPECT_EQ(table->GetPids()[0].uniqueId, wxS("A"));
    EXPECT_EQ(table->GetPids()[1].uniqueId, wxS("")) << "an item without a parameter keeps its row";
    EXPECT_EQ(table->GetPids()[2].uniqueId, wxS("C"));
    EXPECT_EQ(Grid()->GetNumberRows(), 3);
}

namespace {
// Collects the assertion messages, so that a reported assertion can be checked as a result instead
// of stopping the run.
std::vector<std::string> g_assertions;
void KeepAssertion(const wxString &, int, const wxString &, const wxString &, const wxString &message)
{
    g_assertions.push_back(message.utf8_string());
}
} // namespace

TEST(DashPidArrayTest, RemovingAtABadIndexIsReportedAndChangesNothing)
{
    DashPidArray pids;
    // Adds three entries, so the valid indexes are 0 to 2 and 3 is the first bad one.
    pids.Add(Parameter("A"), 3);
    g_assertions.clear();
    wxAssertHandler_t previous = wxSetAssertHandler(&KeepAssertion);
    pids.RemoveAt(3);
    // The handler is put back before the checks, because a failing ASSERT returns at once and
    // would leave it installed for later tests.
    wxSetAssertHandler(previous);
    ASSERT_EQ(g_assertions.size(), 1u);
    EXPECT_EQ(g_assertions[0], "bad index in DashPidArray::RemoveAt()");
    EXPECT_EQ(pids.GetCount(), 3u);
    // From index 1 only two entries are left, so a count of 5 removes those two and keeps the
    // first.
    pids.RemoveAt(1, 5);
    EXPECT_EQ(pids.GetCount(), 1u) << "a count past the end stops at the end";
    // A copy has entries of its own: renaming its first one must not reach the list it came from.
    DashPidArray copy = pids;
    copy[0].uniqueId = wxS("B");
    EXPECT_EQ(pids[0].uniqueId, wxS("A"));
}

TEST_F(DashTableTest, PrintingDrawsTheCornersFrameAndTheCurrentCellsFrame)
{
    table->GetPids().Add(Parameter("SAE.RPM"));
    table->GetPids().Add(Parameter("SAE.ECT"));
    wxGrid *grid = Grid();
    grid->SetGridCursor(1, 2);
    // Pure blue on a green background can't be mistaken for the grid's usual colours or for
    // unpainted picture, and a pen of 3 pixels is wide enough for the points read below.
    grid->SetCellHighlightColour(wxColour(0, 0, 255));
    grid->SetCellHighlightPenWidth(3);
    grid->SetCellHighlightROPenWidth(3);
    wxBitmap bitmap(600, 400);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxGREEN_BRUSH);
        dc.Clear();
        box->DrawItem(dc, 0, 0, 400, 200, true, false, false);
    }
    grid = table->GetWindow()->GetGrid();
    ASSERT_EQ(grid->GetGridCursorRow(), 1);
    ASSERT_EQ(grid->GetGridCursorCol(), 2);
    const wxImage image = bitmap.ConvertToImage();
    // Has to exist before the label sizes and the cell rectangle are read, so that the points
    // looked up in the picture are those of the print and not of the screen.
    const DashGridPrintSizes printed(*grid);   // the sizes the grid was printed at
    auto at = [&image](int x, int y) {
        return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
    };
    const wxRect area = table->GetArea();
    const int rw = grid->GetRowLabelSize();
    const int ch = grid->GetColLabelSize();
    const wxColour dark = wxSystemSettings::GetColour(wxSYS_COLOUR_3DDKSHADOW);
    if (rw > 2) {
        // A table shows row labels only when set up so; their corner is then framed too.
        EXPECT_EQ(at(area.x + rw - 1, area.y + ch / 2), dark) << "right edge of the corner";
        EXPECT_EQ(at(area.x + rw / 2, area.y + ch - 1), dark) << "bottom of the corner";
    }

    // The cell's rectangle doesn't include the labels, so their width and height are added along
    // with the area's origin. The middle of the cell is used to stay clear of the frame's side
    // lines.
    const wxRect cell = grid->CellToRect(1, 2);
    const int cx = area.x + rw + cell.x + cell.width / 2;
    EXPECT_EQ(at(cx, area.y + ch + cell.y + 1), wxColour(0, 0, 255)) << "top of the frame";
    EXPECT_EQ(at(cx, area.y + ch + cell.y + cell.height - 2), wxColour(0, 0, 255))
        << "bottom of the frame";
}

namespace {

bool Dark(const wxImage &image, int x, int y)
{
    // Dark means an average channel below 128. For example 200, 100 and 80 add up to 380, under
    // the limit of 384, and count as ink.
    return image.GetRed(x, y) + image.GetGreen(x, y) + image.GetBlue(x, y) < 3 * 128;
}

// The box around every dark pixel of the picture.
wxRect Ink(const wxImage &image)
{
    // The limits start inside out, so the first dark pixel sets all four. If right is still -1 at
    // the end there was no ink and the result is an empty rectangle. Both edges are included,
    // hence the + 1: pixels 10 to 19 are 10 wide.
    int left = image.GetWidth(), top = image.GetHeight(), right = -1, bottom = -1;
    for (int y = 0; y < image.GetHeight(); ++y) {
        for (int x = 0; x < image.GetWidth(); ++x) {
            if (!Dark(image, x, y))
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    return right < 0 ? wxRect() : wxRect(left, top, right - left + 1, bottom - top + 1);
}

} // namespace

// A printed table is laid out from its measured texts, whatever the size of its box on screen:
// every name prints whole, and a picture of another shape is scaled alike across and down, so
// that the glyphs keep their shape.
TEST_F(DashTableTest, ThePrintedTableLaysOutFromItsMeasuredTexts)
{
    // Only the name column, so that a row's ink is its name.
    for (auto &column : table->GetColumns())
        column.show_column = column.column_type == 1;
    table->GetPids().Add(Parameter("SAE.ECT", 1));
    wxSize first;
    for (int screenWidth : {60, 400, 900}) {
        SCOPED_TRACE(screenWidth);
        wxGrid *grid = Grid(screenWidth);
        ASSERT_EQ(grid->GetNumberCols(), 1);
        const wxSize measured = table->GetPreferredSize();
        // The size from the first round is the reference for the others; a default wxSize stands
        // for not measured yet.
        if (first == wxSize())
            first = measured;
        EXPECT_EQ(measured, first) << "the screen's column widths do not matter";
        const wxImage whole =
            host.view->RenderBoxBitmap(0, measured.x, measured.y).ConvertToImage();
        wxMemoryDC dc;
        dc.SetFont(grid->GetDefaultCellFont());
        const int textWidth = dc.GetTextExtent(wxS("Coolant Temperature")).x;
        const int header = grid->GetColLabelSize();
        // The table has one row below its heading, so the lower half of the picture holds the ink
        // of the name and leaves the heading out.
        const wxRect body = Ink(whole.GetSubImage(
            wxRect(0, whole.GetHeight() / 2, whole.GetWidth(), whole.GetHeight() / 2)));
        // Ink is slightly narrower than the measured extent, which includes the space beside the
        // glyphs, so 5 percent is allowed for.
        EXPECT_GE(body.width, textWidth * 95 / 100) << "the whole name, no ellipsis";
        EXPECT_GE(measured.x, textWidth);
        EXPECT_GT(measured.y, header);
        // Scaled into a picture of another shape, the table keeps its own.
        for (const wxSize target :
             {wxSize(measured.x * 3, measured.y), wxSize(measured.x, measured.y * 4)}) {
            const wxImage printed =
                host.view->RenderBoxBitmap(0, target.x, target.y).ConvertToImage();
            ASSERT_EQ(printed.GetSize(), target);
            const wxRect drawn = Ink(printed);
            ASSERT_GT(drawn.height, 0);
            const wxRect own = Ink(whole);
            const double widthPerHeight = static_cast<double>(own.width) / own.height;
            // A plain stretch would make the ratio three times as large or a quarter of it, far
            // outside the 10 percent. If the ink were 120 by 30, the ratio would be 4 and 3.6 to
            // 4.4 would pass.
            EXPECT_NEAR(static_cast<double>(drawn.width) / drawn.height, widthPerHeight,
                        widthPerHeight * 0.1)
                << target.x << "x" << target.y;
        }
    }
}

// The shipped Tables & Maps table and a new table show every row and heading whole in the window
// sizes a user has, under each font set (the test runs again under the second one): the rows are
// as high as the fonts' lines. Cell widths are left out: names end in an ellipsis by design and
// numbers never show cut (ANumberTooWideForItsCellIsNeverShownCut).
TEST_F(DashTableTest, EveryRowAndHeadingFitsItsLines)
{
    for (const wxSize &size : {wxSize(1000, 600), wxSize(800, 600)}) {
        for (const bool fromFile : {false, true}) {
            SCOPED_TRACE(testing::Message() << (fromFile ? "dashboard_c.vdl" : "new table item")
                                            << " at " << size.x << "x" << size.y);
            ViewHost<DashBoard> other(size);
            auto *shown = ShownGridItem<DashboardTable>(*other.view, fromFile, DashboardItem::kTable);
            ASSERT_NE(shown, nullptr);
            if (!fromFile) {
                // A new table lists no parameters, so it gets two here and is rebuilt to show
                // them; the shipped layout brings its own.
                shown->GetPids().Add(Parameter("SAE.RPM"));
                shown->GetPids().Add(Parameter("SAE.ECT"));
                shown->RefreshWindow();
            }
            ProcessDashboardEvents();
            ASSERT_NE(shown->GetWindow(), nullptr);
            // The frames hold a long number and a negative one, so the Min and Max cells are
            // filled with such texts as well as the current value.
            RecordDashFrames({{{u"SAE.RPM", 7999.5}, {u"SAE.ECT", -40}, {u"SAE.VSS", 255}},
                              {{u"SAE.RPM", 812}, {u"SAE.ECT", 104.5}, {u"SAE.VSS", 0}}});
            shown->UpdateValues();
            wxGrid *grid = shown->GetWindow()->GetGrid();
            // Without this an empty grid would pass, since it has no text that could be cut.
            ASSERT_GE(grid->GetNumberRows(), 2);
            // Comparing with an empty string makes a failure print every cut text with its
            // measured size and the room it had. The headings' widths are still checked; only
            // those of the cells are left out.
            EXPECT_EQ(CutGridTexts(*grid, false), "");
        }
    }
}
