/*
 * Checks a grid that gathers statistics of one parameter over break points of two others: parsing
 * the labels, finding the cell, adding samples, giving text and colours, and storing the
 * definition as XML. The map asks for current values through a callback that reads a global table,
 * so a test prepares a sample by filling that table. The fixture's SetLabels parses the labels and
 * then resets the statistics, and Sample fills the table and adds one sample to the resulting
 * grid. The XML tests use two parser classes behind one interface. The fixture clears the value
 * table before each of its tests, but the vehicle's unit system is a separate global that the
 * tests put back by hand.
 */
#include "pwidgets/datamap/pwdatamapinfo.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

#include "base/xml/pxmlpugixml.h"
#include "base/xml/pxmltinyxml.h"
#include "testtext.h"

namespace {

// The current parameter values the value source answers: unique id and unit system to value.
// A parameter that is not listed has no current value.
std::map<std::pair<std::string, int32_t>, double> g_values;
// Counts every question put to the value source, answered or not, so a test can tell how many
// lookups one sample costs.
int g_lookups = 0;

// The callback is a plain function pointer without a context argument, so its data has to be
// global. On failure it returns false and leaves the output untouched.
bool TestValues(const PString &uniqueId, int32_t unitSystem, double *value)
{
    ++g_lookups;
    // The unit system is part of the key: a value stored for system 0 is not found when the map
    // asks for system 1.
    const auto found = g_values.find({Utf8(uniqueId), unitSystem});
    if (found == g_values.end())
        return false;
    *value = found->second;
    return true;
}

// Copies the array into a standard vector, which gtest can compare whole and print on failure.
std::vector<double> Values(const PArrayFloat64 &array)
{
    return std::vector<double>(array.GetData(), array.GetData() + array.GetCount());
}

// Gives the channels as text, alpha last, so a failed comparison shows the numbers of both
// colours.
std::string Rgb(const wxColour &c)
{
    return std::to_string(c.Red()) + "," + std::to_string(c.Green()) + "," + std::to_string(c.Blue()) + "," +
           std::to_string(c.Alpha());
}

class DataMapInfoTest : public ::testing::Test
{
protected:
    // gtest builds a new fixture, and so a new map, for each test, but the globals outlive it and
    // must be cleared here.
    void SetUp() override
    {
        g_values.clear();
        g_lookups = 0;
        map.column_pid = u"SAE.RPM";
        map.row_pid = u"SAE.LOAD_PCT";
        map.cell_pid = u"SAE.SPARKADV";
        map.value_callback = TestValues;
    }

    // Sets the three current values and adds one sample; the cell it went to.
    std::pair<int32_t, int32_t> Sample(double column, double row, double cell)
    {
        // The keys use the map's stored unit systems. They match what the map asks for here
        // because the fixture sets no units callback; a test that needs a value missing in one
        // system must fill the table itself.
        g_values[{"SAE.RPM", map.column_unit_system}] = column;
        g_values[{"SAE.LOAD_PCT", map.row_unit_system}] = row;
        g_values[{"SAE.SPARKADV", map.cell_unit_system}] = cell;
        int32_t c = 0;
        int32_t r = 0;
        // The outputs start at 0, so the -1 of a skipped sample can only come from AddSample.
        map.AddSample(c, r);
        return {c, r};
    }

    // The order matters: new label text has no effect on the break points until it is parsed, and
    // the statistics are then reset for the new grid. Samples gathered before the call are lost.
    void SetLabels(const char16_t *columns, const char16_t *rows)
    {
        map.column_labels = columns;
        map.row_labels = rows;
        map.ParseLabels();
        map.ResetStatistics();
    }

    PWDataMapInfo map;
};

} // namespace

TEST_F(DataMapInfoTest, StartsWithTheDefaultsAndCopiesWhole)
{
    const PWDataMapInfo fresh;
    EXPECT_EQ(Utf8(fresh.map_title), "Unknown Data Map");
    EXPECT_EQ(Utf8(fresh.column_title), "Unknown Column Title");
    EXPECT_EQ(Utf8(fresh.row_title), "Unknown Row Title");
    EXPECT_EQ(fresh.map_font_point_size, 8);
    EXPECT_EQ(fresh.cell_display_precision, 1);
    EXPECT_EQ(fresh.cell_display_value_type, 1);
    EXPECT_EQ(fresh.cell_width, 30);
    EXPECT_EQ(fresh.cell_height, 15);
    EXPECT_EQ(fresh.maximum_value, 40.0);
    EXPECT_EQ(Rgb(fresh.minimum_value_color), "0,255,0,255");
    EXPECT_EQ(Rgb(fresh.median_value_color), "255,255,0,255");
    EXPECT_EQ(Rgb(fresh.maximum_value_color), "255,0,0,255");
    EXPECT_EQ(fresh.column_break_points.GetCount(), 20u);
    EXPECT_EQ(fresh.row_break_points[19], 20.0);
    // 20 columns times 20 rows.
    EXPECT_EQ(fresh.cell_counts.GetCount(), 400u);
    EXPECT_EQ(fresh.cell_standard_deviations.GetCount(), 400u);
    EXPECT_EQ(fresh.value_callback, nullptr);

    Sample(3.0, 4.0, 12.0);
    const PWDataMapInfo copy(map);
    EXPECT_EQ(copy.value_callback, &TestValues);
    EXPECT_EQ(Utf8(copy.cell_pid), "SAE.SPARKADV");
    EXPECT_EQ(Values(copy.cell_counts), Values(map.cell_counts));
    // The row index comes first. The sample's column value 3 falls on index 2 and its row value 4
    // on index 3 of the default break points, which reach 20 at index 19.
    EXPECT_EQ(Utf8(copy.GetCellText(3, 2)), "12.0");
}

