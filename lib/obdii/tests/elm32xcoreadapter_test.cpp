// The ELM32x driver on adapters that know only the core ELM327 commands (many cheap clones and
// software adapters), over real pseudo-terminals: the whole use of a vehicle through the facade
// on CAN and on a legacy bus with headers shown and not, two ECUs answering one request with
// several trouble-code messages each, the permanent codes of vehicles that keep none, a refusal
// of each command of the connection in turn, and the close after a rate switch.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "base/ports/pdataport.h"
#include "base/text/pstring.h"
#include "base/text/pstringconv.h"
#include "obdii/database/obdiirefdbsettings.h"
#include "obdii/diagnostics/obdiimonitorstatus.h"
#include "obdii/interfaces/obdiiinterfaceelm32x.h"
#include "obdii/messages/obdiimessagej1979.h"
#include "obdii/messages/obdiiprotocol.h"
#include "obdii/obdiicallbacks.h"
#include "obdii/obdiienvironment.h"
#include "obdii/obdiiinstance.h"
#include "obdii/obdiiinternalapi.h"
#include "obdii/obdiistatus.h"
#include "obdii/pids/obdiipidvalue.h"

#include "driversupport.h"
#include "refdb_support.h"
#include "support/elmsim.h"

using testsupport::ElmFault;
using testsupport::ElmIdentity;
using testsupport::ElmProtocol;
using testsupport::ElmQuirks;
using testsupport::ElmSim;

namespace {

// Stored codes of the two ECUs: five in the engine (two "43" messages on a legacy bus), two in
// the transmission.
const std::vector<uint16_t> kEngineCodes = {0x0133, 0x0300, 0x0171, 0x0420, 0x0442};
const std::vector<uint16_t> kTransmissionCodes = {0x0700, 0x0715};

std::string Narrow(const PString &text)
{
    return WideToUtf8String(text.GetData()).c_str();
}

std::string CodeText(uint16_t value)
{
    static const char kLetters[] = "PCBU";
    char text[8];
    std::snprintf(text, sizeof text, "%c%04X", kLetters[value >> 14], value & 0x3FFF);
    return text;
}

// Every command the adapter received, as it reads them (upper case, no spaces), without the
// empty lines.
std::vector<std::string> Received(const ElmSim &sim)
{
    std::vector<std::string> commands;
    for (std::string command : sim.Commands()) {
        command.erase(std::remove(command.begin(), command.end(), ' '), command.end());
        std::transform(command.begin(), command.end(), command.begin(),
                       [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; });
        if (!command.empty())
            commands.push_back(command);
    }
    return commands;
}

// ---------------------------------------------------------------- through the facade

class ElmFacadeFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (uint32_t adapter = 0; adapter < kElmWifiAdapterCount; ++adapter) {
            ObdiiInterfaceElm32x::SetWifiAdapterAddress(adapter, u"127.0.0.1");
            ObdiiInterfaceElm32x::SetWifiAdapterPort(adapter, 1);
        }
        ASSERT_EQ(api.Initialize(u"en"), 0u);
    }

    void TearDown() override { api.Uninitialize(); }

    // The generic system of a catalogue vehicle, connected through the simulated adapter.
    void Connect()
    {
        for (const char *name : {"pobdii.001", "pobdii.002", "pobdii.003", "pobdii.005"}) {
            PString path = refdbtest::Wide(std::string(BREVIK_SHARE_DIR) + "/" + name);
            ASSERT_EQ(api.OpenDatabase(path, ObdiiGetReferenceDatabasePassPhrase()), 0u) << name;
        }
        PString key;
        ASSERT_EQ(api.GetObdiiKeyForVehicle(u"2010", u"Buick", u"LaCrosse", u"Gasoline", key),
                  kStatusSuccess);
        ASSERT_EQ(api.SelectVehicle(u"2010", u"Buick", u"LaCrosse", u"Gasoline", key, 1),
                  kStatusSuccess);
        // The connection is tested, not the adapter's slowness: it describes its protocol at once.
        ElmQuirks quick;
        quick.describeDelayMs = 0;
        sim.SetQuirks(quick);
        ASSERT_TRUE(sim.Start());
        ASSERT_EQ(api.OpenConnection(u"ELM", u"ELM", refdbtest::Wide(sim.Path()),
                                     u"OBDII_GENERIC"),
                  kStatusSuccess);
    }

    // Each code read with the ECU it came from, in text order.
    std::multimap<std::string, uint32_t> Codes()
    {
        std::multimap<std::string, uint32_t> codes;
        for (uint32_t i = 0; i < api.GetTroubleCodeCount(); ++i) {
            PString text, description;
            uint32_t status = 0, ecu = 0;
            EXPECT_EQ(api.GetTroubleCode(i, text, description, status, ecu), kStatusSuccess);
            codes.emplace(Narrow(text), ecu);
        }
        return codes;
    }

    ObdiiInternalAPI api;
    ElmSim sim;
};

