// The trouble-code operations of the worker end to end: the real thread and core facade against
// the simulated adapter on a pseudo-terminal, with codes on two ECUs.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <wx/event.h>

#include "brevik/app/consolelog.h"
#include "brevik/app/globalsettings.h"
#include "brevik/app/mainframeaccess.h"
#include "brevik/app/obd2thread.h"
#include "brevik/app/obdiievents.h"
#include "obdii/interfaces/obdiiinterfaceelm32x.h"
#include "resultcollector.h"
#include "support/elmsim.h"

namespace {

// Each test prepares the simulated adapter if it needs one, starts the worker, posts requests to
// its queue and checks what comes back. Results and status scopes arrive as events in m_frame, log
// lines in m_lines, and both are collected on the test thread by pumping while it waits. A test
// waits until enough events of a type are there and then picks one by type and position. The usual
// order is simulator, worker, vehicle, connection, then the requests under test. The worker uses
// objects the fixture owns, so it is stopped before they go away.
class TroubleCodeWorkerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Loopback addresses keep any attempt to reach a Wi-Fi adapter on this machine.
        for (uint32_t adapter = 0; adapter < kElmWifiAdapterCount; ++adapter) {
            ObdiiInterfaceElm32x::SetWifiAdapterAddress(adapter, u"127.0.0.1");
            ObdiiInterfaceElm32x::SetWifiAdapterPort(adapter, 1);
        }
        SetMainFrame(&m_frame);
        m_settings.Reset(kGlobalSettingsRootName);
        m_settings.SetAuxInput1Port(u"None");
        m_settings.SetAuxInput1Type(u"None");
        // The worker is given the address of a fixture member, which has to stay alive as long as
        // the thread runs.
        Obd2Thread::SetSettings(&m_settings);
        Obd2Thread::SetDatabaseFolder(PString(wxString::FromUTF8(BREVIK_SHARE_DIR)));
    }

    void TearDown() override
    {
        // The worker goes first: it may still post to m_frame or read m_settings, so their
        // pointers are taken back after it has ended.
        if (IsObdiiWorkerRunning()) {
            PostObdiiWorkerRequest(ObdiiWorkerStopThreadEvent());
            WaitFor([] { return !IsObdiiWorkerRunning(); });
        }
        // Requests posted behind the stop stay in the queue, and the next test's worker would
        // serve them.
        while (PopObdiiWorkerRequest()) {
        }
        SetMainFrame(nullptr);
        Obd2Thread::SetSettings(nullptr);
        Obd2Thread::SetDatabaseFolder(PString());
    }

    bool WaitFor(const std::function<bool()> &done)
    {
        // Waiting without pumping would never end for a condition on log lines, because Pump is
        // what fills m_lines.
        return PumpUntil([this] { Pump(); }, done);
    }

    void Pump()
    {
        // Events first, log lines second: a line logged before a result was posted can then be
        // picked up in the same pass as the result.
        m_frame.ProcessQueued();
        OutputLogStringInfo line;
        while (PopLogLine(line))
            m_lines.push_back(line);
    }

    size_t Count(wxEventType type) const
    {
        size_t count = 0;
        // The comparison adds 1 for a match and 0 otherwise.
        for (const auto &event : m_frame.events)
            count += event->GetEventType() == type;
        return count;
    }

    bool WaitForCount(wxEventType type, size_t count)
    {
        // The count includes all events since the last clear, not since this call. A second result
        // of the same type therefore needs a count of 2, unless the test emptied the events in
        // between.
        return WaitFor([&] { return Count(type) >= count; });
    }

    // True once every status scope opened among the events so far has ended. The worker posts a
    // request's result inside its scope and the scope's end only after it, so a test that has
    // seen a result has not necessarily seen its scope end. A scope is known by its start time
    // and text (its updates repeat its opening).
    bool AllScopesEnded() const
    {
        std::set<std::pair<int64_t, std::u16string>> open;
        for (const auto &event : m_frame.events) {
            const auto *shown = dynamic_cast<const ShowStatusDialogEvent *>(event.get());
            if (!shown)
                continue;
            const StatusScopeRecord &scope = shown->GetScope();
            const auto key = std::make_pair(scope.m_startTime, std::u16string(scope.m_text.c_str()));
            // A set holds a key once, so an opening followed by two updates is still one entry,
            // and the single end removes it.
            if (shown->GetActive())
                open.insert(key);
            else
                open.erase(key);
        }
        return open.empty();
    }

    bool WaitForScopesToEnd()
    {
        return WaitFor([this] { return AllScopesEnded(); });
    }

    // The index starts at 0 and counts matches of this type alone. The pointer belongs to
    // m_frame.events and dangles once those are cleared; null means there were too few matches.
    template <typename Event> const Event *Nth(size_t n) const
    {
        for (const auto &event : m_frame.events) {
            if (auto *found = dynamic_cast<const Event *>(event.get())) {
                // With n = 1 the first match compares 1 and lowers it to 0, and the second match
                // is returned.
                if (n-- == 0)
                    return found;
            }
        }
        return nullptr;
    }

    size_t LinesWith(const char *text, bool errorsOnly = false) const
    {
        size_t count = 0;
        for (const auto &line : m_lines) {
            // Matches a part of the line, so a test can look for the fixed words and leave out the
            // rest. With errorsOnly, lines not flagged as errors are passed over.
            if ((!errorsOnly || line.error) && line.text.Contains(wxString::FromUTF8(text)))
                ++count;
        }
        return count;
    }

    // Engine (7E8): stored P0133 P0300, pending P0171, no permanent; transmission (7E9): stored
    // P0700, no pending, permanent P0420. The misc PIDs answer on the engine.
    void StartSimulator()
    {
        // ASSERT macros return from the function they stand in, so this helper and the ones below
        // have to return void.
        ASSERT_TRUE(m_sim.Start());
        ASSERT_TRUE(m_sim.SetAnswer(0, "0100", "41 00 C8 18 00 01")); // adds PID 02
        // Each bit marks one PID, counted from the top bit of the first byte. Here 80 01 80 01
        // sets bits 1, 16, 17 and 32 after hex 20, giving 21, 30, 31 and 40. The last one
        // announces the next block, so without it 0140 would not be known as supported.
        ASSERT_TRUE(m_sim.SetAnswer(0, "0120", "41 20 80 01 80 01")); // 21, 30, 31, 40
        ASSERT_TRUE(m_sim.SetAnswer(0, "0140", "41 40 40 0C 00 00")); // 42, 4D, 4E
        // The code that froze frame 0 is Mode $02's PID $02; Mode $01 has none.
        ASSERT_TRUE(m_sim.SetAnswer(0, "020200", "42 02 00 03 00"));
        // The values the misc info test expects, in hex: 00 2A is 42, 00 is 0, 01 00 is 256, 00 07
        // is 7 and 01 2C is 300.
        ASSERT_TRUE(m_sim.SetAnswer(0, "0121", "41 21 00 2A"));
        ASSERT_TRUE(m_sim.SetAnswer(0, "0130", "41 30 00"));
        ASSERT_TRUE(m_sim.SetAnswer(0, "0131", "41 31 01 00"));
        ASSERT_TRUE(m_sim.SetAnswer(0, "014D", "41 4D 00 07"));
        ASSERT_TRUE(m_sim.SetAnswer(0, "014E", "41 4E 01 2C"));
        // The byte after 47 is the number of codes, then two bytes follow for each: 01 71 is
        // P0171. A count of 00 is a valid answer with no codes. The engine's stored codes are not
        // set here; they are the simulator's own answer.
        ASSERT_TRUE(m_sim.SetAnswer(0, "07", "47 01 01 71"));
        ASSERT_TRUE(m_sim.SetAnswer(0, "0A", "4A 00"));
        ASSERT_TRUE(m_sim.SetAnswer(1, "03", "43 01 07 00"));
        ASSERT_TRUE(m_sim.SetAnswer(1, "04", "44"));
        ASSERT_TRUE(m_sim.SetAnswer(1, "07", "47 00"));
        ASSERT_TRUE(m_sim.SetAnswer(1, "0A", "4A 01 04 20"));
        m_settings.SetObdiiInterfaceType(u"ELM");
        // The path comes from the started simulator, and the settings need it before a connection
        // is opened.
        m_settings.SetObdiiInterfacePort(PString(wxString::FromUTF8(m_sim.Path())).GetData());
    }

    void SelectVehicle()
    {
        // The same placeholder vehicle that SelectDefaultVehicle queues.
        PostObdiiWorkerRequest(ObdiiWorkerLoadPidSetEvent(u"NO_YEAR", u"NO_MAKE", u"NO_MODEL",
                                                          u"NO_TYPE", u"NO_OBDII_KEY", 1));
        ASSERT_TRUE(WaitForCount(ObdiiLoadVinBasedConfigEventType, 1));
    }

    void Connect()
    {
        PostObdiiWorkerRequest(ObdiiWorkerOpenConnectionEvent(u"OBDII_GENERIC", false));
        // The VIN result is awaited as the sign that opening has come through; the connected flag
        // is checked after it.
        ASSERT_TRUE(WaitForCount(ObdiiVinEventType, 1));
        ASSERT_TRUE(IsObdiiConnected());
    }

    static std::vector<std::string> Codes(const DtcListEntryArray &list)
    {
        // Keeps the order of the list, so a caller expecting codes from several ECUs sorts them
        // first.
        std::vector<std::string> out;
        for (uint32_t i = 0; i < list.GetCount(); ++i)
            out.push_back(list.Item(i)->m_code.ToWxString().ToStdString());
        return out;
    }

    // Returns a pointer into the list, valid as long as the event holding it, or null if the code
    // is absent.
    static const DtcListEntry *FindCode(const DtcListEntryArray &list, const char *code)
    {
        for (uint32_t i = 0; i < list.GetCount(); ++i) {
            if (list.Item(i)->m_code.ToWxString() == code)
                return list.Item(i);
        }
        return nullptr;
    }

    ResultCollector m_frame;
    GlobalSettings m_settings;
    testsupport::ElmSim m_sim;
    std::vector<OutputLogStringInfo> m_lines;
};