TEST_F(DataMapInfoTest, ParsesBreakPointsFromTheLabels)
{
    // Far more fields than an axis can hold: parsing must stop at 100 points.
    std::u16string manyCommas(100000, u',');
    std::u16string hundredFifty;
    // The field at index i holds the last digit of i, so the value kept at index 99 must be 9 if
    // the first 100 fields are the ones kept.
    for (int i = 0; i < 150; ++i)
        hundredFifty += (i ? u"," : u"") + std::u16string(1, static_cast<char16_t>(u'0' + i % 10));
    struct Case { std::u16string labels; std::vector<double> points; };
    // An empty field or one without a leading number counts as 0, but a trailing comma adds no
    // point. Text after a number is ignored, so "-1e2x" gives -100. Hexadecimal, overflowing,
    // infinite and NaN fields all give 0.
    const std::vector<Case> cases = {
        {u"10,20,30", {10, 20, 30}},
        {u"1,,3", {1, 0, 3}},
        {u",5", {0, 5}},
        {u"5,", {5}},
        {u"", {}},
        {u" 2.5 , rpm,-1e2x", {2.5, 0, -100}},
        {u"1e999,0x10,inf,nan", {0, 0, 0, 0}},
        {manyCommas, std::vector<double>(100, 0.0)},
    };
    for (const Case &c : cases) {
        SetLabels(c.labels.c_str(), u"1");
        // Only the first 40 characters go into the failure message, as one case is 100000
        // characters long.
        EXPECT_EQ(Values(map.column_break_points), c.points) << Utf8(PString(c.labels.substr(0, 40).c_str()));
        // The single row label makes the cell count equal to the column count.
        EXPECT_EQ(map.cell_counts.GetCount(), c.points.size());
    }
    SetLabels(u"1", hundredFifty.c_str());
    ASSERT_EQ(map.row_break_points.GetCount(), 100u);
    EXPECT_EQ(map.row_break_points[99], 9.0);
    SetLabels(manyCommas.c_str(), manyCommas.c_str());
    // Both axes at their limit: 100 times 100 cells.
    EXPECT_EQ(map.cell_counts.GetCount(), 10000u);
}

TEST_F(DataMapInfoTest, LocatesTheCellOfTheGreatestBreakPointNotAbove)
{
    struct Case { const char16_t *labels; double value; int32_t column; };
    // With 10,20,30 the value 25 takes the 20 at index 1. A value below all points goes to the
    // smallest one, wherever it stands: 5 gives index 0 in the rising list but index 2 in
    // 30,20,10.
    const Case cases[] = {
        {u"10,20,30", 25, 1}, {u"10,20,30", 30, 2}, {u"10,20,30", 35, 2}, {u"10,20,30", 5, 0},
        {u"30,20,10", 25, 1}, {u"30,20,10", 35, 0}, {u"30,20,10", 10, 2}, {u"30,20,10", 5, 2},
        {u"7", -100, 0},      {u"7", 100, 0},       {u"10,20,30", INFINITY, 2},
    };
    for (const Case &c : cases) {
        SetLabels(c.labels, u"0,50");
        g_values[{"SAE.RPM", 0}] = c.value;
        g_values[{"SAE.LOAD_PCT", 0}] = 60;
        // -5 is neither a valid index nor the "no cell" answer, so outputs left unwritten would
        // show up.
        int32_t column = -5;
        int32_t row = -5;
        map.LocateCell(column, row);
        EXPECT_EQ(column, c.column) << Utf8(PString(c.labels)) << " " << c.value;
        EXPECT_EQ(row, 1);
    }
    // No cell: no value source, a parameter without a value, no break points, a value that is
    // no number.
    SetLabels(u"10,20,30", u"0,50");
    g_values[{"SAE.RPM", 0}] = 25;
    int32_t column = 0;
    int32_t row = 0;
    // Both outputs must become -1 together, even when only one axis has no answer.
    const auto expectNoCell = [&](const char *why) {
        map.LocateCell(column, row);
        EXPECT_EQ(column, -1) << why;
        EXPECT_EQ(row, -1) << why;
    };
    map.value_callback = nullptr;
    expectNoCell("no value source");
    map.value_callback = TestValues;
    // The table holds the row's value for system 0 only, so asking for system 1 finds nothing.
    map.row_unit_system = 1;
    expectNoCell("no English row value");
    map.row_unit_system = 0;
    g_values[{"SAE.LOAD_PCT", 0}] = NAN;
    expectNoCell("row value not a number");
    // Gives the row a proper number again, so that the empty column labels are the only reason
    // left for finding no cell.
    g_values[{"SAE.LOAD_PCT", 0}] = 1;
    SetLabels(u"", u"0,50");
    expectNoCell("no column break points");
}