struct CoreCase {
    const char *name;
    ElmIdentity identity;
    ElmProtocol vehicle;
    bool headers;      // the adapter shows headers (else "ATH1" is refused)
    uint32_t engine;   // the ECU address the codes of each ECU are reported with
    uint32_t transmission;
};

std::vector<CoreCase> CoreCases()
{
    const ElmIdentity core = ElmIdentity::Core();
    // Without headers the sender is unknown: every reply is taken as the engine's.
    return {
        {"CanWithHeaders", core, ElmProtocol::Can11Bit500, true, 0x7E8, 0x7E9},
        {"CanWithoutHeaders", core, ElmProtocol::Can11Bit500, false, 0x7E8, 0x7E8},
        {"Iso9141WithHeaders", core, ElmProtocol::Iso9141, true, 0x10, 0x18},
        {"Iso9141WithoutHeaders", core, ElmProtocol::Iso9141, false, 0x10, 0x10},
        {"J1850VpwWithHeaders", core, ElmProtocol::J1850Vpw, true, 0x10, 0x18},
        {"J1850PwmOnAFullAdapter", ElmIdentity::Elm327v15(), ElmProtocol::J1850Pwm, true, 0x10,
         0x18},
        {"Iso9141OnAFullAdapter", ElmIdentity::Elm327v15(), ElmProtocol::Iso9141, true, 0x10, 0x18},
    };
}

class CoreAdapterTest : public ElmFacadeFixture, public testing::WithParamInterface<CoreCase>
{
protected:
    void SetUp() override
    {
        ElmFacadeFixture::SetUp();
        const CoreCase &c = GetParam();
        sim.SetIdentity(c.identity);
        sim.SetVehicleProtocol(c.vehicle);
        if (!c.headers)
            sim.SetRefusedCommands({"ATH1"});
        ASSERT_TRUE(sim.SetStoredCodes(0, kEngineCodes));
        ASSERT_TRUE(sim.SetStoredCodes(1, kTransmissionCodes));
        // Pending codes as the bus carries them: with a count on CAN, three a message elsewhere.
        ASSERT_TRUE(sim.SetAnswer(0, "07", testsupport::IsCanProtocol(c.vehicle)
                                               ? "47 01 01 71"
                                               : "47 01 71 00 00 00 00"));
        ASSERT_TRUE(sim.SetAnswer(1, "04", "44"));
        ASSERT_TRUE(sim.SetAnswer(0, "020200", "42 02 00 01 33"));
        ASSERT_TRUE(sim.SetAnswer(0, "020C00", "42 0C 00 1A F8"));
        ASSERT_TRUE(sim.SetAnswer(0, "0600", "46 00 C0 00 00 01"));
    }
};

