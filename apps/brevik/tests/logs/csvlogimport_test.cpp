// Turning text rows into frames of the current log: time-of-day cells and typed start times, the
// frame time of a row from its first time column, every parameter's value from its columns, and
// whole imports with bookmark rows, duplicate parameters and a Cancel.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "base/core/pclock.h"
#include "brevik/logs/csvlogimport.h"
#include "brevik/logs/currentlogfile.h"
#include "obdii/pids/obdiipidvalue.h"

namespace {

constexpr uint64_t kStart = 1700000000000ull;

PArrayString Cells(const std::vector<std::u16string> &cells)
{
    PArrayString row;
    for (const std::u16string &cell : cells)
        row.Add(cell.c_str());
    return row;
}

CsvTextRows Rows(const std::vector<std::vector<std::u16string>> &rows)
{
    CsvTextRows out;
    for (const auto &row : rows)
        out.push_back(std::make_unique<PArrayString>(Cells(row)));
    return out;
}

// Each test starts and ends with an empty process-wide log.
class CsvLogImportTest : public testing::Test
{
protected:
    void SetUp() override { CurrentLogFile::Clear(); }
    void TearDown() override
    {
        CurrentLogFile::Clear();
        CurrentLogFile::SetModified(false);
    }
};

std::vector<uint64_t> FrameTimes()
{
    std::vector<uint64_t> times;
    for (uint32_t i = 0; i < CurrentLogFile::GetFrameCount(); ++i)
        times.push_back(CurrentLogFile::GetFrameTime(i));
    return times;
}

} // namespace

TEST(CsvLogImport, TimeOfDayCellsReadTheirFractionAsPartsOfASecond)
{
    struct Case {
        const char16_t *text;
        uint64_t ms;
    };
    const Case cases[] = {
        {u"1:02:03.456", 3600000 + 2 * 60000 + 3000 + 456},
        {u"0:00:01.5", 1500},
        {u"0:00:01.05", 1050},
        {u"0:00:01.4567", 1456},
        {u"23:59:59.999", 86399999},
        {u"12:00:00", 43200000},
        {u"5", 5 * 3600000},
        {u"", 0},
        {u"x:y:z.w", 0},
        // Hours far beyond a day are summed in 64 bits.
        {u"4000000:00:00", 4000000ull * 3600000},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ParseCsvTimeOfDay(c.text), c.ms) << PString(c.text).ToWxString();
}

TEST(CsvLogImport, StartTimeTakesHoursToTwelveWithAmOrPm)
{
    struct Case {
        const char16_t *text;
        bool pm;
        bool valid;
        uint64_t ms;
    };
    const Case cases[] = {
        {u"00:00:00", false, true, 0},
        {u"12:00:00", false, true, 0},
        {u"12:00", true, true, 12 * 3600000ull},
        {u"1:30", true, true, 13 * 3600000ull + 30 * 60000},
        {u" 08:41:05 ", true, true, 20 * 3600000ull + 41 * 60000 + 5000},
        {u"11:59:59", false, true, 11 * 3600000ull + 59 * 60000 + 59000},
        {u"13:00:00", false, false, 0},
        {u"1:60", false, false, 0},
        {u"1:5", false, false, 0},
        {u"1:05:7", false, false, 0},
        {u"10", false, false, 0},
        {u"", false, false, 0},
        {u"ab:cd", false, false, 0},
        {u"1:05:07:09", false, false, 0},
    };
    for (const Case &c : cases) {
        uint64_t ms = 77;
        EXPECT_EQ(ParseCsvStartTime(c.text, c.pm, ms), c.valid) << PString(c.text).ToWxString();
        if (c.valid) {
            EXPECT_EQ(ms, c.ms) << PString(c.text).ToWxString();
        }
    }
}

TEST(CsvLogImport, LocalDayAndTimeIsTheProgramsLocalTime)
{
    const uint64_t utc = LocalDayTimeToUtc(2026, 3, 14, 9 * 3600000ull + 26 * 60000 + 53000);
    // Shown back as the program shows times, it is the same calendar day and time.
    const int64_t local = UtcTimeMsToLocal(int64_t(utc));
    EXPECT_EQ(local % int64_t(kMsPerDay), 9 * 3600000ll + 26 * 60000 + 53000);
    EXPECT_EQ(LocalDayTimeToUtc(2026, 3, 15, 0) - LocalDayTimeToUtc(2026, 3, 14, 0), kMsPerDay);
}

TEST(CsvLogImport, PidListHoldsEveryParameterColumnOnceIgnoringCase)
{
    const CsvColumnLayout layout = {{2, u""},        {6, u"SAE.RPM"}, {7, u"sae.rpm"},
                                    {0, u"SAE.MAF"}, {4, u"SAE.VSS"}, {8, u"SAE.RPM"},
                                    {3, u"SAE.X"}};
    const PArrayString pids = BuildCsvImportPidList(layout);
    ASSERT_EQ(pids.GetCount(), 2u);
    EXPECT_EQ(*pids.GetAt(0), PString(u"SAE.RPM"));
    EXPECT_EQ(*pids.GetAt(1), PString(u"SAE.VSS"));
}

