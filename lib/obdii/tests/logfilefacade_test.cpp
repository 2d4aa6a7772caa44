// The process-wide log behind its lock: first use, forwarding, and a worker recording while the
// GUI thread saves and reads.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "base/text/pstringconv.h"
#include "logfile_support.h"
#include "obdii/logfile/logfile.h"
#include "support/tempdir.h"

using logtest::Number;
using logtest::Str;

TEST(LogFileFacade, FirstCallMakesAnEmptyLogAndCallsForward)
{
    EXPECT_EQ(LogFileGetFrameCount(), 0u);
    EXPECT_EQ(LogFileClear(), 0);
    LogFileSetStartTime(100);
    LogFileStartFrame(150);
    LogFileAddPidValueToFrame(Number(u"A", 2, 3));
    LogFileEndFrame();
    EXPECT_EQ(LogFileGetFrameCount(), 1u);
    EXPECT_EQ(LogFileGetFrameTimeSinceStart(0), 50u);
    EXPECT_EQ(LogFileIsFrameFlagBit1Set(0), 0);
    LogFileSetFrameFlagBits(0, 2);
    EXPECT_EQ(LogFileIsFrameFlagBit1Set(0), 1);
    EXPECT_EQ(LogFileIsFrameFlagBit1Set(1), 0);
    LogFileSetExtraInfoNumber(u"laps", 3);
    EXPECT_EQ(LogFileGetExtraInfoNumber(u"LAPS"), 3);
    ObdiiPidValue v;
    EXPECT_TRUE(LogFileGetPidMaximumValue(u"A", v));
    EXPECT_EQ(v.m_metricValue, 3);
    EXPECT_EQ(LogFileClear(), 0);
    EXPECT_EQ(LogFileGetFrameCount(), 0u);
}

TEST(LogFileFacade, ProgressCallbackMayCallTheFacade)
{
    testsupport::TempDir dir;
    PString path = Utf8ToWideString(dir.File("f.lgf").c_str());
    LogFileClear();
    LogFileStartFrame(1);
    LogFileAddPidValueToFrame(Number(u"A", 1, 1));
    LogFileEndFrame();
    auto progress = [](double, void *user) {
        *static_cast<uint32_t *>(user) = LogFileGetFrameCount(); // same thread: no dead-lock
        return 1;
    };
    uint32_t seen = 99;
    ASSERT_EQ(LogFileSaveToFile(path, nullptr, progress, &seen), kLogFileOk);
    EXPECT_EQ(seen, 1u);
    ASSERT_EQ(LogFileLoadFromFile(path, nullptr, progress, &seen), kLogFileOk);
    EXPECT_EQ(LogFileGetFrameCount(), 1u);
}

TEST(LogFileFacade, WorkerRecordsWhileTheGuiThreadSaves)
{
    testsupport::TempDir dir;
    LogFileClear();
    constexpr int kFrames = 2000;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        for (int i = 0; i < kFrames; ++i) {
            LogFileStartFrame(uint64_t(i));
            LogFileAddPidValueToFrame(Number(u"A", i, i));
            LogFileAddPidValueToFrame(Number(u"B", -i, -i));
            LogFileEndFrame();
        }
        done = true;
    });
    // A bounded number of saves: the saver retakes the log's lock at once, so unbounded saving
    // would let the recorder in only between saves and the run would grow with the machine's load.
    int saves = 0;
    while ((!done && saves < 40) || saves == 0) {
        PString path = Utf8ToWideString(dir.File("live" + std::to_string(saves % 2) + ".lgf").c_str());
        ASSERT_EQ(LogFileSaveToFile(path, nullptr, nullptr, nullptr), kLogFileOk);
        ++saves;
    }
    worker.join();
    EXPECT_EQ(LogFileGetFrameCount(), uint32_t(kFrames));

    // Saving never split a frame of the recording, and each save is the log as it was at one
    // moment: every frame's values are those of its own time.
    for (const char *name : {"live0.lgf", "live1.lgf"}) {
        LogFileVersion4 snapshot;
        PString path = Utf8ToWideString(dir.File(name).c_str());
        if (!testsupport::ReadFileBytes(dir.File(name)).size())
            continue;
        ASSERT_EQ(snapshot.LoadFromFile(path, nullptr, nullptr, nullptr), kLogFileOk);
        for (uint32_t i = 0; i < snapshot.GetFrameCount(); ++i) {
            ObdiiPidValue a, b;
            ASSERT_TRUE(snapshot.GetFramePidValueByUniqueId(i, u"A", a)) << i;
            EXPECT_EQ(uint64_t(a.m_englishValue), snapshot.GetFrameTimestamp(i));
            // The last frame may be one that was still being recorded, B not yet updated.
            if (i + 1 < snapshot.GetFrameCount()) {
                ASSERT_TRUE(snapshot.GetFramePidValueByUniqueId(i, u"B", b)) << i;
                EXPECT_EQ(b.m_englishValue, -a.m_englishValue);
            }
        }
    }
}

