// Log files on disk: round trips of every version, the layout of the chunk stream, files stored
// plain, passwords, progress stops, safe saving and damaged input.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/codec/pfilecrypto.h"
#include "base/files/pfilestdio.h"
#include "base/text/pstringconv.h"
#include "logfile_support.h"
#include "obdii/logfile/logfileversion4.h"
#include "support/tempdir.h"

using logtest::Number;
using logtest::Str;
using logtest::StreamBuilder;

namespace {

PString Path(const std::string &path)
{
    return Utf8ToWideString(path.c_str());
}

// A log with every kind of content that some version keeps.
void FillLog(LogFileBase &log)
{
    log.SetStartTime(1700000000000ull);
    log.SetVin(u"1HGCM82633A004352");
    log.SetComment(u"Morning run \u00e9");
    log.AddExtraInfo(u"vehicle", u"Blue car");
    log.AddExtraInfo(u"odometer", u"12345");
    PidInfoRecord rpm;
    rpm.m_uniqueId = u"RPM";
    rpm.m_dataId = u"010C";
    rpm.m_name = u"Engine speed";
    rpm.m_englishUnits = u"rpm";
    rpm.m_metricUnits = u"rpm";
    rpm.m_englishPrecision = 0;
    rpm.m_metricPrecision = 1;
    log.SetPidInfo(u"RPM", rpm);

    ObdiiPidValue speed = Number(u"RPM", 800.5, 800.25, 11);
    speed.m_dataId = u"010C";
    speed.m_englishText = u"800";
    speed.m_metricText = u"800.3";
    log.StartFrame(1700000000100ull);
    log.AddPidValueToFrame(speed);
    log.AddPidValueToFrame(logtest::Text(u"GEAR", u"third", u"dritte"));
    log.EndFrame();
    log.StartFrame(1700000000200ull);
    log.SetCurrentFramePause();
    log.EndFrame();
    speed.m_englishValue = 3000;
    speed.m_timestamp = 250;
    log.StartFrame(1700000000300ull);
    log.AddPidValueToFrame(speed);
    log.EndFrame();
    log.SetFrameFlagBits(2, kLogFrameFlagBookmark);
    log.SetFrameText(2, u"top of the hill");
}

std::unique_ptr<LogFileBase> MakeVersion(int version)
{
    switch (version) {
    case 1:
        return std::make_unique<LogFileVersion1>();
    case 2:
        return std::make_unique<LogFileVersion2>();
    case 3:
        return std::make_unique<LogFileVersion3>();
    default:
        return std::make_unique<LogFileVersion4>();
    }
}

// The chunk stream inside a saved (enciphered) log.
std::string PlainStream(const std::string &path)
{
    PFileStdio file;
    if (file.Open(Path(path), PFILE_ACCESS_READ, PFILE_MODE_OPEN_EXISTING) != PFILE_SUCCESS)
        return {};
    PFile *reader = WrapFileIfEnciphered(&file, false);
    std::unique_ptr<PFile> layer(reader != &file ? reader : nullptr);
    std::string bytes;
    char buffer[4096];
    uint32_t done = 0;
    while (reader && reader->Read(buffer, sizeof(buffer), done) == PFILE_SUCCESS && done > 0)
        bytes.append(buffer, done);
    return bytes;
}

int32_t LoadBytes(LogFileBase &log, const testsupport::TempDir &dir, const std::string &bytes,
                  const char16_t *password = nullptr)
{
    std::string path = dir.File("in.lgf");
    EXPECT_TRUE(testsupport::WriteFileBytes(path, bytes));
    return log.LoadFromFile(Path(path), password, nullptr, nullptr);
}

// The start of a version 4 stream up to and with the frame array head.
StreamBuilder V4Start(uint32_t frames, const std::string &pidInfo =
                                           "<log_file_pid_info><pid_info><unique_id>A</unique_id>"
                                           "</pid_info></log_file_pid_info>")
{
    StreamBuilder b;
    b.Header(4, 0, 5).Text("").Text("VIN").Text("note").Text(pidInfo).Frames(frames);
    return b;
}

// A whole valid version 4 stream with one frame of one number.
std::string V4OneFrame()
{
    StreamBuilder b = V4Start(1);
    b.Frame(0, 7, 1).U32(0).U32(1).U32(3).F64(1.5).F64(2.5);
    b.Pairs(1).Pair("k", "v");
    return b.Close();
}

} // namespace

