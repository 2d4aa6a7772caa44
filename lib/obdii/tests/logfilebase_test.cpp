// The log model: recording into the cumulative current frame, playback, statistics, descriptions,
// extra information and the password field.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "logfile_support.h"
#include "obdii/logfile/logfilebackingstorefile.h"
#include "obdii/logfile/logfilebase.h"
#include "obdii/logfile/logfilepidinfo.h"

using logtest::Number;
using logtest::Str;

namespace {

// Records one frame at time t holding the given values.
void RecordFrame(LogFileBase &log, uint64_t t, std::initializer_list<ObdiiPidValue> values)
{
    log.StartFrame(t);
    for (const ObdiiPidValue &v : values)
        log.AddPidValueToFrame(v);
    log.EndFrame();
}

double English(LogFileBase &log, uint32_t frame, const char16_t *uid)
{
    ObdiiPidValue v;
    EXPECT_TRUE(log.GetFramePidValueByUniqueId(frame, uid, v));
    return v.m_englishValue;
}

} // namespace

TEST(LogFileBase, NewLogHasOneEmptyCurrentFrameAndClearLeavesNone)
{
    LogFileBase log;
    EXPECT_EQ(log.GetFrameCount(), 0u);
    EXPECT_EQ(log.GetCurrentFrameIndex(), 0u);
    EXPECT_EQ(log.GetCurrentFramePidCount(), 0u);
    log.EndFrame(); // the empty frame at time 0 is stored
    EXPECT_EQ(log.GetFrameCount(), 1u);

    log.Clear();
    EXPECT_EQ(log.GetFrameCount(), 0u);
    log.EndFrame();
    EXPECT_EQ(log.GetFrameCount(), 0u);
    EXPECT_EQ(log.Read(nullptr, nullptr, nullptr, nullptr), kLogFileNoFormat);
}

TEST(LogFileBase, StoredFramesCarryEveryEarlierValueAndReplaceIgnoringCase)
{
    LogFileBase log;
    RecordFrame(log, 100, {Number(u"A", 1, 10), Number(u"B", 2, 20)});
    RecordFrame(log, 200, {Number(u"b", 3, 30)});
    ASSERT_EQ(log.GetFrameCount(), 2u);
    EXPECT_EQ(log.GetFrameValueCount(1), 2u);
    EXPECT_EQ(English(log, 1, u"A"), 1);
    EXPECT_EQ(English(log, 1, u"B"), 3);
    ObdiiPidValue v;
    ASSERT_TRUE(log.GetFramePidValue(1, 1, v));
    EXPECT_EQ(Str(v.m_uniqueId), u"b");
    EXPECT_FALSE(log.GetFramePidValue(1, 2, v));
    EXPECT_FALSE(log.GetFramePidValue(2, 0, v));
    EXPECT_EQ(log.GetCurrentFrameIndex(), 1u);
}

TEST(LogFileBase, FrameTimesAreRelativeToTheStart)
{
    LogFileBase log;
    log.SetStartTime(1000);
    RecordFrame(log, 1100, {Number(u"A", 1, 1)});
    RecordFrame(log, 1350, {Number(u"A", 2, 2)});
    EXPECT_EQ(log.GetFrameTimestamp(1), 1350u);
    EXPECT_EQ(log.GetFrameTimeSinceStart(1), 350u);
    EXPECT_EQ(log.GetFrameTimeSincePreviousFrame(1), 250u);
    EXPECT_EQ(log.GetFrameTimeSincePreviousFrame(0), log.GetFrameTimeSinceStart(0));
    EXPECT_EQ(log.GetFrameTimeSinceStart(2), 0u);
    EXPECT_EQ(log.GetFrameTimestamp(2), 0u);
}

