// The alerts apart from their page: the WAV check, the conditions' rules, the records read from
// and written to real XML, and the ALSA output on ALSA's "null" device.
#include <gtest/gtest.h>

#include <tinyxml.h>

#include <chrono>
#include <clocale>
#include <cmath>
#include <functional>
#include <limits>
#include <mutex>
#include <thread>

#include "alertstestsupport.h"
#include "brevik/app/consolelog.h"
#include "brevik/app/torvaneapp.h"
#include "base/xml/xmlfunctions.h"
#include "brevik/dataviews/alertevaluation.h"
#include "brevik/dataviews/alertsxml.h"
#include "brevik/dataviews/alsasoundoutput.h"
#include "brevik/dataviews/wavcheck.h"
#include "obdii/pids/obdiipidvalue.h"

using alertstest::Put32;
using alertstest::Wav;

namespace {

// Takes the buffer by value and returns the patched copy, so one good file can serve several
// broken variants without being changed itself. The copy overwrites in place and never grows the
// vector, so the offset plus the bytes Put32 appends must lie within it.
std::vector<uint8_t> With32At(std::vector<uint8_t> bytes, size_t offset, uint32_t value)
{
    std::vector<uint8_t> field;
    Put32(field, value);
    std::copy(field.begin(), field.end(), bytes.begin() + static_cast<long>(offset));
    return bytes;
}

// A document's "alerts_data" element, parsed from text; the document outlives the test line.
struct Parsed
{
    explicit Parsed(const std::string &text) { document.Parse(text.c_str()); }
    // The element belongs to the document, so the pointer dies with this Parsed. It is null when
    // the text held no element.
    TiXmlElement *Data() { return document.RootElement(); }
    TiXmlDocument document;
};

// Carries both unit systems at once, so a test can tell which one the evaluation read.
ObdiiPidValue Number(double metric, double english)
{
    ObdiiPidValue value;
    value.m_uniqueId = u"SAE.RPM";
    value.m_type = kObdiiPidValueNumber;
    value.m_metricValue = metric;
    value.m_englishValue = english;
    return value;
}

// The type is kObdiiPidValueNone, which is what sends the evaluation to the two texts instead of
// the numbers.
ObdiiPidValue Text(const char16_t *metric, const char16_t *english)
{
    ObdiiPidValue value;
    value.m_uniqueId = u"SAE.FUELSYS";
    value.m_type = kObdiiPidValueNone;
    value.m_metricText = metric;
    value.m_englishText = english;
    return value;
}

// The pid stays at its default because the evaluation is handed the value directly. Metric is the
// default side, so a test names it only when the unit matters.
ConditionSettings Condition(int32_t op, const char16_t *threshold, bool metric = true)
{
    ConditionSettings condition;
    condition.op = op;
    condition.value = threshold;
    condition.metric = metric;
    return condition;
}

} // namespace

TEST(WavCheck, AcceptsPcmOfEightAndSixteenBitsAndDescribesIt)
{
    // The second argument of Wav counts frames, not bytes: 100 mono 8-bit frames give the 100 data
    // bytes expected below.
    const std::vector<uint8_t> eight = Wav(8, 100, 11025);
    WavFormat format;
    ASSERT_TRUE(CheckWav(eight.data(), eight.size(), &format));
    EXPECT_EQ(format.bitsPerSample, 8);
    EXPECT_EQ(format.sampleRate, 11025u);
    EXPECT_EQ(format.channels, 1);
    // 12 bytes of RIFF header, 24 of fmt chunk (8 header, 16 body) and 8 of data chunk header put
    // the first sample at 44.
    EXPECT_EQ(format.dataOffset, 44u);
    EXPECT_EQ(format.dataLength, 100u);

    const std::vector<uint8_t> sixteen = Wav(16, 50, 22050, 2);
    ASSERT_TRUE(CheckWav(sixteen.data(), sixteen.size(), &format));
    // Two channels of 2 bytes make a 4-byte frame, so 50 frames take 200 bytes, and dividing back
    // gives the frame count of 50.
    EXPECT_EQ(format.blockAlign, 4);
    EXPECT_EQ(format.dataLength, 200u);
    EXPECT_EQ(AlertSound::FromBytes(sixteen.data(), sixteen.size())->GetFrameCount(), 50u);
}