class LogFileRoundTrip : public testing::TestWithParam<int> {};

TEST_P(LogFileRoundTrip, EachVersionKeepsWhatItsFormatHolds)
{
    const int version = GetParam();
    testsupport::TempDir dir;
    std::string path = dir.File("drive.lgf");
    std::unique_ptr<LogFileBase> writer = MakeVersion(version);
    FillLog(*writer);
    ASSERT_EQ(writer->SaveToFile(Path(path), nullptr, nullptr, nullptr), kLogFileOk);

    LogFileVersion4 log; // reads every version
    ASSERT_EQ(log.LoadFromFile(Path(path), nullptr, nullptr, nullptr), kLogFileOk);
    EXPECT_EQ(log.GetStartTime(), 1700000000000ull);
    EXPECT_EQ(Str(log.GetVin()), u"1HGCM82633A004352");
    EXPECT_EQ(Str(log.GetComment()), u"Morning run \u00e9");
    EXPECT_EQ(Str(log.GetExtraInfo(u"odometer")), u"12345");
    EXPECT_EQ(log.GetExtraInfoCount(), 2u);
    ASSERT_EQ(log.GetFrameCount(), 3u);
    EXPECT_EQ(log.GetFrameTimeSinceStart(2), 300u);
    EXPECT_TRUE(log.IsPauseFrame(1));
    EXPECT_EQ(log.GetCurrentFrameIndex(), 0u);

    ObdiiPidValue v;
    ASSERT_TRUE(log.GetFramePidValueByUniqueId(2, u"RPM", v));
    EXPECT_EQ(v.m_englishValue, 3000);
    EXPECT_EQ(v.m_metricValue, 800.25);
    ASSERT_TRUE(log.GetFramePidValueByUniqueId(0, u"GEAR", v));
    EXPECT_EQ(Str(v.m_englishText), u"third");
    EXPECT_EQ(Str(v.m_metricText), u"dritte");
    EXPECT_EQ(v.m_type, version >= 3 ? 2u : 1u);
    ASSERT_TRUE(log.GetFramePidValueByUniqueId(2, u"RPM", v));
    EXPECT_EQ(v.m_timestamp, version >= 3 ? 250u : 0u);
    EXPECT_EQ(Str(v.m_dataId), version >= 4 ? u"010C" : u"");

    EXPECT_EQ(log.GetFrameFlags(2) & kLogFrameFlagBookmark, version >= 2 ? 2u : 0u);
    EXPECT_EQ(Str(log.GetFrameText(2)), version >= 3 ? u"top of the hill" : u"");
    PidInfoRecord info;
    EXPECT_EQ(log.GetPidInfo(u"RPM", info), version >= 4);
    if (version >= 4) {
        EXPECT_EQ(Str(info.m_name), u"Engine speed");
        EXPECT_EQ(info.m_metricPrecision, 1);
        EXPECT_TRUE(log.HasPidInfo(u"GEAR")); // described when written
    }
}

INSTANTIATE_TEST_SUITE_P(LogFile, LogFileRoundTrip, testing::Values(1, 2, 3, 4));

// The statistics of a log just read cover every frame, whichever ones are visited afterwards:
// the extremes stand in frames never made current, and visiting them counts nothing twice. Text
// values, a pause and a parameter whose numbers carry texts, in every version.
class LogFileStatisticsAfterRead : public testing::TestWithParam<int>
{
};