TEST_F(TroubleCodeWorkerTest, ReadClearAndReadAgainOnTwoEcus)
{
    StartSimulator();
    StartObdiiWorker();
    SelectVehicle();
    Connect();

    PostObdiiWorkerRequest(ObdiiWorkerScanTroubleCodesEvent());
    ASSERT_TRUE(WaitForCount(ObdiiScanTroubleCodesEventType, 1));
    // One more pass for the log lines that the checks below count.
    Pump();
    const ObdiiScanTroubleCodesEvent *scan = Nth<ObdiiScanTroubleCodesEvent>(0);
    ASSERT_NE(nullptr, scan);
    std::vector<std::string> stored = Codes(scan->GetStoredCodes());
    // Sorted so that the test does not depend on which ECU's codes come first. The other two lists
    // hold one code each.
    std::sort(stored.begin(), stored.end());
    EXPECT_EQ((std::vector<std::string>{"P0133", "P0300", "P0700"}), stored);
    EXPECT_EQ((std::vector<std::string>{"P0171"}), Codes(scan->GetPendingCodes()));
    EXPECT_EQ((std::vector<std::string>{"P0420"}), Codes(scan->GetPermanentCodes()));
    // One line per kind, with the codes of both ECUs added up: two from the engine and one from
    // the transmission make 3.
    EXPECT_EQ(1u, LinesWith("Found 3 stored trouble codes."));
    EXPECT_EQ(1u, LinesWith("Found 1 pending trouble codes."));
    EXPECT_EQ(1u, LinesWith("Found 1 permanent trouble codes."));

    // Each entry names the ECU that reported it, and the reference data describes known codes.
    const DtcListEntry *engine = FindCode(scan->GetStoredCodes(), "P0300");
    const DtcListEntry *transmission = FindCode(scan->GetStoredCodes(), "P0700");
    ASSERT_NE(nullptr, engine);
    ASSERT_NE(nullptr, transmission);
    // The test asks for two different nonzero addresses and leaves the exact values open.
    EXPECT_NE(0u, engine->m_ecuAddress);
    EXPECT_NE(0u, transmission->m_ecuAddress);
    EXPECT_NE(engine->m_ecuAddress, transmission->m_ecuAddress);
    EXPECT_FALSE(engine->m_description.IsEmpty());

    // The page's sequence: clear, then scan and misc info behind it.
    PostObdiiWorkerRequest(ObdiiWorkerClearTroubleCodesEvent());
    ASSERT_TRUE(WaitForCount(ObdiiClearTroubleCodesEventType, 1));
    EXPECT_TRUE(Nth<ObdiiClearTroubleCodesEvent>(0)->GetCleared());
    // The simulated ECUs forget their codes as real ones do after $04.
    m_sim.SetAnswer(0, "03", "43 00");
    // The four lists that held codes are replaced; the other two were empty from the start. This
    // happens after the clear has answered and before the next scan is posted, so that scan finds
    // the new answers from its first read.
    m_sim.SetAnswer(0, "07", "47 00");
    m_sim.SetAnswer(1, "03", "43 00");
    m_sim.SetAnswer(1, "0A", "4A 00");
    PostObdiiWorkerRequest(ObdiiWorkerScanTroubleCodesEvent());
    ASSERT_TRUE(WaitForCount(ObdiiScanTroubleCodesEventType, 2));
    Pump();
    // The events were not cleared, so the first scan is still at index 0.
    const ObdiiScanTroubleCodesEvent *again = Nth<ObdiiScanTroubleCodesEvent>(1);
    EXPECT_TRUE(again->GetStoredCodes().IsEmpty());
    EXPECT_TRUE(again->GetPendingCodes().IsEmpty());
    EXPECT_TRUE(again->GetPermanentCodes().IsEmpty());
    // "Found" is logged for an empty list too.
    EXPECT_EQ(1u, LinesWith("Found 0 stored trouble codes."));
    // This text is part of both the failed read and the failed clear messages, so neither may have
    // been logged.
    EXPECT_EQ(0u, LinesWith("trouble codes! Error", true));
}