TEST(CsvLogImport, ValueRecordTakesEachPartFromTheFirstColumnThatHasIt)
{
    struct Case {
        const char *name;
        CsvColumnLayout layout;
        std::vector<std::u16string> cells;
        uint32_t type;
        double english;
        double metric;
        std::u16string text;
        uint32_t timestamp;
    };
    const Case cases[] = {
        {"English and Metric columns", {{6, u"P"}, {7, u"p"}}, {u"10.5", u"16.9"}, 1, 10.5, 16.9, u"", 0},
        {"both, then English ignored", {{5, u"P"}, {6, u"P"}}, {u"3", u"4"}, 1, 3, 3, u"", 0},
        {"English only keeps Metric 0", {{6, u"P"}}, {u"7.25"}, 1, 7.25, 0, u"", 0},
        {"text", {{8, u"P"}}, {u"OPEN"}, 2, 0, 0, u"OPEN", 0},
        {"time stamp", {{4, u"P"}, {5, u"P"}}, {u"1234", u"1"}, 1, 1, 1, u"", 1234},
        {"short row: default time stamp, no value", {{5, u"P"}, {4, u"P"}}, {u""}, 1, 0, 0, u"", 99},
        {"row shorter than every column", {{5, u"P"}}, {}, 0, 0, 0, u"", 0},
        {"other parameter only", {{5, u"Q"}}, {u"5"}, 0, 0, 0, u"", 0},
        {"text in a number cell", {{5, u"P"}}, {u"abc"}, 1, 0, 0, u"", 0},
        {"comma is no decimal point", {{5, u"P"}}, {u"2,5"}, 1, 2, 2, u"", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ObdiiPidValue value;
        value.m_dataId = u"stale";
        value.m_englishText = u"stale";
        FillCsvPidValue(Cells(c.cells), c.layout, u"P", 99, value);
        EXPECT_EQ(value.m_uniqueId, PString(u"P"));
        EXPECT_TRUE(value.m_dataId.IsEmpty());
        EXPECT_EQ(value.m_type, c.type);
        EXPECT_DOUBLE_EQ(value.m_englishValue, c.english);
        EXPECT_DOUBLE_EQ(value.m_metricValue, c.metric);
        EXPECT_EQ(std::u16string(value.m_englishText.GetData()), c.text);
        EXPECT_EQ(std::u16string(value.m_metricText.GetData()), c.text);
        EXPECT_EQ(value.m_timestamp, c.timestamp);
    }
}

TEST_F(CsvLogImportTest, FrameTimesComeFromTheFirstTimeColumnTheRowReaches)
{
    const CsvColumnLayout layout = {{3, u""}, {2, u""}, {5, u"P"}};
    const CsvTextRows rows = Rows({
        {u"250", u"9000", u"1"}, // delta first: 250 after the start
        {u"250", u"1", u"2"},    // 500
        {},                      // no time column reached: one second later
        {u"x"},                  // text reads 0: no later than the previous frame
    });
    CurrentLogFile::SetStartTime(kStart);
    ASSERT_EQ(ImportCsvRows(rows, layout, {1, 1, 1, 1}, kStart), CsvImportDone);
    EXPECT_EQ(FrameTimes(), (std::vector<uint64_t>{250, 500, 1500, 1500}));

    // Frame time (ms) and no time column at all.
    CurrentLogFile::Clear();
    CurrentLogFile::SetStartTime(kStart);
    ASSERT_EQ(ImportCsvRows(Rows({{u"x", u"40"}, {u"x", u"90"}, {u"y"}}), {{5, u"P"}, {2, u""}},
                            {1, 1, 1}, kStart),
              CsvImportDone);
    EXPECT_EQ(FrameTimes(), (std::vector<uint64_t>{40, 90, 1090}));
    CurrentLogFile::Clear();
    CurrentLogFile::SetStartTime(kStart);
    ASSERT_EQ(ImportCsvRows(Rows({{u"1"}, {u"2"}}), {{5, u"P"}}, {1, 1}, kStart), CsvImportDone);
    EXPECT_EQ(FrameTimes(), (std::vector<uint64_t>{1000, 2000}));
}

TEST_F(CsvLogImportTest, TimesOfDayFallOnTheStartDayAndMoveToTheNextDayWhenEarlier)
{
    const uint64_t start = LocalDayTimeToUtc(2026, 6, 1, 23 * 3600000ull);
    CurrentLogFile::SetStartTime(start);
    const CsvTextRows rows = Rows({{u"23:00:00.250", u"1"},
                                   {u"23:59:59.5", u"2"},
                                   {u"00:00:00.1", u"3"},
                                   {u"00:00:02", u"4"}});
    ASSERT_EQ(ImportCsvRows(rows, {{1, u""}, {5, u"P"}}, {1, 1, 1, 1}, start), CsvImportDone);
    EXPECT_EQ(FrameTimes(), (std::vector<uint64_t>{250, 3599500, 3600100, 3602000}));
    // Each frame shows the time of day its cell gave.
    EXPECT_EQ(CurrentLogFile::FormatFrameTimestamp(2), wxS("00:00:00.100"));
    ObdiiPidValue value;
    ASSERT_TRUE(CurrentLogFile::GetFramePidValue(1, u"P", value));
    EXPECT_EQ(value.m_timestamp, 0u) << "no time stamp column";
}

TEST_F(CsvLogImportTest, BookmarkRowsMarkTheFrameBeforeThemAndEveryFrameHasEveryParameter)
{
    const CsvColumnLayout layout = {{2, u""}, {6, u"SAE.RPM"}, {5, u"sae.vss"}, {7, u"SAE.RPM"}};
    const CsvTextRows rows = Rows({
        {u"dropped", u"before any frame"},
        {u"0", u"800", u"10", u"1000"},
        {u"first", u"mark"},
        {u"skipped", u"row"},
        {u"100", u"900"},
        {u"200", u"950", u"12", u"1100"},
        {u"second"},
        {u"third"},
    });
    const std::vector<int32_t> roles = {2, 1, 2, 0, 1, 1, 2, 2};
    CurrentLogFile::SetStartTime(kStart);
    ASSERT_EQ(ImportCsvRows(rows, layout, roles, kStart), CsvImportDone);
    CurrentLogFile::RebuildBookmarkList();
    ASSERT_EQ(CurrentLogFile::GetFrameCount(), 3u);
    EXPECT_EQ(FrameTimes(), (std::vector<uint64_t>{0, 100, 200}));
    const PArrayUint32 &marks = CurrentLogFile::GetBookmarkFrames();
    ASSERT_EQ(marks.GetCount(), 2u);
    EXPECT_EQ(marks[0], 0u) << "a bookmark right after the first frame is kept";
    EXPECT_EQ(marks[1], 2u);
    EXPECT_EQ(CurrentLogFile::GetBookmarkText(0), wxS("first mark"));
    EXPECT_EQ(CurrentLogFile::GetBookmarkText(2), wxS("third")) << "the last text holds";
    for (uint32_t f = 0; f < 3; ++f) {
        SCOPED_TRACE(f);
        ASSERT_EQ(CurrentLogFile::GetFramePidValueCount(f), 2u);
        ObdiiPidValue rpm;
        ObdiiPidValue vss;
        ASSERT_TRUE(CurrentLogFile::GetFramePidValueByIndex(f, 0, rpm));
        ASSERT_TRUE(CurrentLogFile::GetFramePidValueByIndex(f, 1, vss));
        EXPECT_EQ(rpm.m_uniqueId, PString(u"SAE.RPM"));
        EXPECT_EQ(vss.m_uniqueId, PString(u"sae.vss"));
    }
    ObdiiPidValue value;
    ASSERT_TRUE(CurrentLogFile::GetFramePidValueByIndex(1, 0, value));
    EXPECT_EQ(value.m_type, kObdiiPidValueNumber);
    EXPECT_EQ(value.m_englishValue, 900);
    EXPECT_EQ(value.m_metricValue, 0) << "the row ended before the Metric column";
    ASSERT_TRUE(CurrentLogFile::GetFramePidValueByIndex(1, 1, value));
    EXPECT_EQ(value.m_type, kObdiiPidValueNone);
    ASSERT_TRUE(CurrentLogFile::GetFramePidValueByIndex(2, 0, value));
    EXPECT_EQ(value.m_englishValue, 950);
    EXPECT_EQ(value.m_metricValue, 1100);
}

TEST_F(CsvLogImportTest, CancelKeepsTheRowsImportedSoFarAndTheProgressRises)
{
    std::vector<std::vector<std::u16string>> cells;
    for (int i = 0; i < 50; ++i)
        cells.push_back({std::u16string(1, char16_t(u'0' + i % 10))});
    const CsvTextRows rows = Rows(cells);
    const std::vector<int32_t> roles(rows.size(), 1);
    CurrentLogFile::SetStartTime(kStart);
    std::vector<int> positions;
    auto poll = [&positions](int position) {
        positions.push_back(position);
        return positions.size() < 10;
    };
    // An interval of 0 asks after every row.
    EXPECT_EQ(ImportCsvRows(rows, {{5, u"P"}}, roles, kStart, poll, std::chrono::milliseconds(0)),
              CsvImportCancelled);
    EXPECT_EQ(CurrentLogFile::GetFrameCount(), 10u);
    ASSERT_EQ(positions.size(), 10u);
    EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
    EXPECT_LE(positions.back(), 1000);
}