TEST_P(CoreAdapterTest, UsesTheVehicleWithWhatTheAdapterHas)
{
    const CoreCase &c = GetParam();
    driversupport::TraceCapture trace(3);
    Connect();
    if (c.identity.coreOnly) {
        // Each missing feature is traced once, however often it was asked for.
        EXPECT_EQ(trace.Count("\"ATCAF1\" is not supported by this adapter"), 1u);
        EXPECT_EQ(trace.Count("\"ATM0\" is not supported by this adapter"), 1u);
        EXPECT_FALSE(trace.Contains("\"ATM1\" is not supported"));
    }

    PString vin;
    ASSERT_EQ(api.ReadVin(vin), kStatusSuccess);
    EXPECT_EQ(Narrow(vin), testsupport::kDefaultVin);
    EXPECT_EQ(api.DetectEcuInformation(), kStatusSuccess);
    EXPECT_GE(api.GetModuleCount(), 1u);

    // Every code once, with the ECU it came from.
    ASSERT_EQ(api.ReadTroubleCodes(), kStatusSuccess);
    std::multimap<std::string, uint32_t> expected;
    for (uint16_t code : kEngineCodes)
        expected.emplace(CodeText(code), c.engine);
    for (uint16_t code : kTransmissionCodes)
        expected.emplace(CodeText(code), c.transmission);
    EXPECT_EQ(Codes(), expected);

    ASSERT_EQ(api.ReadPendingTroubleCodes(), kStatusSuccess);
    EXPECT_EQ(Codes(), (std::multimap<std::string, uint32_t>{{"P0171", c.engine}}));
    // The vehicle keeps no permanent codes ("NO DATA", or no such mode on a legacy bus).
    EXPECT_EQ(api.ReadPermanentTroubleCodes(), kStatusSuccess);
    EXPECT_EQ(api.GetTroubleCodeCount(), 0u);

    ObdiiMonitorStatus monitors;
    EXPECT_EQ(api.GetMonitorStatus(monitors), kStatusSuccess);
    ASSERT_EQ(api.LoadParameterSet(), 0u);
    ObdiiPidValue value;
    EXPECT_EQ(api.ScanPidByUniqueId(u"SAE.RPM", value, true, 0), kStatusSuccess);
    EXPECT_EQ(api.SendObdiiMessageJ1979(0x06, 0x00), kStatusSuccess);

    ASSERT_EQ(api.ClearTroubleCodes(), kStatusSuccess);
    ASSERT_EQ(api.ReadTroubleCodes(), kStatusSuccess);
    EXPECT_EQ(api.GetTroubleCodeCount(), 0u);
    EXPECT_EQ(api.CloseConnection(), kStatusSuccess);
}

INSTANTIATE_TEST_SUITE_P(Vehicles, CoreAdapterTest, testing::ValuesIn(CoreCases()),
                         [](const testing::TestParamInfo<CoreCase> &info) {
                             return info.param.name;
                         });

// ---------------------------------------------------------------- permanent codes

TEST_F(ElmFacadeFixture, PermanentCodesOfAVehicleThatKeepsNoneReadAsNone)
{
    Connect();
    struct Case {
        const char *name;
        const char *engine;
        const char *transmission;
        ObdiiStatus status;
        uint32_t codes;
    } cases[] = {
        {"NO DATA", "", "", kStatusSuccess, 0},
        {"service not supported", "7F 0A 11", "", kStatusSuccess, 0},
        {"sub-function not supported", "7F 0A 12", "7F 0A 11", kStatusSuccess, 0},
        // Another refusal is no statement that the vehicle keeps none.
        {"conditions not correct", "7F 0A 22", "", kStatusGeneralResponse, 0},
        {"one ECU has one", "4A 01 04 20", "7F 0A 11", kStatusSuccess, 1},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(sim.SetAnswer(0, "0A", c.engine));
        ASSERT_TRUE(sim.SetAnswer(1, "0A", c.transmission));
        EXPECT_EQ(api.ReadPermanentTroubleCodes(), c.status) << c.name;
        EXPECT_EQ(api.GetTroubleCodeCount(), c.codes) << c.name;
    }
    // Stored codes keep the strict rule: nobody answering is no vehicle without codes.
    ASSERT_TRUE(sim.SetAnswer(0, "03", ""));
    ASSERT_TRUE(sim.SetAnswer(1, "03", ""));
    EXPECT_EQ(api.ReadTroubleCodes(), kStatusNoResponse);
}

// ---------------------------------------------------------------- a capture

