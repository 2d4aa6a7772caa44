// The access layer over the current log: time texts, the VIN and weight rules of the header,
// which operations mark the log modified, the current frame, statistics and bookmarks.
#include <cmath>
#include <limits>

#include "logtestsupport.h"

// Drives the static CurrentLogFile functions and compares what they report with values worked out
// by hand. The first two tests check pure text and number rules and touch no log. The others fill
// or clear the one log that all the calls share, so each step sees what the steps before it left,
// and the order within a test matters. Frames go in as BeginFrame, AddFramePidValue, EndFrame, and
// whether a change counts is read from the controller's modified flag.
TEST(LogTimeTextTest, ElapsedTimesKeepTotalHoursTimesOfDayWrap)
{
    struct Case {
        uint64_t ms;
        bool wrap;
        const char *text;
    };
    const uint64_t hour = 3600000;
    const Case cases[] = {
        {0, false, "00:00:00.000"},
        {3723004, false, "01:02:03.004"},
        {25 * hour + 60000, false, "25:01:00.000"},
        {25 * hour + 60000, true, "01:01:00.000"},
        {100 * hour + 999, false, "100:00:00.999"},
        {24 * hour - 1, true, "23:59:59.999"},
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.ms);
        EXPECT_EQ(FormatLogTime(item.ms, item.wrap).utf8_string(), item.text);
    }
}

TEST(LogHeaderRulesTest, VinSerialIsHiddenAndKilogramsAreTruncated)
{
    // The first 11 characters stay, positions 12 to 17 become x, and anything after 17 is kept as
    // it is. A 13-character text therefore gets two x, and one of 11 characters or none comes back
    // unchanged.
    const std::pair<const char16_t *, const char16_t *> vins[] = {
        {u"1ABCD23EF4G567890", u"1ABCD23EF4Gxxxxxx"},
        {u"1ABCD23EF4G56", u"1ABCD23EF4Gxx"},
        {u"1ABCD23EF4G", u"1ABCD23EF4G"},
        {u"", u""},
        {u"1ABCD23EF4G567890EXTRA", u"1ABCD23EF4GxxxxxxEXTRA"},
    };
    for (const auto &vin : vins)
        EXPECT_EQ(PrivatizeVin(vin.first), PString(vin.second)) << PString(vin.first).ToWxString();
    // 3500 pounds are about 1587.57 kg and 2 pounds about 0.91 kg. The fraction is cut off, so
    // rounding to the nearest, which would give 1588 and 1, fails here.
    EXPECT_EQ(PoundsToKilograms(3500), 1587);
    EXPECT_EQ(PoundsToKilograms(2205), 1000);
    EXPECT_EQ(PoundsToKilograms(2), 0);
    EXPECT_EQ(PoundsToKilograms(0), 0);
}

class CurrentLogFileTest : public LogTest
{
};

TEST_F(CurrentLogFileTest, ANewLogIsEmpty)
{
    CurrentLogFile::Clear();
    EXPECT_EQ(CurrentLogFile::GetFrameCount(), 0u);
    EXPECT_EQ(CurrentLogFile::GetStartTimeText(), wxS("Never"));
    EXPECT_EQ(CurrentLogFile::GetCurrentFramePidValueCount(), 0u);
    ObdiiPidValue value;
    EXPECT_FALSE(CurrentLogFile::GetCurrentFramePidValue(u"SAE.RPM", value));
    EXPECT_FALSE(CurrentLogFile::GetPidMinimum(u"SAE.RPM", value));
    EXPECT_FALSE(CurrentLogFile::GetPidAverage(u"SAE.RPM", value));
    EXPECT_FALSE(CurrentLogFile::GetPidMaximum(u"SAE.RPM", value));
    // Past the end: zeros, false and empty text; writes there do nothing.
    EXPECT_EQ(CurrentLogFile::GetFrameTimestamp(3), 0u);
    EXPECT_EQ(CurrentLogFile::GetFrameDeltaTime(3), 0u);
    EXPECT_FALSE(CurrentLogFile::HasBookmark(3));
    CurrentLogFile::AddBookmark(3, wxS("nowhere"));
    EXPECT_EQ(CurrentLogFile::GetBookmarkFrames().GetCount(), 0u);
    // With no frames there is no last frame to stop on, so the index stays 0.
    CurrentLogFile::SetCurrentFrame(1000);
    EXPECT_EQ(CurrentLogFile::GetCurrentFrameIndex(), 0u);
}