TEST_P(LogFileStatisticsAfterRead, CoverTheWholeLogOnceWhateverIsVisited)
{
    testsupport::TempDir dir;
    std::string path = dir.File("s.lgf");
    std::unique_ptr<LogFileBase> writer = MakeVersion(GetParam());
    const double values[] = {5.0, 1.0, 6.0, 12.0, 0.5};
    uint64_t time = 1000;
    for (double v : values) {
        writer->StartFrame(time += 100);
        writer->AddPidValueToFrame(Number(u"A", v, v * 2));
        ObdiiPidValue withTexts = Number(u"B", 10 * v, 10 * v);
        withTexts.m_englishText = u"x";
        withTexts.m_metricText = u"yz";
        writer->AddPidValueToFrame(withTexts);
        writer->AddPidValueToFrame(logtest::Text(u"GEAR", u"third", u"dritte"));
        writer->EndFrame();
    }
    writer->StartFrame(time += 100);
    writer->SetCurrentFramePause();
    writer->EndFrame();
    ASSERT_EQ(writer->SaveToFile(Path(path), nullptr, nullptr, nullptr), kLogFileOk);

    LogFileVersion4 log;
    ASSERT_EQ(log.LoadFromFile(Path(path), nullptr, nullptr, nullptr), kLogFileOk);
    ASSERT_EQ(log.GetCurrentFrameIndex(), 0u);
    const int version = GetParam();
    auto expectWhole = [&log, version] {
        ObdiiPidValue min, avg, max;
        ASSERT_TRUE(log.GetPidMinimumValue(u"A", min));
        ASSERT_TRUE(log.GetPidAverageValue(u"A", avg));
        ASSERT_TRUE(log.GetPidMaximumValue(u"A", max));
        EXPECT_EQ(min.m_englishValue, 0.5);
        EXPECT_EQ(min.m_metricValue, 1.0);
        EXPECT_EQ(max.m_englishValue, 12.0);
        EXPECT_EQ(max.m_metricValue, 24.0);
        EXPECT_DOUBLE_EQ(avg.m_englishValue, 24.5 / 5);
        EXPECT_DOUBLE_EQ(avg.m_metricValue, 49.0 / 5);
        EXPECT_EQ(Str(min.m_uniqueId), u"A");
        ASSERT_TRUE(log.GetPidMaximumValue(u"B", max));
        ASSERT_TRUE(log.GetPidAverageValue(u"B", avg));
        EXPECT_EQ(max.m_englishValue, 120.0);
        EXPECT_DOUBLE_EQ(avg.m_englishValue, 245.0 / 5);
        if (version >= 3) { // older formats keep no value kinds
            EXPECT_FALSE(log.GetPidMinimumValue(u"GEAR", min));
        }
    };
    expectWhole();
    for (uint32_t pass = 0; pass < 2; ++pass)
        for (uint32_t i = 0; i < log.GetFrameCount(); ++i)
            log.SetCurrentFrameIndex(i);
    expectWhole();
    // A new read starts them again from that log alone.
    LogFileVersion4 other;
    other.StartFrame(1);
    other.AddPidValueToFrame(Number(u"A", 100, 100));
    other.EndFrame();
    ASSERT_EQ(other.SaveToFile(Path(path), nullptr, nullptr, nullptr), kLogFileOk);
    ASSERT_EQ(log.LoadFromFile(Path(path), nullptr, nullptr, nullptr), kLogFileOk);
    ObdiiPidValue min;
    ASSERT_TRUE(log.GetPidMinimumValue(u"A", min));
    EXPECT_EQ(min.m_englishValue, 100.0);
    EXPECT_FALSE(log.GetPidMinimumValue(u"B", min));
}

INSTANTIATE_TEST_SUITE_P(LogFile, LogFileStatisticsAfterRead, testing::Values(1, 2, 3, 4));