TEST(WavCheck, RefusesEverythingThatIsNoWholePcmWavFile)
{
    const std::vector<uint8_t> good = Wav(16, 100);
    std::vector<uint8_t> compressed = good;
    // The fmt body starts at byte 20 with the format tag, where 1 means PCM. Only the tag differs
    // from the good file, so the refusal can come from nothing else.
    compressed[20] = 3; // IEEE float
    std::vector<uint8_t> notWave = good;
    // Turns the form type at bytes 8 to 11 from WAVE into AAVE while the RIFF tag and the lengths
    // stay right.
    notWave[8] = 'A';
    std::vector<uint8_t> oddBits = good;
    // Byte 34 holds the low half of the bits-per-sample field, so 16 becomes 12.
    oddBits[34] = 12;
    std::vector<uint8_t> dataFirst = Wav(8, 4);
    // Swap the chunks' order: data before fmt.
    std::vector<uint8_t> swapped(dataFirst.begin(), dataFirst.begin() + 12);
    // The data chunk runs from byte 36 to the end and the fmt chunk from 12 to 36. The 4 sample
    // bytes are an even count, so no pad byte is needed between the chunks and the file differs
    // from a good one in order alone.
    swapped.insert(swapped.end(), dataFirst.begin() + 36, dataFirst.end());
    swapped.insert(swapped.end(), dataFirst.begin() + 12, dataFirst.begin() + 36);
    // One byte per frame makes this 20 MiB of samples with headers that agree, so size is the sole
    // reason to refuse it.
    std::vector<uint8_t> huge = Wav(8, 20u * 1024 * 1024);

    const struct {
        const char *what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!', '!'}},
        {"truncated samples", std::vector<uint8_t>(good.begin(), good.end() - 10)},
        {"truncated header", std::vector<uint8_t>(good.begin(), good.begin() + 30)},
        {"RIFF length past the end", With32At(good, 4, 0xFFFFFFF0u)},
        {"data chunk past the RIFF end", With32At(good, 40, 4000)},
        {"fmt chunk claiming 4 GB", With32At(good, 16, 0xFFFFFFFFu)},
        {"not PCM", compressed},
        {"not WAVE", notWave},
        {"12-bit samples", oddBits},
        {"data before fmt", swapped},
        {"no whole frame", Wav(16, 0)},
        {"larger than 16 MiB", huge},
    };
    for (const auto &entry : cases) {
        // The format pointer may be null when just the verdict is wanted. In the empty case the
        // vector's data pointer may be null too, with length 0, and both calls have to cope with
        // that.
        EXPECT_FALSE(CheckWav(entry.bytes.data(), entry.bytes.size(), nullptr)) << entry.what;
        // The factory must refuse whatever the check refuses, so no sound object exists for a bad
        // buffer.
        EXPECT_EQ(AlertSound::FromBytes(entry.bytes.data(), entry.bytes.size()), nullptr)
            << entry.what;
    }
}

TEST(AlertConditions, NumbersFollowTheOperatorTableInItsOwnOrder)
{
    // The non-finite rows need a rule of their own. 1e999 overflows to infinity, and both 5 !=
    // infinity and NaN != 0 are true in plain floating-point comparison, yet the expected result
    // is false.
    const struct {
        int32_t op;
        double value;
        const char16_t *threshold;
        AlertStatus expected;
    } cases[] = {
        {kAlertEqual, 3000, u"3000", kAlertTrue},
        {kAlertEqual, 3000.5, u"3000", kAlertFalse},
        {kAlertNotEqual, 3000.5, u"3000", kAlertTrue},
        {kAlertGreater, 3001, u"3000", kAlertTrue},
        {kAlertGreater, 3000, u"3000", kAlertFalse},
        {kAlertLess, 2999, u"3000", kAlertTrue},       // code 3 is less than
        {kAlertLess, 3000, u"3000", kAlertFalse},
        {kAlertGreaterOrEqual, 3000, u"3000", kAlertTrue}, // code 4 greater or equal
        {kAlertGreaterOrEqual, 2999, u"3000", kAlertFalse},
        {kAlertLessOrEqual, 3000, u"3000", kAlertTrue},
        {kAlertLessOrEqual, 3001, u"3000", kAlertFalse},
        // The number the text starts with; none reads as 0.
        {kAlertEqual, 1.5, u"1.5 bar", kAlertTrue},
        {kAlertGreater, 1.4, u"1.5", kAlertFalse},
        {kAlertEqual, 0, u"abc", kAlertTrue},
        {kAlertGreater, 1, u"abc", kAlertTrue},
        {kAlertEqual, -2, u"  -2e0", kAlertTrue},
        // Not finite: never true, whatever the operator.
        {kAlertNotEqual, 5, u"1e999", kAlertFalse},
        {kAlertLess, 5, u"-1e999", kAlertFalse},
        {kAlertNotEqual, std::numeric_limits<double>::quiet_NaN(), u"0", kAlertFalse},
        {kAlertGreater, std::numeric_limits<double>::infinity(), u"0", kAlertFalse},
    };
    for (const auto &entry : cases) {
        // The English value is a decoy: the conditions are metric, so reading the wrong side would
        // compare -12345 and fail, for example, the row 3000 equals 3000.
        const ObdiiPidValue value = Number(entry.value, -12345);
        EXPECT_EQ(EvaluateConditionStatus(Condition(entry.op, entry.threshold), &value), entry.expected)
            << entry.op << " " << entry.value;
    }
}