TEST_F(DataMapInfoTest, GathersTheStatisticsOfEachCell)
{
    SetLabels(u"10,20,30", u"0,50");
    // 25 lies from 20 up to 30 and 60 lies above 50, so the sample goes to column 1, row 1.
    EXPECT_EQ(Sample(25, 60, 12), std::make_pair(1, 1));
    // One lookup for each of the three parameters.
    EXPECT_EQ(g_lookups, 3);
    struct Shown { int32_t type; const char *one; const char *two; };
    // The expected texts after the first sample, 12, and after the second, 20. The mean is then
    // 16, the range 8 and the deviation sqrt((16 + 16) / 2) = 4. The unknown type 42 is shown as
    // the average.
    const Shown shown[] = {
        {PWDataMapInfo::DisplayCellCount, "1", "2"},         {PWDataMapInfo::DisplayLastValue, "12.0", "20.0"},
        {PWDataMapInfo::DisplayAverageValue, "12.0", "16.0"}, {PWDataMapInfo::DisplayMinimumValue, "12.0", "12.0"},
        {PWDataMapInfo::DisplayMaximumValue, "12.0", "20.0"}, {PWDataMapInfo::DisplayRange, "0.0", "8.0"},
        {PWDataMapInfo::DisplayStandardDeviation, "0.0", "4.0"}, {42, "12.0", "16.0"},
    };
    for (const Shown &s : shown) {
        map.cell_display_value_type = s.type;
        EXPECT_EQ(Utf8(map.GetCellText(1, 1)), s.one) << s.type;
    }
    // 29 and 99 differ from the first sample's values but fall between the same break points, so
    // the second sample joins the same cell.
    Sample(29, 99, 20);
    for (const Shown &s : shown) {
        map.cell_display_value_type = s.type;
        EXPECT_EQ(Utf8(map.GetCellText(1, 1)), s.two) << s.type;
    }
    // The display factor scales every statistic, the count included.
    map.cell_display_value_type = PWDataMapInfo::DisplayCellCount;
    // The count of 2 times the factor 2 gives 4, without the decimal that the precision of 1 gives
    // the other statistics.
    map.cell_display_factor = 2.0;
    EXPECT_EQ(Utf8(map.GetCellText(1, 1)), "4") << "a count is a whole number";
    // Only that cell holds samples; an index outside the grid is empty, and the row comes first.
    EXPECT_EQ(Utf8(map.GetCellText(1, 0)), "");
    EXPECT_EQ(Utf8(map.GetCellText(0, 1)), "");
    // With three columns and two rows, column 3 and row 2 are the first indexes outside the grid.
    EXPECT_EQ(Utf8(map.GetCellText(1, 3)), "");
    EXPECT_EQ(Utf8(map.GetCellText(2, 1)), "");
    EXPECT_EQ(Utf8(map.GetCellText(-1, 1)), "");
    // Cells are stored row by row: row 1, column 1 is at 1 * 3 + 1 = 4.
    EXPECT_EQ(Values(map.cell_counts), (std::vector<double>{0, 0, 0, 0, 2, 0}));

    map.ResetStatistics();
    EXPECT_EQ(Values(map.cell_means), std::vector<double>(6, 0.0));
    EXPECT_EQ(Utf8(map.GetCellText(1, 1)), "");
}

TEST_F(DataMapInfoTest, StandardDeviationOfTwoSamplesAndOfNearEqualOnes)
{
    SetLabels(u"0", u"0");
    Sample(1, 1, 10);
    Sample(1, 1, 20);
    EXPECT_EQ(map.cell_means[0], 15.0);
    // The deviation divides by the number of samples, not by one less: 10 and 20 each lie 5 from
    // the mean of 15, so the variance is 25 and the result 5. Dividing by one less would give
    // about 7.07.
    EXPECT_EQ(map.cell_standard_deviations[0], 5.0);
    // Near-equal large samples can round the variance below zero; the cell still shows a number.
    map.ResetStatistics();
    // The three samples are equal, so the true variance is 0 and whatever remains is rounding
    // error. A negative remainder would make the square root NaN.
    for (int i = 0; i < 3; ++i)
        Sample(1, 1, 0.1 + 1e8);
    map.cell_display_value_type = PWDataMapInfo::DisplayStandardDeviation;
    EXPECT_TRUE(std::isfinite(map.cell_standard_deviations[0]));
    EXPECT_GE(map.cell_standard_deviations[0], 0.0);
    EXPECT_EQ(Utf8(map.GetCellText(0, 0)).find("nan"), std::string::npos);
}

TEST_F(DataMapInfoTest, SkipsSamplesWithoutAllThreeValues)
{
    SetLabels(u"10,20,30", u"0,50");
    // All six cells are compared, so a sample that was refused but still counted in some cell
    // would be noticed.
    const auto expectSkipped = [&](std::pair<int32_t, int32_t> cell, const char *why) {
        EXPECT_EQ(cell, std::make_pair(-1, -1)) << why;
        EXPECT_EQ(Values(map.cell_counts), std::vector<double>(6, 0.0)) << why;
    };
    // Sample still stores its value under SAE.SPARKADV, so the map's changed identifier finds no
    // entry.
    map.cell_pid = PString();
    expectSkipped(Sample(25, 60, 12), "no cell parameter");
    map.cell_pid = u"SAE.SPARKADV";
    map.cell_unit_system = 1;
    // Sample would store the cell value under the map's new system 1 and so provide what should be
    // missing. The table is therefore filled by hand and AddSample called directly.
    g_values.clear();
    g_values[{"SAE.RPM", 0}] = 25;
    g_values[{"SAE.LOAD_PCT", 0}] = 60;
    int32_t c = 0;
    int32_t r = 0;
    map.AddSample(c, r);
    expectSkipped({c, r}, "no English cell value");
    map.cell_unit_system = 0;
    expectSkipped(Sample(25, 60, NAN), "cell value not a number");
    expectSkipped(Sample(25, 60, INFINITY), "cell value infinite");
    map.value_callback = nullptr;
    expectSkipped(Sample(25, 60, 12), "no value source");
    map.value_callback = TestValues;
    SetLabels(u"", u"0,50");
    // The helper cannot be used here: without columns the grid has no cells, and it expects six
    // counts.
    EXPECT_EQ(Sample(25, 60, 12), std::make_pair(-1, -1));
    EXPECT_EQ(Utf8(map.GetCellText(0, 0)), "");
}