// A saved log holds exactly the bytes its format lays out: stored version 2 and 3 streams save
// back byte for byte, and version 4 gives every value its own description's place even when the
// parameters change places from frame to frame.
TEST(LogFile, SavedStreamsKeepTheirLayoutByteForByte)
{
    testsupport::TempDir dir;
    StreamBuilder v2;
    v2.Header(2, 0, 1000).Text("").Text("V").Text("C").Frames(3);
    v2.Frame(0, 1010, 2).Tag("PIDV").U32(0).U32(0).F64(20).F64(68).Text("TEMP").Text("20 C").Text("68 F");
    v2.Tag("PIDV").U32(0).U32(0).F64(1).F64(2).Text("LOAD").Text("").Text("");
    v2.Frame(2, 1020, 1).Tag("PIDV").U32(0).U32(0).F64(3).F64(4).Text("LOAD").Text("a").Text("b");
    v2.Frame(1, 1030, 0);
    v2.Pairs(1).Pair("name", "value");

    StreamBuilder v3;
    v3.Header(3, 1, 500).Text("").Text("VIN").Text("note").Frames(3);
    v3.Frame(0, 501, 2).Tag("PIDV").U32(1).U32(7).Text("A").F64(1).F64(2);
    v3.Tag("PIDV").U32(2).U32(8).Text("B").Text("m").Text("e");
    v3.Frame(2, 502, 2).Text("mark").Tag("PIDV").U32(2).U32(9).Text("B").Text("m2").Text("e2");
    v3.Tag("PIDV").U32(1).U32(10).Text("A").F64(3).F64(4);
    v3.Frame(0, 503, 1).Tag("PIDV").U32(1).U32(11).Text("C").F64(5).F64(6);
    v3.Pairs(2).Pair("k", "v").Pair("k2", "\xC3\xA9");

    const struct {
        int version;
        std::string stream;
    } cases[] = {{2, v2.Close()}, {3, v3.Close()}};
    for (const auto &c : cases) {
        std::unique_ptr<LogFileBase> log = MakeVersion(c.version);
        ASSERT_EQ(LoadBytes(*log, dir, c.stream), kLogFileOk) << c.version;
        const std::string path = dir.File("saved.lgf");
        ASSERT_EQ(log->SaveToFile(Path(path), nullptr, nullptr, nullptr), kLogFileOk);
        EXPECT_EQ(PlainStream(path), c.stream) << c.version;
    }

    LogFileVersion4 log;
    ASSERT_EQ(LoadBytes(log, dir, v3.Close()), kLogFileOk);
    const std::string path = dir.File("saved4.lgf");
    ASSERT_EQ(log.SaveToFile(Path(path), nullptr, nullptr, nullptr), kLogFileOk);
    const std::string xml = WideToUtf8String(log.GetPidInfoList().ToXmlText().GetData()).GetData();
    const uint32_t a = uint32_t(log.GetPidInfoList().FindIndex(u"A"));
    const uint32_t b = uint32_t(log.GetPidInfoList().FindIndex(u"B"));
    const uint32_t c = uint32_t(log.GetPidInfoList().FindIndex(u"C"));
    ASSERT_EQ(a + b + c, 3u); // three places, 0 to 2
    StreamBuilder v4;
    v4.Header(4, 0, 500).Text("").Text("VIN").Text("note").Text(xml).Frames(3);
    v4.Frame(0, 501, 2).U32(a).U32(1).U32(7).F64(1).F64(2).U32(b).U32(2).U32(8).Text("m").Text("e");
    v4.Frame(2, 502, 2).Text("mark").U32(b).U32(2).U32(9).Text("m2").Text("e2");
    v4.U32(a).U32(1).U32(10).F64(3).F64(4);
    v4.Frame(0, 503, 1).U32(c).U32(1).U32(11).F64(5).F64(6);
    v4.Pairs(2).Pair("k", "v").Pair("k2", "\xC3\xA9");
    EXPECT_EQ(PlainStream(path), v4.Close());
}

TEST(LogFile, EmptyVersion4LogLayout)
{
    testsupport::TempDir dir;
    std::string path = dir.File("empty.lgf");
    LogFileVersion4 log;
    log.Clear();
    ASSERT_EQ(log.SaveToFile(Path(path), nullptr, nullptr, nullptr), kLogFileOk);
    std::string stream = PlainStream(path);
    ASSERT_GE(stream.size(), 64u + 4 * 9 + 32 + 16 + 32);
    EXPECT_EQ(stream.substr(0, 4), "LYXL");
    EXPECT_EQ(stream[4], 4);
    EXPECT_EQ(stream.substr(64, 4), "UTF8");
    EXPECT_EQ(stream.substr(68, 5), std::string("\x01\0\0\0\0", 5)); // empty password field
    EXPECT_EQ(stream.find("pid_info>"), std::string::npos);
    size_t frames = stream.find("FRMA");
    ASSERT_NE(frames, std::string::npos);
    EXPECT_EQ(stream.substr(frames + 32, 8), std::string("NVSH\0\0\0\0", 8));
    EXPECT_EQ(stream.substr(stream.size() - 32, 4), "LOGF");
    EXPECT_EQ(stream.size(), frames + 32 + 16 + 32);

    // The same stream stored plain reads like the enciphered file.
    LogFileVersion4 back;
    EXPECT_EQ(LoadBytes(back, dir, stream), kLogFileOk);
    EXPECT_EQ(back.GetFrameCount(), 0u);
}