TEST(LogFileBase, PlaybackClampsTheIndexAndHoldsValuesAcrossAPause)
{
    LogFileBase log;
    RecordFrame(log, 0, {Number(u"A", 1, 1)});
    log.StartFrame(10);
    log.SetCurrentFramePause();
    log.EndFrame();
    RecordFrame(log, 20, {Number(u"A", 3, 3)});
    EXPECT_TRUE(log.IsPauseFrame(1));
    EXPECT_FALSE(log.IsPauseFrame(2));

    log.SetCurrentFrameIndex(5);
    EXPECT_EQ(log.GetCurrentFrameIndex(), 2u);
    log.SetCurrentFrameIndex(0);
    log.SetCurrentFrameIndex(1); // the pause frame: index moves, values stay
    EXPECT_EQ(log.GetCurrentFrameIndex(), 1u);
    ObdiiPidValue v;
    ASSERT_TRUE(log.GetCurrentFramePidValueByUniqueId(u"a", v));
    EXPECT_EQ(v.m_englishValue, 1);

    LogFileBase empty;
    empty.AddPidValueToFrame(Number(u"X", 7, 7));
    empty.Clear();
    empty.SetCurrentFrameIndex(3);
    EXPECT_EQ(empty.GetCurrentFrameIndex(), 0u);
}

TEST(LogFileBase, SeekToTimeMovesOnlyForward)
{
    LogFileBase log;
    log.SetStartTime(0);
    for (uint64_t t : {0, 100, 200, 300})
        RecordFrame(log, t, {Number(u"A", double(t), 0)});
    log.SetCurrentFrameIndex(0);

    struct Case {
        uint64_t time;
        uint32_t expected;
    } cases[] = {
        {50, 0},   // before the next frame: nothing
        {250, 2},  // the last frame at or before the time
        {100, 2},  // before the current frame: nothing
        {9999, 3}, // past the end: the last frame
    };
    for (const Case &c : cases) {
        log.SeekToTime(c.time);
        EXPECT_EQ(log.GetCurrentFrameIndex(), c.expected) << c.time;
    }
}

TEST(LogFileBase, StatisticsTakeOnlyFiniteNumbers)
{
    LogFileBase log;
    for (double v : {1.0, 2.0, 3.0})
        log.AddPidValueToFrame(Number(u"A", v, v * 10));
    ObdiiPidValue odd = logtest::Text(u"A", u"x", u"y");
    log.AddPidValueToFrame(odd);
    log.AddPidValueToFrame(Number(u"A", std::numeric_limits<double>::quiet_NaN(), 5));
    log.AddPidValueToFrame(Number(u"A", 4, std::numeric_limits<double>::infinity()));

    ObdiiPidValue min, max, avg;
    ASSERT_TRUE(log.GetPidMinimumValue(u"A", min));
    ASSERT_TRUE(log.GetPidMaximumValue(u"A", max));
    ASSERT_TRUE(log.GetPidAverageValue(u"A", avg));
    EXPECT_EQ(min.m_englishValue, 1);
    EXPECT_EQ(max.m_englishValue, 3);
    EXPECT_DOUBLE_EQ(avg.m_englishValue, 2);
    EXPECT_DOUBLE_EQ(avg.m_metricValue, 20);
    EXPECT_FALSE(log.GetPidMinimumValue(u"a", min)); // exact match
}

TEST(LogFileBase, PlaybackTakesEachFrameIntoTheStatisticsOnce)
{
    LogFileBase log;
    RecordFrame(log, 0, {Number(u"A", 10, 10)});
    RecordFrame(log, 1, {Number(u"A", 20, 20)});
    for (int pass = 0; pass < 3; ++pass) {
        log.SetCurrentFrameIndex(0);
        log.SetCurrentFrameIndex(1);
    }
    ObdiiPidValue avg;
    ASSERT_TRUE(log.GetPidAverageValue(u"A", avg));
    EXPECT_DOUBLE_EQ(avg.m_englishValue, 15);
}

TEST(LogFileBase, AnOpenFrameIsStoredBeforePlaybackReplacesIt)
{
    LogFileBase log;
    RecordFrame(log, 0, {Number(u"A", 1, 1)});
    log.StartFrame(5);
    log.AddPidValueToFrame(Number(u"A", 2, 2));
    EXPECT_TRUE(log.HasOpenFrame());
    log.SetCurrentFrameIndex(0);
    ASSERT_EQ(log.GetFrameCount(), 2u);
    EXPECT_EQ(English(log, 1, u"A"), 2);
    EXPECT_EQ(log.GetFrameTimestamp(1), 5u);
    log.FinishOpenFrame(); // nothing left open
    EXPECT_EQ(log.GetFrameCount(), 2u);
}

