// The ELM32x driver against the habits of real adapters and cheap clones, one by one and
// combined, over real pseudo-terminals: connect (blocking and step-wise), the VIN, trouble codes
// with headers shown and not, a capture of Mode $01 parameters and a reconnect; then broken
// answers, the vehicle search's own verdicts, and a step-wise open that never waits on a silent
// vehicle.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "base/ports/pdataport.h"
#include "base/text/pstringconv.h"
#include "obdii/interfaces/elm32xasynccontext.h"
#include "obdii/interfaces/obdiiinterfaceelm32x.h"
#include "obdii/messages/obdiimessagej1979.h"
#include "obdii/messages/obdiiprotocol.h"
#include "obdii/obdiiclock.h"
#include "obdii/obdiiinstance.h"
#include "support/elmsim.h"

using testsupport::ElmFault;
using testsupport::ElmIdentity;
using testsupport::ElmProtocol;
using testsupport::ElmQuirks;
using testsupport::ElmSim;

namespace {

// A deadline for liveness only: the step-wise open takes many short steps.
std::chrono::steady_clock::time_point Liveness()
{
    return std::chrono::steady_clock::now() + std::chrono::seconds(60);
}

bool Before(std::chrono::steady_clock::time_point deadline)
{
    return std::chrono::steady_clock::now() < deadline;
}

// A driver whose port search sees no serial ports, so searches stay inside the test.
class RoughElm : public ObdiiInterfaceElm32x
{
public:
    using ObdiiInterfaceElm32x::ObdiiInterfaceElm32x;

protected:
    void EnumerateSerialPorts(PArrayString &) override {}
};

// The real clock, except that sleeps return at once and move it on: the driver's pauses (the
// search's seconds between protocols) cost the test nothing, its time-outs still run for real.
class SkippingClock : public ObdiiClock
{
public:
    int64_t NowMs() override { return ObdiiClock::NowMs() + skipped; }
    void SleepMs(uint32_t ms) override { skipped += ms; }
    void Advance(int64_t ms) { skipped += ms; }
    int64_t skipped = 0;
};

struct Adapter {
    const char *name;
    ElmIdentity identity;
    ElmQuirks quirks;
    unsigned searchMs = 5;
};

ElmQuirks Genuine()
{
    return ElmQuirks();
}

// The cheap clone as users own it: everything at once.
ElmQuirks Clone()
{
    ElmQuirks quirks;
    quirks.controlBytesStay = true;
    quirks.unknownPromptDelayMs = 200;
    quirks.lineFeedsAtPowerUp = true;
    quirks.breakBeforeReply = true;
    quirks.extraByte = true;
    return quirks;
}

std::vector<Adapter> RoughAdapters()
{
    std::vector<Adapter> list;
    auto add = [&](const char *name, ElmIdentity identity, ElmQuirks quirks, unsigned searchMs = 5) {
        list.push_back({name, identity, quirks, searchMs});
    };
    ElmQuirks q;
    add("Genuine", ElmIdentity::Elm327v15(), Genuine());
    q = Genuine();
    q.describeDelayMs = 0;
    add("QuickDescribe", ElmIdentity::Elm327v21(), q);
    q = Genuine();
    q.controlBytesStay = true;
    add("ProbeBytesStayInTheLine", ElmIdentity::Elm327v15(), q);
    q = Genuine();
    q.unknownPromptDelayMs = 200;
    add("LatePromptAfterUnknownCommand", ElmIdentity::Elm327v15(), q);
    q = Genuine();
    q.describeDelayMs = 900;
    add("SlowDescribe", ElmIdentity::Elm327v15(), q);
    q = Genuine();
    q.noStFilters = true;
    add("StnWithoutFilters", ElmIdentity::ObdLink(), q);
    q = Genuine();
    q.lineFeedsAtPowerUp = true;
    add("LineFeedsUntilL0", ElmIdentity::Elm327v15(), q);
    q = Genuine();
    q.breakBeforeReply = true;
    add("BreakBeforeReply", ElmIdentity::Elm327v15(), q);
    q = Genuine();
    q.extraByte = true;
    add("ByteMoreThanTheFrame", ElmIdentity::Elm327v15(), q);
    q = Genuine();
    q.ignoresHeaders = true;
    add("HeadersIgnored", ElmIdentity::Elm327v15(), q);
    add("SlowSearch", ElmIdentity::ObdLink(), Genuine(), 3000);
    add("Clone", ElmIdentity::Elm327v15(), Clone());
    q = Clone();
    q.ignoresHeaders = true;
    add("CloneWithoutHeaders", ElmIdentity::Elm327v21(), q);
    q = Clone();
    q.noStFilters = true;
    add("StnCloneWithoutFilters", ElmIdentity::ObdLink(), q, 1500);
    return list;
}

PDataPort *OpenPort(ElmSim &sim)
{
    return PDataPort::Create(Utf8ToWideString(sim.Path().c_str()).c_str(), 0);
}

class RoughAdapterTest : public testing::TestWithParam<Adapter>
{
protected:
    void StartSim()
    {
        sim = std::make_unique<ElmSim>();
        sim->SetIdentity(GetParam().identity);
        sim->SetQuirks(GetParam().quirks);
        sim->SetSearchMs(GetParam().searchMs);
        // The engine reports three codes, more than one CAN frame holds.
        ASSERT_TRUE(sim->SetAnswer(0, "03", "43 03 01 33 03 00 C1 23"));
        ASSERT_TRUE(sim->Start());
        PDataPort *port = OpenPort(*sim);
        ASSERT_NE(port, nullptr);
        elm = std::make_unique<RoughElm>(port);
        elm->SetInstance(&instance);
    }

