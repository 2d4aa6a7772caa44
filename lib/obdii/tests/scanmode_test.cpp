// The capture state machine stepped one worker pass at a time over a scripted interface on a fake
// clock: the order of its states, the frame schedule by priority, pause and resume, stopping, the
// blacklist, response time-outs, replies shared by parameters of one request, and the terminal.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "base/text/pstringconv.h"
#include "obdii/messages/obdiiprotocol.h"
#include "obdii/obdiicallbacks.h"
#include "obdii/obdiienvironment.h"
#include "obdii/obdiiinstance.h"
#include "obdii/obdiitrace.h"
#include "obdii/pids/obdiipidlist.h"
#include "obdii/pids/obdiipidobdii.h"
#include "obdii/pids/obdiipidvalue.h"
#include "obdii/scanmode/obdiiscanmode.h"
#include "obdii/scanmode/obdiiscanmodeobdiiterminal.h"
#include "obdii/scanmode/obdiiscanmodesinglepid.h"
#include "scriptedinterface.h"

namespace {

// The address that replies come from unless a test names another; AddPid makes it the valid ECU of
// supported parameters.
constexpr uint32_t kEcu = 0x7E8;
// Put into the environment by SetUp. RunFrames picks its clock step with this value in mind.
constexpr int64_t kResponseTimeoutMs = 100;

// One call of the logging callback. Frame events fill priority, value events fill uniqueId and
// value, and the fields not concerned stay zero or empty.
struct LogEvent
{
    uint32_t flag;
    uint32_t priority;
    std::u16string uniqueId;
    double value;
};

// The callbacks are plain functions without a context argument, so what they record lives in
// statics. These outlast a test, which is why SetUp clears them.
std::vector<LogEvent> &LogEvents()
{
    static std::vector<LogEvent> events;
    return events;
}

// The flag decides what data points to: an ObdiiPidValue for a value, otherwise the frame's
// priority as a uint32_t. The contents are copied, so an event stays readable after the callback
// returns.
void RecordLogging(uint32_t flag, void *data)
{
    LogEvent event{flag, 0, u"", 0.0};
    if (flag == kObdiiLoggingPidValue) {
        const auto *value = static_cast<const ObdiiPidValue *>(data);
        event.uniqueId = value->m_uniqueId.c_str();
        event.value = value->m_englishValue;
    } else {
        event.priority = *static_cast<const uint32_t *>(data);
    }
    LogEvents().push_back(event);
}

std::vector<Bytes> &RawMessages()
{
    static std::vector<Bytes> messages;
    return messages;
}

// Copies the bytes, so the record does not depend on the sender's buffer.
void RecordRawMessage(uint32_t count, const uint8_t *bytes)
{
    RawMessages().emplace_back(bytes, bytes + count);
}

// Trace and verbose lines share one list, which keeps their order relative to each other.
std::vector<std::u16string> &Traces()
{
    static std::vector<std::u16string> lines;
    return lines;
}

void RecordTrace(uint32_t, const char16_t *text)
{
    Traces().push_back(text);
}

void RecordVerbose(const char16_t *text)
{
    Traces().push_back(text);
}

// The cast accepts any function pointer, so the compiler does not check that a signature fits the
// callback it is registered for; the caller has to pair them correctly.
template <typename F> ObdiiCallbackFunction AsCallback(F function)
{
    return reinterpret_cast<ObdiiCallbackFunction>(function);
}

// One frame as the logging callback saw it.
struct Frame
{
    uint32_t priority;
    std::vector<std::u16string> values;
    bool ended;
};

// Holds an instance wired to a scripted link. The tests call Worker themselves, so each state
// change happens at a known call, and time moves with the link's fake clock.
class ScanModeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LogEvents().clear();
        RawMessages().clear();
        Traces().clear();
        // Level 3 and verbose printing are on so that tests can search the lines and TearDown can
        // show them.
        SetObdiiTraceCallback(RecordTrace);
        SetObdiiTraceLevel(3);
        SetObdiiVerbosePrintCallback(RecordVerbose);
        SetObdiiVerbosePrintEnabled(true);
        instance.GetEnvironment()->SetNumber(kObdiiEnvResponseTimeout, kResponseTimeoutMs);
        instance.GetCallbacks()->SetCallback(kObdiiCallbackLogging, AsCallback(&RecordLogging));
        instance.GetCallbacks()->SetCallback(kObdiiCallbackMessageReceived,
                                             AsCallback(&RecordRawMessage));
        // The link and the instance have to know each other before a scan starts; a scan without
        // an interface is refused.
        link.SetInstance(&instance);
        instance.SetInterface(&link);
    }

    void TearDown() override
    {
        // The scan mode goes first, while its interface is still attached.
        instance.SetScanMode(nullptr);
        instance.SetInterface(nullptr);
        // The recorded lines are printed for failed tests alone, to keep passing runs quiet.
        if (HasFailure()) {
            for (const std::u16string &line : Traces())
                std::cerr << WideToUtf8String(line.c_str()).c_str() << "\n";
        }
        // Trace settings are global rather than part of the instance, so they are put back for
        // whatever test runs next.
        SetObdiiVerbosePrintEnabled(false);
        SetObdiiVerbosePrintCallback(nullptr);
        SetObdiiTraceCallback(nullptr);
        SetObdiiTraceLevel(0);
    }

    // A Mode $01 parameter of one byte at startByte of the reply, answered by kEcu, owned by the
    // instance's parameter list.
    ObdiiPidObdii *AddPid(const char16_t *uniqueId, uint32_t pidNumber, uint32_t priority = 1,
                          uint32_t startByte = 0, bool supported = true)
    {
        auto *pid = new ObdiiPidObdii(&instance);
        pid->SetUniqueId(uniqueId);
        pid->SetPidType(100);
        pid->SetRequestKind(kObdiiRequestMode01);
        pid->SetParameterId(pidNumber);
        pid->SetDataType(kObdiiDataTypeUnm);
        pid->SetStartByte(startByte);
        // Start bit 7 with length 8 covers one whole byte, so a reply byte of 0x20 reads as 32.
        pid->SetStartBit(7);
        pid->SetBitLength(8);
        pid->SetPriority(priority);
        // 0x7DF is the address that asks all OBD ECUs at once, so more than one of them may reply.
        pid->SetFunctionalTarget(true);
        pid->SetTargetAddress(0x7DF);
        PArrayUint32 protocols;
        GetProtocolGroupList(ObdiiProtocol::ALL_OBDII, protocols);
        pid->SetValidProtocols(protocols);
        // Without a valid ECU the parameter counts as unsupported, and Start leaves it out unless
        // validation is skipped.
        if (supported)
            pid->AddValidEcu(kEcu);
        // The list owns the parameter from here on; the returned pointer is for further set-up and
        // must not be deleted.
        instance.GetPidList()->Add(pid);
        return pid;
    }

    // Every request for the PID is answered with these bytes after the mode and PID.
    void Answer(uint32_t pidNumber, Bytes value, uint32_t ecu = kEcu, bool once = false)
    {
        // A positive reply repeats the mode plus 0x40, then the PID. The number is cut to one
        // byte, so 0xFFFFFFFF would appear as 0xFF.
        Bytes reply{0x41, static_cast<uint8_t>(pidNumber)};
        reply.insert(reply.end(), value.begin(), value.end());
        link.OnRequest({0x01, static_cast<uint8_t>(pidNumber)}, {{ecu, reply}}, once);
    }

    // Installs a new scan mode of the given kind and returns what its Start says, so a refusal
    // reaches the test. Counters and blacklist of an earlier scan are not carried over.
    ObdiiStatus Start(std::vector<const char16_t *> ids,
                      uint32_t kind = kObdiiScanModeTypeSinglePid)
    {
        instance.SetScanMode(CreateObdiiScanMode(&instance, kind));
        PArrayString list;
        for (const char16_t *id : ids)
            list.Add(id);
        return Scan()->Start(list);
    }

    ObdiiScanMode *Scan() { return instance.GetScanMode(); }

    // Counts since the events were last cleared, not since the scan started.
    size_t FrameEnds() const
    {
        size_t count = 0;
        for (const LogEvent &event : LogEvents())
            count += event.flag == kObdiiLoggingFrameEnd;
        return count;
    }

    // Steps until count frames have ended; a parameter still waiting for its reply moves the
    // clock on, so silent parameters run into their time-out.
    void RunFrames(size_t count)
    {
        // The count is a running total: RunFrames(1) followed by RunFrames(2) runs one more frame,
        // not two.
        for (int pass = 0; FrameEnds() < count; ++pass) {
            // The limit turns a scan that hangs into a failure. The assertion leaves this helper
            // only, so the calling test still goes on.
            ASSERT_LT(pass, 200000) << "the scan does not reach the frame end";
            // Two steps of 60 ms exceed the 100 ms time-out, so a silent parameter costs few
            // passes.
            if (Scan()->Worker() == kStatusMoreProcessingRequired)
                link.clock.Advance(60);
        }
    }

    // Groups the flat event list by frame. A frame still open at the end keeps ended false, and
    // values or ends before the first start are ignored.
    static std::vector<Frame> Frames()
    {
        std::vector<Frame> frames;
        for (const LogEvent &event : LogEvents()) {
            if (event.flag == kObdiiLoggingFrameStart)
                frames.push_back(Frame{event.priority, {}, false});
            else if (event.flag == kObdiiLoggingPidValue && !frames.empty())
                frames.back().values.push_back(event.uniqueId);
            else if (event.flag == kObdiiLoggingFrameEnd && !frames.empty())
                frames.back().ended = true;
        }
        return frames;
    }

    // Compares the whole request, so a request of another mode or length is not counted.
    size_t RequestsFor(uint32_t pidNumber) const
    {
        size_t count = 0;
        for (size_t i = 0; i < link.sent.size(); ++i)
            count += link.SentData(i) == Bytes{0x01, static_cast<uint8_t>(pidNumber)};
        return count;
    }

    double ValueOf(const std::u16string &uniqueId) const
    {
        // Searched from the back, so the latest value wins when several frames have logged one.
        for (auto it = LogEvents().rbegin(); it != LogEvents().rend(); ++it) {
            if (it->flag == kObdiiLoggingPidValue && it->uniqueId == uniqueId)
                return it->value;
        }
        ADD_FAILURE() << "no value logged";
        // No one-byte unsigned parameter can yield -1, so it cannot pass for a reading.
        return -1.0;
    }

    // Matches any part of a line, so a test need not know what precedes the text.
    static bool Traced(const std::u16string &part)
    {
        for (const std::u16string &line : Traces()) {
            if (line.find(part) != std::u16string::npos)
                return true;
        }
        return false;
    }

    // Declared before the instance and so destroyed after it: the instance does not outlive the
    // interface it was given.
    ScriptedInterface link;
    ObdiiInstance instance;
};