TEST_F(TroubleCodeWorkerTest, ResultIsPostedInsideItsStatusScope)
{
    StartSimulator();
    StartObdiiWorker();
    SelectVehicle();
    Connect();
    // The connection's own scopes end after its last result: they are no part of the order.
    ASSERT_TRUE(WaitForScopesToEnd());
    // Any pointer taken from the events earlier is invalid from here on.
    m_frame.events.clear();
    PostObdiiWorkerRequest(ObdiiWorkerScanTroubleCodesEvent());
    PostObdiiWorkerRequest(ObdiiWorkerClearTroubleCodesEvent());
    PostObdiiWorkerRequest(ObdiiWorkerGetMiscDtcInfoEvent());
    ASSERT_TRUE(WaitForCount(ObdiiGetMiscDtcInfoEventType, 1));
    // The wait above can end at the last result, with the closing status event still to come; the
    // sequence would then have eight entries instead of nine.
    ASSERT_TRUE(WaitForScopesToEnd());
    std::vector<wxEventType> sequence;
    for (const auto &event : m_frame.events)
        sequence.push_back(event->GetEventType());
    // Three events per request, in posting order: scope opened, result, scope ended. A result
    // posted too late would show as two status events in a row before it.
    const std::vector<wxEventType> expected = {
        ShowStatusDialogEventType, ObdiiScanTroubleCodesEventType, ShowStatusDialogEventType,
        ShowStatusDialogEventType, ObdiiClearTroubleCodesEventType, ShowStatusDialogEventType,
        ShowStatusDialogEventType, ObdiiGetMiscDtcInfoEventType, ShowStatusDialogEventType};
    EXPECT_EQ(expected, sequence);
}