    bool Send(uint8_t mode, int pid, int32_t expected)
    {
        request = ObdiiMessageJ1979();
        request.SetMode(mode);
        if (pid >= 0)
            request.SetPid(static_cast<uint8_t>(pid));
        request.SetValidProtocols(ObdiiProtocol::ALL_OBDII);
        elm->SetExpectedResponseCount(expected);
        return elm->SendObdiiMessage(request, true);
    }

    // What a connected driver must do on this adapter.
    void ReadTheVehicle()
    {
        ASSERT_EQ(elm->GetActiveProtocol(), ObdiiProtocol::OBDII_ISO15765_11BIT_500);
        ObdiiMessage reply;
        ASSERT_TRUE(Send(0x09, 0x02, 1));
        ASSERT_TRUE(elm->ReceiveResponseToRequest(request, reply, 2000));
        ASSERT_EQ(reply.GetDataByteCount(), 20u);
        EXPECT_EQ(std::string(reinterpret_cast<const char *>(reply.GetDataBytes()) + 3, 17),
                  testsupport::kDefaultVin);

        // Stored codes from both ECUs: three from the engine in two frames, none from the other.
        ASSERT_TRUE(Send(0x03, -1, -1));
        ASSERT_TRUE(elm->CollectReceivedMessages(1000));
        ObdiiMessageList &messages = elm->GetBufferedMessages();
        bool engine = false;
        for (uint32_t i = 0; i < messages.GetCount(); ++i) {
            const ObdiiMessage &message = messages.GetAt(i);
            if (message.GetDataByteCount() != 8)
                continue;
            engine = true;
            const uint8_t expected[] = {0x43, 0x03, 0x01, 0x33, 0x03, 0x00, 0xC1, 0x23};
            for (uint32_t b = 0; b < 8; ++b)
                EXPECT_EQ(message.GetDataByte(b), expected[b]) << b;
        }
        EXPECT_TRUE(engine);
        elm->ClearBufferedMessages();

        // A short capture: every request gets its own answer.
        const uint8_t pids[] = {0x0C, 0x0D, 0x05, 0x0C, 0x0D};
        for (uint8_t pid : pids) {
            ASSERT_TRUE(Send(0x01, pid, 1)) << int(pid);
            ASSERT_TRUE(elm->ReceiveResponseToRequest(request, reply, 1000)) << int(pid);
            EXPECT_EQ(reply.GetDataByte(1), pid);
        }
    }

