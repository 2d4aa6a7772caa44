// The map item and its grid window: cells located by truncation toward zero, the statistics of
// a cell (the average over at most the last hundred, the deviation over all), the colour scale
// with its degenerate halves, the preview gradient, map_info written into a real layout file
// and read back, clamped counts and checked formats from files, the grid under the display,
// printing, and a click that raises the box.
#include <gtest/gtest.h>

#include <cmath>

#include <tinyxml.h>
#include <wx/dcmemory.h>
#include <wx/settings.h>
#include <wx/stattext.h>

#include "brevik/app/obd2thread.h"
#include "brevik/dashboards/dashboard.h"
#include "brevik/dashboards/dashboardmap.h"
#include "brevik/dashboards/dashgridprintsizes.h"
#include "brevik/dashboards/dashbox.h"
#include "brevik/dashboards/dashmapgrid.h"
#include "brevik/dashboards/dashmapwindow.h"
#include "dashboardtestsupport.h"
#include "dashgridtestsupport.h"
#include "support/tempdir.h"

namespace {

// The three ids the samples use: engine speed picks the column, throttle the row, and load is the
// value a cell gathers.
const std::u16string kRpm = u"SAE.RPM";
const std::u16string kThrottle = u"SAE.TP";
const std::u16string kLoad = u"SAE.LOAD_PCT";

// Sets the ids and leaves everything else at its default, which the tests count on: 19 columns
// over 400 to 8000 (400 per column) and 20 rows over 0 to 100 (5 per row).
DashboardMapInfo SpannedInfo()
{
    DashboardMapInfo info;
    info.column_pid.uniqueId = wxS("SAE.RPM");
    info.row_pid.uniqueId = wxS("SAE.TP");
    info.cell_value_pid.uniqueId = wxS("SAE.LOAD_PCT");
    return info;
}

// Puts the settings in first and resets the statistics after them, so the cells belong to those
// settings. Returning by value costs nothing here: a copied map starts with empty statistics, and
// these are empty already.
DashboardMap SpannedMap()
{
    DashboardMap map;
    map.GetInfo() = SpannedInfo();
    map.ResetStatistics();
    return map;
}

// Adds one sample at the frame's values.
void Sample(DashboardMap &map, double rpm, double throttle, double load)
{
    // The frame has to be in the log before the map is updated, because UpdateValues takes its
    // sample from there. One frame and one pass add one sample to at most one cell.
    RecordDashFrames({{{kRpm, rpm}, {kThrottle, throttle}, {kLoad, load}}});
    map.UpdateValues();
}

// The capture mode and the current log belong to the whole process, not to a test. Both are put
// back after each test, so a test that stops early in a recording does not change how the next one
// counts its samples.
class DashboardMapTest : public testing::Test
{
protected:
    void TearDown() override
    {
        SetCaptureMode(kObdiiCaptureIdle);
        CurrentLogFile::Clear();
    }
    // Holds the layout file that the round trip test writes.
    testsupport::TempDir dir;
};

} // namespace

// The position is (value - minimum) / (maximum - minimum) * count, cut toward zero. For 7999 rpm
// that is 7599 / 400 = 18.99, column 18, while 8000 gives 19, one past the last column, so -1.
// Just below the range, 399 gives -0.0025, which truncates to column 0, so the first cell also
// takes values up to one cell width under the minimum. At 0 rpm the result is a full -1 and lies
// outside.
TEST_F(DashboardMapTest, CellsAreFoundByTruncationTowardZero)
{
    DashboardMap map = SpannedMap();
    // Column and row are judged separately: 8000 rpm at throttle 50 has no column but still
    // reports row 10.
    const struct {
        double rpm;
        double throttle;
        int column;
        int row;
    } cases[] = {
        {400, 0, 0, 0},     {7999, 99.9, 18, 19}, {8000, 50, -1, 10}, {399, 50, 0, 10},
        {0, 50, -1, 10},    {4200, 100, 9, -1},   {4200, -1, 9, 0},   {4200, -5.1, 9, -1},
    };
    for (const auto &c : cases) {
        RecordDashFrames({{{kRpm, c.rpm}, {kThrottle, c.throttle}}});
        // Starting at -2, which no case expects, shows an output that LocateCell left unwritten.
        int column = -2;
        int row = -2;
        map.LocateCell(column, row);
        EXPECT_EQ(column, c.column) << c.rpm;
        EXPECT_EQ(row, c.row) << c.throttle;
    }
    // Equal or not-a-number ranges give no cell and take no sample.
    for (const auto &[minimum, maximum] : {std::pair{400.0, 400.0}, std::pair{double(NAN), 8000.0}}) {
        // Equal limits make the range zero wide and a NaN limit makes the quotient NaN. Neither
        // may reach the conversion to an integer index.
        map.GetInfo().column_minimum_range = minimum;
        map.GetInfo().column_maximum_range = maximum;
        map.ResetStatistics();
        Sample(map, 400, 10, 5);
        // Starts on a valid index this time, so the -1 below must have been written by LocateCell.
        int column = 0;
        int row = 0;
        map.LocateCell(column, row);
        EXPECT_EQ(column, -1);
        // Throttle 10 belongs to row 2, so a sample taken with a wrong column would show up
        // somewhere along this row.
        for (int c = 0; c < 19; ++c)
            EXPECT_EQ(map.GetStatistic(DashboardMap::kCount, 2, c), 0) << c;
    }
}

