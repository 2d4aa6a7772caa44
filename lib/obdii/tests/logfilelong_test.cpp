// Long logs through the binary format: a long drive saved and reopened equals itself value for
// value (bookmarks, pauses, text values and parameter descriptions included); the direct coding
// and the value-by-value reference coding write the same plain bytes and read each other's files;
// a save that is stopped leaves the earlier file byte for byte.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/codec/pfilecrypto.h"
#include "base/text/pstringconv.h"
#include "logfile_support.h"
#include "obdii/logfile/logfileversion4.h"
#include "support/tempdir.h"

namespace {

using logtest::Str;

// A long drive for the tests of coding and stopping; the round trip takes a million frames, a
// drive of 35 minutes at a fast adapter's rate, except under the sanitizers, where a million
// costs minutes (bench/logsave_bench and bench/logfile_bench time the million everywhere).
constexpr uint32_t kLongFrames = 100000;
#ifdef __SANITIZE_ADDRESS__
constexpr uint32_t kRoundTripFrames = kLongFrames;
#else
constexpr uint32_t kRoundTripFrames = 1000000;
#endif
constexpr uint32_t kParameters = 20;

PString Id(uint32_t p) { return PString::Format(u"SAE.PID_%02u", p); }

// A recorded-looking drive: every parameter in every frame, a text parameter every fifth frame,
// a bookmark every 997th frame and a pause every 4,999th; descriptions for all but the last
// parameter (the writer adds a default one for it), and two extra information pairs.
void RecordDrive(LogFileVersion4 &log, uint32_t frames)
{
    for (uint32_t p = 0; p + 1 < kParameters; ++p) {
        PidInfoRecord info;
        info.m_uniqueId = Id(p);
        info.m_dataId = PString::Format(u"01%02X", p);
        info.m_name = PString::Format(u"Parameter \u00e9 %u", p);
        info.m_englishUnits = u"mph";
        info.m_metricUnits = u"km/h";
        info.m_englishPrecision = int32_t(p % 4);
        info.m_metricPrecision = int32_t(p % 3);
        log.SetPidInfo(info.m_uniqueId, info);
    }
    std::vector<ObdiiPidValue> values(kParameters);
    for (uint32_t p = 0; p < kParameters; ++p) {
        values[p].m_uniqueId = Id(p);
        values[p].m_dataId = PString::Format(u"01%02X", p);
    }
    ObdiiPidValue gear = logtest::Text(u"GEAR", u"", u"");
    log.SetStartTime(1700000000000ull);
    for (uint32_t f = 0; f < frames; ++f) {
        log.StartFrame(1700000000000ull + uint64_t(f) * 21);
        for (uint32_t p = 0; p < kParameters; ++p) {
            ObdiiPidValue &v = values[p];
            v.m_englishValue = double((f * 7 + p * 13) % 5000) / 10.0 - 100.0;
            v.m_metricValue = v.m_englishValue * 1.609344;
            v.m_timestamp = f * 21 + p;
            log.AddPidValueToFrame(v);
        }
        if (f % 5 == 0) {
            gear.m_englishText = PString::Format(u"gear %u", f % 6);
            gear.m_metricText = PString::Format(u"Gang %u \u00fc", f % 6);
            gear.m_timestamp = f * 21;
            log.AddPidValueToFrame(gear);
        }
        if (f % 4999 == 4998)
            log.SetCurrentFramePause();
        log.EndFrame();
        if (f % 997 == 3) {
            log.SetFrameFlagBits(f, kLogFrameFlagBookmark);
            log.SetFrameText(f, PString::Format(u"corner %u \u2192", f));
        }
    }
    log.SetExtraInfo(u"Make", u"Make \u00c5");
    log.SetExtraInfo(u"Notes", u"two\nlines");
}

std::string ValueLine(const ObdiiPidValue &v)
{
    return std::string(WideToUtf8String(v.m_uniqueId.GetData()).GetData()) + "|" +
           WideToUtf8String(v.m_dataId.GetData()).GetData() + "|" + std::to_string(v.m_type) +
           "|" + std::to_string(v.m_timestamp) + "|" +
           WideToUtf8String(v.m_englishText.GetData()).GetData() + "|" +
           WideToUtf8String(v.m_metricText.GetData()).GetData();
}

// Compares two logs frame by frame and value by value; the first difference, or success.
::testing::AssertionResult SameLog(LogFileBase &a, LogFileBase &b)
{
    if (a.GetFrameCount() != b.GetFrameCount())
        return ::testing::AssertionFailure()
               << "frames " << a.GetFrameCount() << " and " << b.GetFrameCount();
    if (a.GetStartTime() != b.GetStartTime())
        return ::testing::AssertionFailure() << "start times differ";
    for (uint32_t f = 0; f < a.GetFrameCount(); ++f) {
        if (a.GetFrameTimestamp(f) != b.GetFrameTimestamp(f) ||
            a.GetFrameFlags(f) != b.GetFrameFlags(f) || a.GetFrameText(f) != b.GetFrameText(f) ||
            a.GetFrameValueCount(f) != b.GetFrameValueCount(f))
            return ::testing::AssertionFailure() << "frame " << f << " head differs";
        for (uint32_t v = 0; v < a.GetFrameValueCount(f); ++v) {
            ObdiiPidValue x;
            ObdiiPidValue y;
            if (!a.GetFramePidValue(f, v, x) || !b.GetFramePidValue(f, v, y))
                return ::testing::AssertionFailure() << "frame " << f << " value " << v << " lost";
            // Text values keep no numbers in the file.
            const bool numbersKept = x.IsNumber();
            if (ValueLine(x) != ValueLine(y) ||
                (numbersKept && (x.m_englishValue != y.m_englishValue ||
                                 x.m_metricValue != y.m_metricValue)))
                return ::testing::AssertionFailure() << "frame " << f << " value " << v << ": "
                                                     << ValueLine(x) << " and " << ValueLine(y);
        }
    }
    LogFilePidInfo &infoA = a.GetPidInfoList();
    LogFilePidInfo &infoB = b.GetPidInfoList();
    if (infoA.GetCount() != infoB.GetCount())
        return ::testing::AssertionFailure() << "descriptions " << infoA.GetCount() << " and "
                                             << infoB.GetCount();
    for (uint32_t i = 0; i < infoA.GetCount(); ++i) {
        PidInfoRecord x;
        PidInfoRecord y;
        infoA.GetPidInfoAt(i, x);
        infoB.GetPidInfoAt(i, y);
        if (x.m_uniqueId != y.m_uniqueId || x.m_dataId != y.m_dataId || x.m_name != y.m_name ||
            x.m_englishUnits != y.m_englishUnits || x.m_metricUnits != y.m_metricUnits ||
            x.m_englishPrecision != y.m_englishPrecision ||
            x.m_metricPrecision != y.m_metricPrecision)
            return ::testing::AssertionFailure() << "description " << i << " differs";
    }
    if (a.GetExtraInfoCount() != b.GetExtraInfoCount())
        return ::testing::AssertionFailure() << "extra information differs";
    for (uint32_t i = 0; i < a.GetExtraInfoCount(); ++i) {
        PString nameA, valueA, nameB, valueB;
        a.GetExtraInfoAt(i, nameA, valueA);
        b.GetExtraInfoAt(i, nameB, valueB);
        if (nameA != nameB || valueA != valueB)
            return ::testing::AssertionFailure() << "extra information " << i << " differs";
    }
    return ::testing::AssertionSuccess();
}

std::string ReadFileBytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The plain bytes inside an enciphered file.
std::string PlainBytes(const std::string &path)
{
    std::string bytes;
    std::unique_ptr<PFile> file = OpenFileAutoDetect(Utf8ToWideString(path.c_str()));
    if (!file)
        return bytes;
    std::vector<char> piece(1 << 16);
    for (;;) {
        uint32_t done = 0;
        if (file->Read(piece.data(), uint32_t(piece.size()), done) != PFILE_SUCCESS || done == 0)
            break;
        bytes.append(piece.data(), done);
    }
    return bytes;
}

int StopAtHalf(double percent, void *) { return percent < 50.0 ? 1 : 0; }

} // namespace