int64_t g_loggedValues = 0;

void CountLoggedValue(uint32_t eventFlag, void *)
{
    if (eventFlag == kObdiiLoggingPidValue)
        ++g_loggedValues;
}

TEST_F(ElmFacadeFixture, ACaptureOnACoreAdapterGoesOnWhenSomeParametersStopAnswering)
{
    sim.SetIdentity(ElmIdentity::Core());
    ASSERT_EQ(api.RegisterCallback(kObdiiCallbackLogging,
                                   reinterpret_cast<ObdiiCallbackFunction>(CountLoggedValue)),
              kStatusSuccess);
    Connect();
    ASSERT_EQ(api.LoadParameterSet(), 0u);
    ASSERT_EQ(api.ValidatePids(1, nullptr), kStatusSuccess);
    PArrayString ids;
    for (const char16_t *id : {u"SAE.RPM", u"SAE.VSS", u"SAE.ECT"})
        ids.Add(id);
    g_loggedValues = 0;
    ASSERT_EQ(api.LoggingStart(1, ids, false), kStatusSuccess);
    auto runUntil = [&](int64_t values) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (g_loggedValues < values && std::chrono::steady_clock::now() < deadline)
            api.ObdiiWorker();
        return g_loggedValues >= values;
    };
    ASSERT_TRUE(runUntil(9));
    // The engine stops answering two of the three; the third keeps coming.
    ASSERT_TRUE(sim.SetAnswer(0, "010D", ""));
    ASSERT_TRUE(sim.SetAnswer(1, "010D", ""));
    ASSERT_TRUE(sim.SetAnswer(0, "0105", ""));
    sim.ClearCommands();
    const int64_t before = g_loggedValues;
    EXPECT_TRUE(runUntil(before + 10));
    std::vector<std::string> commands = Received(sim);
    EXPECT_GE(std::count(commands.begin(), commands.end(), "010C"), 5);
    EXPECT_EQ(api.LoggingStop(), kStatusSuccess);
    EXPECT_EQ(api.CloseConnection(), kStatusSuccess);
}

// ---------------------------------------------------------------- the driver itself

class ElmDriverFixture : public ::testing::Test
{
protected:
    void StartSim(const ElmIdentity &identity, const std::vector<std::string> &refused = {})
    {
        sim = std::make_unique<ElmSim>();
        sim->SetIdentity(identity);
        sim->SetRefusedCommands(refused);
        ElmQuirks quick;
        quick.describeDelayMs = 0;
        sim->SetQuirks(quick);
        ASSERT_TRUE(sim->Start());
        elm = std::make_unique<driversupport::ListedPorts<ObdiiInterfaceElm32x>>(
            driversupport::OpenPty(sim->Path()));
        elm->SetInstance(&instance);
        elm->SetClock(&clock);
    }

    ObdiiStatus OpenStepwise(uint32_t protocol)
    {
        EXPECT_EQ(elm->OpenConnectionEx(protocol), kStatusSuccess);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (elm->GetAsyncOpenState() == kStatusEstablishingConnection &&
               std::chrono::steady_clock::now() < deadline) {
            elm->AsyncOpenWorker();
            clock.SleepMs(5);  // the search's pauses pass on the interface's clock
        }
        return elm->GetAsyncOpenState();
    }

    // One Mode $01 request and its own answer.
    bool Exchange(uint8_t pid, ObdiiMessage &reply)
    {
        ObdiiMessageJ1979 request(0x01, pid);
        request.SetValidProtocols(ObdiiProtocol::ALL_OBDII);
        elm->SetExpectedResponseCount(1);
        return elm->SendObdiiMessage(request, true) &&
               elm->ReceiveResponseToRequest(request, reply, 2000);
    }

    ObdiiInstance instance;
    driversupport::SkipSleepClock clock;
    std::unique_ptr<ElmSim> sim;
    std::unique_ptr<driversupport::ListedPorts<ObdiiInterfaceElm32x>> elm;
};