TEST_F(TroubleCodeWorkerTest, MiscInfoReadsEveryValueAndMarksItRead)
{
    StartSimulator();
    StartObdiiWorker();
    SelectVehicle();
    Connect();
    PostObdiiWorkerRequest(ObdiiWorkerGetMiscDtcInfoEvent());
    ASSERT_TRUE(WaitForCount(ObdiiGetMiscDtcInfoEventType, 1));
    const ObdiiGetMiscDtcInfoEvent *info = Nth<ObdiiGetMiscDtcInfoEvent>(0);
    EXPECT_TRUE(info->IsMilOn());
    // Taken from the 03 00 in the Mode $02 answer.
    EXPECT_TRUE(info->GetFreezeFrameDtc() == u"P0300");
    EXPECT_EQ(42, info->GetMilDistance());
    // A real zero is read, not missing.
    EXPECT_EQ(0, info->GetWarmUpsSinceCleared());
    EXPECT_EQ(256, info->GetDistanceSinceCleared());
    // The distances as shown: in the units the vehicle's parameters are set to (metric here).
    EXPECT_TRUE(info->GetMilDistanceText() == u"42 km") << info->GetMilDistanceText().ToWxString();
    EXPECT_TRUE(info->GetDistanceSinceClearedText() == u"256 km")
        << info->GetDistanceSinceClearedText().ToWxString();
    EXPECT_EQ(7, info->GetMilTime());
    EXPECT_EQ(300, info->GetTimeSinceCleared());
    for (uint32_t value = 0; value < ObdiiGetMiscDtcInfoEvent::kValueCount; ++value)
        EXPECT_TRUE(info->IsRead(static_cast<ObdiiGetMiscDtcInfoEvent::Value>(value))) << value;

    // MIL off; a parameter the ECU no longer answers keeps its default and reads as unread.
    m_sim.SetAnswer(0, "0101", "41 01 02 07 65 04");
    m_sim.SetAnswer(0, "0121", "");
    PostObdiiWorkerRequest(ObdiiWorkerGetMiscDtcInfoEvent());
    ASSERT_TRUE(WaitForCount(ObdiiGetMiscDtcInfoEventType, 2));
    const ObdiiGetMiscDtcInfoEvent *second = Nth<ObdiiGetMiscDtcInfoEvent>(1);
    EXPECT_FALSE(second->IsMilOn());
    // The read mark tells the two cases apart: the lamp is off because the ECU said so, while the
    // distance of 0 below is just the default.
    EXPECT_TRUE(second->IsRead(ObdiiGetMiscDtcInfoEvent::kMilOn));
    EXPECT_EQ(0, second->GetMilDistance());
    EXPECT_FALSE(second->IsRead(ObdiiGetMiscDtcInfoEvent::kMilDistance));
    // One parameter without an answer does not spoil the others.
    EXPECT_TRUE(second->IsRead(ObdiiGetMiscDtcInfoEvent::kTimeSinceClear));
}