TEST(AlertConditions, ThresholdsReadWithAPointInEveryLanguage)
{
    // Copied into a string because setlocale returns a pointer to storage that the next call may
    // overwrite.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    // A failed call returns null and leaves the locale as it was, so the skip has nothing to
    // restore.
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "no de_DE.UTF-8 locale (scripts/setup makes it)";
    const ObdiiPidValue value = Number(1.5, 0);
    // German writes the decimal separator as a comma. A parser that followed the locale would stop
    // at the point, read 1 and find 1.5 unequal.
    const AlertStatus status = EvaluateConditionStatus(Condition(kAlertEqual, u"1.5"), &value);
    // The locale is process-wide, so it is put back before the result is checked and before other
    // tests run.
    std::setlocale(LC_ALL, before.c_str());
    EXPECT_EQ(status, kAlertTrue);
}

TEST(AlertConditions, MetricFlagPicksTheValueOrTextAndTextsOnlyCompareForEquality)
{
    // With a threshold of 90 the two sides disagree: 100 is above it and 62.1 is not, so the flag
    // alone decides the result.
    const ObdiiPidValue speed = Number(100, 62.1);
    EXPECT_EQ(EvaluateConditionStatus(Condition(kAlertGreater, u"90", true), &speed), kAlertTrue);
    EXPECT_EQ(EvaluateConditionStatus(Condition(kAlertGreater, u"90", false), &speed), kAlertFalse);

    const ObdiiPidValue text = Text(u"Closed Loop", u"CL");
    // Text comparison ignores case. Ordering operators give false on text even where the texts are
    // equal, so greater-or-equal does not fall back to its equal half.
    const struct {
        int32_t op;
        const char16_t *wanted;
        bool metric;
        AlertStatus expected;
    } cases[] = {
        {kAlertEqual, u"closed LOOP", true, kAlertTrue},
        {kAlertEqual, u"cl", false, kAlertTrue},
        {kAlertEqual, u"cl", true, kAlertFalse},
        {kAlertNotEqual, u"CLOSED loop", true, kAlertFalse},
        {kAlertNotEqual, u"Open", true, kAlertTrue},
        {kAlertGreater, u"A", true, kAlertFalse},
        {kAlertLess, u"Z", true, kAlertFalse},
        {kAlertGreaterOrEqual, u"Closed Loop", true, kAlertFalse},
        {kAlertLessOrEqual, u"Closed Loop", true, kAlertFalse},
    };
    for (const auto &entry : cases)
        EXPECT_EQ(EvaluateConditionStatus(Condition(entry.op, entry.wanted, entry.metric), &text),
                  entry.expected)
            << entry.op;
    // A missing value is its own status, not false and not a number 0 that would match this
    // threshold.
    EXPECT_EQ(EvaluateConditionStatus(Condition(kAlertEqual, u"0"), nullptr), kAlertNoData);
}