// A value missing from the frame must not be read as 0. Zero is a valid load and a valid throttle,
// so it would slip into the statistics unnoticed.
TEST_F(DashboardMapTest, ParametersTheFrameDoesNotHoldLeaveTheCellsEmpty)
{
    DashboardMap map = SpannedMap();
    // The load is not scanned: the frame holds the axes only.
    RecordDashFrames({{{kRpm, 1000}, {kThrottle, 10}}});
    // The axes alone do find a cell: 1000 rpm is (1000 - 400) / 400 = 1.5, column 1, and throttle
    // 10 is row 2. It is the missing load that keeps the cell empty.
    map.UpdateValues();
    EXPECT_EQ(map.GetStatistic(DashboardMap::kCount, 2, 1), 0) << "no 0.0 taken for a missing value";
    EXPECT_EQ(map.GetCellText(2, 1), wxString());
    // Without the throttle the frame lies in no cell at all.
    RecordDashFrames({{{kRpm, 1000}, {kLoad, 30}}});
    int column = -2;
    int row = -2;
    // Unlike a value out of range, a missing axis clears both indexes, even though the speed alone
    // would give column 1.
    map.LocateCell(column, row);
    EXPECT_EQ(column, -1);
    EXPECT_EQ(row, -1);
    map.UpdateValues();
    // Goes through the whole column, since a throttle wrongly taken as 0 would fill row 0 and not
    // row 2.
    for (int r = 0; r < 20; ++r)
        EXPECT_EQ(map.GetStatistic(DashboardMap::kCount, r, 1), 0) << r;
    // With all three the cell fills.
    Sample(map, 1000, 10, 30);
    EXPECT_EQ(map.GetStatistic(DashboardMap::kCount, 2, 1), 1);
    EXPECT_EQ(map.GetStatistic(DashboardMap::kLast, 2, 1), 30);
}

// While recording, each recorded frame is one sample, however many passes the map made and
// whether it was in sight (a pass at each refresh) or out of sight (gathering, then shown);
// frames recorded before the stop are taken at the first pass after it, and no later pass adds
// to the recording's statistics.
TEST_F(DashboardMapTest, EachFrameOfARecordingIsOneSampleWhateverThePasses)
{
    // The log is emptied before the maps are made and the recording starts, so the counts below
    // come from the appended frames alone.
    CurrentLogFile::Clear();
    DashboardMap shown = SpannedMap();
    DashboardMap hidden = SpannedMap();
    SetCaptureMode(kObdiiCaptureRecording);
    uint64_t time = 1000000;
    // Appends without updating either map. Each frame gets a later time than the one before, and
    // all hold the same values, which fall in row 10, column 9: (4200 - 400) / 400 = 9.5 and 50 /
    // 5 = 10.
    auto record = [&time](int frames) {
        for (int frame = 0; frame < frames; ++frame)
            AppendDashFrame({{kRpm, 4200}, {kThrottle, 50}, {kLoad, 10}}, time += 100);
    };
    // The bursts cover a pass after each frame, several frames before one pass, a pass with
    // nothing new, and frames that the hidden map meets only in a later burst. They add up to 1 +
    // 3 + 0 + 5 = 9 frames, against 7 passes of the shown map and 4 of the hidden one, so counting
    // passes would not give 9.
    const struct {
        int frames;
        int shownPasses;
        int hiddenPasses;
    } bursts[] = {{1, 1, 1}, {3, 1, 0}, {0, 2, 1}, {5, 3, 2}};
    for (const auto &burst : bursts) {
        record(burst.frames);
        for (int pass = 0; pass < burst.shownPasses; ++pass)
            shown.UpdateValues();
        for (int pass = 0; pass < burst.hiddenPasses; ++pass)
            hidden.GatherWhileHidden();
    }
    // Stands for the moment the hidden map comes into sight. What it gathered has to be in its
    // statistics before they are read.
    hidden.CatchUpValues();
    EXPECT_EQ(shown.GetStatistic(DashboardMap::kCount, 10, 9), 9);
    EXPECT_EQ(hidden.GetStatistic(DashboardMap::kCount, 10, 9), 9);

    // Two frames arrive and the recording stops before any pass has seen them. The first pass
    // after the stop must still take both, 9 + 2 = 11, and the second and third must add nothing.
    record(2);
    SetCaptureMode(kObdiiCaptureIdle);
    for (int pass = 0; pass < 3; ++pass) {
        shown.UpdateValues();
        hidden.UpdateValues();
    }
    EXPECT_EQ(shown.GetStatistic(DashboardMap::kCount, 10, 9), 11);
    EXPECT_EQ(hidden.GetStatistic(DashboardMap::kCount, 10, 9), 11);
}

TEST_F(DashboardMapTest, TheAverageFollowsTheLastHundredAndTheDeviationEverySample)
{
    // Samples of 1000 rpm and throttle 10 land in row 2, column 1; the checks below read that
    // cell.
    DashboardMap map = SpannedMap();
    for (int i = 0; i < 100; ++i)
        Sample(map, 1000, 10, 10);
    EXPECT_DOUBLE_EQ(map.GetStatistic(DashboardMap::kAverage, 2, 1), 10);
    EXPECT_EQ(map.GetStatistic(DashboardMap::kDeviation, 2, 1), 0) << "equal samples, no spread";
    // From the hundredth sample on, the average moves by a hundredth of the difference: (110 - 10)
    // / 100 = 1 gives 11. The plain mean of the 101 samples would be 1110 / 101 = 10.99 and fail
    // the check.
    Sample(map, 1000, 10, 110);
    EXPECT_DOUBLE_EQ(map.GetStatistic(DashboardMap::kAverage, 2, 1), 11) << "moved by 100/100";
    // A sample equal to the average leaves it where it is, while it still counts for the
    // deviation.
    Sample(map, 1000, 10, 11);
    EXPECT_DOUBLE_EQ(map.GetStatistic(DashboardMap::kAverage, 2, 1), 11);
    // The deviation is computed from count, sum and sum of squares over all 102 samples, dividing
    // by n and not n - 1. The first 100 * 100 is a hundred samples of 10 squared. With these
    // numbers the variance is (22221 - 1121 * 1121 / 102) / 102, about 97.07, and the deviation
    // about 9.85.
    const double n = 102;
    const double sum = 1000 + 110 + 11;
    const double squares = 100 * 100 + 110 * 110 + 11 * 11;
    EXPECT_NEAR(map.GetStatistic(DashboardMap::kDeviation, 2, 1),
                std::sqrt((squares - sum * sum / n) / n), 1e-9);
    EXPECT_EQ(map.GetStatistic(DashboardMap::kCount, 2, 1), 102);
    EXPECT_EQ(map.GetStatistic(DashboardMap::kMinimum, 2, 1), 10);
    EXPECT_EQ(map.GetStatistic(DashboardMap::kMaximum, 2, 1), 110);
    EXPECT_EQ(map.GetStatistic(DashboardMap::kLast, 2, 1), 11);

    // Variances of equal, inexact samples round just below zero: the deviation is 0, not NaN.
    for (int i = 0; i < 3; ++i)
        Sample(map, 1000, 20, 0.1);
    EXPECT_EQ(map.GetStatistic(DashboardMap::kDeviation, 4, 1), 0);
}