    ObdiiInstance instance;
    std::unique_ptr<ElmSim> sim;
    std::unique_ptr<RoughElm> elm;
    ObdiiMessageJ1979 request;
};

TEST_P(RoughAdapterTest, ConnectsReadsAndReconnects)
{
    StartSim();
    ASSERT_EQ(elm->OpenConnection(ObdiiProtocol::ALL_OBDII), kStatusSuccess);
    ReadTheVehicle();
    // Reconnect on the same port: the adapter comes back from its reset with its habits.
    EXPECT_EQ(elm->CloseConnection(), kStatusSuccess);
    ASSERT_EQ(elm->OpenConnection(ObdiiProtocol::ALL_OBDII), kStatusSuccess);
    ReadTheVehicle();
}

TEST_P(RoughAdapterTest, OpensStepByStep)
{
    StartSim();
    ASSERT_EQ(elm->OpenConnectionEx(ObdiiProtocol::ALL_OBDII), kStatusSuccess);
    for (auto until = Liveness();
         Before(until) && elm->GetAsyncOpenState() == kStatusEstablishingConnection;)
        elm->AsyncOpenWorker();
    ASSERT_EQ(elm->GetAsyncOpenState(), kStatusSuccess);
    ReadTheVehicle();
}

INSTANTIATE_TEST_SUITE_P(Adapters, RoughAdapterTest, testing::ValuesIn(RoughAdapters()),
                         [](const testing::TestParamInfo<Adapter> &info) { return info.param.name; });

// ---------------------------------------------------------------- adapters that misbehave

class ElmMisbehaviourTest : public testing::Test
{
protected:
    void Connect(const ElmIdentity &identity, const ElmQuirks &quirks = ElmQuirks())
    {
        sim = std::make_unique<ElmSim>();
        sim->SetIdentity(identity);
        sim->SetQuirks(quirks);
        ASSERT_TRUE(sim->Start());
        elm = std::make_unique<RoughElm>(OpenPort(*sim));
        elm->SetInstance(&instance);
        elm->SetClock(&clock);
        ASSERT_EQ(elm->OpenConnection(ObdiiProtocol::OBDII_ISO15765_11BIT_500), kStatusSuccess);
    }

    bool Exchange(uint8_t pid, ObdiiMessage &reply)
    {
        request = ObdiiMessageJ1979(0x01, pid);
        request.SetValidProtocols(ObdiiProtocol::ALL_OBDII);
        elm->SetExpectedResponseCount(1);
        return elm->SendObdiiMessage(request, true) &&
               elm->ReceiveResponseToRequest(request, reply, 1000);
    }

    ObdiiInstance instance;
    SkippingClock clock;
    std::unique_ptr<ElmSim> sim;
    std::unique_ptr<RoughElm> elm;
    ObdiiMessageJ1979 request;
};

TEST_F(ElmMisbehaviourTest, BrokenAnswersFailTheirExchangeAndTheNextIsAnsweredRightly)
{
    struct Case {
        const char *name;
        ElmFault fault;
        bool answered;  // the broken exchange itself still delivers the answer
    } cases[] = {
        {"garbage after the prompt", {ElmFault::Kind::GarbageAfter, "010C1", 1, "41 0D 99\r>"}, true},
        // The garbage runs into the answer's only line, which is lost with it.
        {"garbage before the answer", {ElmFault::Kind::Garbage, "010C1", 1, "\x13\x80#"}, false},
        {"half a line, then silence", {ElmFault::Kind::HalfLine, "010C1", 1, ""}, false},
        {"no prompt", {ElmFault::Kind::NoPrompt, "010C1", 1, ""}, true},
        {"silent", {ElmFault::Kind::Silent, "010C1", 1, ""}, false},
        {"unparsable answer", {ElmFault::Kind::Reply, "010C1", 1, "7E8 04 41 0C 1A FX"}, false},
    };
    Connect(ElmIdentity::Elm327v15());
    for (const Case &c : cases) {
        sim->AddFault(c.fault);
        ObdiiMessage reply;
        EXPECT_EQ(Exchange(0x0C, reply), c.answered) << c.name;
        // Whatever the last exchange left behind, the next answer belongs to the next request.
        ASSERT_TRUE(Exchange(0x0D, reply)) << c.name;
        EXPECT_EQ(reply.GetDataByte(1), 0x0D) << c.name;
        EXPECT_EQ(reply.GetDataByte(2), 0x32) << c.name;
    }
}

TEST_F(ElmMisbehaviourTest, TheAnswerEndsAtThePromptWithoutWaitingOutTheTimeOut)
{
    // The prompt came with the answer: a second look for more must not wait at all, so even a
    // time-out of a minute passes at once (the bound is far below it, not a measurement).
    Connect(ElmIdentity::Elm327v15());
    ObdiiMessage reply;
    ASSERT_TRUE(Exchange(0x0C, reply));
    EXPECT_TRUE(elm->IsAnswerComplete());
    const auto began = std::chrono::steady_clock::now();
    EXPECT_FALSE(elm->ReceiveResponseToRequest(request, reply, 60000));
    EXPECT_FALSE(elm->CollectReceivedMessages(60000));
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(30));
}