TEST(AlertConditions, AlertsCombineByAndWithFalseBeforeMissingData)
{
    // One false condition settles an AND whatever the missing ones would say, so it wins even when
    // it comes after missing data. With no conditions the status is kAlertNoConditions rather than
    // true, so an empty alert does not count as met.
    const struct {
        std::vector<AlertStatus> conditions;
        AlertStatus expected;
    } cases[] = {
        {{}, kAlertNoConditions},
        {{kAlertTrue}, kAlertTrue},
        {{kAlertTrue, kAlertTrue, kAlertTrue}, kAlertTrue},
        {{kAlertTrue, kAlertNoData}, kAlertNoData},
        {{kAlertNoData, kAlertFalse}, kAlertFalse},
        {{kAlertFalse, kAlertTrue}, kAlertFalse},
    };
    for (const auto &entry : cases) {
        AlertStatusCombiner combined;
        for (AlertStatus status : entry.conditions)
            combined.Add(status);
        EXPECT_EQ(combined.GetStatus(), entry.expected) << entry.conditions.size();
    }
    EXPECT_EQ(PString(AlertOperatorSymbol(kAlertLess)), PString(u" < "));
    // An unknown code shows as equality, in line with the XML reader, which turns unknown
    // operators into kAlertEqual.
    EXPECT_EQ(PString(AlertOperatorSymbol(99)), PString(u" == "));
}

TEST(AlertsXml, WrittenAlertsReadBackEqual)
{
    // The first alert sets fields away from the plain case, including a name with characters XML
    // must escape. The second keeps its defaults apart from the name, so empty sound and an empty
    // condition list make the round trip too.
    std::vector<StoredAlert> alerts(2);
    alerts[0].alert.name = u"Over-rev <&>";
    alerts[0].alert.playSound = true;
    alerts[0].alert.loopSound = false;
    alerts[0].alert.soundFileName = u"/tmp/beep.wav";
    alerts[0].alert.addBookmark = true;
    alerts[0].alert.soundData = Wav(16, 300);
    alerts[0].conditions.resize(2);
    alerts[0].conditions[0].op = kAlertGreater;
    alerts[0].conditions[0].value = u"3000";
    alerts[0].conditions[1].pid = u"SAE.VSS";
    alerts[0].conditions[1].metric = false;
    alerts[0].conditions[1].op = kAlertLessOrEqual;
    alerts[0].conditions[1].value = u"1.5";
    alerts[1].alert.name = u"Silent";

    std::unique_ptr<TiXmlElement> list = WriteAlertsList(alerts);
    ASSERT_EQ(std::string(list->Value()), "alerts_list");
    TiXmlElement *first = list->FirstChildElement();
    ASSERT_NE(first, nullptr);
    std::vector<std::string> order;
    for (TiXmlElement *child = first->FirstChildElement(); child; child = child->NextSiblingElement())
        order.push_back(child->Value());
    // The order of the children is part of the written format, with the conditions last, so a new
    // field changes this list.
    EXPECT_EQ(order, (std::vector<std::string>{"alert_name", "play_sound", "loop_sound",
                                               "sound_file_name", "add_bookmark", "sound_data",
                                               "condition", "condition"}));
    EXPECT_STREQ(first->FirstChildElement("play_sound")->GetText(), "yes");
    // The operator is stored as its numeric code, so renumbering the constants would change the
    // meaning of files already written.
    EXPECT_STREQ(first->FirstChildElement("condition")->FirstChildElement("condition_operator")->GetText(), "2");
    // An alert without sound writes an empty blob.
    TiXmlElement *silentData = first->NextSiblingElement()->FirstChildElement("sound_data");
    ASSERT_NE(silentData, nullptr);
    EXPECT_STREQ(silentData->Attribute("data_blob_size"), "0");

    TiXmlElement data("alerts_data");
    // LinkEndChild takes ownership, so the unique_ptr must let go first or the list would be
    // deleted twice.
    data.LinkEndChild(list.release());
    const std::vector<StoredAlert> read = ReadAlertsList(&data);
    ASSERT_EQ(read.size(), 2u);
    for (size_t i = 0; i < read.size(); ++i) {
        const AlertSettings &a = read[i].alert, &b = alerts[i].alert;
        EXPECT_EQ(a.name, b.name);
        EXPECT_EQ(a.playSound, b.playSound);
        EXPECT_EQ(a.loopSound, b.loopSound);
        EXPECT_EQ(a.soundFileName, b.soundFileName);
        EXPECT_EQ(a.addBookmark, b.addBookmark);
        EXPECT_EQ(a.soundData, b.soundData);
        ASSERT_EQ(read[i].conditions.size(), alerts[i].conditions.size());
        for (size_t c = 0; c < read[i].conditions.size(); ++c) {
            // The first condition never had its pid set, so this also shows that the default
            // survives the trip.
            EXPECT_EQ(read[i].conditions[c].pid, alerts[i].conditions[c].pid);
            EXPECT_EQ(read[i].conditions[c].metric, alerts[i].conditions[c].metric);
            EXPECT_EQ(read[i].conditions[c].op, alerts[i].conditions[c].op);
            EXPECT_EQ(read[i].conditions[c].value, alerts[i].conditions[c].value);
        }
    }
}