TEST_F(CurrentLogFileTest, ContentChangesMarkTheLogModifiedAndMovesDoNot)
{
    RecordLog(6);
    struct Case {
        const char *what;
        std::function<void()> run;
        bool marks;
    };
    // The "parameter information" case captures this record by reference, so it has to outlive the
    // loop that runs the cases.
    PidInfoRecord info;
    info.m_uniqueId = u"SAE.RPM";
    // The rows run in this order on one log and build on each other: "bookmark text" edits the
    // bookmark set just before it, and "value" and "end" belong to the frame that "frame" begins.
    // Texts compare case-sensitively, so "make" after "Make" is a change. Pounds and kilograms are
    // held separately: 3501 pounds would convert to 1588, yet setting 1587 kilograms afterwards
    // still counts as the same value.
    const Case cases[] = {
        {"same notes", [] { CurrentLogFile::SetNotes(wxS("notes\nline two")); }, false},
        {"other notes", [] { CurrentLogFile::SetNotes(wxS("Notes\nline two")); }, true},
        {"same vin", [] { CurrentLogFile::SetVin(wxS("1ABCD23EF4Gxxxxxx")); }, false},
        {"other vin", [] { CurrentLogFile::SetVin(wxS("2ABCD23EF4Gxxxxxx")); }, true},
        {"same header", [] { CurrentLogFile::SetHeaderText(kLogHeaderVehicleMake, wxS("Make")); }, false},
        {"header case", [] { CurrentLogFile::SetHeaderText(kLogHeaderVehicleMake, wxS("make")); }, true},
        {"same pounds", [] { CurrentLogFile::SetWeightPounds(3500); }, false},
        {"other pounds", [] { CurrentLogFile::SetWeightPounds(3501); }, true},
        {"same kilograms", [] { CurrentLogFile::SetWeightKilograms(1587); }, false},
        {"other kilograms", [] { CurrentLogFile::SetWeightKilograms(1); }, true},
        {"move", [] { CurrentLogFile::SetCurrentFrame(2); }, false},
        {"seek", [] { CurrentLogFile::SeekToTime(400); }, false},
        {"start time", [] { CurrentLogFile::SetStartTime(5); }, false},
        {"bookmark", [] { CurrentLogFile::AddBookmark(2, wxS("b")); }, false},
        {"bookmark text", [] { CurrentLogFile::SetBookmarkText(2, wxS("c")); }, false},
        {"parameter information", [&] { CurrentLogFile::SetPidInfo(u"SAE.RPM", info); }, false},
        {"pause", [] { CurrentLogFile::MarkPauseFrame(); }, true},
        {"frame", [] { CurrentLogFile::BeginFrame(1700000009000ull); }, true},
        {"value", [] { CurrentLogFile::AddFramePidValue(LogTest::Number(u"X", 1, 1)); }, true},
        {"end", [] { CurrentLogFile::EndFrame(); }, true},
        {"clear", [] { CurrentLogFile::Clear(); }, false},
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.what);
        // Without this reset, a row that marks the log would leave the flag set for the next row
        // that expects it clear.
        Controller().SetModified(false);
        item.run();
        EXPECT_EQ(Controller().IsModified(), item.marks);
    }
}

TEST_F(CurrentLogFileTest, ValuesCarryForwardAndStatisticsTakeOnlyFiniteNumbers)
{
    RecordLog(6);
    ObdiiPidValue value;
    // Frame 3 records no speed: frame 2's value carries into it.
    ASSERT_TRUE(CurrentLogFile::GetFramePidValue(3, u"sae.vss", value));
    EXPECT_EQ(value.m_englishValue, 2.0);
    // The first frame has no earlier one to measure from, so its delta is 0.
    EXPECT_EQ(CurrentLogFile::GetFrameDeltaTime(0), 0u);
    EXPECT_EQ(CurrentLogFile::GetFrameDeltaTime(4), 100u);
    // Frames lie 100 ms apart, so frame 5 is 500 ms after the start.
    EXPECT_EQ(CurrentLogFile::FormatFrameTime(5), wxS("00:00:00.500"));

    CurrentLogFile::Clear();
    CurrentLogFile::SetStartTime(1000);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    ObdiiPidValue text = Number(u"P", 999, 999);
    // The type alone has to keep this value out of the statistics, since its number fields hold a
    // finite 999 that would otherwise become the maximum.
    text.m_type = 2;
    // A value counts only if both its numbers are finite; otherwise the whole value is dropped.
    // That leaves 10, 20 and 60 in English units, mean 30, and 100, 200 and 600 in metric, mean
    // 300. Counting the 20 beside the infinity would give an English mean of 27.5, and counting
    // the 5 beside the NaN would pull the metric mean down to 226.25.
    for (const ObdiiPidValue &item : {Number(u"P", 10, 100), Number(u"P", nan, 5), Number(u"P", 20, inf),
                                      text, Number(u"P", 20, 200), Number(u"P", 60, 600)}) {
        CurrentLogFile::BeginFrame(2000);
        CurrentLogFile::AddFramePidValue(item);
        CurrentLogFile::EndFrame();
    }
    ObdiiPidValue low, high, mean;
    ASSERT_TRUE(CurrentLogFile::GetPidMinimum(u"P", low));
    ASSERT_TRUE(CurrentLogFile::GetPidMaximum(u"P", high));
    ASSERT_TRUE(CurrentLogFile::GetPidAverage(u"P", mean));
    EXPECT_EQ(low.m_englishValue, 10.0);
    EXPECT_EQ(high.m_englishValue, 60.0);
    EXPECT_DOUBLE_EQ(mean.m_englishValue, 30.0);
    EXPECT_DOUBLE_EQ(mean.m_metricValue, 300.0);
}