TEST_F(DataMapInfoTest, ColoursFollowTheThreePointScale)
{
    SetLabels(u"0", u"0");
    EXPECT_EQ(Rgb(map.GetCellColour(0, 0)), "255,255,255,255") << "an empty cell is white";
    struct Case { double value; const char *rgb; };
    // These values run over the default scale of 0, 15 and 40. 7.5 is halfway to the median, so
    // red is 127.5, cut to 127; 27.5 is halfway from the median to the maximum, so green drops to
    // 127. Values beyond the ends take the end colours.
    const Case cases[] = {
        {-5, "0,255,0,255"}, {0, "0,255,0,255"},     {7.5, "127,255,0,255"}, {15, "255,255,0,255"},
        {27.5, "255,127,0,255"}, {40, "255,0,0,255"}, {1000, "255,0,0,255"},
    };
    for (const Case &c : cases) {
        // Without a reset the cell would mix this value with those of the earlier cases.
        map.ResetStatistics();
        Sample(1, 1, c.value);
        EXPECT_EQ(Rgb(map.GetCellColour(0, 0)), c.rgb) << c.value;
    }
    // The colour scale reads the statistic as gathered, not scaled for display.
    map.ResetStatistics();
    Sample(1, 1, 7.5);
    // Scaled, 7.5 would become 750, far above the maximum of 40, and the cell would turn red.
    map.cell_display_factor = 100.0;
    EXPECT_EQ(Rgb(map.GetCellColour(0, 0)), "127,255,0,255");
    map.cell_display_factor = 1.0;

    // Spans of zero or reversed ends give the lower colour of the span; never a colour from a
    // fraction outside 0 to 1.
    struct Scale { double minimum, median, maximum, value; const char *rgb; };
    // In the last scale the maximum of 20 lies below the median of 30. The value 25 is held to 20
    // first, and 20 / 30 of 255 gives the red of 170; without that limit red would be 212.
    const Scale scales[] = {
        {0, 40, 40, 40, "255,255,0,255"},  {10, 10, 10, 10, "255,255,0,255"}, {10, 10, 10, 3, "255,255,0,255"},
        {40, 15, 0, 20, "0,255,0,255"},    {0, 30, 20, 25, "170,255,0,255"},
    };
    for (const Scale &s : scales) {
        map.minimum_value = s.minimum;
        map.median_value = s.median;
        map.maximum_value = s.maximum;
        map.ResetStatistics();
        Sample(1, 1, s.value);
        EXPECT_EQ(Rgb(map.GetCellColour(0, 0)), s.rgb)
            << s.minimum << " " << s.median << " " << s.maximum << " " << s.value;
    }
}

TEST(DataMapInfoFormat, InterpolatesAndFormatsScaledValues)
{
    const wxColour green(0, 255, 0);
    const wxColour yellow(255, 255, 0);
    EXPECT_EQ(Rgb(PWDataMapInfo::InterpolateColour(0.5, green, yellow)), "127,255,0,255");
    // A fraction above 1 gives the second colour and one below 0 the first. The next check swaps
    // the colours, so both expect yellow.
    EXPECT_EQ(Rgb(PWDataMapInfo::InterpolateColour(2.0, green, yellow)), "255,255,0,255");
    EXPECT_EQ(Rgb(PWDataMapInfo::InterpolateColour(-1.0, yellow, green)), "255,255,0,255");
    // NaN cannot be held to a range by comparisons, so it has a result of its own: opaque black.
    EXPECT_EQ(Rgb(PWDataMapInfo::InterpolateColour(NAN, yellow, green)), "0,0,0,255");

    struct Case { double value, factor; int32_t precision; const char *text; };
    // 0.125 is exact in binary, so two decimals is a true tie and rounds to the even digit, 0.12.
    // Precisions of 12 and -1 both become 9. A product that is not finite gives no text, and 0
    // times infinity counts because it is NaN.
    const Case cases[] = {
        {1.5, 2.0, 1, "3.0"},        {1234.5678, 1.0, 0, "1235"}, {0.125, 1.0, 2, "0.12"},
        {-2.0, 0.5, 3, "-1.000"},    {1.0, 1.0, 9, "1.000000000"}, {1.0, 1.0, 12, "1.000000000"},
        {1.0, 1.0, -1, "1.000000000"}, {NAN, 1.0, 1, ""},          {1.0, INFINITY, 1, ""},
        {0.0, INFINITY, 1, ""},
    };
    // Kept as a lambda so that the same table can be run again under another locale.
    const auto check = [&]() {
        for (const Case &c : cases)
            EXPECT_EQ(Utf8(PWDataMapInfo::FormatScaledValue(c.value, c.factor, c.precision)), c.text)
                << c.value << " x " << c.factor << " / " << c.precision;
    };
    check();
    // Copied into a string at once, because a later setlocale call may overwrite the text the
    // returned pointer refers to.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    // Systems spell the locale name in two ways. If neither is installed, the second run is left
    // out and the test still passes.
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr || std::setlocale(LC_ALL, "de_DE.utf8") != nullptr) {
        check(); // '.' in a language with a decimal comma too
        // The locale belongs to the whole process, so later tests would otherwise run with the
        // German one.
        std::setlocale(LC_ALL, previous.c_str());
    }
}