TEST(ObdiiScanModeFactory, KindsAndStateNames)
{
    ObdiiInstance instance;
    EXPECT_EQ(1u, CreateObdiiScanMode(&instance, 1)->GetScanModeType());
    EXPECT_EQ(2u, CreateObdiiScanMode(&instance, 2)->GetScanModeType());
    // 0 and 3 lie just outside the two known kinds and give null.
    EXPECT_EQ(nullptr, CreateObdiiScanMode(&instance, 0));
    EXPECT_EQ(nullptr, CreateObdiiScanMode(&instance, 3));

    ObdiiScanMode fresh(&instance);
    EXPECT_EQ(kObdiiScanStateStopped, fresh.GetState());
    EXPECT_EQ(nullptr, fresh.GetCurrentPid());
    EXPECT_EQ(0u, fresh.GetStartTime());

    // Covers every state from 0 to 10; 11, the first number past them, gets the fallback text.
    const struct
    {
        uint32_t state;
        const char16_t *name;
    } names[] = {{0, u"ScanModeState_Unknown"},         {1, u"ScanModeState_Starting"},
                 {2, u"ScanModeState_Stopping"},        {3, u"ScanModeState_Stopped"},
                 {4, u"ScanModeState_Pausing"},         {5, u"ScanModeState_Paused"},
                 {6, u"ScanModeState_Resuming"},        {7, u"ScanModeState_PreScan"},
                 {8, u"ScanModeState_PostScan"},        {9, u"ScanModeState_Scaling"},
                 {10, u"ScanModeState_NextPidOrFrame"}, {11, u"Unknown State: 11"}};
    for (const auto &c : names)
        EXPECT_EQ(std::u16string(c.name), ObdiiScanMode::GetStateName(c.state).c_str());
}