TEST_F(CurrentLogFileTest, BookmarksListAscendingAndPauseFramesKeepTheShownValues)
{
    RecordLog(10);
    // RecordLog marks 1 and 4; 7 then 2 join in order.
    CurrentLogFile::AddBookmark(7, wxS("seven"));
    CurrentLogFile::AddBookmark(2, wxS("two"));
    const PArrayUint32 &list = CurrentLogFile::GetBookmarkFrames();
    // Stops the test on a wrong count, because the lines below index the list up to 3.
    ASSERT_EQ(list.GetCount(), 4u);
    EXPECT_EQ(list[0], 1u);
    EXPECT_EQ(list[1], 2u);
    EXPECT_EQ(list[2], 4u);
    EXPECT_EQ(list[3], 7u);
    // Frame 7 already has a bookmark, so its text is replaced and the list stays at four entries.
    CurrentLogFile::SetBookmarkText(7, wxS("changed"));
    EXPECT_EQ(CurrentLogFile::GetBookmarkText(7), wxS("changed"));
    EXPECT_EQ(CurrentLogFile::GetBookmarkFrames().GetCount(), 4u);

    // Stepping onto the pause frame 3 moves the index but keeps frame 2's values.
    CurrentLogFile::SetCurrentFrame(2);
    CurrentLogFile::SetCurrentFrame(3);
    EXPECT_EQ(CurrentLogFile::GetCurrentFrameIndex(), 3u);
    ObdiiPidValue value;
    ASSERT_TRUE(CurrentLogFile::GetCurrentFramePidValue(u"SAE.RPM", value));
    EXPECT_EQ(value.m_englishValue, 802.0);
    // Seeking never goes back; beyond the end it stops on the last frame.
    CurrentLogFile::SeekToTime(100);
    EXPECT_EQ(CurrentLogFile::GetCurrentFrameIndex(), 3u);
    CurrentLogFile::SeekToTime(100000);
    EXPECT_EQ(CurrentLogFile::GetCurrentFrameIndex(), 9u);
    CurrentLogFile::SetCurrentFrame(1000);
    EXPECT_EQ(CurrentLogFile::GetCurrentFrameIndex(), 9u);
}

TEST_F(CurrentLogFileTest, VehicleHeaderFollowsTheLoggingSettings)
{
    OpenFleetWithVehicle();
    struct Case {
        bool privatize;
        bool saveVehicle;
        const char *vin;
        const char *registration;
        const char *make;
        int32_t kilograms;
    };
    // Privatizing masks the VIN and also leaves the registration empty. Turning off the vehicle
    // information drops make and weight, but the VIN is still written, as the third row shows.
    const Case cases[] = {
        {true, true, "1ABCD23EF4Gxxxxxx", "", "Make", 1587},
        {false, true, "1ABCD23EF4G567890", "AB-123", "Make", 1587},
        {true, false, "1ABCD23EF4Gxxxxxx", "", "", 0},
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.vin);
        // Empties the header between rows; otherwise the make and weight of the second row could
        // still be there when the third expects an empty text and 0.
        CurrentLogFile::Clear();
        Controller().SetModified(false);
        Settings().SetPrivatizeVin(item.privatize);
        Settings().SetSaveVehicleInfo(item.saveVehicle);
        // Reads both settings during the call, so they have to be set first.
        CurrentLogFile::CopyVehicleInfoToHeader();
        EXPECT_TRUE(Controller().IsModified());
        EXPECT_EQ(CurrentLogFile::GetVin().utf8_string(), item.vin);
        EXPECT_EQ(CurrentLogFile::GetHeaderText(kLogHeaderRegistration).utf8_string(),
                  item.registration);
        EXPECT_EQ(CurrentLogFile::GetHeaderText(kLogHeaderVehicleMake).utf8_string(), item.make);
        EXPECT_EQ(CurrentLogFile::GetWeightKilograms(), item.kilograms);
        // Owner fields stay out while their setting is off.
        EXPECT_TRUE(CurrentLogFile::GetHeaderText(kLogHeaderOwnerName).empty());
    }
}