TEST(LogFileBase, BookmarksChangeTheIndexAndTheCachedFrame)
{
    LogFileBase log;
    RecordFrame(log, 0, {Number(u"A", 1, 1)});
    ObdiiPidValue v;
    ASSERT_TRUE(log.GetFramePidValue(0, 0, v)); // frame 0 is now cached
    log.SetFrameFlagBits(0, kLogFrameFlagBookmark);
    log.SetFrameText(0, u"corner");
    EXPECT_EQ(log.GetFrameFlags(0), kLogFrameFlagBookmark);
    EXPECT_EQ(Str(log.GetFrameText(0)), u"corner");
    EXPECT_EQ(Str(log.GetFrameText(9)), u"");
    EXPECT_EQ(log.GetFrameFlags(9), 0u);
    log.SetFrameFlagBits(9, 1); // out of range: nothing

    LogFileBackingStoreFile store;
    LogDataFrame frame;
    frame.AddValue(Number(u"A", 1, 1));
    ASSERT_TRUE(store.AddFrame(&frame, false));
    ASSERT_NE(store.GetFrameCached(0), nullptr);
    store.SetFrameFlagBits(0, 6);
    store.ClearFrameFlagBits(0, 4);
    store.SetFrameText(0, u"t");
    EXPECT_EQ(store.GetFrameCached(0)->GetFlags(), 2u);
    EXPECT_EQ(Str(store.GetFrameCached(0)->GetText()), u"t");
}

TEST(LogFileBase, StoreRoundTripsEveryField)
{
    LogFileBackingStoreFile store;
    auto *frame = new LogDataFrame;
    ObdiiPidValue v = Number(u"\u00e9\U0001F600", -1.5, 2.25, 77);
    v.m_englishText = u"e";
    v.m_metricText = u"";
    frame->AddValue(v);
    frame->AddValue(logtest::Text(u"T", u"on", u"ein"));
    frame->SetTime(123456789012345ull);
    frame->SetFlags(0x80000001u);
    frame->SetText(u"note");
    ASSERT_TRUE(store.AddFrame(frame, true));
    std::unique_ptr<LogDataFrame> back(store.GetFrame(0));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetTime(), 123456789012345ull);
    EXPECT_EQ(back->GetFlags(), 0x80000001u);
    EXPECT_EQ(Str(back->GetText()), u"note");
    ASSERT_EQ(back->GetValueCount(), 2u);
    const ObdiiPidValue &a = *back->GetValueAt(0);
    EXPECT_EQ(Str(a.m_uniqueId), u"\u00e9\U0001F600");
    EXPECT_EQ(Str(a.m_dataId), Str(v.m_dataId));
    EXPECT_EQ(a.m_englishValue, -1.5);
    EXPECT_EQ(a.m_metricValue, 2.25);
    EXPECT_EQ(a.m_timestamp, 77u);
    EXPECT_EQ(Str(a.m_englishText), u"e");
    EXPECT_EQ(back->GetValueAt(1)->m_type, 2u);
    EXPECT_EQ(Str(back->GetValueAt(1)->m_metricText), u"ein");
    EXPECT_EQ(store.GetFrame(1), nullptr);
    store.Clear();
    EXPECT_EQ(store.GetFrameCount(), 0u);
    EXPECT_EQ(store.GetFrameCached(0), nullptr);
}