TEST_F(ScanModeTest, EachPassRunsOneStateInScanOrder)
{
    AddPid(u"RPM", 0x0C);
    Answer(0x0C, {0x20});
    ASSERT_EQ(0u, Start({u"RPM"}));
    // Start runs the starting state itself, so the first Worker call already picks a parameter. No
    // frame is open yet, hence no events.
    EXPECT_EQ(kObdiiScanStateNextPidOrFrame, Scan()->GetState());
    EXPECT_EQ(kObdiiScanStateStarting, Scan()->GetPreviousState());
    EXPECT_NE(0u, Scan()->GetStartTime());
    EXPECT_TRUE(LogEvents().empty());

    // Frame opens and the parameter becomes current; request; reply; value; next frame.
    const uint32_t expected[] = {7, 8, 9, 10, 7, 8};
    // Indexed from pass 0. Pass 3 logs the value, the second event; pass 4 logs both the end of
    // this frame and the start of the next, giving four. Requests go out in the pre-scan state, in
    // passes 1 and 5.
    const size_t eventsAfter[] = {1, 1, 1, 2, 4, 4};
    const size_t sentAfter[] = {0, 1, 1, 1, 1, 2};
    for (size_t pass = 0; pass < 6; ++pass) {
        Scan()->Worker();
        EXPECT_EQ(expected[pass], Scan()->GetState()) << pass;
        EXPECT_EQ(eventsAfter[pass], LogEvents().size()) << pass;
        EXPECT_EQ(sentAfter[pass], link.sent.size()) << pass;
    }
    // With one parameter in the list, the second frame has come round to it again.
    EXPECT_EQ(u"RPM", std::u16string(Scan()->GetCurrentPid()->GetUniqueId().c_str()));
    ASSERT_EQ(4u, LogEvents().size());
    EXPECT_EQ(kObdiiLoggingFrameStart, LogEvents()[0].flag);
    EXPECT_EQ(1u, LogEvents()[0].priority);
    EXPECT_EQ(kObdiiLoggingPidValue, LogEvents()[1].flag);
    // 0x20 read as one unsigned byte.
    EXPECT_EQ(32.0, LogEvents()[1].value);
    EXPECT_EQ(kObdiiLoggingFrameEnd, LogEvents()[2].flag);
    EXPECT_EQ(kObdiiLoggingFrameStart, LogEvents()[3].flag);
    EXPECT_EQ(Bytes({0x01, 0x0C}), link.SentData(0));
}

TEST_F(ScanModeTest, AWorkerBudgetRunsSeveralStatesInOnePass)
{
    // Allows 1000 ms per pass; without a budget a call runs a single state, as the test before
    // shows.
    instance.GetEnvironment()->SetNumber(kObdiiEnvWorkerTimeout, 1000);
    AddPid(u"A", 0x0C);
    Answer(0x0C, {1});
    ASSERT_EQ(0u, Start({u"A"}));
    // The start's pass went on into the first frame.
    EXPECT_EQ(kObdiiScanStatePreScan, Scan()->GetState());
    ASSERT_EQ(1u, LogEvents().size());
    EXPECT_EQ(kObdiiLoggingFrameStart, LogEvents()[0].flag);
    // The exchange steps are handed what is left of the budget to wait in, which ends the pass.
    Scan()->Worker();
    EXPECT_EQ(1u, link.sent.size());
    EXPECT_EQ(kObdiiScanStatePostScan, Scan()->GetState());
    // The reply has arrived, so this pass takes it in and scales it, which counts as a success.
    Scan()->Worker();
    EXPECT_EQ(1u, Scan()->GetSuccessCount(0));
}