TEST(LogFileLong, ALongDriveSavesAndReopensValueForValue)
{
    testsupport::TempDir folder;
    const PString path = Utf8ToWideString(folder.File("drive.lgf").c_str());
    LogFileVersion4 recorded;
    RecordDrive(recorded, kRoundTripFrames);
    ASSERT_EQ(recorded.SaveToFile(path.GetData(), nullptr, nullptr, nullptr), kLogFileOk);
    LogFileVersion4 reopened;
    ASSERT_EQ(reopened.LoadFromFile(path.GetData(), nullptr, nullptr, nullptr), kLogFileOk);
    EXPECT_TRUE(SameLog(recorded, reopened));
    // The parameter without a description got a default one, the text parameter too.
    EXPECT_EQ(reopened.GetPidInfoList().GetCount(), kParameters + 1);
    EXPECT_TRUE(reopened.HasPidInfo(Id(kParameters - 1).GetData()));
    EXPECT_EQ(Str(reopened.GetFrameText(3)), u"corner 3 \u2192");
    EXPECT_TRUE(reopened.IsPauseFrame(4998));
    // Saved again from the reopened log, the file is the same byte for byte. The first file is
    // kept as its size and hash only: two files of a million frames at once are 400 MB of disk.
    const auto sizeAndHash = [&folder] {
        const std::string bytes = ReadFileBytes(folder.File("drive.lgf"));
        return std::make_pair(bytes.size(), std::hash<std::string>()(bytes));
    };
    const auto first = sizeAndHash();
    std::remove(folder.File("drive.lgf").c_str());
    ASSERT_EQ(reopened.SaveToFile(path.GetData(), nullptr, nullptr, nullptr), kLogFileOk);
    EXPECT_EQ(sizeAndHash(), first);
}