TEST_F(DashboardMapTest, TextsAndColoursFollowTheShownStatistic)
{
    DashboardMap map = SpannedMap();
    // A reference to the map's own settings, so the changes made through GetInfo() below are seen
    // here too.
    const DashboardMapInfo &info = map.GetInfo();
    EXPECT_EQ(map.GetCellText(0, 0), wxS(""));
    EXPECT_EQ(map.GetCellColour(0, 0), info.empty_cell_color);
    Sample(map, 400, 0, 20);
    Sample(map, 400, 0, 30);
    // The stored type number chooses the statistic. From the samples 20 and 30 come a count of 2,
    // the last value 30, the average 25, the minimum 20, the maximum 30, the spread 30 - 20 = 10
    // and the deviation 5. A number outside the list, such as 9 from a file, shows the same as
    // type 2. The cell format applies to the count as well, hence "2.0".
    const struct {
        int32_t type;
        const char *text;
    } types[] = {{0, "2.0"}, {1, "30.0"}, {2, "25.0"}, {3, "20.0"},
                 {4, "30.0"}, {5, "10.0"}, {6, "5.0"}, {9, "25.0"}};
    for (const auto &t : types) {
        // The type is read when the text is made, so changing it needs no reset and keeps the
        // samples.
        map.GetInfo().show_value_type = t.type;
        EXPECT_EQ(map.GetCellText(0, 0).utf8_string(), t.text) << t.type;
    }
    map.GetInfo().show_value_type = 0;
    EXPECT_EQ(map.GetCellColour(0, 0), info.empty_cell_color) << "a count has no colour";

    // The scale: 0 green, 15 yellow, 40 red by default; out-of-range values take the ends.
    map.GetInfo().show_value_type = 1;
    // Two blends meet at the median. Halfway between 15 and 40, at 27.5, green has dropped from
    // 255 to 127.5, which is cut to 127. A value that is not a number takes the minimum colour.
    const struct {
        double value;
        wxColour colour;
    } scale[] = {{-5, wxColour(0, 255, 0)},   {0, wxColour(0, 255, 0)},
                 {15, wxColour(255, 255, 0)}, {27.5, wxColour(255, 127, 0)},
                 {40, wxColour(255, 0, 0)},   {90, wxColour(255, 0, 0)},
                 {NAN, wxColour(0, 255, 0)}};
    for (const auto &s : scale) {
        // Each value goes into the same cell; as type 1 shows the last sample, the earlier ones do
        // not affect the colour.
        Sample(map, 400, 0, s.value);
        EXPECT_EQ(map.GetCellColour(0, 0), s.colour) << s.value;
    }

    // A half of no width gives its upper colour instead of dividing zero by zero.
    map.GetInfo().median_value = 40;
    Sample(map, 400, 0, 50);
    EXPECT_EQ(map.GetCellColour(0, 0), info.maximum_color);
    // Now all three points are 40. The value 10 lies under the scale, yet it takes the maximum
    // colour and not the minimum one that -5 took above.
    map.GetInfo().minimum_value = 40;
    Sample(map, 400, 0, 10);
    EXPECT_EQ(map.GetCellColour(0, 0), info.maximum_color);
}

TEST_F(DashboardMapTest, FormatsFromFilesGoThroughTheCheckedFormatter)
{
    DashboardMap map = SpannedMap();
    Sample(map, 400, 0, 12.5);
    // A cell value is a double, so a format is used only if it suits exactly one such value. Wrong
    // types, two conversions, a width taken from an argument and plain text with no conversion are
    // all refused, and a refused format is shown as its own text. Passed to a printf function,
    // "%s" or "%n" would make it treat the number as a pointer.
    for (const char *format : {"%s", "%n", "%d %d", "%d", "%*f", "no conversion"}) {
        map.GetInfo().cell_value_format_string = wxString::FromUTF8(format);
        map.GetInfo().column_label_format_string = wxString::FromUTF8(format);
        EXPECT_EQ(map.GetCellText(0, 0).utf8_string(), format);
        EXPECT_EQ(map.GetColumnLabel(3).utf8_string(), format);
    }
    // Column 1 starts at 400 + 400 = 800, and the default multiplier of 1000 turns that into 0.8,
    // which "%.0f" rounds to "1 rpm".
    map.GetInfo().column_label_format_string = wxS("%.0f rpm");
    EXPECT_EQ(map.GetColumnLabel(1).utf8_string(), "1 rpm");
    map.GetInfo().column_multiplier = 0;
    EXPECT_EQ(map.GetColumnLabel(1).utf8_string(), "800 rpm") << "a multiplier 0 divides by 1";
}

TEST_F(DashboardMapTest, DescriptionAndRequiredParameters)
{
    DashboardMap empty;
    EXPECT_EQ(empty.GetDescription(), wxS("(none) x (none) x (none) [(none) x (none) x (none)]"));
    const wxArrayString pids = empty.GetRequiredPids();
    // There are three entries even when no id is set, so each place in the array keeps its
    // meaning.
    ASSERT_EQ(pids.size(), 3u);
    EXPECT_TRUE(pids[0].empty() && pids[1].empty() && pids[2].empty());
    DashboardMap map = SpannedMap();
    // The description names the cell value first, then the column and the row, whereas the
    // required ids below have the cell value last, at index 2.
    EXPECT_EQ(map.GetDescription(), wxS("SAE.LOAD_PCT x SAE.RPM x SAE.TP [(unknown) x (unknown) x (unknown)]"));
    EXPECT_EQ(map.GetRequiredPids()[2], wxS("SAE.LOAD_PCT"));
    // The row labels count as one more column and the column labels as one more row: (19 + 1) * 25
    // + 1 = 501 wide and (20 + 1) * 15 + 1 = 316 high.
    EXPECT_EQ(map.GetPreferredSize(), wxSize(20 * 25 + 1, 21 * 15 + 1));
}

