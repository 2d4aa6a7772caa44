// The parameters a log holds (for their names, units and precisions before a save and after an
// open) come from the frame store's key table: no frame is read, however long the log, and a
// parameter missing from the last frames is still there.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/text/pstringconv.h"
#include "logfile_support.h"
#include "obdii/logfile/logfileversion4.h"
#include "support/tempdir.h"

namespace {

using logtest::Number;
using logtest::Str;

// Forwards to the real store and counts every frame read back from it.
class FrameReadCountingStore : public LogFileBackingStore {
public:
    explicit FrameReadCountingStore(std::unique_ptr<LogFileBackingStore> inner)
        : m_inner(std::move(inner))
    {
    }

    uint32_t FrameReads() const { return m_reads; }

    void Clear() override { m_inner->Clear(); }
    uint32_t GetFrameCount() const override { return m_inner->GetFrameCount(); }
    LogDataFrame *GetFrame(uint32_t index) override
    {
        ++m_reads;
        return m_inner->GetFrame(index);
    }
    const LogDataFrame *GetFrameCached(uint32_t index) override
    {
        ++m_reads;
        return m_inner->GetFrameCached(index);
    }
    uint64_t GetFrameTimestamp(uint32_t index) const override
    {
        return m_inner->GetFrameTimestamp(index);
    }
    uint32_t GetFrameValueCount(uint32_t index) const override
    {
        return m_inner->GetFrameValueCount(index);
    }
    bool AddFrame(LogDataFrame *frame, bool take) override { return m_inner->AddFrame(frame, take); }
    void SetFrameFlags(uint32_t index, uint32_t flags) override
    {
        m_inner->SetFrameFlags(index, flags);
    }
    void SetFrameFlagBits(uint32_t index, uint32_t bits) override
    {
        m_inner->SetFrameFlagBits(index, bits);
    }
    void ClearFrameFlagBits(uint32_t index, uint32_t bits) override
    {
        m_inner->ClearFrameFlagBits(index, bits);
    }
    uint32_t GetFrameFlags(uint32_t index) const override { return m_inner->GetFrameFlags(index); }
    void SetFrameText(uint32_t index, const PString &text) override
    {
        m_inner->SetFrameText(index, text);
    }
    const PString &GetFrameText(uint32_t index) const override
    {
        return m_inner->GetFrameText(index);
    }
    int32_t FindKey(const PString &uniqueId, const PString &dataId) override
    {
        return m_inner->FindKey(uniqueId, dataId);
    }
    uint32_t GetKeyCount() const override { return m_inner->GetKeyCount(); }
    const PString &GetKeyUniqueId(uint32_t key) const override
    {
        return m_inner->GetKeyUniqueId(key);
    }
    const PString &GetKeyDataId(uint32_t key) const override { return m_inner->GetKeyDataId(key); }
    bool AddRecord(const uint8_t *record, uint32_t length, uint32_t valueCount, uint64_t time,
                   uint32_t flags, const PString &text) override
    {
        return m_inner->AddRecord(record, length, valueCount, time, flags, text);
    }
    const uint8_t *GetRecord(uint32_t index, uint32_t &length) override
    {
        ++m_reads;
        return m_inner->GetRecord(index, length);
    }

private:
    std::unique_ptr<LogFileBackingStore> m_inner;
    uint32_t m_reads = 0;
};

// A log whose store counts its frame reads from the moment CountFrameReads is called.
class CountedLog : public LogFileVersion4 {
public:
    CountedLog()
    {
        auto counting = std::make_unique<FrameReadCountingStore>(std::move(m_store));
        m_counting = counting.get();
        m_store = std::move(counting);
    }
    uint32_t FrameReads() const { return m_counting->FrameReads(); }

private:
    FrameReadCountingStore *m_counting = nullptr;
};

// Many frames of A and B, then a stretch where B is gone, C came once in the middle and an
// id differing only in case appears; the last frames hold A alone.
void RecordGappyDrive(LogFileBase &log, uint32_t frames)
{
    for (uint32_t f = 0; f < frames; ++f) {
        log.StartEmptyFrame(1000 + uint64_t(f) * 20);
        log.AddPidValueToFrame(Number(u"A", f, f * 2.0));
        if (f < frames / 2)
            log.AddPidValueToFrame(Number(u"B", 1, 2));
        if (f == frames / 3) {
            ObdiiPidValue c = Number(u"C", 5, 6);
            c.m_dataId = u"01 0C";
            log.AddPidValueToFrame(c);
        }
        if (f == frames / 2 + 1)
            log.AddPidValueToFrame(Number(u"b", 3, 4));
        log.EndFrame();
    }
}

std::vector<std::u16string> Pairs(const std::vector<ObdiiPidValue> &values)
{
    std::vector<std::u16string> pairs;
    for (const ObdiiPidValue &v : values)
        pairs.push_back(Str(v.m_uniqueId) + u"|" + Str(v.m_dataId));
    return pairs;
}

const std::vector<std::u16string> kExpected = {u"A|A.D", u"B|B.D", u"C|01 0C", u"b|b.D"};

} // namespace

