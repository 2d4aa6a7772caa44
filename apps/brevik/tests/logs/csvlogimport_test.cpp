// Turning text rows into frames of the current log: time-of-day cells and typed start times, the
// frame time of a row from its first time column, every parameter's value from its columns, and
// whole imports with bookmark rows, duplicate parameters and a Cancel.
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <memory>
#include <string>
#include <vector>

#include "base/core/pclock.h"
#include "brevik/logs/csvcellparser.h"
#include "brevik/logs/csvlogimport.h"
#include "brevik/logs/csvunitconversion.h"
#include "obdii/logfile/logfilepidinfo.h"
#include "brevik/documents/currentlogfile.h"
#include "obdii/pids/obdiipidvalue.h"

namespace {

// Milliseconds. The tests read frame times back relative to the log's start, so the value cancels
// out there; what matters is that the log and the import are given the same start.
constexpr uint64_t kStart = 1700000000000ull;

// A cell's place in the vector is its column number, the same index a layout uses. A vector
// shorter than the layout therefore makes a row that ends early, which several tests rely on to
// leave columns unreached.
PArrayString Cells(const std::vector<std::u16string> &cells)
{
    PArrayString row;
    for (const std::u16string &cell : cells)
        row.Add(cell.c_str());
    return row;
}

// The rows own their string arrays through unique_ptr, so the result can be moved but not copied.
// Tests that use the same rows for more than one call keep them in a local and pass that.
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
    // The import writes into a log shared by the whole process, so its content and its modified
    // flag would both outlive the test. The flag is reset after the log is emptied.
    void TearDown() override
    {
        CurrentLogFile::Clear();
        CurrentLogFile::SetModified(false);
    }
};

// Collects the times as offsets from the log's start, not as absolute times: a row 250 ms after
// the start reads back as 250. Tests call SetStartTime with the import's start first, so that the
// two agree.
std::vector<uint64_t> FrameTimes()
{
    std::vector<uint64_t> times;
    for (uint32_t i = 0; i < CurrentLogFile::GetFrameCount(); ++i)
        times.push_back(CurrentLogFile::GetFrameTime(i));
    return times;
}

} // namespace

// The digits after the point are a decimal fraction, not a count of milliseconds: .5 is 500 and
// .05 is 50. Digits past the third are cut off, not rounded, so .4567 gives 456. This parser
// returns the time itself and has no failure result: unreadable parts count as 0, and a lone 5 is
// five hours.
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
        {u"10:15:30,250", 36930250},
        // Hours far beyond a day are summed in 64 bits.
        {u"4000000:00:00", 4000000ull * 3600000},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ParseCsvTimeOfDay(c.text), c.ms) << PString(c.text).ToWxString();
}

// Hour 12 wraps to 0 before the afternoon adds its twelve hours, so 12:00:00 is 0 without pm and
// 12:00 is 43200000 with it. Minutes and seconds need two digits, seconds may be left out, and a
// fraction of one to three digits is taken only after seconds. Thus 1:05.5 is refused, and so is a
// lone 10, although ParseCsvTimeOfDay would read a lone number as hours.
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
        {u"02:02:11.347", true, true, 14 * 3600000ull + 2 * 60000 + 11347},
        {u"12:00:00.5", false, true, 500},
        {u"12:00:00.05", false, true, 50},
        {u"11:59:59.999", true, true, 23 * 3600000ull + 59 * 60000 + 59999},
        {u"1:05:07.", false, false, 0},
        {u"1:05:07.1234", false, false, 0},
        {u"1:05:07.x", false, false, 0},
        {u"1:05.5", false, false, 0},
    };
    for (const Case &c : cases) {
        // None of the cases expects 77, so a parser that reports success without writing its
        // result fails the comparison below.
        uint64_t ms = 77;
        EXPECT_EQ(ParseCsvStartTime(c.text, c.pm, ms), c.valid) << PString(c.text).ToWxString();
        // The output is compared only for accepted texts; the test makes no promise about what a
        // refused one leaves in it.
        if (c.valid) {
            EXPECT_EQ(ms, c.ms) << PString(c.text).ToWxString();
        }
    }
}

TEST(CsvLogImport, LocalDayAndTimeIsTheProgramsLocalTime)
{
    // The last argument is milliseconds after local midnight, here 34013000 for 09:26:53. The
    // result is UTC, so a test built on it does not depend on the time zone of the machine it runs
    // on.
    const uint64_t utc = LocalDayTimeToUtc(2026, 3, 14, 9 * 3600000ull + 26 * 60000 + 53000);
    // Shown back as the program shows times, it is the same calendar day and time.
    const int64_t local = UtcTimeMsToLocal(int64_t(utc));
    // A local time in milliseconds taken modulo a day leaves the time of day, so this compares the
    // clock reading and leaves the date out.
    EXPECT_EQ(local % int64_t(kMsPerDay), 9 * 3600000ll + 26 * 60000 + 53000);
    // Two midnights in a row are a full day apart only when both are converted with the same UTC
    // offset, so this also holds the conversion to one offset across these two dates.
    EXPECT_EQ(LocalDayTimeToUtc(2026, 3, 15, 0) - LocalDayTimeToUtc(2026, 3, 14, 0), kMsPerDay);
}