TEST_F(ScanModeTest, RequestsThatAreRefused)
{
    AddPid(u"RPM", 0x0C);
    AddPid(u"SILENT", 0x0D, 1, 0, false);

    // Held outside the instance and not started, so the calls below meet a stopped scan.
    ObdiiScanModeSinglePid stopped(&instance);
    EXPECT_EQ(kStatusLoggingAlreadyStopped, stopped.Stop());
    EXPECT_EQ(kStatusLoggingNotPaused, stopped.Resume());
    PArrayString none;
    EXPECT_EQ(kStatusPidListEmpty, stopped.Start(none));
    EXPECT_TRUE(Traced(u"Cannot start data logging, PID list is empty."));

    // One unknown id and one known but unsupported parameter: the list is not empty as passed, but
    // nothing in it can be scanned.
    PArrayString unusable;
    unusable.Add(u"NO.SUCH.PID");
    unusable.Add(u"SILENT");
    Traces().clear();
    EXPECT_EQ(kStatusPidListEmpty, stopped.Start(unusable));
    ASSERT_FALSE(Traces().empty());
    // This line is traced before the list is examined, so it appears even for a start that then
    // fails.
    EXPECT_EQ(u"OBD-II data logging started.", Traces().front());
    EXPECT_TRUE(Traced(u"Invalid parameter: NO.SUCH.PID!"));
    EXPECT_TRUE(Traced(u"Warning: Not scanning unsupported parameter: SILENT"));
    EXPECT_TRUE(Traced(u"Cannot start data logging, PID list is empty (after sorting)."));
    // A failed start falls back to stopped, which leaves the object free for another attempt.
    EXPECT_EQ(kObdiiScanStateStopped, stopped.GetState());
    // Many unsupported parameters make one line that names them all.
    AddPid(u"QUIET", 0x0E, 1, 0, false);
    AddPid(u"MUTE", 0x0F, 1, 0, false);
    PArrayString several;
    several.Add(u"SILENT");
    several.Add(u"QUIET");
    several.Add(u"MUTE");
    Traces().clear();
    EXPECT_EQ(kStatusPidListEmpty, stopped.Start(several));
    size_t warnings = 0;
    for (const std::u16string &line : Traces())
        warnings += line.find(u"Not scanning unsupported") != std::u16string::npos ? 1 : 0;
    EXPECT_EQ(warnings, 1u);
    EXPECT_TRUE(Traced(u"Warning: Not scanning unsupported parameters: SILENT, QUIET, MUTE"));
    // Pausing is refused only while paused, so even a stopped scan accepts it.
    EXPECT_EQ(kStatusSuccess, stopped.Pause());
    EXPECT_EQ(kObdiiScanStatePaused, stopped.GetState());

    // An unknown id among usable ones is dropped and the scan runs with the rest.
    ASSERT_EQ(0u, Start({u"RPM", u"NO.SUCH.PID"}));
    EXPECT_EQ(1u, Scan()->GetScanPidCount());
    Traces().clear();
    PArrayString again;
    again.Add(u"RPM");
    EXPECT_EQ(kStatusLoggingNotStopped, Scan()->Start(again));
    // The refused second start has traced its opening line as well.
    EXPECT_EQ(u"OBD-II data logging started.", Traces().front());
    EXPECT_EQ(kStatusLoggingNotPaused, Scan()->Resume());
    ASSERT_EQ(0u, Scan()->Pause());
    EXPECT_EQ(kStatusLoggingAlreadyPaused, Scan()->Pause());

    // Without an interface nothing moves.
    instance.SetInterface(nullptr);
    // Resume has already changed the state when the missing interface stops it, so the scan stays
    // in Resuming. Worker reports the same status and leaves the state alone.
    EXPECT_EQ(kStatusInterfaceNotConnected, Scan()->Resume());
    EXPECT_EQ(kObdiiScanStateResuming, Scan()->GetState());
    EXPECT_EQ(kStatusInterfaceNotConnected, Scan()->Worker());
    EXPECT_EQ(kObdiiScanStateResuming, Scan()->GetState());
}

TEST_F(ScanModeTest, UnsupportedParametersAreScannedWhenValidationIsSkipped)
{
    // With this switch the parameter that was refused above, having no valid ECU, is accepted.
    instance.GetEnvironment()->SetNumber(kObdiiEnvLoggingWithoutValidation, 1);
    AddPid(u"SILENT", 0x0D, 1, 0, false);
    ASSERT_EQ(0u, Start({u"SILENT"}));
    EXPECT_EQ(1u, Scan()->GetScanPidCount());
}