// Frame i of a generation: (i % 5) + 1 values whose numbers and texts tell i and the
// generation apart; every seventh frame carries a text too long for one read of the file.
std::unique_ptr<LogDataFrame> StoreTestFrame(uint32_t i, int generation)
{
    auto frame = std::make_unique<LogDataFrame>();
    for (uint32_t v = 0; v <= i % 5; ++v) {
        ObdiiPidValue value = Number(PString(u"P").Append(char16_t(u'A' + v)).GetData(),
                                     i * 10.0 + v + generation * 0.5, -double(i));
        if (i % 2 == 0)
            value.m_englishText = PString(u"e").Append(char16_t(u'a' + i % 26));
        if (i % 7 == 3 && v == 0)
            value.m_metricText = PString(u"").Append(char16_t(u'x' + generation)).GetData();
        if (i % 700 == 3 && v == 0) {
            std::u16string longText(LogFileBackingStoreFile::kReadWindow / 2 + 10, u'L');
            value.m_metricText = longText.c_str();
        }
        frame->AddValue(value);
    }
    frame->SetTime(1000 + i);
    return frame;
}

::testing::AssertionResult FrameIs(const LogDataFrame *frame, uint32_t i, int generation)
{
    if (!frame)
        return ::testing::AssertionFailure() << "frame " << i << " not read back";
    std::unique_ptr<LogDataFrame> expected = StoreTestFrame(i, generation);
    if (frame->GetTime() != expected->GetTime() ||
        frame->GetValueCount() != expected->GetValueCount())
        return ::testing::AssertionFailure() << "frame " << i << " has another time or count";
    for (uint32_t v = 0; v < expected->GetValueCount(); ++v) {
        const ObdiiPidValue &a = *frame->GetValueAt(v);
        const ObdiiPidValue &b = *expected->GetValueAt(v);
        if (a.m_uniqueId != b.m_uniqueId || a.m_dataId != b.m_dataId ||
            a.m_englishValue != b.m_englishValue || a.m_metricValue != b.m_metricValue ||
            a.m_englishText != b.m_englishText || a.m_metricText != b.m_metricText)
            return ::testing::AssertionFailure() << "frame " << i << " value " << v << " differs";
    }
    return ::testing::AssertionSuccess();
}

// Frames of several megabytes read back right in order, backwards, in jumps, as copies and as
// the one cached frame (which is filled again in place with fewer or more values), after frames
// are added behind those read, and after a Clear fills the file again with other frames.
TEST(LogFileBase, StoreReadsEveryFrameBackInAnyOrder)
{
    constexpr uint32_t kFrames = 3000;
    LogFileBackingStoreFile store;
    for (uint32_t i = 0; i < kFrames - 100; ++i)
        ASSERT_TRUE(store.AddFrame(StoreTestFrame(i, 0).release(), true));
    for (uint32_t i = 0; i < kFrames - 100; ++i)
        ASSERT_TRUE(FrameIs(store.GetFrameCached(i), i, 0));
    for (uint32_t i = kFrames - 100; i < kFrames; ++i) // appended behind what was read
        ASSERT_TRUE(store.AddFrame(StoreTestFrame(i, 0).release(), true));
    for (uint32_t i = kFrames; i-- > 0;)
        ASSERT_TRUE(FrameIs(store.GetFrameCached(i), i, 0));
    for (uint32_t step : {997u, 13u}) {
        for (uint32_t i = 0, n = 0; n < kFrames; i = (i + step) % kFrames, ++n) {
            std::unique_ptr<LogDataFrame> copy(store.GetFrame(i));
            ASSERT_TRUE(FrameIs(copy.get(), i, 0));
            ASSERT_TRUE(FrameIs(store.GetFrameCached(kFrames - 1 - i), kFrames - 1 - i, 0));
        }
    }
    EXPECT_EQ(store.GetFrameCached(kFrames), nullptr);
    EXPECT_EQ(store.GetFrame(kFrames), nullptr);

    store.Clear();
    for (uint32_t i = 0; i < 50; ++i)
        ASSERT_TRUE(store.AddFrame(StoreTestFrame(i + 1, 1).release(), true));
    for (uint32_t i = 0; i < 50; ++i)
        ASSERT_TRUE(FrameIs(store.GetFrameCached(i), i + 1, 1));
}