TEST(LogFileFirstValues, EveryParameterInFirstMetOrderWithoutReadingAFrame)
{
    constexpr uint32_t kFrames = 5000;
    CountedLog recorded;
    RecordGappyDrive(recorded, kFrames);
    ASSERT_EQ(recorded.GetFrameCount(), kFrames);

    // A recorded log, then the same log after a save and a read into a new one.
    std::vector<ObdiiPidValue> firsts;
    const uint32_t before = recorded.FrameReads();
    recorded.GetFirstValueOfEachPid(firsts);
    EXPECT_EQ(recorded.FrameReads(), before);
    EXPECT_EQ(Pairs(firsts), kExpected);

    testsupport::TempDir folder;
    const PString path = Utf8ToWideString(folder.File("gappy.lgf").c_str());
    ASSERT_EQ(recorded.SaveToFile(path.GetData(), nullptr, nullptr, nullptr), kLogFileOk);
    CountedLog reopened;
    ASSERT_EQ(reopened.LoadFromFile(path.GetData(), nullptr, nullptr, nullptr), kLogFileOk);
    ASSERT_EQ(reopened.GetFrameCount(), kFrames);
    const uint32_t afterRead = reopened.FrameReads();
    reopened.GetFirstValueOfEachPid(firsts);
    EXPECT_EQ(reopened.FrameReads(), afterRead);
    EXPECT_EQ(Pairs(firsts), kExpected);

    // The last frame holds A alone: the others come from the key table, not from it.
    EXPECT_EQ(reopened.GetFrameValueCount(kFrames - 1), 1u);

    // A cleared log holds no parameter; a frame still being recorded is not a stored one.
    reopened.Clear();
    reopened.StartFrame(5);
    reopened.AddPidValueToFrame(Number(u"D", 1, 1));
    reopened.GetFirstValueOfEachPid(firsts);
    EXPECT_TRUE(firsts.empty());
}

// The statistics a read gathers per store key meet in one entry per unique id: a parameter
// stored under two data ids counts once per value, and numbers recorded after the open are
// taken in on top of the read's.
TEST(LogFileFirstValues, ReadStatisticsOfOneParameterUnderTwoKeysMeetAndGrowWithARecording)
{
    LogFileVersion4 recorded;
    for (uint32_t f = 0; f < 100; ++f) {
        recorded.StartEmptyFrame(1000 + uint64_t(f) * 20);
        ObdiiPidValue a = Number(u"A", double(f), double(f) * 2.0, 7 + f);
        if (f >= 60)
            a.m_dataId = u"01 0D"; // the same parameter under a second key
        recorded.AddPidValueToFrame(a);
        recorded.EndFrame();
    }
    testsupport::TempDir folder;
    const PString path = Utf8ToWideString(folder.File("twokeys.lgf").c_str());
    ASSERT_EQ(recorded.SaveToFile(path.GetData(), nullptr, nullptr, nullptr), kLogFileOk);
    LogFileVersion4 log;
    ASSERT_EQ(log.LoadFromFile(path.GetData(), nullptr, nullptr, nullptr), kLogFileOk);

    ObdiiPidValue min, max, avg;
    ASSERT_TRUE(log.GetPidMinimumValue(u"A", min));
    ASSERT_TRUE(log.GetPidMaximumValue(u"A", max));
    ASSERT_TRUE(log.GetPidAverageValue(u"A", avg));
    EXPECT_EQ(min.m_englishValue, 0.0);
    EXPECT_EQ(max.m_metricValue, 198.0);
    EXPECT_DOUBLE_EQ(avg.m_englishValue, 49.5);
    EXPECT_DOUBLE_EQ(avg.m_metricValue, 99.0);
    EXPECT_EQ(Str(min.m_dataId), u"A.D"); // the first value's record
    EXPECT_EQ(min.m_timestamp, 7u);

    // Visiting frames counts nothing twice; a recorded value counts on top.
    log.SetCurrentFrameIndex(99);
    log.SetCurrentFrameIndex(3);
    log.StartEmptyFrame(9000);
    log.AddPidValueToFrame(Number(u"A", 1000.5, -1.0));
    log.EndFrame();
    ASSERT_TRUE(log.GetPidMinimumValue(u"A", min));
    ASSERT_TRUE(log.GetPidMaximumValue(u"A", max));
    ASSERT_TRUE(log.GetPidAverageValue(u"A", avg));
    EXPECT_EQ(max.m_englishValue, 1000.5);
    EXPECT_EQ(min.m_metricValue, -1.0);
    EXPECT_DOUBLE_EQ(avg.m_englishValue, (4950.0 + 1000.5) / 101.0);
    EXPECT_DOUBLE_EQ(avg.m_metricValue, (9900.0 - 1.0) / 101.0);
}