namespace {

// A temporary folder of the test's own, removed with its files.
class TempFolder
{
public:
    TempFolder()
    {
        // mkdtemp writes the chosen name over the X characters, so the pattern must be a writable
        // array. On failure it returns null and the path stays empty, which IsReady reports.
        char pattern[] = "/tmp/datamapinfo_XXXXXX";
        const char *made = mkdtemp(pattern);
        m_path = made ? made : "";
    }
    ~TempFolder()
    {
        // Runs also when an ASSERT leaves the test early; there is nothing to remove if no folder
        // was made.
        if (!m_path.empty())
            std::system(("rm -rf '" + m_path + "'").c_str());
    }
    std::string File(const char *name) const { return m_path + "/" + name; }
    bool IsReady() const { return !m_path.empty(); }

private:
    std::string m_path;
};

// Lists the direct child elements in document order, so comparing the result checks the order as
// well as the names.
std::vector<std::string> ChildNames(PXml &xml, PXmlNode node)
{
    std::vector<std::string> names;
    for (PXmlElement child = xml.FirstChildElement(node); child; child = xml.NextSiblingElement(node, child))
        names.push_back(Utf8(PString(xml.GetNodeName(child))));
    return names;
}

PWDataMapInfo ReadFrom(const std::string &text)
{
    PXmlPugiXml xml;
    // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function that
    // returns void.
    EXPECT_TRUE(xml.LoadFromString(Wide(text)));
    // The map starts from its defaults, so a field that the read left alone would still show its
    // default value.
    PWDataMapInfo map;
    map.ReadXml(xml, xml.GetRootElement());
    return map;
}

} // namespace

TEST(DataMapInfoXml, RoundTripsThroughAFileInTheElementOrder)
{
    TempFolder folder;
    ASSERT_TRUE(folder.IsReady());
    // A map whose unit systems were all chosen is written as before maps followed the vehicle.
    PWDataMapInfo written;
    // With a flag set, the element would gain a child that marks it, and the list of names below
    // would no longer match.
    written.column_follow_vehicle_units = false;
    written.row_follow_vehicle_units = false;
    written.cell_follow_vehicle_units = false;
    // Markup characters and a non-ASCII sign must survive escaping and encoding on the way through
    // the file.
    written.map_title = u"Spark <advance> & \u00B0";
    written.map_font_point_size = 12;
    written.column_pid = u"SAE.RPM";
    written.column_unit_system = 1;
    written.column_labels = u"500,1000,1500.5";
    written.column_display_factor = 0.001;
    written.column_display_precision = 1;
    written.row_pid = u"SAE.LOAD_PCT";
    written.row_labels = u"0,25,50,75";
    written.row_display_precision = 2;
    written.cell_pid = u"SAE.SPARKADV";
    written.cell_display_factor = 2.5;
    written.cell_display_precision = 3;
    written.cell_display_value_type = PWDataMapInfo::DisplayRange;
    written.cell_width = 44;
    // Zero must come back as 0 and not be replaced by the default height of 15.
    written.cell_height = 0;
    written.minimum_value = -10.25;
    written.median_value = 5;
    written.maximum_value = 60;
    written.minimum_value_color = wxColour(1, 2, 3);
    written.median_value_color = wxColour(128, 0, 255);
    written.maximum_value_color = wxColour(255, 254, 253, 7);

    // One parser class writes the file and the other reads it, so the result cannot depend on the
    // habits of a single one.
    PXmlTinyXml out;
    ASSERT_TRUE(out.NewDocument());
    PXmlElement root = out.CreateRootElement(u"data_map_template");
    PXmlElement element = written.WriteXml(out, root);
    ASSERT_NE(element, nullptr);
    // Fields left at their defaults, such as the column title, are written too.
    EXPECT_EQ(ChildNames(out, element),
              (std::vector<std::string>{
                  "map_title", "map_font_point_size", "column_pid", "column_unit_system", "column_title",
                  "column_labels", "column_display_factor", "column_display_precision", "row_pid",
                  "row_unit_system", "row_title", "row_labels", "row_display_factor", "row_display_precision",
                  "cell_pid", "cell_unit_system", "cell_display_factor", "cell_display_precision",
                  "cell_display_value_type", "cell_width", "cell_height", "minimum_value", "median_value",
                  "maximum_value", "minimum_value_color_red", "minimum_value_color_green",
                  "minimum_value_color_blue", "median_value_color_red", "median_value_color_green",
                  "median_value_color_blue", "maximum_value_color_red", "maximum_value_color_green",
                  "maximum_value_color_blue"}));
    // Everything is stored in child elements, nothing in attributes.
    EXPECT_EQ(out.CountAttributes(element), 0);
    const std::string path = folder.File("map.dmt");
    ASSERT_TRUE(out.SaveToPath(Wide(path), PXml::SaveTypePlain));

    PXmlPugiXml in;
    ASSERT_TRUE(in.LoadFromPath(Wide(path)));
    PWDataMapInfo read;
    // ReadXml takes the parent and looks for the map's element among its children, just as
    // WriteXml takes the parent to add it to.
    read.ReadXml(in, in.GetRootElement());
    EXPECT_EQ(Utf8(read.map_title), Utf8(written.map_title));
    EXPECT_EQ(read.map_font_point_size, 12);
    EXPECT_EQ(Utf8(read.column_pid), "SAE.RPM");
    EXPECT_EQ(read.column_unit_system, 1);
    EXPECT_EQ(Utf8(read.column_title), "Unknown Column Title");
    // The file holds only the label text; ReadXml parses it into break points itself, so no
    // separate ParseLabels call is needed.
    EXPECT_EQ(Values(read.column_break_points), (std::vector<double>{500, 1000, 1500.5}));
    EXPECT_DOUBLE_EQ(read.column_display_factor, 0.001);
    EXPECT_EQ(read.column_display_precision, 1);
    EXPECT_EQ(Values(read.row_break_points), (std::vector<double>{0, 25, 50, 75}));
    EXPECT_EQ(read.row_display_precision, 2);
    EXPECT_EQ(Utf8(read.cell_pid), "SAE.SPARKADV");
    EXPECT_EQ(read.cell_display_factor, 2.5);
    EXPECT_EQ(read.cell_display_precision, 3);
    EXPECT_EQ(read.cell_display_value_type, PWDataMapInfo::DisplayRange);
    EXPECT_EQ(read.cell_width, 44);
    EXPECT_EQ(read.cell_height, 0);
    EXPECT_EQ(read.minimum_value, -10.25);
    EXPECT_EQ(read.maximum_value, 60.0);
    EXPECT_EQ(Rgb(read.minimum_value_color), "1,2,3,255");
    EXPECT_EQ(Rgb(read.median_value_color), "128,0,255,255");
    EXPECT_EQ(Rgb(read.maximum_value_color), "255,254,253,255") << "alpha is not stored";
    // Three column points times four row points.
    EXPECT_EQ(read.cell_counts.GetCount(), 12u);

    // A second write leaves both elements; the reader takes the first.
    written.map_title = u"Second";
    // WriteXml adds an element to the parent each time and replaces none.
    written.WriteXml(out, root);
    EXPECT_EQ(ChildNames(out, root), (std::vector<std::string>{"data_map_info", "data_map_info"}));
    read.ReadXml(out, root);
    EXPECT_EQ(Utf8(read.map_title), "Spark <advance> & \u00B0");
}