TEST_F(TroubleCodeWorkerTest, AFreezeFrameIsReadInOnePassAndNoFrameIsNoFailure)
{
    StartSimulator();
    ASSERT_TRUE(m_sim.SetAnswer(0, "020500", "42 05 00 7B"));
    ASSERT_TRUE(m_sim.SetAnswer(0, "020C00", "42 0C 00 1A F8"));
    ASSERT_TRUE(m_sim.SetAnswer(0, "020D00", "42 0D 00 32"));
    StartObdiiWorker();
    SelectVehicle();
    Connect();
    // Detection is finished before the frame is requested, and its events are cleared so that they
    // do not mix with those of the read.
    PostObdiiWorkerRequest(ObdiiWorkerDetectSupportedPidsEvent(1, PString()));
    ASSERT_TRUE(WaitForCount(ObdiiPidValidationCompletedEventType, 1));
    m_frame.events.clear();
    PostObdiiWorkerRequest(ObdiiWorkerGetFreezeFrameDataEvent(0));
    ASSERT_TRUE(WaitForCount(ObdiiGetFreezeFrameDataEventType, 1));
    Pump();
    const ObdiiGetFreezeFrameDataEvent *read = Nth<ObdiiGetFreezeFrameDataEvent>(0);
    EXPECT_FALSE(read->IsNoFrameStored());
    EXPECT_EQ(0u, read->GetReadStatus());
    EXPECT_TRUE(read->GetFreezeFrameDtc() == u"P0300");
    std::vector<std::string> ids;
    for (uint32_t i = 0; i < read->GetValues().GetCount(); ++i)
        ids.push_back(read->GetValues().Item(i)->m_uniqueId.ToWxString().utf8_string());
    // Looks for the three values answered above and allows others in the frame.
    for (const char *id : {"SAE.ECT", "SAE.RPM", "SAE.VSS"})
        EXPECT_NE(std::find(ids.begin(), ids.end(), id), ids.end()) << id;
    // The bar counts the reads of the frame, and reaches its end.
    const StatusScopeRecord *last = nullptr;
    for (const auto &event : m_frame.events) {
        if (auto *status = dynamic_cast<const ShowStatusDialogEvent *>(event.get()))
            if (status->GetActive() && status->GetScope().m_isProgress)
                last = &status->GetScope();
    }
    ASSERT_NE(nullptr, last);
    // At least the three PIDs set up above; the exact number of reads is left open.
    EXPECT_GE(last->m_range, 3);
    EXPECT_EQ(last->m_range, last->m_position);

    // Code 0000: no frame stored, said as such, with no other request and nothing logged.
    ASSERT_TRUE(m_sim.SetAnswer(0, "020200", "42 02 00 00 00"));
    // Commands and log lines are emptied so that the checks below see the second read alone. The
    // events are kept, which is why its result is number 2.
    m_sim.ClearCommands();
    m_lines.clear();
    PostObdiiWorkerRequest(ObdiiWorkerGetFreezeFrameDataEvent(0));
    ASSERT_TRUE(WaitForCount(ObdiiGetFreezeFrameDataEventType, 2));
    Pump();
    const ObdiiGetFreezeFrameDataEvent *none = Nth<ObdiiGetFreezeFrameDataEvent>(1);
    EXPECT_TRUE(none->IsNoFrameStored());
    // A missing frame is an answer, not an error, so the status stays 0 as for a good read.
    EXPECT_EQ(0u, none->GetReadStatus());
    EXPECT_EQ(0u, none->GetValues().GetCount());
    std::vector<std::string> requests;
    for (const std::string &command : m_sim.Commands()) {
        // Keeps the Mode $02 commands; traffic of other modes is not counted.
        if (command.compare(0, 2, "02") == 0)
            requests.push_back(command);
    }
    ASSERT_EQ(1u, requests.size());
    // rfind with position 0 can match at the very start alone, so this checks the prefix and
    // allows for more characters after it.
    EXPECT_EQ(0u, requests[0].rfind("020200", 0)) << requests[0];
    EXPECT_EQ(0u, LinesWith("freeze frame", true));
    EXPECT_EQ(0u, LinesWith("response timeout", true));
}