TEST_F(ElmMisbehaviourTest, TwoEcusInEitherOrderAreBothHeard)
{
    for (bool engineFirst : {true, false}) {
        Connect(ElmIdentity::Elm327v15());
        std::vector<testsupport::ElmEcu> ecus = sim->Ecus();
        ecus[0].latencyMs = engineFirst ? 2 : 30;
        ecus[1].latencyMs = engineFirst ? 30 : 2;
        sim->SetEcus(ecus);
        request = ObdiiMessageJ1979(0x01, 0x00);
        request.SetValidProtocols(ObdiiProtocol::ALL_OBDII);
        elm->SetExpectedResponseCount(2);
        ASSERT_TRUE(elm->SendObdiiMessage(request, true));
        ASSERT_TRUE(elm->CollectReceivedMessages(1000));
        ObdiiMessageList &messages = elm->GetBufferedMessages();
        ASSERT_EQ(messages.GetCount(), 2u);
        EXPECT_EQ(messages.GetAt(0).GetHeaderByte(3), engineFirst ? 0xE8 : 0xE9);
        EXPECT_EQ(messages.GetAt(1).GetHeaderByte(3), engineFirst ? 0xE9 : 0xE8);
    }
}

TEST_F(ElmMisbehaviourTest, StnWithoutFiltersFallsBackToPlainFiltering)
{
    ElmQuirks quirks;
    quirks.noStFilters = true;
    Connect(ElmIdentity::ObdLink(), quirks);
    EXPECT_EQ(elm->GetElmBrand(), kElmBrandObdLink);
    EXPECT_FALSE(elm->AreStFiltersSupported());
    // The base's answers for adapters without filters, not the ST commands.
    sim->ClearCommands();
    EXPECT_EQ(elm->AddFlowControlFilter(0x7E9, 0x7E1),
              elm->ObdiiInterface::AddFlowControlFilter(0x7E9, 0x7E1));
    for (const std::string &command : sim->Commands())
        EXPECT_NE(command.compare(0, 2, "ST"), 0) << command;
}

// ---------------------------------------------------------------- the vehicle search's verdicts

TEST_F(ElmMisbehaviourTest, SearchVerdictsEndTheOpenWithTheirOwnStatus)
{
    struct Case {
        const char *name;
        ElmIdentity identity;
        ElmProtocol vehicle;
        ObdiiStatus status;
    } cases[] = {
        // An emulator searches by itself and says it found nothing.
        {"unable to connect", ElmIdentity::ObdLink(), ElmProtocol::None, kStatusVehicleCommFailed},
        // The genuine chip is led through every protocol; the slow buses do not initialise.
        {"bus init error", ElmIdentity::Elm327v15(), ElmProtocol::None, kStatusBusInitFailed},
    };
    for (const Case &c : cases) {
        for (bool stepwise : {false, true}) {
            sim = std::make_unique<ElmSim>();
            sim->SetIdentity(c.identity);
            sim->SetVehicleProtocol(c.vehicle);
            ASSERT_TRUE(sim->Start());
            elm = std::make_unique<RoughElm>(OpenPort(*sim));
            elm->SetInstance(&instance);
            elm->SetClock(&clock);
            if (!stepwise) {
                EXPECT_EQ(elm->OpenConnection(ObdiiProtocol::ALL_OBDII), c.status) << c.name;
                continue;
            }
            ASSERT_EQ(elm->OpenConnectionEx(ObdiiProtocol::ALL_OBDII), kStatusSuccess);
            for (auto until = Liveness();
                 Before(until) && elm->GetAsyncOpenState() == kStatusEstablishingConnection;) {
                elm->AsyncOpenWorker();
                clock.Advance(5);  // the search's pauses pass on the interface's clock
            }
            EXPECT_EQ(elm->GetAsyncOpenState(), c.status) << c.name << " step by step";
        }
    }
}