TEST_F(ScanModeTest, FramesFollowThePriorityWaitCounts)
{
    // Requested out of number order; the last has no PID number.
    AddPid(u"NONUMBER", 0xFFFFFFFF, 1);
    AddPid(u"P1", 0x0C, 1);
    AddPid(u"P3", 0x05, 3);
    AddPid(u"P2", 0x0D, 2);
    AddPid(u"P4", 0x0F, 4);
    AddPid(u"P0", 0x10, 0);
    // 0xFF answers NONUMBER, whose number is cut to its low byte in the request.
    for (uint32_t number : {0xFFu, 0x0Cu, 0x05u, 0x0Du, 0x0Fu, 0x10u})
        Answer(number, {static_cast<uint8_t>(number)});
    ASSERT_EQ(0u, Start({u"NONUMBER", u"P1", u"P3", u"P2", u"P4", u"P0"}));
    RunFrames(67);

    std::vector<Frame> frames = Frames();
    ASSERT_GE(frames.size(), 67u);
    // The first frame takes every priority and sorts by PID number: 0x05, 0x0C, 0x0D, 0x0F, 0x10,
    // then 0xFFFFFFFF.
    const std::vector<std::u16string> all{u"P3", u"P1", u"P2", u"P4", u"P0", u"NONUMBER"};
    // Priorities 0 and 4 have no frames of their own and travel with priority 1.
    const std::vector<std::u16string> first{u"P1", u"P4", u"P0", u"NONUMBER"};
    EXPECT_EQ(1u, frames[0].priority);
    EXPECT_EQ(all, frames[0].values);
    for (size_t number = 1; number <= 67; ++number) {
        const Frame &frame = frames[number - 1];
        EXPECT_TRUE(frame.ended) << number;
        uint32_t priority = 1;
        // Ten ordinary frames pass before each priority 2 frame, so these are 11, 22, 33, 44 and
        // 55. After five of them priority 3 has its turn in 56. That frame does not count towards
        // the next wait: ten more, 57 to 66, put priority 2 at 67 instead of 66.
        if (number == 56)
            priority = 3;
        else if (number == 11 || number == 22 || number == 33 || number == 44 || number == 55 ||
                 number == 67)
            priority = 2;
        EXPECT_EQ(priority, frame.priority) << "frame " << number;
        if (number == 1)
            continue;
        if (priority == 1)
            EXPECT_EQ(first, frame.values) << "frame " << number;
        else if (priority == 2)
            EXPECT_EQ(std::vector<std::u16string>{u"P2"}, frame.values) << "frame " << number;
        else
            EXPECT_EQ(std::vector<std::u16string>{u"P3"}, frame.values) << "frame " << number;
    }
}

TEST_F(ScanModeTest, APriorityWithoutParametersCostsAPassAndStillCounts)
{
    // Priority 2 now falls due after two ordinary frames, so its empty turn comes up within the
    // four frames run here.
    instance.GetEnvironment()->SetNumber(kObdiiEnvPriority2FrameWaitCount, 2);
    AddPid(u"P1", 0x0C, 1);
    Answer(0x0C, {1});
    ASSERT_EQ(0u, Start({u"P1"}));
    RunFrames(4);
    // All, 1, (empty 2), 1, 1, (empty 2), ...: only the frames with parameters are reported.
    std::vector<Frame> frames = Frames();
    for (const Frame &frame : frames)
        EXPECT_EQ(1u, frame.priority);
    // Four frames and four requests: the empty turns sent nothing.
    EXPECT_EQ(4u, RequestsFor(0x0C));
}

TEST_F(ScanModeTest, PauseHoldsTheScanAndResumeGoesOnWithTheNextParameter)
{
    AddPid(u"A", 0x01);
    AddPid(u"B", 0x02);
    AddPid(u"C", 0x03);
    for (uint32_t number : {1u, 2u, 3u})
        Answer(number, {static_cast<uint8_t>(number)});
    ASSERT_EQ(0u, Start({u"A", u"B", u"C"}));
    Scan()->Worker(); // A current
    Scan()->Worker(); // A's request out
    ASSERT_EQ(kObdiiScanStatePostScan, Scan()->GetState());
    // Paused with A's request out and its reply not yet processed.
    ASSERT_EQ(0u, Scan()->Pause());
    EXPECT_EQ(kObdiiScanStatePaused, Scan()->GetState());
    for (int pass = 0; pass < 5; ++pass) {
        // Five seconds pass in all, far beyond the 100 ms time-out; a paused scan neither times
        // out nor sends.
        link.clock.Advance(1000);
        EXPECT_EQ(0u, Scan()->Worker());
    }
    EXPECT_EQ(kObdiiScanStatePaused, Scan()->GetState());
    EXPECT_EQ(1u, link.sent.size());

    ASSERT_EQ(0u, Scan()->Resume());
    EXPECT_EQ(kObdiiScanStateNextPidOrFrame, Scan()->GetState());
    RunFrames(1);
    std::vector<Frame> frames = Frames();
    ASSERT_FALSE(frames.empty());
    // A is given up rather than repeated: its value is missing from this frame, it is not counted
    // as a failure, and its request was sent once.
    EXPECT_EQ((std::vector<std::u16string>{u"B", u"C"}), frames[0].values);
    EXPECT_EQ(0u, Scan()->GetFailCount(0));
    EXPECT_EQ(1u, RequestsFor(1));
}