// The worker's end-of-frame and pause steps: a pause that comes right after a frame ended marks
// that frame instead of storing its copy again, and one that cuts a frame short stores it once.
TEST(LogFileFacade, APauseNeverDoublesAFrame)
{
    struct Case {
        const char *name;
        bool pauseMidFrame;
    };
    for (const Case c : {Case{"right after a frame", false}, Case{"in the middle of a frame", true}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LogFileClear(), 0);
        LogFileSetStartTime(1000);
        LogFileStartFrame(1100);
        LogFileAddPidValueToFrame(Number(u"A", 1, 1));
        LogFileEndFrame();
        if (c.pauseMidFrame) {
            LogFileStartFrame(1200);
            LogFileAddPidValueToFrame(Number(u"A", 2, 2));
        }
        // The main window's pause step.
        LogFileSetCurrentFramePause();
        LogFileEndFrame();
        const uint32_t frames = c.pauseMidFrame ? 2u : 1u;
        ASSERT_EQ(LogFileGetFrameCount(), frames);
        EXPECT_TRUE(LogFileIsPauseFrame(frames - 1));
        if (c.pauseMidFrame) {
            EXPECT_FALSE(LogFileIsPauseFrame(0));
        }
        // A second end without a new frame stores nothing either; the next frame is no pause.
        LogFileEndFrame();
        EXPECT_EQ(LogFileGetFrameCount(), frames);
        LogFileStartFrame(1500);
        LogFileAddPidValueToFrame(Number(u"A", 3, 3));
        LogFileEndFrame();
        ASSERT_EQ(LogFileGetFrameCount(), frames + 1);
        EXPECT_FALSE(LogFileIsPauseFrame(frames));
        EXPECT_EQ(LogFileGetFrameTimeSinceStart(frames), 500u);
    }
    EXPECT_EQ(LogFileClear(), 0);
}

// A capture hands each frame's values in one by one: a value replaces its parameter's value
// (ids compared ignoring case), a new parameter joins the frame, and frames carry the values
// of the parameters a frame did not read. The same holds after a seek and after an empty frame.
TEST(LogFileFacade, EachValueReplacesItsParametersOrJoinsTheFrame)
{
    LogFileClear();
    LogFileSetStartTime(0);
    auto valuesOf = [](uint32_t frame) {
        std::vector<ObdiiPidValue> values;
        LogFileGetFramePidValues(frame, values);
        std::vector<std::string> texts;
        for (const ObdiiPidValue &v : values)
            texts.push_back(WideToUtf8String(v.m_uniqueId.c_str()).c_str() + std::string("=") +
                            std::to_string(static_cast<int>(v.m_metricValue)));
        return texts;
    };
    using Texts = std::vector<std::string>;
    LogFileStartFrame(10);
    for (const char16_t *id : {u"SAE.RPM", u"SAE.VSS", u"SAE.ECT"})
        LogFileAddPidValueToFrame(Number(id, 1, 1));
    LogFileAddPidValueToFrame(Number(u"sae.vss", 2, 2));
    LogFileEndFrame();
    EXPECT_EQ(valuesOf(0), (Texts{"SAE.RPM=1", "sae.vss=2", "SAE.ECT=1"}));

    LogFileStartFrame(20);
    LogFileAddPidValueToFrame(Number(u"Sae.Rpm", 3, 3));
    LogFileAddPidValueToFrame(Number(u"SAE.MAF", 4, 4));
    LogFileEndFrame();
    EXPECT_EQ(valuesOf(1), (Texts{"Sae.Rpm=3", "sae.vss=2", "SAE.ECT=1", "SAE.MAF=4"}));

    // Back at the first frame, a new frame starts from its values.
    LogFileSetCurrentFrameIndex(0);
    LogFileStartFrame(30);
    LogFileAddPidValueToFrame(Number(u"SAE.ECT", 5, 5));
    LogFileAddPidValueToFrame(Number(u"SAE.IAT", 6, 6));
    LogFileEndFrame();
    EXPECT_EQ(valuesOf(2), (Texts{"SAE.RPM=1", "sae.vss=2", "SAE.ECT=5", "SAE.IAT=6"}));

    LogFileStartEmptyFrame(40);
    LogFileAddPidValueToFrame(Number(u"SAE.IAT", 7, 7));
    LogFileAddPidValueToFrame(Number(u"sae.iat", 8, 8));
    LogFileEndFrame();
    EXPECT_EQ(valuesOf(3), (Texts{"sae.iat=8"}));

    // A cleared log starts its frames empty.
    LogFileClear();
    LogFileStartFrame(50);
    LogFileAddPidValueToFrame(Number(u"SAE.RPM", 9, 9));
    LogFileEndFrame();
    EXPECT_EQ(valuesOf(0), (Texts{"SAE.RPM=9"}));
    LogFileClear();
}