TEST_F(ElmDriverFixture, ARefusalOfAnyCommandOfTheConnectionTurnsAFeatureOffOrNamesTheCommand)
{
    // The commands a connection sends, each refused in turn on a fresh adapter: the open either
    // succeeds without that feature, or fails with 106 and the command named. Either way it
    // ends, and a successful one reads every answer as its own.
    instance.GetEnvironment()->SetNumber(kObdiiEnvDesiredBaudRate, 115200);
    // The adapter starts at the first rate the detection tries, so that each open is quick.
    ElmIdentity adapter = ElmIdentity::Elm327v15();
    adapter.powerUpBaud = 9600;
    // The searched open step by step and blocking, and the blocking open of a named protocol on
    // CAN and on ISO 9141 (its bus address, bus rate and bypass commands).
    struct Open {
        const char *name;
        bool stepwise;
        uint32_t protocol;
        ElmProtocol vehicle;
    } opens[] = {
        {"searched", false, ObdiiProtocol::ALL_OBDII, ElmProtocol::Can11Bit500},
        {"searched step by step", true, ObdiiProtocol::ALL_OBDII, ElmProtocol::Can11Bit500},
        {"named CAN", false, ObdiiProtocol::OBDII_ISO15765_11BIT_500, ElmProtocol::Can11Bit500},
        {"named ISO 9141", false, ObdiiProtocol::OBDII_ISO9141_SLOW_INIT, ElmProtocol::Iso9141},
    };
    for (const Open &open : opens) {
        const bool stepwise = open.stepwise;
        auto openNow = [&] {
            return stepwise ? OpenStepwise(open.protocol) : elm->OpenConnection(open.protocol);
        };
        StartSim(adapter);
        sim->SetVehicleProtocol(open.vehicle);
        ASSERT_EQ(openNow(), kStatusSuccess) << open.name;
        std::vector<std::string> sequence = Received(*sim);
        std::sort(sequence.begin(), sequence.end());
        sequence.erase(std::unique(sequence.begin(), sequence.end()), sequence.end());
        ASSERT_GT(sequence.size(), 10u) << testing::PrintToString(sequence);
        for (const std::string &command : sequence) {
            SCOPED_TRACE(std::string(open.name) + ", refused " + command);
            StartSim(adapter, {command});
            sim->SetVehicleProtocol(open.vehicle);
            driversupport::TraceCapture trace(3);
            ObdiiStatus status = openNow();
            if (status != kStatusSuccess) {
                EXPECT_EQ(status, kStatusInterfaceNotSupported);
                EXPECT_EQ(elm->GetRefusedEssentialCommand(), command);
                EXPECT_TRUE(trace.Contains(("The adapter refused \"" + command + "\"").c_str()));
                continue;
            }
            EXPECT_TRUE(elm->GetRefusedEssentialCommand().empty());
            std::string stem = ObdiiInterfaceElm32x::OptionalCommandStem(command.c_str());
            if (command != "STI" && command.compare(0, 2, "01") != 0) {
                EXPECT_TRUE(elm->IsCommandMissing(stem.c_str()));
                EXPECT_EQ(trace.Count("is not supported by this adapter"), 1u);
            }
            // Every answer belongs to its own request.
            for (uint8_t pid : {0x0C, 0x0D, 0x05, 0x0D}) {
                ObdiiMessage reply;
                ASSERT_TRUE(Exchange(pid, reply)) << int(pid);
                ASSERT_GE(reply.GetDataByteCount(), 3u);
                EXPECT_EQ(reply.GetDataByte(1), pid);
            }
            if (command.compare(0, 5, "ATBRD") == 0) {
                EXPECT_EQ(sim->State().baud, 9600u);  // without the switch the rate stays
            }
        }
    }
}