TEST_F(ScanModeTest, StoppingClosesTheFrameInProgress)
{
    enum How { kRunning, kPaused, kDisconnected };
    // Each way of stopping starts from the same half-finished frame, so the list is cleared and
    // filled anew and the link attached again.
    for (How how : {kRunning, kPaused, kDisconnected}) {
        SCOPED_TRACE(static_cast<int>(how));
        LogEvents().clear();
        instance.GetPidList()->Clear();
        instance.SetInterface(&link);
        AddPid(u"A", 0x01);
        AddPid(u"B", 0x02);
        Answer(1, {1});
        Answer(2, {2});
        ASSERT_EQ(0u, Start({u"A", u"B"}));
        // Four passes take A from current to logged and the fifth makes B current, which leaves
        // the frame open with one of two values in it.
        for (int pass = 0; pass < 5; ++pass)
            Scan()->Worker(); // A scanned, B current
        if (how == kPaused) {
            ASSERT_EQ(0u, Scan()->Pause());
        }
        if (how == kDisconnected)
            instance.SetInterface(nullptr);
        Scan()->Stop();
        ASSERT_FALSE(LogEvents().empty());
        // The frame end must come even when paused or without an interface, or a log reader would
        // be left with an open frame.
        EXPECT_EQ(kObdiiLoggingFrameEnd, LogEvents().back().flag);
        EXPECT_EQ(1u, LogEvents().back().priority);
        EXPECT_EQ(1u, FrameEnds());
        // After a disconnect just the closed frame is checked, not the state or Stop's status.
        if (how != kDisconnected) {
            EXPECT_EQ(kObdiiScanStateStopped, Scan()->GetState());
            EXPECT_EQ(0u, Scan()->GetScanPidCount());
            EXPECT_EQ(nullptr, Scan()->GetCurrentPid());
            EXPECT_EQ(kStatusLoggingAlreadyStopped, Scan()->Stop());
        }
        // The refused second stop must not log another frame end.
        EXPECT_EQ(1u, FrameEnds());
        instance.SetScanMode(nullptr);
    }
}

TEST_F(ScanModeTest, ASilentParameterIsBlacklistedOnlyWhenValidationWasSkipped)
{
    for (int skipValidation : {1, 0}) {
        SCOPED_TRACE(skipValidation);
        LogEvents().clear();
        link.sent.clear();
        instance.GetPidList()->Clear();
        instance.GetEnvironment()->SetNumber(kObdiiEnvLoggingWithoutValidation, skipValidation);
        AddPid(u"SILENT", 0x01);
        AddPid(u"ONCE", 0x02);
        AddPid(u"ALWAYS", 0x03);
        // Answers the first request and is silent afterwards.
        Answer(2, {2}, kEcu, true);
        Answer(3, {3});
        ASSERT_EQ(0u, Start({u"SILENT", u"ONCE", u"ALWAYS"}));
        RunFrames(6);

        // Three failures without any success put the parameter on the blacklist, so frames 4 to 6
        // no longer ask for it. With validation in force it is asked in all six.
        EXPECT_EQ(skipValidation ? 3u : 6u, RequestsFor(1));
        // Indices follow the sorted scan list: SILENT is 0, ONCE 1 and ALWAYS 2.
        EXPECT_EQ(skipValidation != 0, Scan()->IsBlacklisted(0));
        // Answered once: never blacklisted, though it keeps failing.
        EXPECT_EQ(6u, RequestsFor(2));
        EXPECT_FALSE(Scan()->IsBlacklisted(1));
        // One success and five failures make up the six requests.
        EXPECT_EQ(5u, Scan()->GetFailCount(1));
        EXPECT_EQ(1u, Scan()->GetSuccessCount(1));
        EXPECT_EQ(6u, RequestsFor(3));
        EXPECT_EQ(6u, Scan()->GetSuccessCount(2));
        // Silent neighbours must not cost an answering parameter its place in a frame.
        for (const Frame &frame : Frames()) {
            if (frame.ended) {
                EXPECT_NE(frame.values.end(),
                          std::find(frame.values.begin(), frame.values.end(), u"ALWAYS"));
            }
        }
        instance.SetScanMode(nullptr);
    }
}

TEST_F(ScanModeTest, ASilentParameterTimesOutAfterTheResponseTimeoutAndALateReplyServesItNext)
{
    AddPid(u"LATE", 0x0C);
    ASSERT_EQ(0u, Start({u"LATE"}));
    Scan()->Worker();
    Scan()->Worker();
    ASSERT_EQ(kObdiiScanStatePostScan, Scan()->GetState());
    ASSERT_EQ(1u, link.sent.size());

    EXPECT_EQ(1u, Scan()->Worker());
    // The limit itself still counts as waiting: at 100 ms the pass asks for more, and one
    // millisecond later it reports the time-out.
    link.clock.Advance(kResponseTimeoutMs);
    EXPECT_EQ(1u, Scan()->Worker()); // exactly at the time-out: one more pass
    EXPECT_EQ(kObdiiScanStatePostScan, Scan()->GetState());
    link.clock.Advance(1);
    EXPECT_EQ(kStatusTimeout, Scan()->Worker());
    EXPECT_EQ(kObdiiScanStateNextPidOrFrame, Scan()->GetState());
    EXPECT_EQ(1u, Scan()->GetFailCount(0));

    // The reply comes after all; it is kept and serves the next frame without a new request.
    link.Deliver({kEcu, {0x41, 0x0C, 0x33}});
    // The scan moves on after the failure, closing the frame and making the same parameter current
    // again.
    Scan()->Worker(); // frame end, next frame
    EXPECT_EQ(1u, FrameEnds());
    Scan()->Worker(); // pre-scan
    // Pre-scan found the buffered reply, so the count of requests has not grown.
    EXPECT_EQ(1u, link.sent.size());
    Scan()->Worker();
    Scan()->Worker();
    // 0x33 is 51, the value from the late reply.
    EXPECT_EQ(51.0, ValueOf(u"LATE"));
    // A success sets the count of failures, 1 until now, back to zero.
    EXPECT_EQ(0u, Scan()->GetFailCount(0));
}

