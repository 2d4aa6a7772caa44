// The recording journal: its records read back as written and a damaged or cut file is never
// read as data (a table of torn, flipped and short files); the journal of a real log on a real
// disk gives back its frames, bookmarks, parameter information and header, owner-only; an
// emptied log removes it; a journal that cannot be read is renamed aside, never deleted.
#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include <fcntl.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "brevik/documents/journalhandover.h"
#include "brevik/documents/journalrecord.h"
#include "brevik/documents/recordingjournal.h"
#include "brevik/logs/dataimportcaptureclaim.h"
#include "brevik/logs/journalrecovery.h"
#include "logtestsupport.h"
#include "base/core/pmutex.h"
#include "base/text/pstringconv.h"
#include "obdii/logfile/logdataframe.h"
#include "obdii/logfile/logfile.h"
#include "smalldisk.h"
#include "support/tempdir.h"

namespace {

// A journal of three frames over two parameters, and where each record starts.
struct SampleJournal {
    std::vector<uint8_t> bytes;
    std::vector<size_t> recordStarts;

    SampleJournal()
    {
        JournalRecordWriter writer(bytes);
        writer.FileHeader();
        Mark();
        JournalLogInfo info;
        info.startTime = 1700000000000;
        info.vin = PString(u"1ABCD23EF4G567890");
        info.header.emplace_back(PString(u"vehicle_make"), PString(u"Make"));
        writer.LogInfo(info);
        for (uint32_t number = 0; number < 2; ++number) {
            Mark();
            JournalPidName name;
            name.number = number;
            name.uniqueId = PString(number == 0 ? u"SAE.RPM" : u"SAE.VSS");
            writer.PidName(name);
        }
        for (uint32_t index = 0; index < 3; ++index) {
            Mark();
            writer.Frame(Frame(index));
        }
    }
    static JournalFrame Frame(uint32_t index)
    {
        JournalFrame frame;
        frame.index = index;
        frame.time = 1700000000000 + 100 * index;
        for (uint32_t number = 0; number < 2; ++number) {
            JournalValue value;
            value.pidNumber = number;
            value.value.m_englishValue = 1000.0 + index;
            value.value.m_metricValue = 2000.5 + index;
            value.value.m_timestamp = 100 * index;
            frame.values.push_back(value);
        }
        return frame;
    }
    void Mark() { recordStarts.push_back(bytes.size()); }
};

struct ReadResult {
    JournalReadStatus status = kJournalReadMore;
    int records = 0;
    bool damaged = false;
};

// Reads as the recovery does: on past damage, to the end.
ReadResult ReadAll(const std::vector<uint8_t> &bytes)
{
    JournalRecordReader reader(bytes.data(), bytes.size());
    ReadResult result;
    result.status = reader.ReadFileHeader();
    JournalRecord record;
    while (result.status == kJournalReadMore || result.status == kJournalReadDamaged) {
        result.status = reader.Next(record);
        if (result.status == kJournalReadMore)
            ++result.records;
        result.damaged = result.damaged || result.status == kJournalReadDamaged;
    }
    return result;
}

void WriteBytes(const std::string &path, const std::vector<uint8_t> &bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
}

std::vector<uint8_t> ReadBytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

ObdiiPidValue Value(const char16_t *id, double metric, uint32_t timestamp)
{
    ObdiiPidValue value;
    value.m_uniqueId = PString(id);
    value.m_dataId = PString(u"data");
    value.m_metricValue = metric;
    value.m_englishValue = metric * 2;
    value.m_timestamp = timestamp;
    return value;
}

// Frames as a recording stores them, through the log's own access layer.
void RecordFrames(uint32_t from, uint32_t count)
{
    for (uint32_t i = from; i < from + count; ++i) {
        CurrentLogFile::BeginFrame(1700000000000 + 50 * i);
        CurrentLogFile::AddFramePidValue(Value(u"SAE.RPM", 800 + i, 50 * i));
        CurrentLogFile::AddFramePidValue(Value(u"SAE.ECT", 90, 50 * i));
        CurrentLogFile::EndFrame();
    }
}

std::string Utf8(const PString &text) { return WideToUtf8String(text.GetData()).GetData(); }

std::vector<std::string> FilesIn(const std::string &folder)
{
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

TEST(JournalRecordTest, EveryRecordKindReadsBackAsWritten)
{
    std::vector<uint8_t> bytes;
    JournalRecordWriter writer(bytes);
    writer.FileHeader();
    JournalLogInfo info;
    info.startTime = 1234567890123;
    info.vin = PString(u"VIN\u00e9");
    info.comment = PString(u"line one\nline two");
    info.header.emplace_back(PString(u"owner_name"), PString(u"A. Driver"));
    writer.LogInfo(info);
    writer.PidName({7, PString(u"SAE.RPM"), PString(u"d1")});
    JournalFrame frame = SampleJournal::Frame(0);
    frame.flags = kLogFrameFlagBookmark;
    frame.text = PString(u"bookmark");
    frame.values[1].value.m_type = kObdiiPidValueText;
    frame.values[1].value.m_metricText = PString(u"OPEN");
    writer.Frame(frame);
    writer.FrameMark({5, kLogFrameFlagPause, PString(u"paused")});
    PidInfoRecord pid;
    pid.m_uniqueId = PString(u"SAE.RPM");
    pid.m_name = PString(u"Engine speed");
    pid.m_metricUnits = PString(u"rpm");
    pid.m_metricPrecision = 3;
    writer.PidInfo(pid);

    JournalRecordReader reader(bytes.data(), bytes.size());
    ASSERT_EQ(reader.ReadFileHeader(), kJournalReadMore);
    JournalRecord record;
    ASSERT_EQ(reader.Next(record), kJournalReadMore);
    EXPECT_EQ(record.type, kJournalRecordLogInfo);
    EXPECT_EQ(record.logInfo.startTime, info.startTime);
    EXPECT_EQ(record.logInfo.vin, info.vin);
    EXPECT_EQ(record.logInfo.comment, info.comment);
    ASSERT_EQ(record.logInfo.header.size(), 1u);
    EXPECT_EQ(record.logInfo.header[0].second, PString(u"A. Driver"));
    ASSERT_EQ(reader.Next(record), kJournalReadMore);
    EXPECT_EQ(record.pidName.number, 7u);
    EXPECT_EQ(record.pidName.dataId, PString(u"d1"));
    ASSERT_EQ(reader.Next(record), kJournalReadMore);
    ASSERT_EQ(record.type, kJournalRecordFrame);
    EXPECT_EQ(record.frame.time, frame.time);
    EXPECT_EQ(record.frame.flags, kLogFrameFlagBookmark);
    EXPECT_EQ(record.frame.text, PString(u"bookmark"));
    ASSERT_EQ(record.frame.values.size(), 2u);
    EXPECT_EQ(record.frame.values[0].value.m_metricValue, 2000.5);
    EXPECT_EQ(record.frame.values[1].pidNumber, 1u);
    EXPECT_EQ(record.frame.values[1].value.m_type, kObdiiPidValueText);
    EXPECT_EQ(record.frame.values[1].value.m_metricText, PString(u"OPEN"));
    ASSERT_EQ(reader.Next(record), kJournalReadMore);
    EXPECT_EQ(record.frameMark.index, 5u);
    EXPECT_EQ(record.frameMark.text, PString(u"paused"));
    ASSERT_EQ(reader.Next(record), kJournalReadMore);
    EXPECT_EQ(record.pidInfo.m_name, PString(u"Engine speed"));
    EXPECT_EQ(record.pidInfo.m_metricPrecision, 3);
    EXPECT_EQ(reader.Next(record), kJournalReadEnd);
}

// A damaged record is skipped and every whole record after it read; only the tail of the last
// write, with nothing whole after it, is a torn end. No damaged byte is ever read as a record.
TEST(JournalRecordTest, DamageIsSkippedToTheNextWholeRecordAndOnlyTheLastWriteIsTorn)
{
    const SampleJournal sample;
    const size_t lastStart = sample.recordStarts.back();
    const size_t middleStart = sample.recordStarts[3]; // the first frame
    const size_t secondFrame = sample.recordStarts[4];
    const size_t size = sample.bytes.size();
    const int all = int(sample.recordStarts.size());
    // Marker (4), type (1), then the length's varint.
    const size_t lengthAt = middleStart + 5;
    struct Case {
        const char *name;
        std::function<void(std::vector<uint8_t> &)> damage;
        JournalReadStatus status;
        int records;
        bool damaged;
    };
    const Case cases[] = {
        {"whole", [](std::vector<uint8_t> &) {}, kJournalReadEnd, all, false},
        {"empty", [](std::vector<uint8_t> &b) { b.clear(); }, kJournalReadNotAJournal, 0, false},
        {"header cut", [](std::vector<uint8_t> &b) { b.resize(7); }, kJournalReadNotAJournal, 0,
         false},
        {"magic flipped", [](std::vector<uint8_t> &b) { b[2] ^= 0x01; }, kJournalReadNotAJournal, 0,
         false},
        {"other version", [](std::vector<uint8_t> &b) { b[8] = 9; }, kJournalReadNotAJournal, 0,
         false},
        {"header only", [](std::vector<uint8_t> &b) { b.resize(kJournalFileHeaderSize); },
         kJournalReadEnd, 0, false},
        {"last cut in its marker", [&](std::vector<uint8_t> &b) { b.resize(lastStart + 3); },
         kJournalReadTorn, all - 1, false},
        {"last cut in its payload", [&](std::vector<uint8_t> &b) { b.resize(lastStart + 20); },
         kJournalReadTorn, all - 1, false},
        {"last cut before its checksum", [&](std::vector<uint8_t> &b) { b.resize(size - 1); },
         kJournalReadTorn, all - 1, false},
        {"last payload byte flipped", [&](std::vector<uint8_t> &b) { b[lastStart + 20] ^= 0x10; },
         kJournalReadTorn, all - 1, false},
        {"last checksum flipped", [&](std::vector<uint8_t> &b) { b[size - 2] ^= 0x80; },
         kJournalReadTorn, all - 1, false},
        {"middle payload byte flipped",
         [&](std::vector<uint8_t> &b) { b[middleStart + 30] ^= 0x04; }, kJournalReadEnd, all - 1,
         true},
        {"middle type flipped", [&](std::vector<uint8_t> &b) { b[middleStart + 4] ^= 0x01; },
         kJournalReadEnd, all - 1, true},
        {"middle marker flipped", [&](std::vector<uint8_t> &b) { b[middleStart + 1] ^= 0x20; },
         kJournalReadEnd, all - 1, true},
        // One bit makes the length run past the file's end: damage, since whole records follow.
        {"middle length runs past the end", [&](std::vector<uint8_t> &b) { b[lengthAt] |= 0x80; },
         kJournalReadEnd, all - 1, true},
        {"middle length one short", [&](std::vector<uint8_t> &b) { b[lengthAt] -= 1; },
         kJournalReadEnd, all - 1, true},
        {"middle length zero", [&](std::vector<uint8_t> &b) { b[lengthAt] = 0; }, kJournalReadEnd,
         all - 1, true},
        {"two middle records overwritten",
         [&](std::vector<uint8_t> &b) {
             for (size_t i = middleStart + 2; i < secondFrame + 6; ++i)
                 b[i] = uint8_t(i * 37 + 11);
         },
         kJournalReadEnd, all - 2, true},
        {"junk after the end", [](std::vector<uint8_t> &b) { b.push_back(0xAB); },
         kJournalReadTorn, all, false},
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.name);
        std::vector<uint8_t> bytes = sample.bytes;
        item.damage(bytes);
        const ReadResult result = ReadAll(bytes);
        EXPECT_EQ(result.status, item.status);
        EXPECT_EQ(result.records, item.records);
        EXPECT_EQ(result.damaged, item.damaged);
    }
}

// Journals of the first format (every frame whole, no marker) are still read, up to their
// first damage.
TEST(JournalRecordTest, AJournalOfTheFirstFormatStillReads)
{
    const auto u32 = [](std::vector<uint8_t> &b, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b.push_back(uint8_t(v >> (8 * i)));
    };
    const auto record = [&](std::vector<uint8_t> &out, uint32_t type,
                            const std::vector<uint8_t> &payload) {
        u32(out, uint32_t(payload.size()));
        std::vector<uint8_t> covered;
        u32(covered, type);
        covered.insert(covered.end(), payload.begin(), payload.end());
        out.insert(out.end(), covered.begin(), covered.end());
        u32(out, JournalChecksum(covered.data(), covered.size()));
    };
    std::vector<uint8_t> bytes = {'B', 'R', 'V', 'K', 'J', 'R', 'N', 'L'};
    u32(bytes, 1);
    // The name "A" for number 0, then two frames of one value each.
    std::vector<uint8_t> name;
    u32(name, 0);
    u32(name, 1);
    name.insert(name.end(), {'A', 0});
    u32(name, 0);
    record(bytes, kJournalRecordPidName, name);
    for (uint32_t index = 0; index < 2; ++index) {
        std::vector<uint8_t> frame;
        u32(frame, index);
        u32(frame, 1000 + index);
        u32(frame, 0);
        u32(frame, 0); // flags
        u32(frame, 0); // text
        u32(frame, 1); // one value
        u32(frame, 0); // its pid number
        u32(frame, kObdiiPidValueNumber);
        const double english = 7.5 + index, metric = 3.25;
        uint64_t bits = 0;
        std::memcpy(&bits, &english, 8);
        u32(frame, uint32_t(bits));
        u32(frame, uint32_t(bits >> 32));
        std::memcpy(&bits, &metric, 8);
        u32(frame, uint32_t(bits));
        u32(frame, uint32_t(bits >> 32));
        u32(frame, 0);
        u32(frame, 0);
        u32(frame, 40 * index);
        record(bytes, kJournalRecordFrame, frame);
    }
    JournalRecordReader reader(bytes.data(), bytes.size());
    ASSERT_EQ(reader.ReadFileHeader(), kJournalReadMore);
    JournalRecord read;
    ASSERT_EQ(reader.Next(read), kJournalReadMore);
    EXPECT_EQ(read.pidName.uniqueId, PString(u"A"));
    ASSERT_EQ(reader.Next(read), kJournalReadMore);
    ASSERT_EQ(reader.Next(read), kJournalReadMore);
    EXPECT_EQ(read.frame.index, 1u);
    EXPECT_TRUE(read.frame.key);
    ASSERT_EQ(read.frame.values.size(), 1u);
    EXPECT_EQ(read.frame.values[0].value.m_englishValue, 8.5);
    EXPECT_EQ(read.frame.values[0].value.m_metricValue, 3.25);
    EXPECT_EQ(read.frame.values[0].value.m_timestamp, 40u);
    EXPECT_EQ(reader.Next(read), kJournalReadEnd);
}

// A checksum that matches over a payload that does not parse (a count beyond the payload, an
// unknown kind) is damage, and nothing is allocated for the count.
TEST(JournalRecordTest, ARecordWhoseFieldsDoNotFitItsPayloadIsDamage)
{
    const auto record = [](uint8_t type, const std::vector<uint8_t> &payload) {
        std::vector<uint8_t> bytes;
        JournalRecordWriter(bytes).FileHeader();
        bytes.insert(bytes.end(), {0x7E, 0xCB, 0x52, 0x4A});
        std::vector<uint8_t> covered = {type, uint8_t(payload.size())};
        covered.insert(covered.end(), payload.begin(), payload.end());
        bytes.insert(bytes.end(), covered.begin(), covered.end());
        const uint32_t sum = JournalChecksum(covered.data(), covered.size());
        for (int i = 0; i < 4; ++i)
            bytes.push_back(uint8_t(sum >> (8 * i)));
        // Another record after it: the damage is not the end's.
        JournalRecordWriter(bytes).FrameMark({0, 0, PString()});
        return bytes;
    };
    // A frame of index 0, time 0, a key frame of 0xFFFFFFFF values in a payload of a few bytes.
    const std::vector<uint8_t> frame = {0, 0, 1, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F, 0xFF, 0xFF, 0xFF,
                                        0xFF, 0x0F};
    // A text claiming more units than the payload holds.
    const std::vector<uint8_t> pidName = {0, 0x10, 'A', 0};
    // A change at a position past the frame's values.
    const std::vector<uint8_t> position = {0, 0, 0, 1, 1, 5, 0x04, 0, 0};
    const std::vector<std::pair<uint8_t, std::vector<uint8_t>>> cases = {
        {kJournalRecordFrame, frame},
        {kJournalRecordFrame, position},
        {kJournalRecordPidName, pidName},
        {99, {1, 2, 3}},
        {kJournalRecordFrameMark, {0, 0, 0, 0}},
    };
    for (const auto &item : cases) {
        SCOPED_TRACE(item.first);
        const ReadResult result = ReadAll(record(item.first, item.second));
        EXPECT_TRUE(result.damaged);
        EXPECT_EQ(result.records, 1) << "the record after it";
    }
}

// The hand-over gives frames back in order, refuses a frame once its capacity waits (and takes
// the next once one is done), and fills a done frame's buffer again, records and all: a capture
// that keeps the journal up to date allocates nothing for it.
TEST(JournalHandOverTest, FramesComeInOrderUpToTheCapacityAndEachBufferIsFilledAgain)
{
    JournalHandOver handOver;
    const auto hand = [&handOver](uint32_t index, size_t *recordsFound = nullptr) {
        return handOver.Hand([&](HandedFrame &frame) {
            if (recordsFound)
                *recordsFound = frame.values.size();
            frame.index = index;
            frame.values.resize(3);
            frame.values[0].m_uniqueId = PString(u"SAE.RPM");
            frame.kept = 3;
            return true;
        });
    };
    for (uint32_t i = 0; i < JournalHandOver::kCapacity; ++i)
        ASSERT_TRUE(hand(i)) << i;
    EXPECT_EQ(handOver.Pending(), JournalHandOver::kCapacity);
    EXPECT_FALSE(hand(99999)) << "a frame past the capacity is read back from the log instead";
    for (uint32_t i = 0; i < 10; ++i) {
        ASSERT_NE(handOver.Front(), nullptr);
        EXPECT_EQ(handOver.Front()->index, i);
        handOver.Pop();
    }
    size_t records = 0;
    ASSERT_TRUE(hand(5000, &records));
    EXPECT_EQ(records, 3u) << "the buffer of a frame done with comes back with its records";
    EXPECT_FALSE(handOver.Hand([](HandedFrame &) { return false; })) << "a refused fill";
    handOver.Clear();
    EXPECT_EQ(handOver.Front(), nullptr);
    EXPECT_EQ(handOver.Pending(), 0u);
    ASSERT_TRUE(hand(6000, &records));
    EXPECT_EQ(records, 3u);
    EXPECT_EQ(handOver.Front()->index, 6000u);
}

class RecordingJournalTest : public testing::Test
{
protected:
    void SetUp() override { CurrentLogFile::Clear(); }
    void TearDown() override
    {
        journal.Stop();
        CurrentLogFile::Clear();
        LogFileController::SetModified(false);
    }
    std::string JournalFile()
    {
        for (const std::string &name : FilesIn(folder.Path()))
            if (RecordingJournal::IsJournalFileName(name))
                return folder.File(name);
        return std::string();
    }