TEST(DataMapInfoXml, MissingChildrenReadAsEmptyAndZero)
{
    const PWDataMapInfo map = ReadFrom("<data_map_template><data_map_info>"
                                       "<map_title>Only a title</map_title><row_labels>5,6</row_labels>"
                                       "</data_map_info></data_map_template>");
    EXPECT_EQ(Utf8(map.map_title), "Only a title");
    // Once the map's element is found, a missing child overwrites the default: the width becomes
    // 0, not 30. This differs from a missing map element, which leaves the definition alone.
    EXPECT_EQ(map.cell_width, 0);
    EXPECT_EQ(map.cell_height, 0);
    EXPECT_EQ(map.map_font_point_size, 0);
    EXPECT_EQ(map.cell_display_precision, 0);
    EXPECT_EQ(map.cell_display_factor, 0.0);
    EXPECT_EQ(map.maximum_value, 0.0);
    EXPECT_EQ(Utf8(map.column_title), "");
    EXPECT_EQ(Utf8(map.column_labels), "");
    // Missing channels read as 0, but alpha stays at 255 because it is not taken from the file.
    EXPECT_EQ(Rgb(map.median_value_color), "0,0,0,255");
    EXPECT_EQ(map.column_break_points.GetCount(), 0u);
    EXPECT_EQ(Values(map.row_break_points), (std::vector<double>{5, 6}));
    // No columns times two rows leaves no cells.
    EXPECT_EQ(map.cell_counts.GetCount(), 0u);
}