TEST_F(ScanModeTest, ParametersOfOneRequestShareOneReply)
{
    // Both read PID 0x14, one its first data byte and the other its second.
    AddPid(u"O2.VOLTS", 0x14, 1, 0);
    AddPid(u"O2.TRIM", 0x14, 1, 1);
    Answer(0x14, {0x80, 0x7F});
    ASSERT_EQ(0u, Start({u"O2.VOLTS", u"O2.TRIM"}));
    RunFrames(1);
    // One request serves both: 0x80 gives 128 and 0x7F gives 127.
    EXPECT_EQ(1u, link.sent.size());
    EXPECT_EQ(128.0, ValueOf(u"O2.VOLTS"));
    EXPECT_EQ(127.0, ValueOf(u"O2.TRIM"));
    // The frame end took their reply out of the buffer: the next frame asks again.
    EXPECT_EQ(0u, link.GetBufferedMessages().GetCount());
    RunFrames(2);
    EXPECT_EQ(2u, link.sent.size());
}

TEST_F(ScanModeTest, TrafficThatAnswersNoParameterCannotGrowTheBufferWithoutBound)
{
    AddPid(u"RPM", 0x0C);
    Answer(0x0C, {0x20});
    ASSERT_EQ(0u, Start({u"RPM"}));
    Scan()->Worker(); // RPM current
    Scan()->Worker(); // request out
    // Goes 100 messages past the limit while RPM's request is outstanding. The last byte wraps at
    // 256, which does not matter, as nothing reads it.
    for (uint32_t i = 0; i < ObdiiScanModeSinglePid::kMaxBufferedMessages + 100; ++i)
        link.Deliver({0x7EA, {0x41, 0x55, static_cast<uint8_t>(i)}});
    RunFrames(1);
    EXPECT_EQ(32.0, ValueOf(u"RPM"));
    EXPECT_LE(link.GetBufferedMessages().GetCount(), ObdiiScanModeSinglePid::kMaxBufferedMessages);
    // No request of the capture waits for PID $55: its replies were dropped as they came.
    EXPECT_TRUE(link.GetBufferedMessages().IsEmpty());
}

TEST_F(ScanModeTest, RepliesNoRequestWaitsForNeverShutOutTheAwaitedOnes)
{
    // Another ECU's trouble codes arrive after every request: thousands of frames later each
    // parameter still gets its own reply, and the buffer holds none of the unwanted ones.
    AddPid(u"RPM", 0x0C);
    AddPid(u"SPEED", 0x0D);
    // Each request draws the wanted reply and a second message, of mode 0x43 or 0x47, that no
    // parameter reads.
    link.OnRequest({0x01, 0x0C}, {{0x7E8, {0x41, 0x0C, 0x20}}, {0x7E9, {0x43, 0x01, 0x07, 0x01}}});
    link.OnRequest({0x01, 0x0D}, {{0x7E8, {0x41, 0x0D, 0x32}}, {0x7EA, {0x47, 0x00}}});
    ASSERT_EQ(0u, Start({u"RPM", u"SPEED"}));
    // Two unwanted messages a frame over three times the queue limit make six times what the queue
    // may hold, so keeping them would show.
    for (uint32_t frame = 0; frame < 3 * kObdiiMaxQueuedMessages; ++frame) {
        RunFrames(frame + 1);
        // At most the replies of the two parameters themselves may remain.
        ASSERT_LE(link.GetBufferedMessages().GetCount(), 2u) << "frame " << frame;
    }
    EXPECT_EQ(32.0, ValueOf(u"RPM"));
    EXPECT_EQ(50.0, ValueOf(u"SPEED"));
    EXPECT_EQ(0u, Scan()->GetFailCount(0));
    EXPECT_EQ(0u, Scan()->GetFailCount(1));
}

TEST_F(ScanModeTest, ThePrimaryEcuIsPreferredWhenItIsAValidEcu)
{
    const struct
    {
        uint32_t primary;
        // Both ECUs answer every request. 0x7E8 as primary gives its own 0x11; with none set, or
        // with 0x7EA, which is not valid for this parameter, the value is 0x22 from 0x7E9.
        double expected;
    } cases[] = {{0x7E8, 0x11}, {0, 0x22}, {0x7EA, 0x22}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.primary);
        LogEvents().clear();
        instance.GetPidList()->Clear();
        instance.GetEnvironment()->SetNumber(kObdiiEnvPrimaryEcuAddress, c.primary);
        ObdiiPidObdii *pid = AddPid(u"SPEED", 0x0D);
        pid->AddValidEcu(0x7E9);
        link.OnRequest({0x01, 0x0D}, {{0x7E8, {0x41, 0x0D, 0x11}}, {0x7E9, {0x41, 0x0D, 0x22}}});
        ASSERT_EQ(0u, Start({u"SPEED"}));
        RunFrames(1);
        EXPECT_EQ(c.expected, ValueOf(u"SPEED"));
        instance.SetScanMode(nullptr);
    }
}