TEST(AlertsXml, ReadsEveryChildAsAnAlertAndOnlyConditionsAsConditions)
{
    Parsed parsed("<alerts_data><alerts_list>"
                  "<alert><alert_name>A</alert_name><play_sound>yes</play_sound>"
                  "<add_bookmark>YES</add_bookmark>"
                  "<condition><pid>SAE.RPM</pid><metric>yes</metric>"
                  "<condition_operator>99</condition_operator><condition_value>abc</condition_value></condition>"
                  "<Condition><pid>ignored</pid></Condition><note/>"
                  "<condition><condition_operator>-1</condition_operator></condition>"
                  "<condition><condition_operator>4294967299</condition_operator></condition>"
                  "<condition><condition_operator>3</condition_operator></condition>"
                  "</alert>"
                  "<warning><alert_name>B</alert_name></warning>"
                  "</alerts_list></alerts_data>");
    const std::vector<StoredAlert> alerts = ReadAlertsList(parsed.Data());
    ASSERT_EQ(alerts.size(), 2u);
    EXPECT_EQ(alerts[0].alert.name, PString(u"A"));
    EXPECT_TRUE(alerts[0].alert.playSound);
    EXPECT_FALSE(alerts[0].alert.loopSound) << "missing loop_sound reads as no";
    EXPECT_FALSE(alerts[0].alert.addBookmark) << "only exactly yes";
    EXPECT_TRUE(alerts[0].alert.soundData.empty());
    // Element names are case-sensitive: the capitalised Condition and the note are skipped, which
    // leaves four.
    ASSERT_EQ(alerts[0].conditions.size(), 4u);
    EXPECT_EQ(alerts[0].conditions[0].op, kAlertEqual) << "operator 99";
    EXPECT_EQ(alerts[0].conditions[0].value, PString(u"abc"));
    EXPECT_EQ(alerts[0].conditions[1].op, kAlertEqual) << "operator -1";
    EXPECT_EQ(alerts[0].conditions[1].pid, PString()) << "missing pid is empty";
    EXPECT_FALSE(alerts[0].conditions[1].metric);
    // 4294967299 is 2^32 + 3. Cutting it to 32 bits would give 3, a valid code for less than, so
    // the range has to be checked before narrowing.
    EXPECT_EQ(alerts[0].conditions[2].op, kAlertEqual) << "operator past 32 bits";
    EXPECT_EQ(alerts[0].conditions[3].op, kAlertLess);
    EXPECT_EQ(alerts[1].alert.name, PString(u"B"));
    EXPECT_TRUE(alerts[1].conditions.empty());

    // A null element and a document without alerts_list both read as no alerts instead of failing.
    EXPECT_TRUE(ReadAlertsList(nullptr).empty());
    Parsed noList("<alerts_data><alerts/></alerts_data>");
    EXPECT_TRUE(ReadAlertsList(noList.Data()).empty());
}

TEST(AlertsXml, BlobsThatClaimTooMuchOrDoNotDecodeGiveNoSound)
{
    // A real blob to take the encoded text from.
    std::vector<StoredAlert> one(1);
    // 44 header bytes and 64 samples make 108 bytes, so the case that claims one more says 109.
    one[0].alert.soundData = Wav(8, 64);
    std::unique_ptr<TiXmlElement> list = WriteAlertsList(one);
    TiXmlElement *blob = list->FirstChildElement()->FirstChildElement("sound_data");
    const std::string text = blob->GetText();
    // Taken from the writer's own output, so the cases fail for their size or body and not for an
    // unknown encoding name.
    const std::string type = blob->Attribute("encoding_type");

    const struct {
        const char *what;
        std::string size;
        std::string body;
    } cases[] = {
        {"claims 4,000,000,000 bytes", "4000000000", text},
        {"claims more than it holds", std::to_string(one[0].alert.soundData.size() + 1), text},
        {"claims less than it holds", "10", text},
        {"negative", "-5", text},
        {"not the codec's text", "64", "!!!! not encoded !!!!"},
    };
    for (const auto &entry : cases) {
        Parsed parsed("<alerts_data><alerts_list><alert><sound_data data_blob_size=\"" +
                      entry.size + "\" encoding_type=\"" + type + "\">" + entry.body +
                      "</sound_data></alert></alerts_list></alerts_data>");
        const std::vector<StoredAlert> alerts = ReadAlertsList(parsed.Data());
        // A bad blob costs the alert just its sound; the alert itself is still read.
        ASSERT_EQ(alerts.size(), 1u) << entry.what;
        EXPECT_TRUE(alerts[0].alert.soundData.empty()) << entry.what;
    }
}