TEST_F(DashboardMapTest, AssignmentDiscardsStatisticsAndAPreviewShowsTheGradient)
{
    DashboardMap map = SpannedMap();
    // Gives the source a sample, so that the zero counts of its copies mean something.
    Sample(map, 400, 0, 20);
    DashboardMap copy(map);
    EXPECT_EQ(copy.GetStatistic(DashboardMap::kCount, 0, 0), 0) << "copies start empty";
    DashboardMap assigned;
    assigned = map;
    EXPECT_EQ(assigned.GetStatistic(DashboardMap::kCount, 0, 0), 0);
    EXPECT_EQ(assigned.GetInfo(), map.GetInfo());

    ViewHost<DashBoard> host;
    // Preview mode is set before the item is added and given its settings, as the view then fills
    // the cells with made-up values in place of samples.
    host.view->SetPreviewMode(true);
    DashboardBox *box = host.view->AddItem(DashboardItem::kMap);
    DashboardMapInfo info = SpannedInfo();
    info.row_count = 4;
    info.column_count = 5;
    map.GetInfo() = info;
    host.view->SetItemSettings(0, map);
    // Looks at the item inside the view; `map` only lent it its settings.
    auto *shown = dynamic_cast<DashboardMap *>(box->GetItem());
    ASSERT_NE(shown, nullptr);
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 5; ++c) {
            // The outer ring stays empty so that a preview also shows the empty cell colour. In a
            // 4 by 5 map this leaves 2 by 3 filled cells, with one sample each.
            const bool ring = r == 0 || c == 0 || r == 3 || c == 4;
            EXPECT_EQ(shown->GetStatistic(DashboardMap::kCount, r, c), ring ? 0 : 1) << r << c;
        }
    }
    // Cell (1, 1) is index 6 of 20: 0 + 6/20 * 40.
    EXPECT_DOUBLE_EQ(shown->GetStatistic(DashboardMap::kAverage, 1, 1), 12);
}

TEST_F(DashboardMapTest, MapInfoRoundTripsThroughARealLayoutFile)
{
    ViewHost<DashBoard> host;
    DashboardBox *box = host.view->AddItem(DashboardItem::kMap);
    auto *map = dynamic_cast<DashboardMap *>(box->GetItem());
    ASSERT_NE(map, nullptr);
    DashboardMapInfo &info = map->GetInfo();
    // Nearly all fields get a value of their own, different from its neighbours, so that a field
    // written under another's name or left out shows up after reading.
    info = SpannedInfo();
    info.row_pid.unitSystem = 1;
    info.horizontal_alignment = 0;
    info.vertical_alignment = 2;
    info.cursor_size = 3;
    info.column_count = 7;
    info.column_size = 31;
    // Needs seven decimals, which a writer with a short number format would cut.
    info.column_minimum_range = 0.1234567;
    info.column_maximum_range = 6500.5;
    info.column_multiplier = 100;
    info.column_label_format_string = wxS("%.2f");
    info.row_count = 9;
    info.row_size = 17;
    info.row_minimum_range = -10;
    info.row_maximum_range = 90;
    info.row_multiplier = 10;
    info.row_label_format_string = wxS("%e");
    info.background_color = wxColour(1, 2, 3);
    info.grid_text_color = wxColour(4, 5, 6);
    info.empty_cell_color = wxColour(7, 8, 9);
    info.minimum_value_color = wxColour(10, 11, 12);
    info.median_value_color = wxColour(13, 14, 15);
    info.maximum_color = wxColour(16, 17, 18);
    info.minimum_value = -1.5;
    info.median_value = 2.25;
    info.maximum_value = 1e6;
    info.show_value_type = 6;
    info.cell_value_format_string = wxS("%g%%");
    // The counts have changed, so the cells are made anew before a sample goes in.
    map->ResetStatistics();
    // With the new ranges 400 rpm is 399.9 / 6500.4 * 7 = 0.43, column 0, and throttle 0 is 10 /
    // 100 * 9 = 0.9, row 0. Cell (0, 0) therefore holds a sample when the file is saved, which the
    // check for an empty one after loading relies on.
    Sample(*map, 400, 0, 1);

    const std::string path = dir.File("map.vdl");
    ASSERT_TRUE(host.view->SaveLayoutFile(wxString::FromUTF8(path)));
    ViewHost<DashBoard> other;
    ASSERT_TRUE(other.view->LoadLayoutFile(wxString::FromUTF8(path)));
    auto *read = dynamic_cast<DashboardMap *>(other.view->GetBox(0)->GetItem());
    ASSERT_NE(read, nullptr);
    DashboardMapInfo expected = map->GetInfo();
    // The rectangle is left out of the comparison by taking over the one that was read.
    expected.area = read->GetInfo().area;
    EXPECT_EQ(MapInfoText(read->GetInfo()), MapInfoText(expected));
    EXPECT_EQ(read->GetStatistic(DashboardMap::kCount, 0, 0), 0) << "statistics are never stored";
    ASSERT_NE(read->GetWindow(), nullptr);
    // The grid window must follow the counts from the file and not stay at the default 19 by 20.
    EXPECT_EQ(read->GetWindow()->GetGrid()->GetNumberCols(), 7);
    EXPECT_EQ(read->GetWindow()->GetGrid()->GetNumberRows(), 9);
}