    testsupport::TempDir folder;
    RecordingJournal journal;
    bool recording = true;
};

// What a recording stored, bookmarked and described comes back from the journal alone, after
// the log itself is gone.
TEST_F(RecordingJournalTest, TheJournalGivesBackFramesBookmarksPidInfoAndHeader)
{
    ASSERT_TRUE(journal.Start(folder.Path(), [this] { return recording; }));
    CurrentLogFile::SetStartTime(1700000000000);
    CurrentLogFile::SetVin(wxS("1ABCD23EF4G567890"));
    CurrentLogFile::SetHeaderText(kLogHeaderOwnerName, wxS("A. Driver"));
    RecordFrames(0, 30);
    PidInfoRecord rpm;
    rpm.m_uniqueId = PString(u"SAE.RPM");
    rpm.m_name = PString(u"Engine speed");
    rpm.m_metricUnits = PString(u"rpm");
    CurrentLogFile::SetPidInfo(PString(u"SAE.RPM"), rpm);
    journal.Flush();
    ASSERT_EQ(journal.GetWrittenFrameCount(), 30u);
    // A bookmark on a frame already written, then more frames and a stop.
    CurrentLogFile::AddBookmark(4, wxS("overtake"));
    journal.NoteFrameChanged(4);
    RecordFrames(30, 20);
    recording = false;
    CurrentLogFile::SetNotes(wxS("after the stop"));
    journal.Stop();

    const std::string path = JournalFile();
    ASSERT_FALSE(path.empty());
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u) << "the journal holds the owner's data";