namespace {

// Polls because playback runs on another thread. The condition is tested before the deadline, so
// success returns at once and the 60 seconds are spent only on failure. The steady clock keeps
// changes of the system time out of the wait.
bool WaitUntil(const std::function<bool()> &done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

} // namespace

TEST(AlsaSoundOutput, PlaysOnTheNullDeviceOnceOrUntilStopped)
{
    AlsaSoundOutput output("null");
    const std::vector<uint8_t> once = Wav(16, 800, 8000); // a tenth of a second
    output.Play(AlertSound::FromBytes(once.data(), once.size()), false);
    ASSERT_TRUE(WaitUntil([&] { return output.GetState().finished == 1; }));
    EXPECT_EQ(output.GetState().refused, 0u);

    // 80 frames at 8000 per second last 10 ms, so the sound must really repeat to be still playing
    // over a longer wait.
    const std::vector<uint8_t> loop = Wav(8, 80, 8000);
    output.Play(AlertSound::FromBytes(loop.data(), loop.size()), true);
    ASSERT_TRUE(WaitUntil([&] { return output.GetState().playing; }));
    output.Stop();
    // Waits instead of checking directly, so the test does not depend on playback having ended
    // when Stop returns.
    ASSERT_TRUE(WaitUntil([&] { return !output.GetState().playing; }));
    EXPECT_EQ(output.GetState().finished, 1u) << "a stopped loop never finishes";

    // A start replaces what plays.
    output.Play(AlertSound::FromBytes(loop.data(), loop.size()), true);
    output.Play(AlertSound::FromBytes(once.data(), once.size()), false);
    // The count goes from 1 to 2 through the short sound alone; the loop it replaced adds nothing.
    ASSERT_TRUE(WaitUntil([&] { return output.GetState().finished == 2; }));
    // Read without waiting, so the player must have cleared playing by the time the finished count
    // goes up.
    EXPECT_FALSE(output.GetState().playing);
}

namespace {

// The debug lines go to the technical log, from the player's thread.
std::mutex g_debugLinesLock;
// Guarded by g_debugLinesLock, as the player's thread appends while the test's thread reads.
std::vector<std::string> g_debugLines;

// Has no parameter for state, so the lines go to the globals above. Each is converted to an owned
// UTF-8 string under the lock.
void CollectDebugLine(const wxString &line)
{
    std::lock_guard<std::mutex> hold(g_debugLinesLock);
    g_debugLines.push_back(line.utf8_string());
}

// Both the DEBUG mark and the text must occur in the same line, so the message logged at another
// level does not count.
bool HasDebugLine(const std::string &text)
{
    std::lock_guard<std::mutex> hold(g_debugLinesLock);
    for (const std::string &line : g_debugLines) {
        if (line.find("DEBUG") != std::string::npos && line.find(text) != std::string::npos)
            return true;
    }
    return false;
}

} // namespace

TEST(AlsaSoundOutput, ADeviceThatCannotOpenPlaysNothingAndSaysSo)
{
    // Installed before the output starts anything, so the message from the failed open cannot slip
    // past the collector.
    SetTechLogAppender(&CollectDebugLine);
    AlsaSoundOutput output("brevik_no_such_device");
    output.Stop(); // nothing started: no thread, nothing to do
    const std::vector<uint8_t> bytes = Wav(16, 100);
    output.Play(AlertSound::FromBytes(bytes.data(), bytes.size()), true);
    ASSERT_TRUE(WaitUntil([&] { return output.GetState().refused == 1; }));
    EXPECT_FALSE(output.GetState().playing);
    EXPECT_EQ(output.GetState().finished, 0u);
    // Puts the application's appender back for later tests; the lines collected so far stay in the
    // vector.
    SetTechLogAppender(&AppendLineToAppTechLog);
    // Nothing waits for the log line itself. The check relies on the player logging before it
    // raises the refused count that ended the wait.
    EXPECT_TRUE(HasDebugLine("No sound played: brevik_no_such_device"));
}
