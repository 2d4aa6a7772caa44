// The application's unit-format settings: the core's value query 11 and the dashboards' text
// kind 10 answered from them, a reader thread asking through the real callback while this thread
// changes them, their way into the settings file and back, and a PID script in a capture on the
// real worker thread that reads a changed format through Obdii.GetUnitFormatSetting.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <wx/event.h>

#include "base/core/parraystring.h"
#include "brevik/app/consolelog.h"
#include "brevik/app/globalsettings.h"
#include "brevik/app/mainframeaccess.h"
#include "brevik/app/obd2thread.h"
#include "brevik/app/obdiievents.h"
#include "brevik/app/unitformatsettingsaccess.h"
#include "obdii/interfaces/obdiiinterfaceelm32x.h"
#include "obdii/logfile/logfile.h"
#include "obdii/obdiicallbacks.h"
#include "obdii/pids/obdiipidvalue.h"
#include "obdii/scanmode/obdiiscanmode.h"
#include "resultcollector.h"
#include "support/elmsim.h"
#include "support/ownhome.h"

namespace
{

// The text goes through UTF-8, so expectations can compare with plain literals and a failure
// prints readably. The buffer utf8_str() returns lives until the end of the statement, long enough
// for the copy. The copy stops at the first null character.
std::string Narrow(const PString &text)
{
    return std::string(text.ToWxString().utf8_str().data());
}

// The starting values show what a query left alone: found begins at -1, which is neither of the
// answers 0 and 1 the tests expect, and text begins with a word that is no setting's value.
struct Answer {
    int found = -1;
    uint32_t kind = 0;
    std::string text = "untouched";
};

// Asks through the callback itself. The text is preset to "untouched", so a query that fails but
// still writes its output is noticed. The integer and the number are passed because the callback
// takes them, and are then dropped.
Answer QueryUnitFormat(const char16_t *name)
{
    Answer answer;
    int64_t integer = 0;
    double number = 0;
    PString text(u"untouched");
    answer.found = ObdiiCallbackQueryValue(11, name, nullptr, answer.kind, integer, number, text);
    answer.text = Narrow(text);
    return answer;
}

TEST(UnitFormatQueryTest, ScriptsAndDashboardsReadTheCurrentValues)
{
    {
        // The object lives for this block alone. The checks after the block rely on its end having
        // taken the settings away again.
        AppUnitFormatSettings formats;
        ASSERT_EQ(GetUnitFormatSettings(), &formats.Get());
        // The setting is changed below as "Distance" but asked for in lower and upper case: names
        // are matched without regard to case.
        Answer distance = QueryUnitFormat(u"distance");
        EXPECT_EQ(distance.found, 1);
        EXPECT_EQ(distance.kind, kObdiiLookupKindText);
        EXPECT_EQ(distance.text, "miles");
        EXPECT_EQ(Narrow(DashboardCallbackGetValueText(u"DISTANCE", 10, 0)), "miles");

        ASSERT_TRUE(formats.Get().SetCurrentValue(u"Distance", u"km"));
        ASSERT_TRUE(formats.Get().SetCurrentValue(u"Currency symbol", u"\u20AC"));
        EXPECT_EQ(QueryUnitFormat(u"Distance").text, "km");
        // The narrow literal has to be UTF-8 in the built program to equal what Narrow returns.
        EXPECT_EQ(QueryUnitFormat(u"currency symbol").text, "\u20AC");
        EXPECT_EQ(Narrow(DashboardCallbackGetValueText(u"Currency Symbol", 10, 1)), "\u20AC");

        // An unknown name fails the query and writes nothing; the dashboard text is empty.
        Answer unknown = QueryUnitFormat(u"No such setting");
        EXPECT_EQ(unknown.found, 0);
        EXPECT_EQ(unknown.kind, 0u);
        EXPECT_EQ(unknown.text, "untouched");
        EXPECT_EQ(Narrow(DashboardCallbackGetValueText(u"No such setting", 10, 0)), "");
    }
    // Without an owner nothing is found.
    EXPECT_EQ(GetUnitFormatSettings(), nullptr);
    EXPECT_EQ(QueryUnitFormat(u"Distance").found, 0);
    EXPECT_EQ(Narrow(DashboardCallbackGetValueText(u"Distance", 10, 0)), "");
}

// The two texts differ in length and content, so a value read half-way through a change would
// equal neither of them and be counted as wrong.
TEST(UnitFormatQueryTest, AReaderThreadGetsWholeValuesWhileTheGuiThreadSetsThem)
{
    AppUnitFormatSettings formats;
    // Taken before any change, so Distance is "miles" in it. Reading it back therefore keeps
    // Distance within the two texts the reader accepts.
    const PString stored = formats.Get().WriteXml();
    const char16_t *const values[] = {u"miles", u"kilometres in a long text"};
    std::atomic<bool> stop{false};
    std::atomic<int> reads{0};
    std::atomic<int> wrong{0};
    // The thread uses this function's locals by reference, so it must be joined before they go out
    // of scope. It only counts; the verdict is given after the join.
    std::thread worker([&] {
        while (!stop) {
            const Answer answer = QueryUnitFormat(u"Distance");
            if (answer.found != 1 ||
                (answer.text != "miles" && answer.text != "kilometres in a long text"))
                ++wrong;
            ++reads;
        }
    });
    // Goes on until there have been both 2000 changes and 2000 reads, so a slow reader still meets
    // enough changes. With 1500 reads at round 2000 it continues. The cap of 1000000 rounds ends
    // the loop even if the reader makes no progress.
    for (int round = 0; (round < 2000 || reads < 2000) && round < 1000000; ++round) {
        formats.Get().SetCurrentValue(u"Distance", values[round % 2]);
        // Rounds 0, 250, 500 and so on also replace the settings as a whole, a second way of
        // writing that the reader must survive. These rounds are even, so Distance was set to
        // "miles" just before.
        if (round % 250 == 0)
            formats.Get().ReadXml(stored);
    }
    // Must come before the join: the reader leaves its loop only when it sees this flag.
    stop = true;
    worker.join();
    EXPECT_EQ(wrong, 0);
}

TEST(UnitFormatStoreTest, TheTextGoesIntoTheSettingsFileAndComesBack)
{
    // Declared first and so destroyed last: both GlobalSettings objects below load and save within
    // its lifetime.
    testsupport::OwnHome home;
    {
        GlobalSettings settings;
        ASSERT_TRUE(settings.Load(kGlobalSettingsRootName));
        AppUnitFormatSettings formats;
        formats.Restore(settings); // never stored: the built-in values stay
        PString value;
        ASSERT_TRUE(formats.Get().GetCurrentValue(u"Speed", value));
        EXPECT_EQ(Narrow(value), "mph");
        ASSERT_TRUE(formats.Get().SetCurrentValue(u"Speed", u"km/h"));
        ASSERT_TRUE(formats.Get().SetCurrentValue(u"Temperature", u"\u00B0C"));
        // Store only hands the text to the settings object; Save then writes that to the file. In
        // the other order the file would lack the two changes.
        formats.Store(settings);
        ASSERT_TRUE(settings.Save());
    }
    // The objects that made the changes are gone by now, so "km/h" can reach the new ones only
    // through the file.
    GlobalSettings settings;
    ASSERT_TRUE(settings.Load(kGlobalSettingsRootName));
    EXPECT_GE(settings.GetUnitFormatSettingsString().Find(u"unit_format_settings"), 0);
    AppUnitFormatSettings formats;
    formats.Restore(settings);
    PString value;
    ASSERT_TRUE(formats.Get().GetCurrentValue(u"Speed", value));
    EXPECT_EQ(Narrow(value), "km/h");
    ASSERT_TRUE(formats.Get().GetCurrentValue(u"Temperature", value));
    EXPECT_EQ(value, PString(u"\u00B0C"));

    // A stored text that is not XML changes nothing.
    settings.SetUnitFormatSettingsString(u"speed=mph;temp=F");
    // A new object is needed here, because the one above already holds "km/h" and could not show
    // the built-in value.
    AppUnitFormatSettings fresh;
    fresh.Restore(settings);
    ASSERT_TRUE(fresh.Get().GetCurrentValue(u"Speed", value));
    EXPECT_EQ(Narrow(value), "mph");
}

// --- A script in a capture on the worker thread ---

constexpr char16_t kScriptId[] = u"SCRIPT.UNIT_FORMATS";

// Requests go from the test's thread to the worker's queue, and the worker's events come back
// through m_frame, which stands in for the main window. The worker uses the settings and formats
// held here, so it has to be stopped and joined before the members are destroyed.
class UnitFormatCaptureTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Points every Wi-Fi adapter at the local machine, so that the worker does not reach for a
        // device on the network.
        for (uint32_t adapter = 0; adapter < kElmWifiAdapterCount; ++adapter) {
            ObdiiInterfaceElm32x::SetWifiAdapterAddress(adapter, u"127.0.0.1");
            ObdiiInterfaceElm32x::SetWifiAdapterPort(adapter, 1);
        }
        LogFileClear();
        SetMainFrame(&m_frame);
        m_settings.Reset(kGlobalSettingsRootName);
        m_settings.SetAuxInput1Port(u"None");
        m_settings.SetAuxInput1Type(u"None");
        PidScriptListItem script;
        // The same id is later captured as a PID and looked up by ScriptValue.
        script.UniqueId = kScriptId;
        script.Name = u"Unit formats";
        script.Category = u"Test";
        script.Priority = 1;
        // The script joins three answers with bars: a setting, one asked for in mixed case, and an
        // unknown name. The last gives null, which joining turns into the word "null", so the
        // built-in values read "miles|$|null".
        script.PidScript =
            u"function GetRequiredPids() {}\n"
            u"var text = Obdii.GetUnitFormatSetting('Distance') + '|' +\n"
            u"    Obdii.GetUnitFormatSetting('currency SYMBOL') + '|' +\n"
            u"    Obdii.GetUnitFormatSetting('No such setting');\n"
            u"Obdii.PidValue.English = text;\n"
            u"Obdii.PidValue.Metric = text;\n";
        m_settings.AddPidScript(script);
        // The settings and the folder are handed over before the worker starts, so it finds them
        // from its first request on.
        Obd2Thread::SetSettings(&m_settings);
        Obd2Thread::SetDatabaseFolder(PString(wxString::FromUTF8(BREVIK_SHARE_DIR)));
        StartObdiiWorker();
        ASSERT_TRUE(IsObdiiWorkerRunning());
    }

    void TearDown() override
    {
        if (IsObdiiWorkerRunning()) {
            PostObdiiWorkerRequest(ObdiiWorkerStopThreadEvent());
            WaitFor([] { return !IsObdiiWorkerRunning(); });
        }
        // Drops requests that were left in the queue, which is not part of the fixture; the next
        // test's worker would otherwise take them.
        while (PopObdiiWorkerRequest()) {
        }
        JoinObdiiWorker();
        SetCaptureMode(kObdiiCaptureIdle);
        // Only after the join may these pointers be cleared, since a running worker still uses
        // them.
        SetMainFrame(nullptr);
        Obd2Thread::SetSettings(nullptr);
        Obd2Thread::SetDatabaseFolder(PString());
        LogFileClear();
    }

    // While waiting, each step delivers the events queued for the main window and moves the log
    // lines into m_lines. Without this, events the worker has sent would not show up in Count.
    bool WaitFor(const std::function<bool()> &done)
    {
        return PumpUntil(
            [this] {
                m_frame.ProcessQueued();
                OutputLogStringInfo line;
                while (PopLogLine(line))
                    m_lines.push_back(Narrow(PString(line.text)));
            },
            done);
    }

    // Counts over everything collected since the fixture was built, so a result above 0 means the
    // event came at some time, not just now.
    size_t Count(wxEventType type) const
    {
        size_t count = 0;
        for (const auto &event : m_frame.events)
            count += event->GetEventType() == type;
        return count;
    }

    // Reads the script's value from the current log frame. The marker for a missing value differs
    // from any text the script can build, so a wait simply goes on.
    std::string ScriptValue()
    {
        ObdiiPidValue value;
        if (!LogFileGetCurrentFramePidValueByUniqueId(kScriptId, value))
            return "<none>";
        return Narrow(value.m_englishText);
    }

    std::string Lines() const
    {
        std::string all;
        for (const std::string &line : m_lines)
            all += line + "\n";
        return all;
    }

    ResultCollector m_frame;
    GlobalSettings m_settings;
    AppUnitFormatSettings m_formats; // outlives the worker: joined in TearDown
    testsupport::ElmSim m_sim;
    std::vector<std::string> m_lines;
};