    uint32_t frames = 0;
    EXPECT_EQ(JournalRecovery::ReadIntoLog(path, frames), kJournalReadEnd);
    EXPECT_EQ(frames, 50u);
    ASSERT_EQ(CurrentLogFile::GetFrameCount(), 50u);
    EXPECT_EQ(CurrentLogFile::GetStartTime(), 1700000000000u);
    EXPECT_EQ(CurrentLogFile::GetFrameTimestamp(49), 1700000000000u + 50 * 49);
    ObdiiPidValue value;
    ASSERT_TRUE(CurrentLogFile::GetFramePidValue(37, PString(u"SAE.RPM"), value));
    EXPECT_EQ(value.m_metricValue, 837.0);
    EXPECT_EQ(value.m_englishValue, 1674.0);
    EXPECT_EQ(value.m_timestamp, 50u * 37);
    EXPECT_EQ(value.m_dataId, PString(u"data"));
    EXPECT_EQ(CurrentLogFile::GetFramePidValueCount(37), 2u);
    EXPECT_TRUE(CurrentLogFile::HasBookmark(4));
    EXPECT_EQ(CurrentLogFile::GetBookmarkText(4), wxS("overtake"));
    EXPECT_FALSE(CurrentLogFile::HasBookmark(5));
    PidInfoRecord back;
    ASSERT_TRUE(CurrentLogFile::GetPidInfo(PString(u"SAE.RPM"), back));
    EXPECT_EQ(back.m_name, PString(u"Engine speed"));
    EXPECT_EQ(CurrentLogFile::GetVin(), wxS("1ABCD23EF4G567890"));
    EXPECT_EQ(CurrentLogFile::GetHeaderText(kLogHeaderOwnerName), wxS("A. Driver"));
    EXPECT_EQ(CurrentLogFile::GetNotes(), wxS("after the stop"));
}