// The reference coding is the frame-by-frame path that earlier versions wrote and read with; the
// direct coding must write what it wrote (other compressed bytes, the same plain ones) and read
// back what it reads, each from the other's file.
TEST(LogFileLong, DirectAndReferenceCodingReadEachOthersFiles)
{
    testsupport::TempDir folder;
    const std::string directPath = folder.File("direct.lgf");
    const std::string referencePath = folder.File("reference.lgf");
    LogFileVersion4 recorded;
    RecordDrive(recorded, 6000);
    // A frame still being recorded is written too, by either coding.
    recorded.StartFrame(1800000000000ull);
    ObdiiPidValue late = logtest::Number(u"SAE.PID_00", 1.5, 2.5, 9);
    late.m_dataId = u"0100"; // the file keeps the description's data id
    recorded.AddPidValueToFrame(late);
    ASSERT_EQ(recorded.SaveToFile(Utf8ToWideString(directPath.c_str()).GetData(), nullptr,
                                  nullptr, nullptr),
              kLogFileOk);
    recorded.SetDirectCoding(false);
    ASSERT_EQ(recorded.SaveToFile(Utf8ToWideString(referencePath.c_str()).GetData(), nullptr,
                                  nullptr, nullptr),
              kLogFileOk);
    const std::string plain = PlainBytes(directPath);
    ASSERT_GT(plain.size(), 6000u * 32);
    EXPECT_EQ(plain, PlainBytes(referencePath));

    struct Case {
        const char *what;
        const std::string &path;
        bool direct;
    };
    const Case cases[] = {
        {"direct file, reference reader", directPath, false},
        {"reference file, direct reader", referencePath, true},
        {"direct file, direct reader", directPath, true},
    };
    recorded.FinishOpenFrame();
    for (const Case &item : cases) {
        SCOPED_TRACE(item.what);
        LogFileVersion4 reader;
        reader.SetDirectCoding(item.direct);
        ASSERT_EQ(reader.LoadFromFile(Utf8ToWideString(item.path.c_str()).GetData(), nullptr,
                                      nullptr, nullptr),
                  kLogFileOk);
        EXPECT_TRUE(SameLog(recorded, reader));
    }
}

TEST(LogFileLong, AStoppedSaveLeavesTheEarlierFileAsItWas)
{
    testsupport::TempDir folder;
    const std::string file = folder.File("kept.lgf");
    const PString path = Utf8ToWideString(file.c_str());
    LogFileVersion4 log;
    RecordDrive(log, 20);
    ASSERT_EQ(log.SaveToFile(path.GetData(), nullptr, nullptr, nullptr), kLogFileOk);
    const std::string earlier = ReadFileBytes(file);
    RecordDrive(log, 20000);
    EXPECT_EQ(log.SaveToFile(path.GetData(), nullptr, &StopAtHalf, nullptr), kLogFileStopped);
    EXPECT_EQ(ReadFileBytes(file), earlier);
    EXPECT_EQ(log.GetFrameCount(), 20020u);
}