TEST(CsvLogImport, PidListHoldsEveryParameterColumnOnceIgnoringCase)
{
    // The numbers are column kinds, as the tests here use them: 1 is a time of day, 2 a frame time
    // in ms, 3 a delta, 4 a parameter's time stamp, 5 a value for both unit systems, 6 English, 7
    // Metric and 8 text. Kinds 0 and 3 add no parameter even when an id is set, so SAE.MAF and
    // SAE.X stay out, while a time stamp column alone is enough to list SAE.VSS.
    const CsvColumnLayout layout = {{2, u""},        {6, u"SAE.RPM"}, {7, u"sae.rpm"},
                                    {0, u"SAE.MAF"}, {4, u"SAE.VSS"}, {8, u"SAE.RPM"},
                                    {3, u"SAE.X"}};
    const PArrayString pids = BuildCsvImportPidList(layout);
    // Stops the test on a wrong count, because the next lines dereference the entries. The first
    // spelling met is the one kept, so sae.rpm does not appear.
    ASSERT_EQ(pids.GetCount(), 2u);
    EXPECT_EQ(*pids.GetAt(0), PString(u"SAE.RPM"));
    EXPECT_EQ(*pids.GetAt(1), PString(u"SAE.VSS"));
}

// The record is put together part by part, walking the columns in layout order. With a kind 5
// column holding 3 followed by a kind 6 column holding 4, the first has already given the English
// part, so the result is 3 and 3. A cell without a number gives no part and leaves the place to a
// later column: a dash under English and 4 under Metric end as 4 and 4.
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
        // A parameter nobody knows the units of shows the same number in both systems.
        {"English only, no units known", {{6, u"P"}}, {u"7.25"}, 1, 7.25, 7.25, u"", 0},
        {"text", {{8, u"P"}}, {u"OPEN"}, 2, 0, 0, u"OPEN", 0},
        {"time stamp", {{4, u"P"}, {5, u"P"}}, {u"1234", u"1"}, 1, 1, 1, u"", 1234},
        {"short row: no value", {{5, u"P"}, {4, u"P"}}, {u""}, 0, 0, 0, u"", 99},
        {"row shorter than every column", {{5, u"P"}}, {}, 0, 0, 0, u"", 0},
        {"other parameter only", {{5, u"Q"}}, {u"5"}, 0, 0, 0, u"", 0},
        {"text in a number cell", {{5, u"P"}}, {u"abc"}, 0, 0, 0, u"", 0},
        {"comma with a point separator", {{5, u"P"}}, {u"2,5"}, 0, 0, 0, u"", 0},
        {"a gap in the English column, the Metric one read", {{6, u"P"}, {7, u"P"}}, {u"-", u"4"}, 1, 4, 4, u"", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ObdiiPidValue value;
        // Old text in the record shows that a fill replaces what was there: the data id has to end
        // empty, and both text fields have to match the case, which for numbers means no text.
        value.m_dataId = u"stale";
        value.m_englishText = u"stale";
        // The 99 must not leak into a record whose parameter has no time stamp column; those cases
        // expect 0. Where a time stamp cell is read, its own 1234 is stored.
        const bool filled = FillCsvPidValue(Cells(c.cells), c.layout, u"P", 99, value);
        // Type 0 in the table stands for a parameter that gets no value from its row, 1 for a
        // number and 2 for text.
        EXPECT_EQ(filled, c.type != 0);
        // Checked before the early exit, since the id is set even when the row gives no value.
        EXPECT_EQ(value.m_uniqueId, PString(u"P"));
        if (!filled)
            continue;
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
    // The order of columns decides, not their kind. The delta comes first, so the 9000 and the 1
    // in the frame time column are never used. The rows then add up from the start: 250, 250 + 250
    // = 500, 500 + 1000 = 1500 for the empty row, and 1500 + 0.
    const CsvColumnLayout layout = {{3, u""}, {2, u""}, {5, u"P"}};
    const CsvTextRows rows = Rows({
        {u"250", u"9000", u"1"}, // delta first: 250 after the start
        {u"250", u"1", u"2"},    // 500
        {},                      // no time column reached: one second later
        {u"0"},                  // no time passed
    });
    CurrentLogFile::SetStartTime(kStart);
    // The roles run parallel to the rows, one entry for each; 1 makes the row a frame.
    ASSERT_EQ(ImportCsvRows(rows, layout, {1, 1, 1, 1}, kStart), CsvImportDone);
    EXPECT_EQ(FrameTimes(), (std::vector<uint64_t>{250, 500, 1500, 1500}));

    // Text in a time cell is no time: nothing is imported.
    CurrentLogFile::Clear();
    CurrentLogFile::SetStartTime(kStart);
    EXPECT_EQ(ImportCsvRows(Rows({{u"250"}, {u"x"}}), layout, {1, 1}, kStart), CsvImportBadTime);
    // The first row has a readable time, yet it leaves no frame either. A bad time further down
    // turns down the import as a whole instead of keeping the rows above it.
    EXPECT_EQ(CurrentLogFile::GetFrameCount(), 0u);

    // Frame time (ms) and no time column at all.
    CurrentLogFile::Clear();
    CurrentLogFile::SetStartTime(kStart);
    // The x under P is text in a number column, which is a gap and does not stop the import,
    // unlike text in the time column. The last row ends before the time column, so it follows one
    // second after 90, at 1090.
    ASSERT_EQ(ImportCsvRows(Rows({{u"x", u"40"}, {u"x", u"90"}, {u"y"}}), {{5, u"P"}, {2, u""}},
                            {1, 1, 1}, kStart),
              CsvImportDone);
    EXPECT_EQ(FrameTimes(), (std::vector<uint64_t>{40, 90, 1090}));
    CurrentLogFile::Clear();
    CurrentLogFile::SetStartTime(kStart);
    // Without a time column the one-second step also applies to the first row, which lands at 1000
    // and not on the start itself.
    ASSERT_EQ(ImportCsvRows(Rows({{u"1"}, {u"2"}}), {{5, u"P"}}, {1, 1}, kStart), CsvImportDone);
    EXPECT_EQ(FrameTimes(), (std::vector<uint64_t>{1000, 2000}));
}