TEST_F(DashboardMapTest, CountsAndSizesFromFilesAreClamped)
{
    // Counts and sizes share the limits 0 and 100, and 100 itself is allowed. Text that is no
    // number reads as 0, and 4294967295, too large for a signed 32-bit integer, ends up as 0 as
    // well.
    const struct {
        const char *count;
        int32_t read;
    } counts[] = {{"100000", 100}, {"-5", 0}, {"4294967295", 0}, {"100", 100}, {"abc", 0}};
    for (const auto &c : counts) {
        const std::string xml = std::string("<map><map_info><column_count>") + c.count +
                                "</column_count><row_count>" + c.count +
                                "</row_count><column_size>" + c.count +
                                "</column_size><row_size>" + c.count +
                                "</row_size><cursor_size>" + c.count +
                                "</cursor_size></map_info></map>";
        TiXmlDocument document;
        document.Parse(xml.c_str());
        DashboardMap map;
        map.ReadXml(document.RootElement());
        EXPECT_EQ(map.GetInfo().column_count, c.read) << c.count;
        EXPECT_EQ(map.GetInfo().row_count, c.read);
        EXPECT_EQ(map.GetInfo().column_size, c.read);
        EXPECT_EQ(map.GetInfo().row_size, c.read);
        EXPECT_EQ(map.GetInfo().cursor_size, c.read);
        EXPECT_EQ(map.GetInfo().CellCount(), int64_t(c.read) * c.read);
        // An update has to cope with a map that has no cells at all, as four of these inputs but
        // the two at 100 produce.
        map.UpdateValues();
    }
    // Products are made in 64 bits.
    DashboardMapInfo huge;
    // Set directly and not read from a file, so the limit of 100 does not apply. The product of
    // 10000000000 is beyond the 2147483647 that 32 bits can hold.
    huge.column_count = 100000;
    huge.row_count = 100000;
    EXPECT_EQ(huge.CellCount(), 10000000000LL);

    // A missing map_info changes nothing.
    TiXmlDocument document;
    document.Parse("<map><other/></map>");
    DashboardMap map = SpannedMap();
    map.ReadXml(document.RootElement());
    EXPECT_EQ(map.GetInfo(), SpannedInfo());
}

TEST_F(DashboardMapTest, TheGridShowsTheDefaultLabelsAndFollowsSamples)
{
    ViewHost<DashBoard> host;
    DashboardBox *box = host.view->AddItem(DashboardItem::kMap);
    box->SetBoxRect(0, 0, 600, 500, true, false);
    // Lets the pending layout and size events run, so the grid is in its final state when it is
    // examined.
    ProcessDashboardEvents();
    auto *map = dynamic_cast<DashboardMap *>(box->GetItem());
    ASSERT_NE(map, nullptr);
    ASSERT_NE(map->GetWindow(), nullptr);
    wxGrid *grid = map->GetWindow()->GetGrid();
    // The ids are fixed numbers, so a change to either has to be made here too.
    EXPECT_EQ(map->GetWindow()->GetId(), 10305);
    EXPECT_EQ(grid->GetId(), 10306);
    ASSERT_EQ(grid->GetNumberCols(), 19);
    ASSERT_EQ(grid->GetNumberRows(), 20);
    for (int c = 0; c < 19; ++c)
        EXPECT_EQ(grid->GetColLabelValue(c), wxString::Format("%.1f", 0.4 * (c + 1))) << c;
    // A label shows where its cell begins. Rows step by 100 / 20 = 5 with nothing divided out,
    // while the column labels above are 400, 800 and so on, divided by 1000.
    for (int r = 0; r < 20; ++r)
        EXPECT_EQ(grid->GetRowLabelValue(r), wxString::Format("%d", 5 * r)) << r;
    // The stored sizes (25 pixel columns and row labels, 15 pixel rows and column labels) are
    // least sizes: the lines grow where the fonts need more.
    EXPECT_GE(grid->GetColSize(3), 25);
    EXPECT_GE(grid->GetRowSize(3), 15);
    EXPECT_GE(grid->GetRowLabelSize(), 25);
    EXPECT_GE(grid->GetColLabelSize(), 15);
    EXPECT_EQ(CutGridTexts(*grid), "");
    EXPECT_FALSE(grid->IsEditable());
    EXPECT_FALSE(grid->CanDragColSize(0));

    // The ids change without a reset. The number of cells stays the same, and the next sample is
    // located by the new ids.
    map->GetInfo().column_pid.uniqueId = wxS("SAE.RPM");
    map->GetInfo().row_pid.uniqueId = wxS("SAE.TP");
    map->GetInfo().cell_value_pid.uniqueId = wxS("SAE.LOAD_PCT");
    Sample(*map, 2500, 52, 33);
    // (2500 - 400) / 7600 * 19 = 5.25, 52 / 100 * 20 = 10.4.
    EXPECT_EQ(grid->GetCellValue(10, 5), wxS("33.0"));
    EXPECT_EQ(grid->GetCellBackgroundColour(10, 5), map->GetCellColour(10, 5));
    // The grid cursor marks the cell that took the latest sample.
    EXPECT_EQ(grid->GetGridCursorRow(), 10);
    EXPECT_EQ(grid->GetGridCursorCol(), 5);

    // A rebuild with fewer lines drops the cursor and the selection outside them.
    grid->SelectBlock(1, 1, 1, 1);
    // The last argument adds this block to the selection, so one selected cell lies inside the
    // coming 5 by 5 grid and one outside it.
    grid->SelectBlock(15, 15, 15, 15, true);
    map->GetInfo().row_count = 5;
    map->GetInfo().column_count = 5;
    map->ResetStatistics();
    EXPECT_EQ(grid->GetNumberRows(), 5);
    EXPECT_TRUE(grid->IsInSelection(1, 1));
    EXPECT_NE(grid->GetGridCursorRow(), 10);
}