// Precisions and break points are held to what the map can show; sizes keep the stored 32-bit
// value (the control holds them to its ranges where it lays the grid out), and colour channels
// keep their low 8 bits.
TEST(DataMapInfoXml, OutOfRangeNumbersAreHeldOrKeptAsStored)
{
    std::string commas(100000, ',');
    const PWDataMapInfo map = ReadFrom(
        "<r><data_map_info><column_display_precision>12</column_display_precision>"
        "<row_display_precision>-3</row_display_precision><cell_display_precision>7</cell_display_precision>"
        "<cell_width>5000</cell_width><cell_height>-1</cell_height><map_font_point_size>999</map_font_point_size>"
        "<minimum_value_color_red>300</minimum_value_color_red>"
        "<minimum_value_color_green>-5</minimum_value_color_green>"
        "<minimum_value_color_blue>17</minimum_value_color_blue>"
        "<cell_display_value_type>99</cell_display_value_type>"
        "<column_labels>" + commas + "</column_labels><row_labels>1," + commas + "</row_labels>"
        "</data_map_info></r>");
    // Any precision outside the range becomes 9, also the negative one, which does not turn into
    // 0.
    EXPECT_EQ(map.column_display_precision, 9);
    EXPECT_EQ(map.row_display_precision, 9);
    EXPECT_EQ(map.cell_display_precision, 7);
    EXPECT_EQ(map.cell_width, 5000);
    EXPECT_EQ(map.cell_height, -1);
    EXPECT_EQ(map.map_font_point_size, 999);
    // 300 is 256 + 44, so 44 remains; -5 wraps to 251.
    EXPECT_EQ(Rgb(map.minimum_value_color), "44,251,17,255");
    EXPECT_EQ(map.cell_display_value_type, 99);
    // The limit applies to the parsed points only: the label text keeps its full length, so
    // storing the map again would not shorten it.
    EXPECT_EQ(map.column_labels.GetLength(), 100000);
    EXPECT_EQ(map.column_break_points.GetCount(), 100u);
    EXPECT_EQ(map.row_break_points.GetCount(), 100u);
    // The leading 1 shows that the points kept are those from the start of the list.
    EXPECT_EQ(map.row_break_points[0], 1.0);
    EXPECT_EQ(map.cell_counts.GetCount(), 10000u);
}

TEST_F(DataMapInfoTest, ReadingAParentWithoutTheElementKeepsTheDefinitionAndClearsStatistics)
{
    map.map_title = u"Kept";
    SetLabels(u"0,10", u"0");
    Sample(5, 1, 3);
    // Makes sure there is a count to clear; otherwise the zeros expected after the read would
    // prove nothing.
    ASSERT_EQ(map.cell_counts[0], 1.0);
    map.column_labels = u"0,10,20"; // not parsed yet: the read parses it
    PXmlPugiXml xml;
    ASSERT_TRUE(xml.LoadFromString(u"<data_map_template><other/></data_map_template>"));
    map.ReadXml(xml, xml.GetRootElement());
    EXPECT_EQ(Utf8(map.map_title), "Kept");
    EXPECT_EQ(map.column_break_points.GetCount(), 3u);
    // Three columns from the newly parsed labels times one row: the grid has the new size and no
    // samples.
    EXPECT_EQ(Values(map.cell_counts), std::vector<double>(3, 0.0));
    // A null parent is no element either.
    map.ReadXml(xml, nullptr);
    EXPECT_EQ(Utf8(map.map_title), "Kept");
}

namespace {

// The owner's parameters: speed and coolant with two units each, the vehicle's unit system the
// test sets; throttle has one unit; anything else is unknown.
int32_t g_vehicleUnits = 0;

// The first name is shown for unit system 1 and the second for system 0, so the names stand in the
// opposite order to the numbers. An unknown identifier returns false and leaves the output
// untouched.
bool TestUnits(const PString &uniqueId, PWDataMapParameterUnits *units)
{
    const std::string id = Utf8(uniqueId);
    if (id == "SAE.VSS")
        *units = {u"mph", u"km/h", g_vehicleUnits};
    else if (id == "SAE.ECT")
        *units = {u"\u00B0F", u"\u00B0C", g_vehicleUnits};
    else if (id == "SAE.TP")
        *units = {u"%", u"%", g_vehicleUnits};
    else
        return false;
    return true;
}

} // namespace