TEST_F(CsvLogImportTest, TimesOfDayFallOnTheStartDayAndMoveToTheNextDayWhenEarlier)
{
    // The log starts at 23:00 local time, one hour before midnight, so that four rows are enough
    // to cross into the next day.
    const uint64_t start = LocalDayTimeToUtc(2026, 6, 1, 23 * 3600000ull);
    CurrentLogFile::SetStartTime(start);
    const CsvTextRows rows = Rows({{u"23:00:00.250", u"1"},
                                   {u"23:59:59.5", u"2"},
                                   {u"00:00:00.1", u"3"},
                                   {u"00:00:02", u"4"}});
    ASSERT_EQ(ImportCsvRows(rows, {{1, u""}, {5, u"P"}}, {1, 1, 1, 1}, start), CsvImportDone);
    // The third cell, 00:00:00.1, is earlier than the 23:59:59.5 before it and so moves on by a
    // day: one hour to midnight plus 100 ms is 3600100. The fourth stays on that new day, at
    // 3602000.
    EXPECT_EQ(FrameTimes(), (std::vector<uint64_t>{250, 3599500, 3600100, 3602000}));
    // Each frame shows the time of day its cell gave.
    EXPECT_EQ(CurrentLogFile::FormatFrameTimestamp(2), wxS("00:00:00.100"));
    ObdiiPidValue value;
    ASSERT_TRUE(CurrentLogFile::GetFramePidValue(1, u"P", value));
    EXPECT_EQ(value.m_timestamp, 0u) << "no time stamp column";
}

TEST_F(CsvLogImportTest, BookmarkRowsMarkTheFrameBeforeThemAndFramesHoldTheValuesTheirRowsGive)
{
    // RPM has two columns around the speed, English in column 1 and Metric in column 3. They have
    // to end up as one value in the frame, placed where the parameter first stands in the layout.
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
    // Role 0 skips a row, 1 makes a frame and 2 a bookmark. Rows 1, 4 and 5 become frames 0, 1 and
    // 2. A bookmark belongs to the last frame made before it, so the one in row 0 has nothing to
    // mark and is dropped, and the skipped row changes nothing.
    const std::vector<int32_t> roles = {2, 1, 2, 0, 1, 1, 2, 2};
    CurrentLogFile::SetStartTime(kStart);
    ASSERT_EQ(ImportCsvRows(rows, layout, roles, kStart), CsvImportDone);
    // Builds the list again from the frames' flags, so the checks below are about what the import
    // stored in the frames and not about a list it kept beside them.
    CurrentLogFile::RebuildBookmarkList();
    ASSERT_EQ(CurrentLogFile::GetFrameCount(), 3u);
    EXPECT_EQ(FrameTimes(), (std::vector<uint64_t>{0, 100, 200}));
    const PArrayUint32 &marks = CurrentLogFile::GetBookmarkFrames();
    ASSERT_EQ(marks.GetCount(), 2u);
    EXPECT_EQ(marks[0], 0u) << "a bookmark right after the first frame is kept";
    EXPECT_EQ(marks[1], 2u);
    // The cells of a bookmark row are joined with a space to make its text.
    EXPECT_EQ(CurrentLogFile::GetBookmarkText(0), wxS("first mark"));
    EXPECT_EQ(CurrentLogFile::GetBookmarkText(2), wxS("third")) << "the last text holds";
    // The second frame's row ends after the RPM: its speed is a gap, not a value.
    const uint32_t counts[3] = {2, 1, 2};
    // Each count is the number of parameters with a value, not of columns read: frame 0 has three
    // value cells but two values. RPM stays at index 0 because values follow the layout's order.
    for (uint32_t f = 0; f < 3; ++f) {
        SCOPED_TRACE(f);
        ASSERT_EQ(CurrentLogFile::GetFramePidValueCount(f), counts[f]);
        ObdiiPidValue rpm;
        ASSERT_TRUE(CurrentLogFile::GetFramePidValueByIndex(f, 0, rpm));
        EXPECT_EQ(rpm.m_uniqueId, PString(u"SAE.RPM"));
    }
    ObdiiPidValue value;
    ASSERT_TRUE(CurrentLogFile::GetFramePidValueByIndex(0, 1, value));
    EXPECT_EQ(value.m_uniqueId, PString(u"sae.vss"));
    ASSERT_TRUE(CurrentLogFile::GetFramePidValueByIndex(1, 0, value));
    EXPECT_EQ(value.m_type, kObdiiPidValueNumber);
    EXPECT_EQ(value.m_englishValue, 900);
    // A gap is not stored at all, so the lookup fails instead of returning a record with 0 in it.
    EXPECT_FALSE(CurrentLogFile::GetFramePidValue(1, u"sae.vss", value));
    ASSERT_TRUE(CurrentLogFile::GetFramePidValueByIndex(2, 0, value));
    // With a number in both the English and the Metric column, each is kept as read and neither is
    // worked out from the other.
    EXPECT_EQ(value.m_englishValue, 950);
    EXPECT_EQ(value.m_metricValue, 1100);
}