// The capture hands each frame to the program's journal, leaving out ids and texts that are the
// frame before's: frames whose parameters, data ids, texts and value counts change from one frame
// to the next, some handed over between passes and some past a full hand-over ring (read back
// from the log), come back from the journal value for value, as the log holds them.
TEST_F(RecordingJournalTest, FramesHandedOverComeBackValueForValueWhateverChangesBetweenThem)
{
    RecordingJournal &live = RecordingJournal::Process();
    ASSERT_TRUE(live.Start(folder.Path(), [] { return true; }));
    const auto frameValues = [](uint32_t f) {
        std::vector<ObdiiPidValue> values;
        // The same parameter each frame, its number changing every other frame.
        values.push_back(Value(u"SAE.RPM", 800 + f / 2, 50 * f));
        // A text value whose text changes every third frame.
        ObdiiPidValue gear = Value(u"GEAR", 0, 50 * f);
        gear.m_type = kObdiiPidValueText;
        gear.m_englishText = PString::Format(u"gear %u", f / 3 % 6);
        gear.m_metricText = PString::Format(u"Gang %u", f / 3 % 6);
        values.push_back(gear);
        // Another parameter in the same place now and then, or the same one by another data id.
        ObdiiPidValue third = Value(f % 7 == 3 ? u"SAE.VSS" : u"SAE.ECT", 90, 50 * f + 1);
        if (f % 11 == 4)
            third.m_dataId = PString(u"other");
        values.push_back(third);
        // A value only some frames have (the log carries it into those after).
        if (f % 5 != 0)
            values.push_back(Value(u"SAE.MAF", 3.5 + f % 3, 50 * f + 2));
        return values;
    };
    const auto record = [&](uint32_t f) {
        CurrentLogFile::BeginFrame(1700000000000 + 50 * f);
        for (const ObdiiPidValue &value : frameValues(f))
            CurrentLogFile::AddFramePidValue(value);
        CurrentLogFile::EndFrame();
    };
    uint32_t frames = 0;
    for (; frames < 600; ++frames) {
        record(frames);
        if (frames % 37 == 36)
            live.Flush();
    }
    // More than the ring holds at once: those past it are read back from the log.
    for (; frames < 600 + JournalHandOver::kCapacity + 900; ++frames)
        record(frames);
    live.Stop();
    const std::string path = JournalFile();
    ASSERT_FALSE(path.empty());
    // The log's own frames (which carry earlier values forward) are what must come back.
    const auto frameOfLog = [](uint32_t f) {
        std::vector<ObdiiPidValue> values(CurrentLogFile::GetFramePidValueCount(f));
        for (uint32_t i = 0; i < values.size(); ++i)
            CurrentLogFile::GetFramePidValueByIndex(f, i, values[i]);
        return values;
    };
    std::vector<std::vector<ObdiiPidValue>> recorded;
    for (uint32_t f = 0; f < frames; ++f)
        recorded.push_back(frameOfLog(f));
    EXPECT_EQ(recorded[0].size(), 3u);
    EXPECT_EQ(recorded[4].size(), 5u) << "the parameters of earlier frames are carried forward";

    uint32_t read = 0;
    EXPECT_EQ(JournalRecovery::ReadIntoLog(path, read), kJournalReadEnd);
    live.Discard();
    ASSERT_EQ(read, frames);
    ASSERT_EQ(CurrentLogFile::GetFrameCount(), frames);
    for (uint32_t f = 0; f < frames; ++f) {
        const std::vector<ObdiiPidValue> back = frameOfLog(f);
        ASSERT_EQ(back.size(), recorded[f].size()) << "frame " << f;
        for (uint32_t i = 0; i < back.size(); ++i) {
            const ObdiiPidValue &got = back[i];
            const ObdiiPidValue &want = recorded[f][i];
            ASSERT_TRUE(got.m_uniqueId == want.m_uniqueId && got.m_dataId == want.m_dataId &&
                        got.m_type == want.m_type && got.m_timestamp == want.m_timestamp &&
                        got.m_englishText == want.m_englishText &&
                        got.m_metricText == want.m_metricText &&
                        (!want.IsNumber() || (got.m_metricValue == want.m_metricValue &&
                                              got.m_englishValue == want.m_englishValue)))
                << "frame " << f << " value " << i << ": " << Utf8(got.m_uniqueId) << " "
                << Utf8(got.m_englishText) << " for " << Utf8(want.m_uniqueId) << " "
                << Utf8(want.m_englishText);
        }
    }
}