TEST(LogFile, PasswordsProtectEveryVersion)
{
    for (int version : {1, 4}) {
        testsupport::TempDir dir;
        std::string path = dir.File("p.lgf");
        std::unique_ptr<LogFileBase> writer = MakeVersion(version);
        FillLog(*writer);
        ASSERT_EQ(writer->SaveToFile(Path(path), u"Open Sesame", nullptr, nullptr), kLogFileOk);
        std::string disk = version == 4 ? PlainStream(path) : testsupport::ReadFileBytes(path);
        EXPECT_EQ(disk.find("Open Sesame"), std::string::npos);
        LogFileVersion4 log;
        EXPECT_EQ(log.LoadFromFile(Path(path), nullptr, nullptr, nullptr), kLogFileBadPassword);
        EXPECT_EQ(log.LoadFromFile(Path(path), u"open sesame", nullptr, nullptr), kLogFileBadPassword);
        EXPECT_EQ(log.GetFrameCount(), 0u);
        EXPECT_EQ(log.LoadFromFile(Path(path), u"Open Sesame", nullptr, nullptr), kLogFileOk)
            << version;
    }
    // An older writer stored the password itself.
    testsupport::TempDir dir;
    StreamBuilder b;
    b.Header(3, 1, 0).Text("pw").Text("").Text("").Frames(0).Pairs(0);
    LogFileVersion4 log;
    EXPECT_EQ(LoadBytes(log, dir, b.Close(), u"PW"), kLogFileBadPassword);
    EXPECT_EQ(LoadBytes(log, dir, b.Close(), u"pw"), kLogFileOk);
}

TEST(LogFile, HandBuiltOlderVersionsRead)
{
    testsupport::TempDir dir;
    StreamBuilder v2;
    v2.Header(2, 0, 1000).Text("").Text("V").Text("C").Frames(2);
    v2.Frame(0, 1010, 1).Tag("PIDV").U32(0).U32(0).F64(20).F64(68).Text("TEMP").Text("20 C").Text("68 F");
    v2.Frame(3, 1020, 0);
    v2.Pairs(1).Pair("name", "value");
    LogFileVersion4 log;
    ASSERT_EQ(LoadBytes(log, dir, v2.Close()), kLogFileOk);
    ASSERT_EQ(log.GetFrameCount(), 2u);
    ObdiiPidValue v;
    ASSERT_TRUE(log.GetFramePidValue(0, 0, v));
    EXPECT_EQ(v.m_metricValue, 20);
    EXPECT_EQ(v.m_englishValue, 68);
    EXPECT_EQ(Str(v.m_metricText), u"20 C");
    EXPECT_EQ(log.GetFrameFlags(1), 3u);
    EXPECT_EQ(Str(log.GetExtraInfo(u"NAME")), u"value");

    // Version 3 frames that do not carry earlier values, as imports make them: a save as
    // version 4 still describes every parameter.
    StreamBuilder v3;
    v3.Header(3, 1, 0).Text("").Text("").Text("").Frames(2);
    v3.Frame(2, 1, 1).Text("mark").Tag("PIDV").U32(1).U32(9).Text("A").F64(1).F64(2);
    v3.Frame(0, 2, 1).Tag("PIDV").U32(2).U32(10).Text("B").Text("m").Text("e");
    v3.Pairs(0);
    ASSERT_EQ(LoadBytes(log, dir, v3.Close()), kLogFileOk);
    EXPECT_EQ(Str(log.GetFrameText(0)), u"mark");
    ASSERT_TRUE(log.GetFramePidValue(1, 0, v));
    EXPECT_EQ(v.m_type, 2u);
    EXPECT_EQ(v.m_timestamp, 10u);
    std::string path = dir.File("resaved.lgf");
    ASSERT_EQ(log.SaveToFile(Path(path), nullptr, nullptr, nullptr), kLogFileOk);
    LogFileVersion4 back;
    ASSERT_EQ(back.LoadFromFile(Path(path), nullptr, nullptr, nullptr), kLogFileOk);
    ASSERT_TRUE(back.GetFramePidValueByUniqueId(0, u"A", v));
    EXPECT_EQ(v.m_englishValue, 2);
    EXPECT_TRUE(back.HasPidInfo(u"A"));
    EXPECT_TRUE(back.HasPidInfo(u"B"));
}