// A new map's parameters follow the vehicle's unit system: their values are read, and their
// titles and the cells' units named, in the system the owner says the vehicle shows them in; one
// the user chose keeps its own. A title that already ends in units gets the shown ones instead;
// a parameter without units (or the owner's answer) leaves the title as it is.
TEST_F(DataMapInfoTest, FollowingParametersAreReadAndNamedInTheVehiclesUnitSystem)
{
    PWDataMapInfo fresh;
    // Following the vehicle is the default for all three parameters.
    EXPECT_TRUE(fresh.column_follow_vehicle_units && fresh.row_follow_vehicle_units && fresh.cell_follow_vehicle_units);
    map.units_callback = TestUnits;
    map.column_pid = u"SAE.VSS";
    map.column_title = u"Vehicle speed";
    map.row_pid = u"SAE.ECT";
    // The lower-case c is deliberate: the ending must be recognised as units whatever its case and
    // replaced by the proper spelling.
    map.row_title = u"Coolant (\u00B0c)";
    map.cell_pid = u"SAE.TP";
    map.column_follow_vehicle_units = map.row_follow_vehicle_units = map.cell_follow_vehicle_units = true;
    SetLabels(u"0,50,100", u"0,100,200");
    // The same state in both systems, while the break points stay the same plain numbers. 80 km/h
    // reaches the point 50 but 49.7 mph does not, so the column goes from 1 to 0; 90 stays below
    // 100 but 194 reaches it, so the row goes from 0 to 1.
    g_values = {{{"SAE.VSS", 0}, 80.0}, {{"SAE.VSS", 1}, 49.7}, {{"SAE.ECT", 0}, 90.0},
                {{"SAE.ECT", 1}, 194.0}, {{"SAE.TP", 0}, 20.0}, {{"SAE.TP", 1}, 20.0}};
    const struct {
        int32_t vehicle;
        int column;
        int row;
        const char *columnCaption;
        const char *rowCaption;
    } cases[] = {
        {0, 1, 0, "Vehicle speed (km/h)", "Coolant (\u00B0C)"},
        {1, 0, 1, "Vehicle speed (mph)", "Coolant (\u00B0F)"},
    };
    for (const auto &c : cases) {
        g_vehicleUnits = c.vehicle;
        // The order of the cases matters. SetLabels reset the map while the vehicle was in system
        // 0, so the first case sees no change; the second moves to 1 after a reset made in 0 and
        // must report one.
        EXPECT_TRUE(map.UnitsChangedSinceReset() == (c.vehicle != 0)) << c.vehicle;
        // The reset takes the units now shown as the new basis for comparison, which is why the
        // next check is false.
        map.ResetStatistics();
        EXPECT_FALSE(map.UnitsChangedSinceReset());
        int32_t column = -1;
        int32_t row = -1;
        map.AddSample(column, row);
        EXPECT_EQ(column, c.column) << c.vehicle;
        EXPECT_EQ(row, c.row) << c.vehicle;
        EXPECT_EQ(map.GetShownUnitSystem(PWDataMapInfo::ColumnParameter), c.vehicle);
        EXPECT_EQ(Utf8(map.GetCaption(PWDataMapInfo::ColumnParameter)), c.columnCaption);
        EXPECT_EQ(Utf8(map.GetCaption(PWDataMapInfo::RowParameter)), c.rowCaption);
        EXPECT_EQ(Utf8(map.GetShownUnits(PWDataMapInfo::CellParameter)), "%");
    }
    // The user's metric speed stays metric while the vehicle is English.
    map.column_follow_vehicle_units = false;
    map.column_unit_system = 0;
    EXPECT_EQ(map.GetShownUnitSystem(PWDataMapInfo::ColumnParameter), 0);
    EXPECT_EQ(Utf8(map.GetCaption(PWDataMapInfo::ColumnParameter)), "Vehicle speed (km/h)");
    // The last reset was made with the speed shown in system 1, so fixing it to 0 counts as a
    // change although the vehicle's system stayed the same.
    EXPECT_TRUE(map.UnitsChangedSinceReset());
    // Unknown to the owner, or no owner: the stored system and the title alone.
    map.row_pid = u"SAE.NOTHING";
    EXPECT_EQ(map.GetShownUnitSystem(PWDataMapInfo::RowParameter), map.row_unit_system);
    // Without an answer the ending cannot be replaced, so the title keeps its lower-case c.
    EXPECT_EQ(Utf8(map.GetCaption(PWDataMapInfo::RowParameter)), "Coolant (\u00B0c)");
    map.units_callback = nullptr;
    EXPECT_EQ(Utf8(map.GetCaption(PWDataMapInfo::ColumnParameter)), "Vehicle speed");
    EXPECT_EQ(Utf8(map.GetShownUnits(PWDataMapInfo::CellParameter)), "");
    // The fixture does not reset this global, and later tests start from system 0.
    g_vehicleUnits = 0;
}

// Following is stored beside the unit system it was shown in, so a reader that does not know the
// mark shows the same units; files without the mark (every template written before) read as the
// user's choice, as before.
TEST(DataMapInfoXml, FollowingTheVehicleIsKeptAndOldFilesKeepTheirUnitSystems)
{
    PWDataMapInfo written;
    written.units_callback = TestUnits;
    written.column_pid = u"SAE.VSS";
    written.row_pid = u"SAE.ECT";
    written.row_follow_vehicle_units = false;
    written.row_unit_system = 0;
    // The map's stored column system is still its default of 0, so a 1 in the file can only be the
    // system shown for the vehicle.
    g_vehicleUnits = 1;
    PXmlTinyXml out;
    ASSERT_TRUE(out.NewDocument());
    PXmlElement element = written.WriteXml(out, out.CreateRootElement(u"data_map_template"));
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(out.GetChildUInt32(element, u"column_unit_system"), 1u) << "the system shown";
    EXPECT_TRUE(out.GetChildBool(element, u"column_follow_vehicle_units"));
    // The mark is left out when a parameter does not follow, rather than written as false, so such
    // a map looks the same as an older file.
    EXPECT_EQ(out.FindChildElement(element, u"row_follow_vehicle_units"), nullptr);
    EXPECT_EQ(out.GetChildUInt32(element, u"row_unit_system"), 0u);
    PWDataMapInfo read;
    read.ReadXml(out, out.GetRootElement());
    EXPECT_TRUE(read.column_follow_vehicle_units);
    EXPECT_FALSE(read.row_follow_vehicle_units);
    // The cell parameter was never changed, so its default of following must come back from the
    // file.
    EXPECT_TRUE(read.cell_follow_vehicle_units);

    const PWDataMapInfo old = ReadFrom("<data_map_template><data_map_info><column_pid>SAE.VSS</column_pid>"
                                       "<column_unit_system>1</column_unit_system><row_pid>SAE.ECT</row_pid>"
                                       "<row_unit_system>0</row_unit_system></data_map_info></data_map_template>");
    // The missing marks must turn following off, although the map being read into starts with all
    // three flags set.
    EXPECT_FALSE(old.column_follow_vehicle_units || old.row_follow_vehicle_units || old.cell_follow_vehicle_units);
    // This map has no units callback, so the answer comes from the stored unit system alone.
    EXPECT_EQ(old.GetShownUnitSystem(PWDataMapInfo::ColumnParameter), 1);
    EXPECT_EQ(old.GetShownUnitSystem(PWDataMapInfo::RowParameter), 0);
    g_vehicleUnits = 0;
}