TEST_F(UnitFormatCaptureTest, APidScriptInACaptureReadsAChangedUnitFormat)
{
    ASSERT_TRUE(m_sim.Start());
    m_settings.SetObdiiInterfaceType(u"ELM");
    m_settings.SetObdiiInterfacePort(PString(wxString::FromUTF8(m_sim.Path())).GetData());
    // The requests are queued in the order they are needed: the PID set, the scripts, then the
    // connection. The capture is requested only once the connected event has arrived.
    PostObdiiWorkerRequest(ObdiiWorkerLoadPidSetEvent(u"NO_YEAR", u"NO_MAKE", u"NO_MODEL",
                                                      u"NO_TYPE", u"NO_OBDII_KEY", 1));
    PostObdiiWorkerRequest(ObdiiWorkerReloadPidScriptsEvent());
    PostObdiiWorkerRequest(ObdiiWorkerOpenConnectionEvent(u"OBDII_GENERIC", false));
    ASSERT_TRUE(WaitFor([&] { return Count(ObdiiConnectedEventType) > 0; })) << Lines();

    PArrayString pids;
    pids.Add(kScriptId);
    PostObdiiWorkerRequest(
        ObdiiWorkerStartLogCaptureEvent(kObdiiCaptureRecording, kObdiiScanModeTypeSinglePid, pids));
    ASSERT_TRUE(WaitFor([&] { return ScriptValue() == "miles|$|null"; }))
        << ScriptValue() << "\n" << Lines();

    // Changed on this thread (the GUI's) while the worker's capture goes on.
    ASSERT_TRUE(m_formats.Get().SetCurrentValue(u"Distance", u"km"));
    ASSERT_TRUE(m_formats.Get().SetCurrentValue(u"Currency symbol", u"\u20AC"));
    // The two settings change one after the other, so a frame may briefly hold "km|$|null". The
    // wait passes over it until both new values are there. The capture is not restarted, so the
    // script must have run again and asked afresh.
    ASSERT_TRUE(WaitFor([&] { return ScriptValue() == "km|\u20AC|null"; }))
        << ScriptValue() << "\n" << Lines();

    PostObdiiWorkerRequest(ObdiiWorkerStopLogCaptureEvent());
    ASSERT_TRUE(WaitFor([] { return GetCaptureMode() == kObdiiCaptureIdle; }));
}

} // namespace