TEST_F(ElmMisbehaviourTest, NoStepOfTheStepwiseOpenWaitsOnASilentVehicle)
{
    // The adapter answers at once, the vehicle never: a search of many seconds must still be
    // many short steps, so progress shows and Cancel works while it runs.
    for (ElmIdentity identity : {ElmIdentity::Elm327v15(), ElmIdentity::ObdLink()}) {
        sim = std::make_unique<ElmSim>();
        sim->SetIdentity(identity);
        sim->SetVehicleProtocol(ElmProtocol::None);
        sim->SetSearchMs(3000);  // each search takes its time before it gives up
        ASSERT_TRUE(sim->Start());
        elm = std::make_unique<RoughElm>(OpenPort(*sim));
        elm->SetInstance(&instance);
        elm->SetClock(&clock);
        ASSERT_EQ(elm->OpenConnectionEx(ObdiiProtocol::ALL_OBDII), kStatusSuccess);
        auto longest = std::chrono::steady_clock::duration::zero();
        int steps = 0;
        // A generous deadline for liveness only: the searches take some seconds of real time.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(100);
        while (elm->GetAsyncOpenState() == kStatusEstablishingConnection &&
               std::chrono::steady_clock::now() < deadline) {
            const auto began = std::chrono::steady_clock::now();
            elm->AsyncOpenWorker();
            longest = std::max(longest, std::chrono::steady_clock::now() - began);
            clock.Advance(5);
            ++steps;
            if (elm->GetAsyncOpenState() != kStatusEstablishingConnection)
                break;
        }
        EXPECT_NE(elm->GetAsyncOpenState(), kStatusSuccess);
        EXPECT_NE(elm->GetAsyncOpenState(), kStatusEstablishingConnection);
        // A generous bound, far below one search (3 s) and the blocking open's 20 s wait.
        EXPECT_LT(longest, std::chrono::milliseconds(1500));
        EXPECT_GT(steps, 100);
    }
}

// Runs the step-wise open to its end; the longest single step.
std::chrono::steady_clock::duration RunStepwise(ObdiiInterfaceElm32x &elm, SkippingClock &clock,
                                                uint32_t protocol)
{
    EXPECT_EQ(elm.OpenConnectionEx(protocol), kStatusSuccess);
    auto longest = std::chrono::steady_clock::duration::zero();
    // Liveness only: the adapter's time-outs take some seconds of real time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(100);
    while (elm.GetAsyncOpenState() == kStatusEstablishingConnection &&
           std::chrono::steady_clock::now() < deadline) {
        const auto began = std::chrono::steady_clock::now();
        elm.AsyncOpenWorker();
        longest = std::max(longest, std::chrono::steady_clock::now() - began);
        clock.Advance(5);
    }
    return longest;
}

// The open steps that follow the search, each on its own adapter: a named protocol's commands,
// the finishing commands (time-out, long messages, count digit, filters) and the ELM323's
// question after its bus.
struct AfterSearch {
    const char *name;
    ElmIdentity identity;
    ElmProtocol vehicle;
    uint32_t protocol;
    const char *silent;       // answered without a prompt
    ObdiiStatus silentStatus; // how the open ends then
    const char *from;         // the first command the two opens must send alike
    uint32_t active;          // the protocol found
    unsigned baud;            // the rate the adapter ends at
};

std::vector<AfterSearch> AfterSearchCases()
{
    ElmIdentity elm323 = ElmIdentity::Elm327v15();
    elm323.ati = "ELM323 v2.0";
    const uint32_t can = ObdiiProtocol::OBDII_ISO15765_11BIT_500;
    return {
        {"NamedProtocol", ElmIdentity::Elm327v15(), ElmProtocol::Can11Bit500, can, "ATM0",
         kStatusInterfaceCommFailure, "ATBI", can, 115200},
        {"NamedProtocolOnAnStn", ElmIdentity::ObdLink(), ElmProtocol::Can11Bit500, can,
         "STFAFC07E8,FFFF", kStatusInvalidMessageFilter, "ATBI", can, 115200},
        {"FinishingCommands", ElmIdentity::Elm327v21(), ElmProtocol::Can11Bit500,
         ObdiiProtocol::ALL_OBDII, "ATAL", kStatusSuccess, "ATST4B", can, 115200},
        {"Elm323", elm323, ElmProtocol::Iso9141, ObdiiProtocol::ALL_OBDII, "ATSW7D",
         kStatusProtocolDetectFailed, "ATSW7D", ObdiiProtocol::OBDII_ISO9141_SLOW_INIT, 38400},
    };
}

class ElmAfterSearchTest : public ElmMisbehaviourTest, public testing::WithParamInterface<AfterSearch>
{
protected:
    void StartSim()
    {
        sim = std::make_unique<ElmSim>();
        sim->SetIdentity(GetParam().identity);
        sim->SetVehicleProtocol(GetParam().vehicle);
        // The open is measured, not the adapter's slowness: it describes its protocol at once.
        ElmQuirks quick;
        quick.describeDelayMs = 0;
        sim->SetQuirks(quick);
        ASSERT_TRUE(sim->Start());
        elm = std::make_unique<RoughElm>(OpenPort(*sim));
        elm->SetInstance(&instance);
        elm->SetClock(&clock);
    }