// A bookmark removed after its frame went into the journal stays removed in the recovered log,
// whether the frame went out with its bookmark or was marked later; the others stay.
TEST_F(RecordingJournalTest, ABookmarkRemovedAfterItsFrameWasWrittenStaysRemoved)
{
    ASSERT_TRUE(journal.Start(folder.Path(), [this] { return recording; }));
    RecordFrames(0, 10);
    CurrentLogFile::AddBookmark(2, wxS("kept"));
    CurrentLogFile::AddBookmark(4, wxS("written with its frame"));
    // As the program's own journal is told of every change.
    journal.NoteFrameChanged(2);
    journal.NoteFrameChanged(4);
    journal.Flush();
    ASSERT_EQ(journal.GetWrittenFrameCount(), 10u);
    CurrentLogFile::AddBookmark(6, wxS("marked later"));
    journal.NoteFrameChanged(6);
    journal.Flush();
    for (uint32_t frame : {4u, 6u}) {
        CurrentLogFile::RemoveBookmark(frame);
        journal.NoteFrameChanged(frame);
    }
    RecordFrames(10, 5);
    recording = false;
    journal.Stop();

    uint32_t frames = 0;
    EXPECT_EQ(JournalRecovery::ReadIntoLog(JournalFile(), frames), kJournalReadEnd);
    ASSERT_EQ(frames, 15u);
    EXPECT_TRUE(CurrentLogFile::HasBookmark(2));
    EXPECT_EQ(CurrentLogFile::GetBookmarkText(2), wxS("kept"));
    for (uint32_t frame : {4u, 6u}) {
        SCOPED_TRACE(frame);
        EXPECT_FALSE(CurrentLogFile::HasBookmark(frame));
        EXPECT_EQ(CurrentLogFile::GetBookmarkText(frame), wxString());
    }
    ASSERT_EQ(CurrentLogFile::GetBookmarkFrames().GetCount(), 1u);
}