TEST_F(ScanModeTest, SsmParametersAlwaysSendTheirRequest)
{
    // Two parameters reading the same memory address: a shared reply must not serve the second.
    for (const char16_t *id : {u"SSM.A", u"SSM.B"}) {
        ObdiiPidObdii *pid = AddPid(id, 0x000010);
        pid->SetRequestKind(kObdiiRequestSsmRead);
        pid->SetFunctionalTarget(false);
        pid->SetTargetAddress(0x7E0);
        pid->SetPidLength(1);
    }
    // The request ends in the three address bytes of 0x000010. The reply is 0xA8 plus 0x40, then
    // the value 0x42, which is 66.
    link.OnRequest({0xA8, 0x00, 0x00, 0x00, 0x10}, {{kEcu, {0xE8, 0x42}}});
    ASSERT_EQ(0u, Start({u"SSM.A", u"SSM.B"}));
    RunFrames(1);
    // Two requests, where two mode 0x01 parameters with the same PID would have shared one.
    EXPECT_EQ(2u, link.sent.size());
    EXPECT_EQ(66.0, ValueOf(u"SSM.A"));
    EXPECT_EQ(66.0, ValueOf(u"SSM.B"));
}

TEST_F(ScanModeTest, TheTerminalForwardsTheRepliesToTheUsersOwnRequest)
{
    // An empty list is accepted here, while the single-parameter scan refuses it.
    ASSERT_EQ(0u, Start({}, kObdiiScanModeTypeTerminal));
    EXPECT_EQ(kObdiiScanStateNextPidOrFrame, Scan()->GetState());
    static_cast<ObdiiScanModeObdiiTerminal *>(Scan())->OpenUserExchange();
    link.Deliver({kEcu, {0x06, 0x41, 0x00, 0xBE, 0x3F, 0xA8, 0x13}});
    link.Deliver({0x7E9, {0x03, 0x41, 0x0D}});
    // One pass forwards everything that has arrived, and the state does not move on as a capture's
    // would.
    EXPECT_EQ(0u, Scan()->Worker());
    EXPECT_EQ(kObdiiScanStateNextPidOrFrame, Scan()->GetState());
    ASSERT_EQ(2u, RawMessages().size());
    // Four address bytes, high byte first, precede the message: 0x7E8 becomes 00 00 07 E8.
    EXPECT_EQ(Bytes({0x00, 0x00, 0x07, 0xE8, 0x06, 0x41, 0x00, 0xBE, 0x3F, 0xA8, 0x13}),
              RawMessages()[0]);
    // Four address bytes and the three of the message.
    EXPECT_EQ(7u, RawMessages()[1].size());
    // The terminal neither asks for parameters nor logs frames.
    EXPECT_TRUE(link.sent.empty());
    EXPECT_TRUE(LogEvents().empty());
    // Forwarded messages are gone from the queue, so another pass does not repeat them.
    Scan()->Worker();
    EXPECT_EQ(2u, RawMessages().size());
}

TEST_F(ScanModeTest, TheTerminalDropsMessagesNobodyAtTheTerminalAskedFor)
{
    ASSERT_EQ(0u, Start({}, kObdiiScanModeTypeTerminal));
    auto *terminal = static_cast<ObdiiScanModeObdiiTerminal *>(Scan());
    // The idle ping's second answer, with no request of the user's: dropped.
    link.Deliver({0x7E9, {0x06, 0x41, 0x00, 0x80, 0x08, 0x00, 0x00}});
    EXPECT_EQ(0u, Scan()->Worker());
    EXPECT_TRUE(RawMessages().empty());

    // A reply keeps the exchange open for the next one; after a silent window it closes.
    terminal->OpenUserExchange();
    link.Deliver({kEcu, {0x03, 0x41, 0x0D, 0x32}});
    Scan()->Worker();
    ASSERT_EQ(1u, RawMessages().size());
    // The worker's pass ends with one empty receive of a response time-out.
    const int64_t window = kResponseTimeoutMs + ObdiiScanModeObdiiTerminal::kReplyGraceMs;
    // The last pass has itself used up 100 ms in its empty receive. Taking that off leaves the
    // next reply 50 ms inside the window.
    link.clock.Advance(window - kResponseTimeoutMs - 50);
    link.Deliver({0x7E9, {0x03, 0x41, 0x0D, 0x32}});
    Scan()->Worker();
    ASSERT_EQ(2u, RawMessages().size());
    // One millisecond more than the window closes the exchange, so the following message is
    // dropped and the count stays at 2.
    link.clock.Advance(window + 1);
    link.Deliver({0x7E9, {0x06, 0x41, 0x00, 0x80, 0x08, 0x00, 0x00}});
    Scan()->Worker();
    EXPECT_EQ(2u, RawMessages().size());
}

TEST_F(ScanModeTest, TheTerminalLetsGoOfABusThatNeverFallsQuiet)
{
    ASSERT_EQ(0u, Start({}, kObdiiScanModeTypeTerminal));
    static_cast<ObdiiScanModeObdiiTerminal *>(Scan())->OpenUserExchange();
    // Messages keep coming, so a pass that waited for silence before returning would not end.
    link.SetNoise({0x7EA, {0x02, 0x41, 0x00}}, 10);
    EXPECT_EQ(0u, Scan()->Worker());
    EXPECT_FALSE(RawMessages().empty());
    // Once the pass has returned, the scan can still be stopped in the ordinary way.
    EXPECT_EQ(0u, Scan()->Stop());
    EXPECT_EQ(kObdiiScanStateStopped, Scan()->GetState());
}

} // namespace