TEST_F(TroubleCodeWorkerTest, FailuresAreLoggedAndResultsStillPosted)
{
    // No vehicle, no connection: every read, the clear and every misc scan fail.
    StartObdiiWorker();
    // All three are posted at once. They are served in order, so the misc result, the last one,
    // shows that the other two are there as well.
    PostObdiiWorkerRequest(ObdiiWorkerScanTroubleCodesEvent());
    PostObdiiWorkerRequest(ObdiiWorkerClearTroubleCodesEvent());
    PostObdiiWorkerRequest(ObdiiWorkerGetMiscDtcInfoEvent());
    ASSERT_TRUE(WaitForCount(ObdiiGetMiscDtcInfoEventType, 1));
    Pump();
    const ObdiiScanTroubleCodesEvent *scan = Nth<ObdiiScanTroubleCodesEvent>(0);
    ASSERT_NE(nullptr, scan);
    EXPECT_TRUE(scan->GetStoredCodes().IsEmpty());
    EXPECT_TRUE(scan->GetPendingCodes().IsEmpty());
    EXPECT_TRUE(scan->GetPermanentCodes().IsEmpty());
    // One error line for each kind: a failed read does not keep the next list from being tried.
    for (const char *kind : {"stored", "pending", "permanent"}) {
        const std::string line =
            std::string("Failed to read ") + kind + " diagnostic trouble codes! Error 107:";
        EXPECT_EQ(1u, LinesWith(line.c_str(), true)) << kind;
    }
    // A failed read logs no count, unlike a successful read of an empty list, which logs "Found
    // 0".
    EXPECT_EQ(0u, LinesWith("Found"));
    EXPECT_FALSE(Nth<ObdiiClearTroubleCodesEvent>(0)->GetCleared());
    EXPECT_EQ(1u, LinesWith("Failed to clear diagnostic trouble codes! Error 107:", true));
    const ObdiiGetMiscDtcInfoEvent *info = Nth<ObdiiGetMiscDtcInfoEvent>(0);
    // With nothing read, the marks are what tells these defaults from real values.
    for (uint32_t value = 0; value < ObdiiGetMiscDtcInfoEvent::kValueCount; ++value)
        EXPECT_FALSE(info->IsRead(static_cast<ObdiiGetMiscDtcInfoEvent::Value>(value))) << value;
    EXPECT_TRUE(info->GetFreezeFrameDtc().IsEmpty());
}

TEST_F(TroubleCodeWorkerTest, DescriptionLookupAnswersWithRows)
{
    StartSimulator();
    StartObdiiWorker();
    // A vehicle is selected but no connection opened, so the lookup has to work without one.
    SelectVehicle();
    PArrayString manufacturers;
    manufacturers.Add(u"Generic");
    // The answers are told apart by position: index 0 belongs to the first code posted, index 1 to
    // the second.
    PostObdiiWorkerRequest(ObdiiWorkerLookupDtcDescriptionEvent(PString(u"P0300"), manufacturers));
    PostObdiiWorkerRequest(ObdiiWorkerLookupDtcDescriptionEvent(PString(u"P3FFF"), manufacturers));
    ASSERT_TRUE(WaitForCount(ObdiiLookupDtcDescriptionEventType, 2));
    // Find gives the position of the text, so 0 or more means that a table row is in the
    // description.
    EXPECT_GE(Nth<ObdiiLookupDtcDescriptionEvent>(0)->GetDescription().Find(u"<tr>"), 0)
        << Nth<ObdiiLookupDtcDescriptionEvent>(0)->GetDescription().ToWxString().utf8_string();
    // An unknown code still gets its result event, with an empty description.
    EXPECT_TRUE(Nth<ObdiiLookupDtcDescriptionEvent>(1)->GetDescription().IsEmpty());
}

} // namespace