// Every label and value of the new map item and of the shipped Tables & Maps map shows whole in
// the window sizes a user has, under each font set (the test runs again under the second one):
// the stored sizes hold where the texts fit them and grow where they would cut them.
TEST_F(DashboardMapTest, EveryLabelAndCellTextFitsItsCell)
{
    // Runs both sources of a map in two window sizes, each in a fresh view, so no grid keeps line
    // sizes from the run before.
    for (const wxSize &size : {wxSize(1000, 600), wxSize(800, 600)}) {
        for (const bool fromFile : {false, true}) {
            SCOPED_TRACE(testing::Message() << (fromFile ? "dashboard_c.vdl" : "new map item")
                                            << " at " << size.x << "x" << size.y);
            ViewHost<DashBoard> host(size);
            auto *map = ShownGridItem<DashboardMap>(*host.view, fromFile, DashboardItem::kMap);
            ProcessDashboardEvents();
            ASSERT_NE(map, nullptr);
            ASSERT_NE(map->GetWindow(), nullptr);
            wxGrid *grid = map->GetWindow()->GetGrid();
            // Sets the ids whichever source the map came from, so that the samples below always
            // find their axes.
            map->GetInfo().column_pid.uniqueId = wxS("SAE.RPM");
            map->GetInfo().row_pid.uniqueId = wxS("SAE.TP");
            map->GetInfo().cell_value_pid.uniqueId = wxS("SAE.LOAD_PCT");
            // The widest values the cells show: a full load, a fraction, a negative one.
            Sample(*map, 7900, 99, 100);
            Sample(*map, 500, 1, 88.8);
            Sample(*map, 2500, 50, -10.5);
            // 7900 rpm gives 7500 / 400 = 18.75 and throttle 99 gives 19.8, so the full load
            // stands in the last row and last column.
            EXPECT_EQ(grid->GetCellValue(19, 18), wxS("100.0"));
            EXPECT_EQ(CutGridTexts(*grid), "");
            // The stored sizes hold where the texts fit them: the row labels' two digits do.
            EXPECT_EQ(grid->GetRowLabelSize(), fromFile ? 34 : 25);
            if (fromFile) {
                EXPECT_GE(grid->GetColSize(0), 34);
            }
        }
    }
}

TEST_F(DashboardMapTest, TheWindowNamesItsAxesAndShowsItsColourKey)
{
    ViewHost<DashBoard> host;
    DashboardBox *box = host.view->AddItem(DashboardItem::kMap);
    box->SetBoxRect(0, 0, 600, 500, true, false);
    ProcessDashboardEvents();
    auto *map = dynamic_cast<DashboardMap *>(box->GetItem());
    ASSERT_NE(map, nullptr);
    DashMapWindow *window = map->GetWindow();
    ASSERT_NE(window, nullptr);
    // A dash stands for each axis that has no parameter yet.
    EXPECT_EQ(window->GetAxesText()->GetLabel(), wxS("Rows: -   Columns: -   Cells: -"));
    map->GetInfo() = SpannedInfo();
    // The reset also refreshes the line of axis names, which is why the label is read after it.
    map->ResetStatistics();
    const wxString axes = window->GetAxesText()->GetLabel();
    EXPECT_TRUE(axes.StartsWith(wxS("Rows: TP"))) << axes;
    // The bracket is left open in the expected text, since a unit may follow the multiplier.
    EXPECT_TRUE(axes.Contains(wxS("Columns: RPM (x1000"))) << axes;
    EXPECT_TRUE(axes.Contains(wxS("Cells: LOAD_PCT"))) << axes;
    EXPECT_EQ(window->GetAxesText()->GetToolTipText(), axes) << "the whole line when it is cut";
    // The key below the grid, inside the window and tall enough for its numbers.
    window->Layout();
    const wxRect key = window->GetColourKey()->GetRect();
    EXPECT_GE(key.height, window->GetCharHeight());
    EXPECT_LE(key.GetBottom(), window->GetClientSize().y);
    EXPECT_GE(key.y, window->GetGrid()->GetRect().GetBottom());
    EXPECT_LE(window->GetAxesText()->GetRect().GetBottom(), window->GetGrid()->GetRect().y);
}

TEST_F(DashboardMapTest, ClickingTheGridRaisesItsBoxAndSamplesDoNot)
{
    ViewHost<DashBoard> host;
    DashboardBox *lower = host.view->AddItem(DashboardItem::kMap);
    DashboardBox *upper = host.view->AddItem(DashboardItem::kMap);
    lower->SetBoxRect(0, 0, 300, 300, true, false);
    upper->SetBoxRect(50, 50, 300, 300, true, false);
    upper->Raise();
    ProcessDashboardEvents();
    // A negative place means the order cannot be read. Otherwise a smaller number is nearer the
    // top, as the check after raising the upper box shows.
    if (StackingPlace(lower) < 0)
        GTEST_SKIP() << "the display keeps no stacking order to read";
    ASSERT_LT(StackingPlace(upper), StackingPlace(lower));

    auto *lowerMap = dynamic_cast<DashboardMap *>(lower->GetItem());
    // Sampling moves the grid cursor, as a click does too, so a box that reacted to the cursor
    // would jump to the front at every sample.
    lowerMap->GetInfo() = SpannedInfo();
    Sample(*lowerMap, 500, 1, 1);
    EXPECT_LT(StackingPlace(upper), StackingPlace(lower)) << "a sample moves the cursor only";

    wxGrid *grid = lowerMap->GetWindow()->GetGrid();
    // The click is sent straight to the grid's handler, with no need for a real pointer.
    // ProcessEvent runs the handlers before it returns, so the order can be checked at once.
    wxGridEvent click(grid->GetId(), wxEVT_GRID_CELL_LEFT_CLICK, grid, 2, 2);
    grid->GetEventHandler()->ProcessEvent(click);
    EXPECT_LT(StackingPlace(lower), StackingPlace(upper));
}