// The tail a kill leaves half written is dropped; every frame before it comes back.
TEST_F(RecordingJournalTest, ATornLastRecordIsDroppedAndTheFramesBeforeItKept)
{
    ASSERT_TRUE(journal.Start(folder.Path(), [this] { return recording; }));
    RecordFrames(0, 12);
    journal.Stop();
    const std::string path = JournalFile();
    std::vector<uint8_t> bytes = ReadBytes(path);
    std::vector<uint8_t> extra;
    JournalRecordWriter(extra).Frame(SampleJournal::Frame(12));
    bytes.insert(bytes.end(), extra.begin(), extra.begin() + long(extra.size() / 2));
    WriteBytes(path, bytes);
    uint32_t frames = 0;
    EXPECT_EQ(JournalRecovery::ReadIntoLog(path, frames), kJournalReadTorn);
    EXPECT_EQ(frames, 12u);
    EXPECT_EQ(CurrentLogFile::GetFrameCount(), 12u);
}

// Nothing recorded, nothing written; an emptied log takes its journal with it, and the next
// recording starts a journal of its own.
TEST_F(RecordingJournalTest, AnEmptiedLogRemovesTheJournal)
{
    recording = false;
    ASSERT_TRUE(journal.Start(folder.Path(), [this] { return recording; }));
    RecordFrames(0, 5);
    journal.Flush();
    EXPECT_TRUE(JournalFile().empty()) << "frames that are not recorded are not journalled";
    recording = true;
    journal.Flush();
    ASSERT_FALSE(JournalFile().empty());
    CurrentLogFile::Clear();
    journal.Flush();
    EXPECT_TRUE(JournalFile().empty());
    RecordFrames(0, 3);
    journal.Flush();
    const std::string path = JournalFile();
    ASSERT_FALSE(path.empty());
    // Stopped first, as a save or a close does: while a recording goes on, the journal's own
    // thread rightly begins a journal again for the frames the log still holds.
    recording = false;
    journal.Discard();
    EXPECT_FALSE(std::filesystem::exists(path));
}

std::vector<pid_t> ThreadIds()
{
    std::vector<pid_t> ids;
    for (const auto &entry : std::filesystem::directory_iterator("/proc/self/task"))
        ids.push_back(pid_t(std::stol(entry.path().filename().string())));
    std::sort(ids.begin(), ids.end());
    return ids;
}