TEST(LogFileBase, ExtraInformationByNameIgnoringCase)
{
    LogFileBase log;
    log.SetExtraInfo(u"car", u"red");
    log.SetExtraInfo(u"CAR", u"blue");
    EXPECT_EQ(log.GetExtraInfoCount(), 1u);
    EXPECT_EQ(Str(log.GetExtraInfo(u"Car")), u"blue");
    log.AddExtraInfo(u"car", u"green"); // the readers' append: lookups find the first
    EXPECT_EQ(Str(log.GetExtraInfo(u"car")), u"blue");

    log.SetExtraInfoNumber(u"n", 4294967295u);
    EXPECT_EQ(log.GetExtraInfoNumber(u"n"), -1);
    EXPECT_EQ(log.GetExtraInfoNumber(u"missing"), 0);
    EXPECT_EQ(log.GetExtraInfoNumber(u"car"), 0);
    PString name, value;
    log.GetExtraInfoAt(2, name, value);
    EXPECT_EQ(Str(name), u"n");
    EXPECT_EQ(Str(value), u"4294967295");
}

TEST(LogFilePidInfo, RecordsByExactUniqueIdAndTheirTextForm)
{
    LogFilePidInfo info;
    PidInfoRecord r;
    r.m_uniqueId = u"RPM";
    r.m_name = u"Engine <speed> & more";
    r.m_englishUnits = u"rpm";
    r.m_englishPrecision = 0;
    r.m_metricPrecision = 2;
    info.SetPidInfo(u"RPM", r);
    r.m_name = u"Engine speed";
    info.SetPidInfo(u"RPM", r);
    EXPECT_EQ(info.GetCount(), 1u);
    EXPECT_FALSE(info.HasPidInfo(u"rpm"));
    LogDataFrame frame;
    frame.AddValue(Number(u"RPM", 1, 1));
    frame.AddValue(Number(u"MAP", 1, 1));
    info.AddMissingFromFrame(frame);
    ASSERT_EQ(info.FindIndex(u"MAP"), 1);
    PidInfoRecord map;
    ASSERT_TRUE(info.GetPidInfoAt(1, map));
    EXPECT_EQ(Str(map.m_dataId), u"MAP.D");
    EXPECT_EQ(map.m_englishPrecision, 6);

    LogFilePidInfo back;
    back.FromXmlText(info.ToXmlText());
    ASSERT_EQ(back.GetCount(), 2u);
    PidInfoRecord got;
    ASSERT_TRUE(back.GetPidInfo(u"RPM", got));
    EXPECT_EQ(Str(got.m_name), u"Engine speed");
    EXPECT_EQ(got.m_englishPrecision, 0);
    EXPECT_EQ(got.m_metricPrecision, 2);

    back.FromXmlText(u"<log_file_pid_info><pid_info><unique_id>X</unique_id>"
                     u"<english_precision>9</english_precision></pid_info></log_file_pid_info>");
    ASSERT_TRUE(back.GetPidInfo(u"X", got));
    EXPECT_EQ(got.m_englishPrecision, 6);
    EXPECT_EQ(got.m_metricPrecision, 6);
    back.FromXmlText(u"<not xml");
    EXPECT_EQ(back.GetCount(), 0u);
}

TEST(LogFilePassword, DigestFieldsAndStoredClearText)
{
    PString field = MakeLogFilePasswordField(u"Secret");
    EXPECT_TRUE(IsLogFilePasswordDigest(field));
    EXPECT_EQ(field.Find(u"Secret"), -1);
    EXPECT_NE(Str(field), Str(MakeLogFilePasswordField(u"Secret"))); // salted
    EXPECT_TRUE(CheckLogFilePasswordField(field, u"Secret"));
    EXPECT_FALSE(CheckLogFilePasswordField(field, u"secret"));
    EXPECT_FALSE(CheckLogFilePasswordField(field, nullptr));
    EXPECT_EQ(Str(MakeLogFilePasswordField(u"")), u"");

    // Files of older writers hold the password itself.
    EXPECT_TRUE(CheckLogFilePasswordField(u"Secret", u"Secret"));
    EXPECT_FALSE(CheckLogFilePasswordField(u"Secret", u"SECRET"));
    EXPECT_TRUE(CheckLogFilePasswordField(u"", nullptr));
    PString damaged = field.Left(field.GetLength() - 1);
    EXPECT_FALSE(CheckLogFilePasswordField(damaged, u"Secret"));
}