TEST(LogFile, DamagedInputGivesItsResult)
{
    const std::string good = V4OneFrame();
    auto withByte = [&](size_t at, char c) {
        std::string s = good;
        s[at] = c;
        return s;
    };
    size_t vinText = good.find("VIN");
    auto v4With = [](const std::function<void(StreamBuilder &)> &body) {
        StreamBuilder b = V4Start(1);
        body(b);
        return b.Close();
    };
    struct Case {
        const char *what;
        std::string bytes;
        int32_t expected;
    } cases[] = {
        {"valid", good, kLogFileOk},
        {"byte flipped in a text", withByte(vinText + 1, 'X'), kLogFileBadSum},
        {"closing tag wrong", withByte(good.size() - 32, 'X'), kLogFileBadTag},
        {"major version 5", withByte(4, 5), kLogFileBadVersion},
        {"major version 1", withByte(4, 1), kLogFileBadVersion},
        {"not a log at all", "hello, this is not a log", kLogFileNotALog},
        {"shorter than a header", good.substr(0, 40), kLogFileNotALog},
        {"cut inside the frames", good.substr(0, good.find("FRMH") + 40), kLogFileReadFailed},
        {"cut before the closing chunk", good.substr(0, good.size() - 32), kLogFileReadFailed},
        {"chunk tag wrong", withByte(good.find("FRMA"), 'X'), kLogFileBadTag},
        {"huge frame count", StreamBuilder(V4Start(0xFFFFFFFFu)).Close(), kLogFileReadFailed},
        {"huge value count", v4With([](StreamBuilder &b) { b.Frame(0, 0, 0xFFFFFFF0u); }),
         kLogFileReadFailed},
        {"text length wrapping 32 bits",
         v4With([](StreamBuilder &b) { b.Frame(2, 0, 0).Tag("UTF8").U32(0xFFFFFFF8u); }),
         kLogFileReadFailed},
        {"text length past the end",
         v4With([](StreamBuilder &b) { b.Frame(2, 0, 0).Tag("UTF8").U32(1u << 30).Zeros(8); }),
         kLogFileReadFailed},
        {"text of length 0", v4With([](StreamBuilder &b) { b.Frame(2, 0, 0).Tag("UTF8").U32(0); }),
         kLogFileEmptyText},
        {"text without its zero",
         v4With([](StreamBuilder &b) { b.Frame(2, 0, 0).Tag("UTF8").U32(2).Raw("ab", 2).Frame(0, 0, 0); }),
         kLogFileUnterminated},
        {"parameter index without description",
         v4With([](StreamBuilder &b) { b.Frame(0, 0, 1).U32(1).U32(1).U32(0).F64(0).F64(0); }),
         kLogFileNoDescription},
        {"missing pair list", v4With([](StreamBuilder &b) { b.Frame(0, 0, 0); }),
         kLogFileBadTag},
        {"huge pair count",
         v4With([](StreamBuilder &b) { b.Frame(0, 0, 0).Pairs(0x7FFFFFFFu); }), kLogFileReadFailed},
        {"pair with an empty name",
         v4With([](StreamBuilder &b) {
             b.Frame(0, 0, 0).Pairs(1).Tag("UNVH").U32(0).U32(1).Zeros(4).Zeros(1);
         }),
         kLogFileEmptyText},
    };
    testsupport::TempDir dir;
    for (const Case &c : cases) {
        LogFileVersion4 log;
        EXPECT_EQ(LoadBytes(log, dir, c.bytes), c.expected) << c.what;
        EXPECT_EQ(log.GetCurrentFramePidCount(), c.expected == kLogFileOk ? 1u : 0u) << c.what;
    }
    for (size_t cut = 64; cut < good.size(); cut += 7) {
        LogFileVersion4 log;
        EXPECT_EQ(LoadBytes(log, dir, good.substr(0, cut)), kLogFileReadFailed) << cut;
    }
}