    // Every command received, as the adapter reads it (without spaces).
    std::vector<std::string> Commands() const
    {
        std::vector<std::string> commands = sim->Commands();
        for (std::string &command : commands)
            command.erase(std::remove(command.begin(), command.end(), ' '), command.end());
        return commands;
    }
};

TEST_P(ElmAfterSearchTest, NoStepWaitsOnASilentAdapter)
{
    // The adapter stops giving its prompt at one command after the search. That command costs
    // the blocking open more than a second (its time-out and the resynchronisation); step by
    // step, no single step may wait for it.
    const AfterSearch &c = GetParam();
    StartSim();
    sim->AddFault({ElmFault::Kind::NoPrompt, c.silent, 0, ""});
    auto longest = RunStepwise(*elm, clock, c.protocol);
    EXPECT_EQ(elm->GetAsyncOpenState(), c.silentStatus);
    // A generous bound below the blocking open's 1.3 s for the one silent command.
    EXPECT_LT(longest, std::chrono::milliseconds(1000));
    std::vector<std::string> commands = Commands();
    EXPECT_NE(std::find(commands.begin(), commands.end(), c.silent), commands.end())
        << testing::PrintToString(commands);
}

TEST_P(ElmAfterSearchTest, StepwiseAndBlockingOpensSendTheSameCommands)
{
    const AfterSearch &c = GetParam();
    std::vector<std::string> sent[2];
    for (int stepwise = 0; stepwise < 2; ++stepwise) {
        StartSim();
        if (stepwise)
            RunStepwise(*elm, clock, c.protocol);
        ObdiiStatus status = stepwise ? elm->GetAsyncOpenState() : elm->OpenConnection(c.protocol);
        ASSERT_EQ(status, kStatusSuccess) << (stepwise ? "step by step" : "blocking");
        EXPECT_EQ(elm->GetActiveProtocol(), c.active);
        EXPECT_EQ(sim->State().baud, c.baud);
        std::vector<std::string> commands = Commands();
        auto first = std::find(commands.begin(), commands.end(), c.from);
        ASSERT_NE(first, commands.end()) << testing::PrintToString(commands);
        sent[stepwise].assign(first, commands.end());
        // And the vehicle answers.
        ObdiiMessage reply;
        EXPECT_TRUE(Exchange(0x0D, reply));
    }
    EXPECT_EQ(sent[0], sent[1]);
}

INSTANTIATE_TEST_SUITE_P(Opens, ElmAfterSearchTest, testing::ValuesIn(AfterSearchCases()),
                         [](const testing::TestParamInfo<AfterSearch> &info) {
                             return info.param.name;
                         });

TEST_F(ElmMisbehaviourTest, ASearchInProgressCanBeAbandonedAndStartedAfresh)
{
    sim = std::make_unique<ElmSim>();
    sim->SetIdentity(ElmIdentity::ObdLink());
    sim->SetSearchMs(3000);
    ASSERT_TRUE(sim->Start());
    elm = std::make_unique<RoughElm>(OpenPort(*sim));
    elm->SetInstance(&instance);
    ASSERT_EQ(elm->OpenConnectionEx(ObdiiProtocol::ALL_OBDII), kStatusSuccess);
    // Run until the adapter is searching, then give up (what Cancel does) and open again.
    bool searching = false;
    for (auto until = Liveness(); Before(until) && !searching;) {
        elm->AsyncOpenWorker();
        std::vector<std::string> commands = sim->Commands();
        searching = !commands.empty() && commands.back() == "0100";
    }
    ASSERT_TRUE(searching);
    ASSERT_EQ(elm->GetAsyncOpenState(), kStatusEstablishingConnection);
    sim->SetSearchMs(5);
    ASSERT_EQ(elm->OpenConnectionEx(ObdiiProtocol::ALL_OBDII), kStatusSuccess);
    for (auto until = Liveness();
         Before(until) && elm->GetAsyncOpenState() == kStatusEstablishingConnection;)
        elm->AsyncOpenWorker();
    EXPECT_EQ(elm->GetAsyncOpenState(), kStatusSuccess);
    ObdiiMessage reply;
    request = ObdiiMessageJ1979(0x01, 0x0D);
    request.SetValidProtocols(ObdiiProtocol::ALL_OBDII);
    elm->SetExpectedResponseCount(1);
    ASSERT_TRUE(elm->SendObdiiMessage(request, true));
    EXPECT_TRUE(elm->ReceiveResponseToRequest(request, reply, 1000));
}

} // namespace