// The journal's thread never takes a processor from the capture at its wake (a batch thread,
// nicer than its starter), yet still writes what is recorded by itself, without a Flush.
TEST_F(RecordingJournalTest, TheJournalsThreadGivesWayToTheCaptureAndStillKeepsUp)
{
    const int starterNice = getpriority(PRIO_PROCESS, id_t(gettid()));
    const std::vector<pid_t> before = ThreadIds();
    ASSERT_TRUE(journal.Start(folder.Path(), [this] { return recording; }));
    const std::vector<pid_t> after = ThreadIds();
    std::vector<pid_t> started;
    std::set_difference(after.begin(), after.end(), before.begin(), before.end(),
                        std::back_inserter(started));
    ASSERT_FALSE(started.empty());
    RecordFrames(0, 40);
    // Generous: the thread sets itself up and writes within a poll or two of an idle machine.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    pid_t batch = 0;
    while ((batch == 0 || journal.GetWrittenFrameCount() < 40) &&
           std::chrono::steady_clock::now() < deadline) {
        for (const pid_t id : started)
            batch = sched_getscheduler(id) == SCHED_BATCH ? id : batch;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_NE(batch, 0) << "the journal's thread is not a batch thread";
    EXPECT_EQ(getpriority(PRIO_PROCESS, id_t(batch)), std::min(starterNice + 5, 19));
    EXPECT_EQ(getpriority(PRIO_PROCESS, id_t(gettid())), starterNice)
        << "only the journal's thread is nicer";
    EXPECT_EQ(journal.GetWrittenFrameCount(), 40u);
}

// The process's journal hears of the log's own operations: Clear removes it.
TEST_F(RecordingJournalTest, ClearingTheCurrentLogRemovesTheProgramsJournal)
{
    RecordingJournal &process = RecordingJournal::Process();
    ASSERT_TRUE(process.Start(folder.Path(), [this] { return recording; }));
    RecordFrames(0, 4);
    process.Flush();
    const std::string path = process.GetPath();
    EXPECT_TRUE(std::filesystem::exists(path));
    CurrentLogFile::Clear();
    EXPECT_FALSE(std::filesystem::exists(path));
    process.Stop();
}

// A journal that does not read is renamed aside and named; a live one (held by a running
// program) is left alone; a journal without a frame is removed.
TEST_F(RecordingJournalTest, RecoveryKeepsUnreadableJournalsAsideAndLeavesLiveOnesAlone)
{
    const std::string unreadable = folder.File("recording-20260101-000000-1.journal");
    WriteBytes(unreadable, {'n', 'o', 't', ' ', 'a', ' ', 'j', 'o', 'u', 'r', 'n', 'a', 'l'});
    std::vector<uint8_t> headerOnly;
    JournalRecordWriter(headerOnly).FileHeader();
    const std::string empty = folder.File("recording-20260101-000001-2.journal");
    WriteBytes(empty, headerOnly);
    const std::string other = folder.File("notes.txt");
    WriteBytes(other, {'x'});
    // Another running program's journal: it holds the file's lock.
    const std::string live = folder.File("recording-20260101-000002-3.journal");
    WriteBytes(live, headerOnly);
    const int held = open(live.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);

    LogFileController controller;
    const std::vector<JournalRecoveryOutcome> outcomes = JournalRecovery::RecoverAll(folder.Path(), controller);
    ASSERT_EQ(outcomes.size(), 2u);
    EXPECT_EQ(outcomes[0].journalPath, unreadable);
    EXPECT_EQ(outcomes[0].status, kJournalReadNotAJournal);
    EXPECT_EQ(outcomes[0].keptAs, unreadable + ".unreadable");
    EXPECT_EQ(ReadBytes(outcomes[0].keptAs).size(), 13u) << "kept as it was";
    EXPECT_EQ(outcomes[1].journalPath, empty);
    EXPECT_TRUE(outcomes[1].keptAs.empty());
    EXPECT_FALSE(std::filesystem::exists(empty));
    EXPECT_TRUE(std::filesystem::exists(live)) << "another program's recording";
    EXPECT_TRUE(std::filesystem::exists(other));
    close(held);
}

// Without a probe of its own the journal follows the worker: frames that a data import writes
// are journalled while the import holds the capture, and the frames nothing records are not.
TEST_F(RecordingJournalTest, FramesADataImportWritesAreJournalled)
{
    ASSERT_TRUE(journal.Start(folder.Path()));
    RecordFrames(0, 4);
    journal.Flush();
    EXPECT_TRUE(JournalFile().empty()) << "no capture stores these frames";
    CurrentLogFile::Clear();
    {
        DataImportCaptureClaim claim;
        ASSERT_TRUE(claim.IsHeld());
        for (uint32_t i = 0; i < 6; ++i) {
            CurrentLogFile::BeginEmptyFrame(1700000000000 + 10 * i);
            CurrentLogFile::AddFramePidValue(Value(u"SAE.VSS", 50 + i, 10 * i));
            CurrentLogFile::EndFrame();
        }
        journal.Flush();
    }
    journal.Stop();
    const std::string path = JournalFile();
    ASSERT_FALSE(path.empty());
    uint32_t frames = 0;
    EXPECT_EQ(JournalRecovery::ReadIntoLog(path, frames), kJournalReadEnd);
    EXPECT_EQ(frames, 6u);
    ObdiiPidValue value;
    ASSERT_TRUE(CurrentLogFile::GetFramePidValue(5, PString(u"SAE.VSS"), value));
    EXPECT_EQ(value.m_metricValue, 55.0);
}

// Far more frames than the hand-over holds arrive while the journal's thread cannot take any
// (it waits for the log, which the test holds): those refused are read back from the log, the
// frames handed over after them wait their turn, and the journal holds every frame in order.
TEST_F(RecordingJournalTest, FramesPastWhatTheHandOverHoldsAreReadBackAndNoneIsLost)
{
    // The log hands its frames to the program's journal.
    RecordingJournal &process = RecordingJournal::Process();
    struct StopAtEnd {
        RecordingJournal &journal;
        ~StopAtEnd()
        {
            journal.Stop();
            journal.Discard();
        }
    } stopAtEnd{process};
    process.Stop();
    ASSERT_TRUE(process.Start(folder.Path(), [this] { return recording; }));
    const uint32_t held = uint32_t(JournalHandOver::kCapacity) + 700;
    ASSERT_EQ(PMutexLock(LogFileLock), PMUTEX_OK);
    RecordFrames(0, held);
    // A pass here (the log's lock is this thread's) takes what was handed over; the frames
    // after the refused ones are handed over before those are read back.
    process.Flush();
    EXPECT_EQ(process.GetWrittenFrameCount(), uint32_t(JournalHandOver::kCapacity));
    RecordFrames(held, 300);
    process.Flush();
    PMutexUnlock(LogFileLock);
    EXPECT_EQ(process.GetWrittenFrameCount(), held + 300);
    recording = false;
    process.Stop();
    const std::string path = process.GetPath();

    uint32_t frames = 0;
    EXPECT_EQ(JournalRecovery::ReadIntoLog(path, frames), kJournalReadEnd);
    ASSERT_EQ(frames, held + 300);
    for (uint32_t i = 0; i < frames; ++i) {
        ObdiiPidValue value;
        ASSERT_TRUE(CurrentLogFile::GetFramePidValue(i, PString(u"SAE.RPM"), value)) << i;
        ASSERT_EQ(value.m_metricValue, 800.0 + i) << i;
        ASSERT_EQ(CurrentLogFile::GetFrameTimestamp(i), 1700000000000u + 50 * i) << i;
    }
}

// A disk that fills while the recording goes on: the journal is refused, says so once, keeps
// trying at every pass, and once space returns holds every frame again, those refused included.
TEST_F(RecordingJournalTest, AFullDiskIsToldAndOnceSpaceReturnsTheJournalHoldsEveryFrame)
{
    SmallDisk disk(folder.File("disk"), 256 * 1024);
    std::mutex lock;
    std::vector<JournalState> told;
    journal.SetStateListener([&](const JournalState &state) {
        std::lock_guard<std::mutex> guard(lock);
        told.push_back(state);
    });
    // The listener's state goes before the test does, whatever fails.
    struct Unlisten {
        RecordingJournal &journal;
        ~Unlisten()
        {
            journal.Stop();
            journal.SetStateListener({});
        }
    } unlisten{journal};
    const auto count = [&](JournalProtection protection) {
        std::lock_guard<std::mutex> guard(lock);
        return std::count_if(told.begin(), told.end(), [&](const JournalState &state) {
            return state.protection == protection;
        });
    };
    ASSERT_TRUE(journal.Start(disk.Folder(), [this] { return recording; }));
    RecordFrames(0, 50);
    journal.Flush();
    ASSERT_EQ(journal.GetWrittenFrameCount(), 50u);
    // (A size limit leaves the disk's free space as it is.)
    if (disk.IsTmpfs()) {
        EXPECT_EQ(count(kJournalLowSpace), 1) << "a small disk is a word before it fills";
    }
    EXPECT_EQ(count(kJournalNotProtected), 0);

    disk.Fill(1024);
    for (uint32_t from = 50; from < 1050; from += 100) {
        RecordFrames(from, 100);
        journal.Flush();
    }
    EXPECT_EQ(journal.GetState().protection, kJournalNotProtected);
    EXPECT_TRUE(journal.GetState().error == ENOSPC || journal.GetState().error == EFBIG)
        << journal.GetState().error;
    EXPECT_EQ(journal.GetState().path, journal.GetPath());
    EXPECT_LT(journal.GetWrittenFrameCount(), 1050u);
    EXPECT_EQ(count(kJournalNotProtected), 1) << "told once, not at every refused pass";

    disk.Free();
    RecordFrames(1050, 50);
    journal.Flush();
    EXPECT_NE(journal.GetState().protection, kJournalNotProtected);
    EXPECT_EQ(journal.GetWrittenFrameCount(), 1100u);
    {
        std::lock_guard<std::mutex> guard(lock);
        ASSERT_FALSE(told.empty());
        EXPECT_NE(told.back().protection, kJournalNotProtected) << "told it is protected again";
    }
    journal.Stop();

    uint32_t frames = 0;
    EXPECT_EQ(JournalRecovery::ReadIntoLog(journal.GetPath(), frames), kJournalReadEnd);
    ASSERT_EQ(frames, 1100u);
    for (uint32_t i = 0; i < frames; ++i) {
        ObdiiPidValue value;
        ASSERT_TRUE(CurrentLogFile::GetFramePidValue(i, PString(u"SAE.RPM"), value)) << i;
        ASSERT_EQ(value.m_metricValue, 800.0 + i) << i;
        ASSERT_TRUE(CurrentLogFile::GetFramePidValue(i, PString(u"SAE.ECT"), value)) << i;
        ASSERT_EQ(value.m_metricValue, 90.0) << i;
        ASSERT_EQ(CurrentLogFile::GetFrameTimestamp(i), 1700000000000u + 50 * i) << i;
    }
}