// The journal's copy of the frame just stored: index, time, flags, bookmark text and the current
// frame's values in one call, into records reused from frame to frame. A reused record's texts
// and ids follow the new value whatever it held before (longer, shorter, as long but other
// units, none), and a frame without flags carries no text.
TEST(LogFileFacade, TheLastStoredFrameComesWholeIntoReusedRecords)
{
    LogFileClear();
    uint32_t index = 99, flags = 99, kept = 99;
    uint64_t time = 99;
    PString text(u"left over");
    std::vector<ObdiiPidValue> values;
    EXPECT_FALSE(LogFileGetLastStoredFrame(index, time, flags, text, values, kept));

    auto withTexts = [](const char16_t *id, const std::u16string &metric) {
        ObdiiPidValue v = Number(id, 1, 2);
        v.m_type = kObdiiPidValueText;
        v.m_metricText = PString(metric.c_str());
        v.m_englishText = PString(u"e");
        return v;
    };
    struct Step {
        std::vector<ObdiiPidValue> values;
        uint32_t flags;
    };
    const std::vector<Step> steps = {
        {{withTexts(u"A", u"long text"), Number(u"B", 3, 4)}, 0},
        {{withTexts(u"A", u"s"), Number(u"B", 5, 6)}, kLogFrameFlagBookmark},
        {{withTexts(u"A", u"ab"), Number(u"B", 5, 6)}, 0},
        {{withTexts(u"A", u"xy"), withTexts(u"C", u"")}, 0},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        LogFileStartEmptyFrame(1000 + i);
        for (const ObdiiPidValue &v : steps[i].values)
            LogFileAddPidValueToFrame(v);
        LogFileEndFrame();
        if (steps[i].flags) {
            LogFileSetFrameFlagBits(uint32_t(i), steps[i].flags);
            LogFileSetFrameText(uint32_t(i), PString(u"mark"));
        }
        ASSERT_TRUE(LogFileGetLastStoredFrame(index, time, flags, text, values, kept));
        EXPECT_EQ(index, i);
        EXPECT_EQ(time, 1000 + i);
        EXPECT_EQ(flags, steps[i].flags);
        EXPECT_EQ(Str(text), steps[i].flags ? u"mark" : u"");
        ASSERT_EQ(kept, steps[i].values.size());
        for (uint32_t v = 0; v < kept; ++v) {
            SCOPED_TRACE(v);
            const ObdiiPidValue &want = steps[i].values[v];
            EXPECT_EQ(Str(values[v].m_uniqueId), Str(want.m_uniqueId));
            EXPECT_EQ(values[v].m_type, want.m_type);
            EXPECT_EQ(values[v].m_metricValue, want.m_metricValue);
            EXPECT_EQ(Str(values[v].m_metricText), Str(want.m_metricText));
            EXPECT_EQ(Str(values[v].m_englishText), Str(want.m_englishText));
        }
    }
    LogFileClear();
}