// What the steps after an import take from the import itself, so that none reads every frame
// again: the bookmark list as the frames' flags give it, and each parameter's first value.
TEST_F(CsvLogImportTest, TheImportKeepsTheBookmarkListAndEachParametersFirstValue)
{
    const CsvColumnLayout layout = {{2, u""}, {5, u"SAE.RPM"}, {5, u"SAE.VSS"}, {8, u"NOTE"}};
    const CsvTextRows rows = Rows({
        {u"0", u"800", u"", u""},
        {u"one"},
        {u"100", u"810", u"", u"warm"},
        {u"200", u"", u"12", u"later"},
        {u"two"},
        {u"again"},
        {u"300", u"830", u"14", u""},
        {u"three"},
    });
    const std::vector<int32_t> roles = {1, 2, 1, 1, 2, 2, 1, 2};
    CurrentLogFile::SetStartTime(kStart);
    const CsvImportOptions options;
    // The times are worked out in a step of their own and handed to the import. Both calls have to
    // get the same rows, layout, roles and options, because the times are matched to the rows by
    // position.
    const CsvFrameTimes times = ComputeCsvFrameTimes(rows, layout, roles, kStart, options);
    CsvImportSummary summary;
    ASSERT_EQ(ImportCsvRows(rows, layout, roles, times, options, summary), CsvImportDone);
    ASSERT_EQ(CurrentLogFile::GetFrameCount(), 4u);

    // Copies the entries out, since the reference leads to the log's own list, which the rebuild
    // below replaces.
    auto list = [] {
        const PArrayUint32 &marks = CurrentLogFile::GetBookmarkFrames();
        std::vector<uint32_t> frames;
        for (uint32_t i = 0; i < marks.GetCount(); ++i)
            frames.push_back(marks[i]);
        return frames;
    };
    // Has to be taken before the rebuild; afterwards the list would no longer show what the import
    // itself had kept.
    const std::vector<uint32_t> kept = list();
    EXPECT_EQ(kept, (std::vector<uint32_t>{0, 2, 3})) << "one entry per marked frame, in order";
    CurrentLogFile::RebuildBookmarkList();
    EXPECT_EQ(list(), kept) << "the list is what the frames' flags give";

    // In the order the parameters first have a value.
    ASSERT_EQ(summary.firstValues.size(), 3u);
    // NOTE stands last in the layout but comes second here. Frame 0 has a number for RPM alone,
    // frame 1 brings the text warm, and the speed has its first number in frame 2.
    const char16_t *ids[] = {u"SAE.RPM", u"NOTE", u"SAE.VSS"};
    const uint32_t frames[] = {0, 1, 2};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(summary.firstValues[i].m_uniqueId.ToWxString(), PString(ids[i]).ToWxString());
        ObdiiPidValue stored;
        ASSERT_TRUE(CurrentLogFile::GetFramePidValue(frames[i], ids[i], stored));
        EXPECT_EQ(summary.firstValues[i].m_timestamp, stored.m_timestamp);
        EXPECT_EQ(summary.firstValues[i].m_englishValue, stored.m_englishValue);
    }
    // Fixed numbers next to the loop, which only compares the summary with the log and would also
    // pass if both held the same wrong value.
    EXPECT_EQ(summary.firstValues[0].m_englishValue, 800);
    EXPECT_EQ(summary.firstValues[2].m_englishValue, 12);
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
    // Turns false on the tenth call. The question comes after a row has been stored, so that tenth
    // row stays in the log and ten frames remain out of fifty.
    auto poll = [&positions](int position) {
        positions.push_back(position);
        return positions.size() < 10;
    };
    // An interval of 0 asks after every row.
    EXPECT_EQ(ImportCsvRows(rows, {{5, u"P"}}, roles, kStart, poll, std::chrono::milliseconds(0)),
              CsvImportCancelled);
    EXPECT_EQ(CurrentLogFile::GetFrameCount(), 10u);
    ASSERT_EQ(positions.size(), 10u);
    // Equal neighbours pass as sorted: the progress may stand still between two calls but must not
    // fall back, and it must not go past 1000.
    EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
    EXPECT_LE(positions.back(), 1000);
}