TEST_F(ElmDriverFixture, ACoreAdapterConnectsStepByStepAndAfterALostLink)
{
    StartSim(ElmIdentity::Core());
    ASSERT_EQ(OpenStepwise(ObdiiProtocol::ALL_OBDII), kStatusSuccess);
    EXPECT_EQ(elm->GetActiveProtocol(), ObdiiProtocol::OBDII_ISO15765_11BIT_500);
    EXPECT_TRUE(elm->IsCommandMissing("ATCAF"));
    EXPECT_FALSE(elm->IsResponseCountSupported());
    ObdiiMessage reply;
    ASSERT_TRUE(Exchange(0x0C, reply));
    // A physical request cannot be addressed: it goes to every ECU, and the reply of the one
    // asked is told apart by its header.
    ObdiiMessageJ1979 physical(0x01, 0x0D);
    physical.SetMessageType(kObdiiMessageTypePhysical);
    physical.SetEcuAddress(0x7E1);
    physical.SetValidProtocols(ObdiiProtocol::ALL_OBDII);
    elm->SetExpectedResponseCount(-1);
    ASSERT_TRUE(elm->SendObdiiMessage(physical, true));
    EXPECT_TRUE(elm->IsCommandMissing("ATSH"));
    std::vector<ObdiiMessage> answers = driversupport::TakeAnswers(*elm, 2, 200);
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_NE(answers[0].GetHeaderByte(3), answers[1].GetHeaderByte(3));

    // The adapter goes silent (the link is lost), then comes back.
    sim->AddFault({ElmFault::Kind::Silent, "", 4, ""});
    EXPECT_FALSE(Exchange(0x0D, reply));
    ObdiiStatus status = kStatusInterfaceCommFailure;
    for (int attempt = 0; attempt < 3 && status != kStatusSuccess; ++attempt)
        status = elm->ReEstablishVehicleCommunications();
    ASSERT_EQ(status, kStatusSuccess);
    ASSERT_TRUE(Exchange(0x0D, reply));
    EXPECT_EQ(reply.GetDataByte(1), 0x0D);
    EXPECT_EQ(elm->CloseConnection(), kStatusSuccess);
}

TEST_F(ElmDriverFixture, ACloseAfterTheRateSwitchWaitsForNothingAndTheNextOpenFindsTheAdapter)
{
    instance.GetEnvironment()->SetNumber(kObdiiEnvDesiredBaudRate, 115200);
    StartSim(ElmIdentity::Elm327v15());
    ASSERT_EQ(elm->OpenConnection(ObdiiProtocol::OBDII_ISO15765_11BIT_500), kStatusSuccess);
    ASSERT_EQ(sim->State().baud, 115200u);
    const unsigned resets = sim->State().resets;
    {
        driversupport::TraceCapture trace(7);
        EXPECT_EQ(elm->CloseConnection(), kStatusSuccess);
        // No answer was waited for in vain: the reset's answer came at the rate listened at.
        EXPECT_FALSE(trace.Contains("WaitForPrompt(): timeout"));
        EXPECT_FALSE(trace.Contains("Resync()"));
    }
    EXPECT_EQ(sim->State().baud, 38400u);
    EXPECT_EQ(sim->State().resets, resets + 1);

    // The next open finds the adapter at its first try.
    sim->ClearCommands();
    ASSERT_EQ(elm->OpenConnection(ObdiiProtocol::OBDII_ISO15765_11BIT_500), kStatusSuccess);
    std::vector<std::string> commands = Received(*sim);
    ASSERT_GE(commands.size(), 2u);
    EXPECT_EQ(commands[0], "ATE1");
    EXPECT_EQ(commands[1], "ATL0");
    ObdiiMessage reply;
    EXPECT_TRUE(Exchange(0x0D, reply));
}

TEST_F(ElmDriverFixture, ACommandTheConnectionCannotWorkWithoutEndsTheOpenNamingIt)
{
    for (const char *command : {"ATE1", "ATI", "ATTP6", "0100"}) {
        SCOPED_TRACE(command);
        StartSim(ElmIdentity::Core(), {command});
        driversupport::TraceCapture trace(3);
        EXPECT_EQ(elm->OpenConnection(ObdiiProtocol::ALL_OBDII), kStatusInterfaceNotSupported);
        EXPECT_EQ(elm->GetRefusedEssentialCommand(), command);
        EXPECT_TRUE(trace.Contains((std::string("The adapter refused \"") + command + "\"").c_str()));
    }
}

} // namespace