TEST_F(DashboardMapTest, PrintingDrawsTheCellsIntoTheBitmap)
{
    ViewHost<DashBoard> host;
    DashboardBox *box = host.view->AddItem(DashboardItem::kMap);
    auto *map = dynamic_cast<DashboardMap *>(box->GetItem());
    map->GetInfo() = SpannedInfo();
    map->ResetStatistics();
    // 40 and 0 are the two ends of the default colour scale, so the expected pixels are pure
    // colours without blending.
    Sample(*map, 400, 0, 40);   // red, cell (0, 0)
    Sample(*map, 800, 0, 0);    // green, cell (0, 1)
    wxBitmap bitmap(600, 400);
    {
        // The device context lives in its own block so that it lets go of the bitmap before the
        // bitmap is converted to an image.
        wxMemoryDC dc(bitmap);
        // Blue is none of the colours looked for, so a place that was not painted cannot pass as
        // red, green or white.
        dc.SetBackground(*wxBLUE_BRUSH);
        dc.Clear();
        box->DrawItem(dc, 10, 10, 500, 350, true, false, false);
    }
    const wxImage image = bitmap.ConvertToImage();
    wxGrid *grid = map->GetWindow()->GetGrid();
    // The sizes the grid was printed at, measured from its texts.
    const DashGridPrintSizes printed(*grid);
    // Near each cell's top left corner, clear of its centred number in any font.
    const int x = 10 + grid->GetRowLabelSize() + 3;
    // The 10 is the offset the box was drawn at. After the label sizes come a few pixels to get
    // past the cell's border line.
    const int y = 10 + grid->GetColLabelSize() + 2;
    EXPECT_EQ(wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)),
              wxColour(255, 0, 0));
    const int nx = x + grid->GetColSize(0);
    EXPECT_EQ(wxColour(image.GetRed(nx, y), image.GetGreen(nx, y), image.GetBlue(nx, y)),
              wxColour(0, 255, 0));
    // CellToRect does not count the row labels, whose width is already part of x. Column 5 of row
    // 0 had no sample.
    const int ex = x + grid->CellToRect(0, 5).x;
    EXPECT_EQ(wxColour(image.GetRed(ex, y), image.GetGreen(ex, y), image.GetBlue(ex, y)),
              wxColour(255, 255, 255)) << "an empty cell";
}

TEST_F(DashboardMapTest, PrintingDrawsTheCornersFrameAndTheCurrentCellsFrame)
{
    ViewHost<DashBoard> host;
    DashboardBox *box = host.view->AddItem(DashboardItem::kMap);
    auto *map = dynamic_cast<DashboardMap *>(box->GetItem());
    map->GetInfo() = SpannedInfo();
    map->ResetStatistics();
    wxGrid *grid = map->GetWindow()->GetGrid();
    // Puts the cursor away from the first cell, so the frame has to follow it.
    grid->SetGridCursor(2, 3);
    grid->SetCellHighlightColour(wxColour(0, 0, 255));
    grid->SetCellHighlightPenWidth(3);
    // The grid is read-only, and wxGrid draws the current cell's frame with a separate pen width
    // for such cells. Setting both to 3 makes the frame thick enough to be hit one pixel inside
    // the edge.
    grid->SetCellHighlightROPenWidth(3);
    wxBitmap bitmap(600, 400);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxGREEN_BRUSH);
        dc.Clear();
        box->DrawItem(dc, 10, 10, 500, 350, true, false, false);
    }
    const wxImage image = bitmap.ConvertToImage();
    const DashGridPrintSizes printed(*grid);   // the sizes the grid was printed at
    auto at = [&image](int x, int y) {
        return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
    };
    // Asked from the system, since this shade depends on the desktop theme.
    const wxColour dark = wxSystemSettings::GetColour(wxSYS_COLOUR_3DDKSHADOW);
    const int rw = grid->GetRowLabelSize();
    const int ch = grid->GetColLabelSize();
    // The corner must be large enough for its dark outer line, its white inner line and the middle
    // to be different pixels.
    ASSERT_GT(rw, 4);
    ASSERT_GT(ch, 4);
    EXPECT_EQ(at(10 + rw - 1, 10 + ch / 2), dark) << "right edge of the corner";
    EXPECT_EQ(at(10 + rw / 2, 10 + ch - 1), dark) << "bottom edge of the corner";
    EXPECT_EQ(at(10, 10 + ch / 2), dark) << "left edge of the corner";
    EXPECT_EQ(at(10 + 1, 10 + ch / 2), *wxWHITE) << "light inner edge";
    EXPECT_EQ(at(10 + rw / 2, 10 + 1), *wxWHITE) << "light inner top";

    // The current cell's frame runs along the inside of its rectangle.
    const wxRect cell = grid->CellToRect(2, 3);
    const int cx = 10 + rw + cell.x + cell.width / 2;
    const int cy = 10 + ch + cell.y + cell.height / 2;
    EXPECT_EQ(at(cx, 10 + ch + cell.y + 1), wxColour(0, 0, 255)) << "top of the frame";
    EXPECT_EQ(at(10 + rw + cell.x + 1, cy), wxColour(0, 0, 255)) << "left of the frame";
    // The centre tells a frame from a cell filled with the highlight colour.
    EXPECT_NE(at(cx, cy), wxColour(0, 0, 255)) << "inside the frame";
}