// The whole cell has to be one number, apart from spaces around it. A unit behind it, a second
// point or an exponent without digits turns it down, and so does the other decimal separator.
// Words and forms that the C library's strtod would take, such as NaN, inf and 0x10, are refused
// too, as is 1e999, which does not fit a double.
TEST(CsvCellParser, OnlyAWholeNumberIsANumber)
{
    struct Case {
        const char16_t *text;
        char16_t decimal;
        bool number;
        double value;
    };
    const Case cases[] = {
        {u"812.5", u'.', true, 812.5},
        {u"812,5", u',', true, 812.5},
        {u"14,12", u',', true, 14.12},
        {u" -3.25 ", u'.', true, -3.25},
        {u"+7", u'.', true, 7},
        {u"1e3", u'.', true, 1000},
        {u"2,5E-1", u',', true, 0.25},
        {u"5.", u'.', true, 5},
        {u".5", u'.', true, 0.5},
        {u"812,5", u'.', false, 0},
        {u"812.5", u',', false, 0},
        {u"", u'.', false, 0},
        {u"   ", u'.', false, 0},
        {u"-", u'.', false, 0},
        {u"--", u'.', false, 0},
        {u"abc", u'.', false, 0},
        {u"12 km", u'.', false, 0},
        {u"1.2.3", u'.', false, 0},
        {u"1e", u'.', false, 0},
        {u"NaN", u'.', false, 0},
        {u"inf", u'.', false, 0},
        {u"1e999", u'.', false, 0},
        {u"0x10", u'.', false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(PString(c.text).ToWxString().utf8_string());
        // No case expects -99, so a number reported as read but not written would show.
        double value = -99;
        EXPECT_EQ(ParseCsvNumber(c.text, c.decimal, value), c.number);
        if (c.number) {
            EXPECT_DOUBLE_EQ(value, c.value);
        }
    }
}

// A text that names a zone is converted by its offset: 10:15:30 at +01:00 is an hour earlier in
// UTC, and at -0230 it is 9000000 ms later. Without a zone the time is local. For numeric dates a
// part above 12 settles which one is the day; 05/06/2026 leaves it open and is read day first, as
// 5 June. Both a date and a time are needed, and the year has four digits.
TEST(CsvCellParser, DatesAndTimesInTheCommonOrders)
{
    const auto local = [](int y, int mo, int d, uint64_t ms) { return LocalDayTimeToUtc(y, mo, d, ms); };
    const uint64_t at101530 = 10 * 3600000ull + 15 * 60000 + 30000;
    const uint64_t utc = 1797588930000ull; // 2026-12-18 10:15:30 UTC
    struct Case {
        const char16_t *text;
        bool valid;
        uint64_t utcMs;
    };
    const Case cases[] = {
        {u"18-Dec-2026 10:15:30.123", true, local(2026, 12, 18, at101530 + 123)},
        {u"18 December 2026 10:15:30", true, local(2026, 12, 18, at101530)},
        {u"Dec 18 2026 10:15:30", true, local(2026, 12, 18, at101530)},
        {u"Fri Dec 18 10:15:30 GMT+01:00 2026", true, utc - 3600000},
        {u"2026-12-18 10:15:30", true, local(2026, 12, 18, at101530)},
        {u"2026/12/18 10:15:30,5", true, local(2026, 12, 18, at101530 + 500)},
        {u"2026-12-18T10:15:30.250Z", true, utc + 250},
        {u"2026-12-18T10:15:30+01:00", true, utc - 3600000},
        {u"2026-12-18T10:15:30-0230", true, utc + 9000000},
        {u"18.12.2026 10:15:30,250", true, local(2026, 12, 18, at101530 + 250)},
        {u"18/12/2026 10:15", true, local(2026, 12, 18, 10 * 3600000ull + 15 * 60000)},
        {u"12/18/2026 10:15:30 PM", true, local(2026, 12, 18, at101530 + 12 * 3600000ull)},
        {u"05/06/2026 10:15:30", true, local(2026, 6, 5, at101530)},
        {u"29-Feb-2024 00:00:00", true, local(2024, 2, 29, 0)},
        {u"29-Feb-2026 00:00:00", false, 0},
        {u"18-Dec-2026", false, 0},
        {u"10:15:30", false, 0},
        {u"2026-13-01 10:00:00", false, 0},
        {u"2026-12-18 24:00:00", false, 0},
        {u"2026-12-18 10:61:00", false, 0},
        {u"18-Foo-2026 10:15:30", false, 0},
        {u"18-Dec-26 10:15:30", false, 0},
        {u"", false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(PString(c.text).ToWxString().utf8_string());
        uint64_t ms = 0;
        EXPECT_EQ(ParseCsvDateTime(c.text, ms), c.valid);
        if (c.valid) {
            EXPECT_EQ(ms, c.utcMs);
        }
    }
    uint64_t ms = 0;
    // This clock parser reports failure, unlike ParseCsvTimeOfDay, which falls back to 0. It takes
    // a comma or a point before the fraction, a one-digit hour and a missing seconds part.
    EXPECT_TRUE(ParseCsvClockTime(u"10:15:30,250", ms));
    EXPECT_EQ(ms, at101530 + 250);
    EXPECT_TRUE(ParseCsvClockTime(u"9:05", ms));
    EXPECT_EQ(ms, 9 * 3600000ull + 5 * 60000);
    for (const char16_t *bad : {u"18:15", u"x", u"10:15:30.", u"10:5:30", u"25:00:00", u"1:02:03:04"}) {
        if (std::u16string(bad) == u"18:15")
            continue;
        EXPECT_FALSE(ParseCsvClockTime(bad, ms)) << PString(bad).ToWxString();
    }
    EXPECT_TRUE(ParseCsvSeconds(u"1797562538.201711", u'.', ms));
    // Seconds are rounded to the nearest millisecond: .201711 s is 201.711 ms and becomes 202.
    // Times of day cut their fraction instead.
    EXPECT_EQ(ms, 1797562538202ull);
    EXPECT_TRUE(ParseCsvSeconds(u"0,1", u',', ms));
    EXPECT_EQ(ms, 100u);
    EXPECT_FALSE(ParseCsvSeconds(u"-1", u'.', ms));
    // 1e20 seconds would be 1e23 ms, far more than 64 bits hold, so the value is refused and does
    // not wrap.
    EXPECT_FALSE(ParseCsvSeconds(u"1e20", u'.', ms));
}

TEST(CsvLogImport, FrameTimesOfEveryTimeKindAndTheStartTheyGive)
{
    // The header row has role 0, so its text in the time column is not read as a time.
    const std::vector<int32_t> roles = {0, 1, 1, 1};
    struct Case {
        const char *name;
        uint32_t kind;
        std::vector<std::u16string> cells; // the first row is a header
        char16_t decimal;
        uint64_t start;                     // the log's start
        std::vector<uint64_t> times;        // after the start
    };
    const uint64_t dayStart = LocalDayTimeToUtc(2026, 12, 18, 10 * 3600000ull);
    const Case cases[] = {
        {"seconds since 1970 set the start", CsvColumnEpochSeconds,
         {u"time", u"1797562538.2", u"1797562538.3", u"1797562538.4"}, u'.', 1797562538200ull,
         {0, 100, 200}},
        {"elapsed seconds with a comma", CsvColumnElapsedSeconds, {u"t", u"0", u"0,25", u"1,5"},
         u',', kStart, {0, 250, 1500}},
        {"date and time set the start", CsvColumnDateTime,
         {u"Device Time", u"18-Dec-2026 10:00:00.100", u"18-Dec-2026 10:00:00.350",
          u"18-Dec-2026 10:00:01,100"},
         u'.', dayStart + 100, {0, 250, 1000}},
        {"time of day with a comma fraction", CsvColumnTimeOfDay,
         {u"t", u"10:00:00,250", u"10:00:00,500", u"10:00:00,750"}, u'.', dayStart,
         {250, 500, 750}},
        {"frame time in ms", CsvColumnFrameTime, {u"ms", u"0", u"100", u"100"}, u'.', kStart,
         {0, 100, 100}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CsvTextRows rows;
        for (const std::u16string &cell : c.cells)
            rows.push_back(std::make_unique<PArrayString>(Cells({cell, u"1"})));
        // A time of day carries no date, so the typed start has to lie on the expected day. Epoch
        // seconds and full dates replace the typed start with the time of their first imported
        // row: 1797562538.2 becomes the start and the rows fall at 0, 100 and 200. The other kinds
        // tested here keep it.
        const uint64_t typedStart = c.kind == CsvColumnTimeOfDay ? dayStart : kStart;
        CsvImportOptions options;
        options.decimal = c.decimal;
        const CsvFrameTimes times = ComputeCsvFrameTimes(
            rows, {{c.kind, u""}, {5, u"P"}}, roles, typedStart, options);
        ASSERT_EQ(times.problem, CsvTimeOk);
        EXPECT_EQ(times.start, c.start);
        // There is an entry for the skipped header too, which keeps the times parallel to the
        // rows. The comparison therefore begins at index 1, and it takes off the start because the
        // entries are absolute.
        ASSERT_EQ(times.times.size(), 4u);
        std::vector<uint64_t> after;
        for (size_t i = 1; i < 4; ++i)
            after.push_back(times.times[i] - times.start);
        EXPECT_EQ(after, c.times);
    }
}

TEST(CsvLogImport, AnUnreadableOrBackwardTimeIsFoundWithItsRowAndColumn)
{
    struct Case {
        const char *name;
        uint32_t kind;
        std::vector<std::u16string> cells;
        CsvTimeProblem problem;
        size_t row;
    };
    // An empty time cell is unreadable, whereas a row that ends before the time column is given a
    // time one second later. Backwards means strictly earlier than the row before; two equal times
    // are fine. A delta must not be negative, and that counts as unreadable, not as backwards.
    const Case cases[] = {
        {"day read as an hour", CsvColumnTimeOfDay, {u"10:00:00", u"18-Dec-2026 10:15:30.123"}, CsvTimeUnreadable, 1},
        {"an empty time", CsvColumnDateTime, {u"2026-12-18 10:00:00", u""}, CsvTimeUnreadable, 1},
        {"a decimal comma with a point separator", CsvColumnEpochSeconds, {u"1797562538,2"}, CsvTimeUnreadable, 0},
        {"time going backwards", CsvColumnEpochSeconds, {u"1797562538", u"1797562539", u"1797562530"}, CsvTimeBackwards, 2},
        {"elapsed time going backwards", CsvColumnElapsedSeconds, {u"5", u"4.5"}, CsvTimeBackwards, 1},
        {"a negative delta", CsvColumnFrameDelta, {u"10", u"-5"}, CsvTimeUnreadable, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CsvTextRows rows;
        for (const std::u16string &cell : c.cells)
            rows.push_back(std::make_unique<PArrayString>(Cells({u"1", cell})));
        const std::vector<int32_t> roles(rows.size(), CsvRowImport);
        const CsvFrameTimes times =
            ComputeCsvFrameTimes(rows, {{5, u"P"}, {c.kind, u""}}, roles, kStart);
        EXPECT_EQ(times.problem, c.problem);
        EXPECT_EQ(times.row, c.row);
        // Rows and columns are counted from 0. The time stands behind the parameter here, so a
        // report that always named the first column would fail.
        EXPECT_EQ(times.column, 1u);
        EXPECT_EQ(std::u16string(times.text.GetData()), c.cells[c.row]);
    }
    // A skipped row is not read.
    const CsvTextRows rows = Rows({{u"1", u"header"}, {u"1", u"5"}});
    EXPECT_EQ(ComputeCsvFrameTimes(rows, {{5, u"P"}, {CsvColumnElapsedSeconds, u""}}, {0, 1}, kStart)
                  .problem,
              CsvTimeOk);
}

TEST_F(CsvLogImportTest, CellsWithoutANumberAreGapsWhereverTheyStandAndAreCountedPerColumn)
{
    // The same gaps in the middle and at the end of the line.
    const CsvColumnLayout layout = {{2, u""}, {5, u"A"}, {5, u"B"}, {8, u"C"}};
    const CsvTextRows rows = Rows({
        {u"0", u"1", u"2", u"x"},
        {u"100", u"", u"", u""},
        {u"200", u"-", u"-", u" "},
        {u"300", u"12 km", u"n/a"},
        {u"400", u"4"},
        {u"500", u"5", u"6", u"OPEN"},
    });
    const std::vector<int32_t> roles(rows.size(), CsvRowImport);
    CurrentLogFile::SetStartTime(kStart);
    const CsvFrameTimes times = ComputeCsvFrameTimes(rows, layout, roles, kStart);
    CsvImportSummary summary;
    ASSERT_EQ(ImportCsvRows(rows, layout, roles, times, {}, summary), CsvImportDone);
    EXPECT_EQ(summary.frames, 6u);
    // One count per layout column, the time column included. A lacks a number in rows 1 to 3,
    // which is 3. B also lacks one in row 4, where the row has ended, which makes 4. C is blank in
    // rows 1 and 2 and not reached in rows 3 and 4, again 4.
    EXPECT_EQ(summary.gaps, (std::vector<uint32_t>{0, 3, 4, 4}));
    std::vector<uint32_t> counted;
    // Works from the rows alone, before anything is stored, so both counts must follow the same
    // idea of what a gap is.
    ASSERT_TRUE(CountCsvGaps(rows, layout, roles, {}, counted));
    EXPECT_EQ(counted, summary.gaps) << "the check before the import counts the same";
    std::vector<std::string> present;
    // Writes a plus or a dot for A, B and C in turn. Rows without a value still make a frame,
    // which is why six strings are expected.
    for (uint32_t f = 0; f < CurrentLogFile::GetFrameCount(); ++f) {
        std::string ids;
        for (const char16_t *id : {u"A", u"B", u"C"}) {
            ObdiiPidValue value;
            ids += CurrentLogFile::GetFramePidValue(f, id, value) ? "+" : ".";
        }
        present.push_back(ids);
    }
    EXPECT_EQ(present, (std::vector<std::string>{"+++", "...", "...", "...", "+..", "+++"}));
    // Nothing missing became a zero: the smallest A is the smallest number the file holds.
    ObdiiPidValue minimum;
    ASSERT_TRUE(CurrentLogFile::GetPidMinimum(u"A", minimum));
    EXPECT_EQ(minimum.m_metricValue, 1);
    // The cells with a value add up to three in the first row, one in the fifth and three in the
    // last.
    EXPECT_EQ(summary.values, 7u);
}

// The pairs need different kinds of formula. Temperature has an offset, 100 × 1.8 + 32 = 212, and
// fuel use is a reciprocal, where 10 × 23.5215 = 235.215 and the same division serves both ways.
// The others are plain factors, with rpm as the factor 1.
TEST(CsvUnitConversion, KnownPairsConvertBothWaysAndTheRestAreUnknown)
{
    struct Case {
        const char16_t *metric;
        const char16_t *english;
        double metricValue;
        double englishValue;
    };
    const Case cases[] = {
        {u"°C", u"°F", 100, 212},   {u"km/h", u"mph", 100, 62.1371}, {u"kPa", u"psi", 100, 14.5038},
        {u"kPa", u"inHg", 100, 29.53}, {u"g/s", u"lb/min", 10, 1.32277}, {u"km", u"miles", 10, 6.21371},
        {u"N·m", u"lb·ft", 100, 73.7562}, {u"L/100 km", u"mpg", 10, 23.5215}, {u"rpm", u"RPM", 800, 800},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(PString(c.metric).ToWxString().utf8_string());
        const CsvUnitConversion conversion = FindCsvUnitConversion(c.metric, c.english);
        ASSERT_NE(conversion.kind, CsvUnitConversion::kUnknown);
        EXPECT_NEAR(conversion.ToEnglish(c.metricValue), c.englishValue, 1e-6);
        EXPECT_NEAR(conversion.ToMetric(c.englishValue), c.metricValue, 1e-6);
    }
    EXPECT_EQ(FindCsvUnitConversion(u"furlong", u"chain").kind, CsvUnitConversion::kUnknown);
}

TEST_F(CsvLogImportTest, AValueInOneUnitSystemGetsTheOtherThroughTheParametersUnits)
{
    // The units have to be in the log before the import runs, because the import looks there for
    // how to get the missing system of a value.
    for (const auto &[id, english, metric] :
         {std::tuple{u"T.ECT", u"°F", u"°C"}, std::tuple{u"T.VSS", u"mph", u"km/h"},
          std::tuple{u"T.ODD", u"chain", u"furlong"}}) {
        PidInfoRecord info;
        info.m_uniqueId = id;
        info.m_englishUnits = english;
        info.m_metricUnits = metric;
        CurrentLogFile::SetPidInfo(id, info);
    }
    // The temperature and the odd parameter arrive in Metric and the speed in English, so both
    // directions are used: 90 × 1.8 + 32 = 194, and 62.1371 mph is about 100 km/h.
    const CsvColumnLayout layout = {{2, u""}, {7, u"T.ECT"}, {6, u"T.VSS"}, {7, u"T.ODD"}};
    const CsvTextRows rows = Rows({{u"0", u"90", u"62.1371", u"3"}});
    CurrentLogFile::SetStartTime(kStart);
    const CsvFrameTimes times = ComputeCsvFrameTimes(rows, layout, {1}, kStart);
    CsvImportSummary summary;
    ASSERT_EQ(ImportCsvRows(rows, layout, {1}, times, {}, summary), CsvImportDone);
    ObdiiPidValue value;
    ASSERT_TRUE(CurrentLogFile::GetFramePidValue(0, u"T.ECT", value));
    EXPECT_NEAR(value.m_englishValue, 194, 1e-9);
    EXPECT_EQ(value.m_metricValue, 90);
    ASSERT_TRUE(CurrentLogFile::GetFramePidValue(0, u"T.VSS", value));
    EXPECT_NEAR(value.m_metricValue, 100, 1e-4);
    ASSERT_TRUE(CurrentLogFile::GetFramePidValue(0, u"T.ODD", value));
    // No conversion is known from furlong to chain, so the number is stored unchanged in both
    // systems and the parameter is named in the summary.
    EXPECT_EQ(value.m_englishValue, 3);
    ASSERT_EQ(summary.unconverted.size(), 1u);
    EXPECT_EQ(summary.unconverted[0], PString(u"T.ODD"));
}