TEST(LogFile, StopRequestsLeaveTheOldFile)
{
    testsupport::TempDir dir;
    std::string path = dir.File("keep.lgf");
    ASSERT_TRUE(testsupport::WriteFileBytes(path, "old contents"));
    LogFileVersion4 log;
    FillLog(log);
    auto stopAt = [](double percent, void *user) {
        return percent >= *static_cast<double *>(user) ? 0 : 1;
    };
    for (double limit : {0.0, 1.0, 100.0}) {
        EXPECT_EQ(log.SaveToFile(Path(path), nullptr, stopAt, &limit), kLogFileStopped) << limit;
        EXPECT_EQ(testsupport::ReadFileBytes(path), "old contents");
    }
    EXPECT_EQ(log.SaveToFile(Path(dir.File("no/such/folder/x.lgf")), nullptr, nullptr, nullptr),
              kLogFileCannotOpen);

    std::string saved = dir.File("saved.lgf");
    ASSERT_EQ(log.SaveToFile(Path(saved), nullptr, nullptr, nullptr), kLogFileOk);
    double zero = 0.0;
    LogFileVersion4 reader;
    EXPECT_EQ(reader.LoadFromFile(Path(saved), nullptr, stopAt, &zero), kLogFileStopped);
    EXPECT_EQ(reader.GetFrameCount(), 0u);
    EXPECT_EQ(reader.LoadFromFile(Path(dir.File("missing.lgf")), nullptr, nullptr, nullptr),
              kLogFileCannotOpen);

    LogFileVersion1 v1;
    FillLog(v1);
    double mid = 30.0;
    EXPECT_EQ(v1.SaveToFile(Path(path), nullptr, stopAt, &mid), kLogFileStopped);
    EXPECT_EQ(testsupport::ReadFileBytes(path), "old contents");
}

TEST(LogFile, AFrameLeftOpenWhenACaptureStopsIsSaved)
{
    testsupport::TempDir dir;
    std::string path = dir.File("open.lgf");
    LogFileVersion4 log;
    log.StartFrame(10);
    log.AddPidValueToFrame(Number(u"A", 4, 4));
    ASSERT_EQ(log.SaveToFile(Path(path), nullptr, nullptr, nullptr), kLogFileOk);
    EXPECT_EQ(log.GetFrameCount(), 0u); // the recording itself is left as it was
    EXPECT_TRUE(log.HasOpenFrame());
    LogFileVersion4 back;
    ASSERT_EQ(back.LoadFromFile(Path(path), nullptr, nullptr, nullptr), kLogFileOk);
    ASSERT_EQ(back.GetFrameCount(), 1u);
    EXPECT_EQ(back.GetFrameTimestamp(0), 10u);
    EXPECT_TRUE(back.HasPidInfo(u"A"));
}

TEST(LogFile, TaggedTreeDetails)
{
    testsupport::TempDir dir;
    const std::string frame =
        "<log_data_frame><pause_frame>Yes</pause_frame><frame_time>9</frame_time></log_data_frame>";
    auto doc = [&](const std::string &root, const std::string &extra) {
        return "<" + root + " password=\"\"><vin>V</vin><comment>C</comment>" + extra +
               "<log_file_data><log_file_start_time>3</log_file_start_time><other/>" + frame +
               "</log_file_data></" + root + ">";
    };
    LogFileVersion4 log;
    EXPECT_EQ(LoadBytes(log, dir, doc("LYX_LOG_FILE", "<extra_info><a>1</a></extra_info>")),
              kLogFileOk);
    ASSERT_EQ(log.GetFrameCount(), 1u);
    EXPECT_FALSE(log.IsPauseFrame(0)); // only "yes" reads as true
    EXPECT_EQ(log.GetFrameValueCount(0), 0u);
    EXPECT_EQ(Str(log.GetExtraInfo(u"a")), u"1");
    EXPECT_EQ(LoadBytes(log, dir, doc("lyx_log_file", "")), kLogFileNotALog);
    EXPECT_EQ(LoadBytes(log, dir, doc("other_root", "<extra_info/>")), kLogFileNotALog);

    // Equal names: the later value; a name that is no element name is left out.
    LogFileVersion1 v1;
    v1.AddExtraInfo(u"k", u"first");
    v1.AddExtraInfo(u"k", u"second");
    v1.AddExtraInfo(u"two words", u"x");
    std::string path = dir.File("v1.lgf");
    ASSERT_EQ(v1.SaveToFile(Path(path), nullptr, nullptr, nullptr), kLogFileOk);
    ASSERT_EQ(log.LoadFromFile(Path(path), nullptr, nullptr, nullptr), kLogFileOk);
    ASSERT_EQ(log.GetExtraInfoCount(), 1u);
    EXPECT_EQ(Str(log.GetExtraInfo(u"k")), u"second");
}