namespace {

bool DarkPixel(const wxImage &image, int x, int y)
{
    // Dark means an average below 110 over the three channels. This counts the core of black
    // glyphs and passes over light grey edges and backgrounds.
    return image.GetRed(x, y) + image.GetGreen(x, y) + image.GetBlue(x, y) < 3 * 110;
}

// The first and last columns (or rows) of the rectangle holding dark pixels, or -1s.
std::pair<int, int> DarkSpan(const wxImage &image, wxRect rect, bool rows)
{
    // Clipped to the picture, because the image must not be read outside its bounds. If nothing is
    // left of the rectangle, the loops do not run and the result is {-1, -1}.
    rect.Intersect(wxRect(image.GetSize()));
    int first = -1;
    int last = -1;
    // The outer loop walks the direction being measured and the inner one crosses it; `rows` swaps
    // the two, so one loop serves both.
    const int outerStart = rows ? rect.y : rect.x;
    const int outerEnd = rows ? rect.GetBottom() : rect.GetRight();
    const int innerStart = rows ? rect.x : rect.y;
    const int innerEnd = rows ? rect.GetRight() : rect.GetBottom();
    for (int a = outerStart; a <= outerEnd; ++a) {
        for (int b = innerStart; b <= innerEnd; ++b) {
            if (!DarkPixel(image, rows ? b : a, rows ? a : b))
                continue;
            if (first < 0)
                first = a;
            last = a;
            // One dark pixel settles this column or row, so the scan goes on to the next.
            break;
        }
    }
    // Both ends are inclusive picture coordinates, not offsets into the rectangle.
    return {first, last};
}

std::pair<int, int> DarkColumns(const wxImage &image, const wxRect &rect)
{
    return DarkSpan(image, rect, false);
}

// How many pixel rows the text's glyphs take, drawn alone in the font, black on white.
int InkHeight(const wxFont &font, const wxString &text)
{
    // A bitmap of one pixel is enough to measure the text. Its real size is known only afterwards,
    // so it is released, created again with 10 pixels of margin on each side, and selected once
    // more.
    wxBitmap bitmap(1, 1);
    wxMemoryDC dc(bitmap);
    dc.SetFont(font);
    const wxSize extent = dc.GetTextExtent(text);
    dc.SelectObject(wxNullBitmap);
    bitmap.Create(extent.x + 20, extent.y + 20);
    dc.SelectObject(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    dc.SetFont(font);
    dc.SetTextForeground(*wxBLACK);
    dc.DrawText(text, 10, 10);
    // Released before the conversion, as a bitmap should not be read while a device context holds
    // it.
    dc.SelectObject(wxNullBitmap);
    const auto rows = DarkSpan(bitmap.ConvertToImage(), wxRect(bitmap.GetSize()), true);
    // The span includes both ends, hence the + 1; text without dark pixels has height 0.
    return rows.first < 0 ? 0 : rows.second - rows.first + 1;
}

} // namespace

// The printed map is laid out from its measured labels, whatever its row and column sizes on
// screen: every row is as high as its label's text, every column label lies over its own
// column, and the row labels fit their column and show whole between their row's lines.
TEST_F(DashboardMapTest, ThePrintedMapLaysOutItsLabelsFromTheirMeasuredText)
{
    // Rows of 8 pixels are meant to be tighter than the text, 15 by 25 are the default sizes, and
    // 30 by 60 leave room to spare.
    const struct {
        int rowSize;
        int columnSize;
    } cases[] = {{8, 25}, {15, 25}, {30, 60}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.rowSize);
        ViewHost<DashBoard> host;
        DashboardBox *box = host.view->AddItem(DashboardItem::kMap);
        auto *map = dynamic_cast<DashboardMap *>(box->GetItem());
        DashboardMapInfo info = SpannedInfo();
        info.row_size = c.rowSize;
        info.column_size = c.columnSize;
        // Black text, because the labels are found by their dark pixels.
        info.grid_text_color = *wxBLACK;
        map->GetInfo() = info;
        map->ResetStatistics();
        // Rebuilt so that the grid takes up the new sizes before it is measured.
        map->GetWindow()->Rebuild();
        // The picture is rendered at exactly the size the map asks for, so a size that is too
        // small would cut off the last row or column.
        const wxSize measured = map->GetPreferredSize();
        const wxImage picture =
            host.view->RenderBoxBitmap(0, measured.x, measured.y).ConvertToImage();
        ASSERT_EQ(picture.GetSize(), measured);
        wxGrid *grid = map->GetWindow()->GetGrid();
        // Created after the rendering and kept for the rest of the pass, because every size and
        // cell rectangle below is read from the grid.
        const DashGridPrintSizes printed(*grid);
        wxMemoryDC dc;
        dc.SetFont(grid->GetLabelFont());
        const int textHeight = dc.GetTextExtent(grid->GetRowLabelValue(0)).y;
        const int rowLabel = grid->GetRowLabelSize();
        const int colLabel = grid->GetColLabelSize();
        // The labels and the last column, or the last row, must end inside the measured size.
        EXPECT_GE(measured.x, rowLabel + grid->CellToRect(0, info.column_count - 1).GetRight());
        EXPECT_GE(measured.y, colLabel + grid->CellToRect(info.row_count - 1, 0).GetBottom());
        for (int row = 0; row < info.row_count; ++row) {
            EXPECT_GE(grid->GetRowSize(row), textHeight) << row;
            const wxRect label(0, colLabel + grid->CellToRect(row, 0).y, rowLabel,
                               grid->GetRowSize(row));
            const auto ink = DarkColumns(picture, label);
            ASSERT_GE(ink.first, 0) << "row label " << row;
            // The label's rectangle starts at x 0, so the ink's columns are also offsets into it.
            // Ink on its first or last column would touch the border or be cut off.
            EXPECT_GT(ink.first, 0) << "row label " << row << " inside its column";
            EXPECT_LT(ink.second, rowLabel - 1) << "row label " << row << " inside its column";
            // Whole between the lines of its row: its glyphs as high as the text drawn alone.
            const auto rows = DarkSpan(picture, label, true);
            // The glyphs are compared with the same text drawn with room all around. Fewer rows of
            // ink would mean that the row's lines cut the label; one pixel is allowed for
            // rounding.
            EXPECT_NEAR(rows.second - rows.first + 1, InkHeight(grid->GetLabelFont(), grid->GetRowLabelValue(row)), 1)
                << "row label " << row << " drawn whole";
        }
        for (int col = 0; col < info.column_count; ++col) {
            const wxRect cell = grid->CellToRect(0, col);
            // This rectangle does not start at 0, so the room on the left is counted from label.x.
            const wxRect label(rowLabel + cell.x, 0, cell.width, colLabel);
            const auto ink = DarkColumns(picture, label);
            ASSERT_GE(ink.first, 0) << "column label " << col;
            // Centred over its column: as much room on either side, give or take a pixel or two.
            const int leftRoom = ink.first - label.x;
            const int rightRoom = label.GetRight() - ink.second;
            // Glyphs have uneven space on their two sides, so centred text may be off by up to 3
            // pixels. A label placed over the neighbouring column would miss by far more.
            EXPECT_NEAR(leftRoom, rightRoom, 3) << "column label " << col;
            EXPECT_GT(leftRoom, 0) << "column label " << col;
        }
    }
}
