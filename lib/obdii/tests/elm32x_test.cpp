// The ELM32x driver against the simulated adapter, over a real pseudo-terminal and over loopback
// TCP: commands and replies, identification, set-up, bit-rate switching, OBDLink filters, the
// message exchange, connection establishment, the step-wise open and reconnection.
#include <gtest/gtest.h>

#include <chrono>

#include <algorithm>
#include <string>
#include <vector>

#include "base/ports/pdataport.h"
#include "base/text/pstringconv.h"
#include "obdii/interfaces/elm32xasynccontext.h"
#include "obdii/interfaces/obdiiinterfaceelm32x.h"
#include "obdii/messages/obdiimessagej1979.h"
#include "obdii/messages/obdiiprotocol.h"
#include "obdii/obdiiinstance.h"
#include "support/elmsim.h"

using testsupport::ElmFault;
using testsupport::ElmIdentity;
using testsupport::ElmProtocol;
using testsupport::ElmSim;

namespace {

// The adapter search also tries the Wi-Fi adapters' own addresses; tests never reach beyond this
// machine, so every adapter points at a closed loopback port unless a test aims it at the
// simulator.
void KeepWifiSearchOnThisMachine()
{
    // Both setters are static, so the addresses hold for the whole process and outlast a single
    // test. A test that aims an adapter at the simulator has to call this function again when it
    // is done, or later searches would find that port.
    for (uint32_t adapter = 0; adapter < kElmWifiAdapterCount; ++adapter) {
        ObdiiInterfaceElm32x::SetWifiAdapterAddress(adapter, u"127.0.0.1");
        ObdiiInterfaceElm32x::SetWifiAdapterPort(adapter, 1);
    }
}

// GoogleTest runs an environment's SetUp once before the first test of a run, so the loopback
// addresses are in place before a driver can search.
class LoopbackWifiEnvironment : public testing::Environment
{
public:
    void SetUp() override { KeepWifiSearchOnThisMachine(); }
};

// The namespace-scope initialiser registers the environment before main starts the tests.
// GoogleTest takes ownership of the object, so it must not be deleted here; the pointer exists to
// give the registration call something to initialise.
const testing::Environment *const g_loopbackWifi =
    testing::AddGlobalTestEnvironment(new LoopbackWifiEnvironment);


// A driver whose port search sees no serial ports, so searches stay inside the test.
class TestElm : public ObdiiInterfaceElm32x
{
public:
    using ObdiiInterfaceElm32x::ObdiiInterfaceElm32x;

protected:
    // Leaving the array as it came means the search is handed no serial port names, whatever
    // hardware the test machine has.
    void EnumerateSerialPorts(PArrayString &) override {}
};

// Connects a driver port to the simulator over whichever link it runs. An empty path marks the TCP
// link, which is then reached by its loopback port number. The simulator must already be started.
PDataPort *OpenPort(ElmSim &sim)
{
    std::string url = sim.Path();
    if (url.empty())
        url = "tcp://127.0.0.1:" + std::to_string(sim.Port());
    // The URL is built as UTF-8 and widened here because the port factory takes a wide string; the
    // temporary lives until the call returns.
    return PDataPort::Create(Utf8ToWideString(url.c_str()).c_str(), 0);
}

// Holds one simulator, one driver and the instance whose environment the driver reads. Tests call
// Start, then either Detect or OpenConnection, and judge the driver by its return values and by
// the command log of the simulator.
class Elm32xTest : public ::testing::Test
{
protected:
    // Builds a fresh simulator and a fresh driver, so a test may call it in a loop without
    // carrying over what the previous adapter taught the driver. The identity is set before the
    // simulator starts, and the port is opened after, since path and port number are asked of the
    // running simulator.
    void Start(const ElmIdentity &identity, ElmSim::Link link = ElmSim::Link::Pty)
    {
        sim = std::make_unique<ElmSim>(link);
        sim->SetIdentity(identity);
        ASSERT_TRUE(sim->Start());
        PDataPort *port = OpenPort(*sim);
        ASSERT_NE(port, nullptr);
        elm = std::make_unique<TestElm>(port);
        elm->SetInstance(&instance);
    }

    // Brings the adapter to the state it has after detection (without a protocol).
    void Detect()
    {
        // The rate has to be found before settings can be sent, as both use the same link. The log
        // is cleared last, so that counts in the tests cover just the commands they cause
        // themselves.
        ASSERT_EQ(elm->Elm32xDetectElmBaudRate(), kStatusSuccess);
        ASSERT_EQ(elm->ApplyNeededSettings(), kStatusSuccess);
        sim->ClearCommands();
    }

    std::vector<std::string> Commands() const { return sim->Commands(); }
    // The commands that were requests to the vehicle (no "AT" or "ST" commands).
    std::vector<std::string> Requests() const
    {
        // Requests are written as hex digits, and T is not one, so a request can't begin with "AT"
        // or "ST". Looking at the first two characters is therefore enough to tell the two kinds
        // apart.
        std::vector<std::string> requests;
        for (const std::string &command : Commands()) {
            if (command.compare(0, 2, "AT") != 0 && command.compare(0, 2, "ST") != 0)
                requests.push_back(command);
        }
        return requests;
    }

    // Matches by prefix, so "ATBRD" counts a divisor command with any value, while "ATBRD 23"
    // counts that one value.
    size_t CountCommands(const std::string &prefix) const
    {
        // Commands() returns a new vector on each call. The local copy makes begin and end belong
        // to the same vector.
        std::vector<std::string> commands = Commands();
        return static_cast<size_t>(std::count_if(commands.begin(), commands.end(), [&](const std::string &c) {
            return c.compare(0, prefix.size(), prefix) == 0;
        }));
    }

    // Members are destroyed in reverse order: first the driver, then the simulator, then the
    // instance. The driver holds a pointer to the instance, so the instance has to stay declared
    // above it.
    ObdiiInstance instance;
    std::unique_ptr<ElmSim> sim;
    std::unique_ptr<TestElm> elm;
};

// ---------------------------------------------------------------- command driver

TEST(Elm32xEcho, AcceptsStrayPromptAndCarriageReturnsButNotOtherText)
{
    // The echo check needs no adapter, so a driver without a port will do.
    ObdiiInterfaceElm32x elm;
    struct Case {
        const char *echo;
        bool ok;
    } cases[] = {
        {"ATI\r", true},       {"\rATI\r", true},  {">ATI\r", true},     {"\r\r>>ATI\r", true},
        {" ATI\r", false},     {"AT\r", false},    {"XTI\r", false},     {"ATI", false},
    };
    // Prompts and carriage returns are skipped at the front only, and the rest must equal the
    // command. "\r\r>>ATI\r" is reduced to "ATI\r" and passes; " ATI\r" fails on the space, and
    // "ATI" fails because the closing carriage return is missing.
    for (const Case &c : cases)
        EXPECT_EQ(elm.WasTransmitOk("ATI\r", c.echo), c.ok) << c.echo;
}

TEST(Elm32xReplies, ErrorWordsAreFoundInsideLongerLines)
{
    // The OK is looked for behind the echoed command, as the reply still starts with "ATE1\r".
    EXPECT_TRUE(ObdiiInterfaceElm32x::Elm32xIsOkReply("ATE1\rOK\r\r"));
    EXPECT_FALSE(ObdiiInterfaceElm32x::Elm32xIsOkReply("?\r"));
    // The error word may stand at the end of a longer line, as in "BUS INIT: ...ERROR". A normal
    // data line must not match, which the "41 00" reply below checks.
    for (const char *reply : {"CAN ERROR", "NO DATA", "UNABLE TO CONNECT", "BUS INIT: ...ERROR",
                              "ERR94", "BUS BUSY", "?", "OUT OF MEMORY"})
        EXPECT_TRUE(ObdiiInterfaceElm32x::Elm32xIsErrorReply(reply)) << reply;
    EXPECT_FALSE(ObdiiInterfaceElm32x::Elm32xIsErrorReply("41 00 BE 1F B8 10"));
    EXPECT_TRUE(ObdiiInterfaceElm32x::Elm32xIsErr94Reply("ERR94\r"));
}

TEST_F(Elm32xTest, IdentifiesAdaptersFromTheirAtiAndStiAnswers)
{
    // The version numbers are not always those in the identification text. The OBDLink row reports
    // 1.3 as its ELM level although its text says v4.2.1, and OBDKey 1.40 is read as major 1,
    // minor 4.
    struct Case {
        ElmIdentity identity;
        uint32_t type, brand, major, minor;
        const char16_t *identification;
        bool stiSent;
    } cases[] = {
        {ElmIdentity::Elm327v15(), kElmType327, kElmBrandElm, 1, 5, u"ELM327 v1.5", true},
        {ElmIdentity::Elm327v21(), kElmType327, kElmBrandElm, 2, 1, u"ELM327 v2.1", true},
        {ElmIdentity::ObdLink(), kElmType327, kElmBrandObdLink, 1, 3, u"STN11 (simulated) v4.2.1", true},
        {ElmIdentity::ObdKey(), kElmType327, kElmBrandObdKey, 1, 4, u"OBDKey 1.40", false},
    };
    for (const Case &c : cases) {
        Start(c.identity);
        ASSERT_EQ(elm->Elm32xDetectElmBaudRate(), kStatusSuccess);
        EXPECT_EQ(elm->GetElmType(), c.type);
        EXPECT_EQ(elm->GetElmBrand(), c.brand);
        EXPECT_EQ(elm->GetElmMajorVersion(), c.major);
        EXPECT_EQ(elm->GetElmMinorVersion(), c.minor);
        EXPECT_EQ(PString(elm->GetInterfaceDescription()).Compare(c.identification), 0)
            << WideToUtf8String(elm->GetInterfaceDescription().c_str()).c_str();
        // The OBDKey is the one row where STI must not be sent: its ATI answer already settles the
        // brand. The others are asked with STI as well, including plain ELM adapters.
        EXPECT_EQ(CountCommands("STI") > 0, c.stiSent);
        // Detection has to end on the rate the simulated adapter powers up with, which differs by
        // identity data and not by test code.
        EXPECT_EQ(elm->GetDetectedBaudRate(), c.identity.powerUpBaud);
        sim.reset();
    }
}

TEST_F(Elm32xTest, VersionsCompareAsMajorThenMinor)
{
    Start(ElmIdentity::Elm327v21());
    ASSERT_EQ(elm->Elm32xDetectElmBaudRate(), kStatusSuccess);
    // Version 2.1 satisfies a demand for 1.3 although its minor number is lower, because the major
    // number decides first. Comparing the minor numbers alone would refuse it.
    EXPECT_TRUE(elm->IsElmVersionSpecificFeaturesSupported(kElmType327, kElmBrandAny, 1, 3));
    EXPECT_TRUE(elm->IsElmVersionSpecificFeaturesSupported(kElmType327, kElmBrandElm, 2, 1));
    EXPECT_FALSE(elm->IsElmVersionSpecificFeaturesSupported(kElmType327, kElmBrandElm, 2, 2));
    // Brand and type must match before the version counts. An ELM brand fails a demand for OBDLink
    // 1.0, and a 327 fails one for type 323 even with any brand allowed.
    EXPECT_FALSE(elm->IsElmVersionSpecificFeaturesSupported(kElmType327, kElmBrandObdLink, 1, 0));
    EXPECT_FALSE(elm->IsElmVersionSpecificFeaturesSupported(kElmType323, kElmBrandAny, 1, 0));
}

TEST_F(Elm32xTest, SetUpSequenceIsEchoLineFeedsIdentityFormattingHeaders)
{
    Start(ElmIdentity::ObdLink());
    ASSERT_EQ(elm->Elm32xDetectElmBaudRate(), kStatusSuccess);
    // Detection sends commands of its own, so the log is emptied to leave just those of
    // ApplyNeededSettings.
    sim->ClearCommands();
    ASSERT_EQ(elm->ApplyNeededSettings(), kStatusSuccess);
    // Comparing whole vectors checks the order and also that nothing extra is sent. Echo comes
    // first because the driver checks later commands against their echo.
    std::vector<std::string> expected = {"ATE1", "ATL0", "ATI", "STI", "ATCAF1", "ATH1"};
    EXPECT_EQ(Commands(), expected);
    // One more exchange, so the adapter has published what the last command left.
    ASSERT_TRUE(elm->Elm32xIdentify());
    testsupport::ElmSimState state = sim->State();
    EXPECT_TRUE(state.echo);
    EXPECT_FALSE(state.lineFeeds);
    EXPECT_TRUE(state.headers);
    EXPECT_TRUE(state.autoFormat);
}

TEST_F(Elm32xTest, GarbledEchoIsRetriedAndMissingEchoFailsAtOnce)
{
    Start(ElmIdentity::Elm327v15());
    Detect();
    // Two garbled echoes use up two tries and the third succeeds, which makes three ATAL commands
    // in the log.
    sim->AddFault({ElmFault::Kind::BadEcho, "ATAL", 2, ""});
    EXPECT_TRUE(elm->AllowLongMessages());
    EXPECT_EQ(CountCommands("ATAL"), 3u);

    sim->ClearCommands();
    // With three garbled echoes the driver gives up after the third try and reports failure; there
    // is no fourth.
    sim->AddFault({ElmFault::Kind::BadEcho, "ATAL", 3, ""});
    EXPECT_FALSE(elm->AllowLongMessages());
    EXPECT_EQ(CountCommands("ATAL"), 3u);
    // The adapter's answer to the last garbled try may still be on its way; one good exchange
    // (which retries past it) puts the link back in step before the next case.
    ASSERT_TRUE(elm->Elm32xIdentify());

    sim->ClearCommands();
    // Silence is treated differently from a wrong echo: one command goes out and the call fails
    // without a retry.
    sim->AddFault({ElmFault::Kind::Silent, "ATAL", 1, ""});
    EXPECT_FALSE(elm->AllowLongMessages());
    EXPECT_EQ(CountCommands("ATAL"), 1u);
}

TEST_F(Elm32xTest, NullBytesInAnAnswerAreDropped)
{
    Start(ElmIdentity::Elm327v15());
    Detect();
    // The literal is split after \0 because "\02" would be read as one octal escape. The length of
    // 6 (1, null, 2, point, 4, V) is given since a string built from a plain char pointer would
    // stop at the null byte.
    sim->AddFault({ElmFault::Kind::Reply, "ATRV", 1, std::string("1\0" "2.4V", 6)});
    double volts = 0;
    EXPECT_EQ(elm->ReadBatteryVoltage(volts), kStatusSuccess);
    EXPECT_DOUBLE_EQ(volts, 12.4);
}

TEST_F(Elm32xTest, BatteryVoltageIsReadAboveAndBelowTenVolts)
{
    Start(ElmIdentity::Elm327v15());
    Detect();
    // The values cover two digits before the point, one digit, and zero, which is a valid reading
    // and must come back as success.
    for (double value : {12.6, 14.1, 9.8, 0.0}) {
        sim->SetBatteryVolts(value);
        double volts = -1;
        EXPECT_EQ(elm->ReadBatteryVoltage(volts), kStatusSuccess) << value;
        EXPECT_DOUBLE_EQ(volts, value);
    }
    // A refused command gives a communication failure, and the output is set to 0. Starting from
    // -1 shows that the driver wrote the value itself.
    sim->AddFault({ElmFault::Kind::Reply, "ATRV", 1, "?"});
    double volts = -1;
    EXPECT_EQ(elm->ReadBatteryVoltage(volts), kStatusInterfaceCommFailure);
    EXPECT_EQ(volts, 0.0);
}

TEST_F(Elm32xTest, BatteryVoltageFromTheAnswerFormsOfClones)
{
    Start(ElmIdentity::Elm327v15());
    Detect();
    // The unit is optional and so are the decimals: "12" reads as 12.0, and "12.875" keeps all
    // three places. Text without a number, such as a lone "V", has to fail instead of reading as 0
    // volts.
    const struct {
        const char *answer;
        bool ok;
        double volts;
    } cases[] = {
        {"12.875", true, 12.875}, {"12", true, 12.0},  {"14.25V", true, 14.25},
        {"9.8V", true, 9.8},      {"V", false, 0.0},   {"NO DATA", false, 0.0},
    };
    for (const auto &c : cases) {
        // The fault applies to one ATRV command, so each pass through the loop consumes exactly
        // the answer it set.
        sim->AddFault({ElmFault::Kind::Reply, "ATRV", 1, c.answer});
        double volts = -1;
        EXPECT_EQ(elm->ReadBatteryVoltage(volts) == kStatusSuccess, c.ok) << c.answer;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(volts, c.volts) << c.answer;
        }
    }
}

TEST_F(Elm32xTest, TimeOutAndWakeComeFromTheEnvironmentClampedToOneByte)
{
    Start(ElmIdentity::Elm327v15());
    Detect();
    // ATST counts in steps of 4 ms and ATSW in steps of 20 ms. So 200 ms gives 50, or 32 in hex,
    // and 2500 ms gives 125, or 7D. 5000 ms would need 1250 and is cut to FF, while 1 ms would
    // come to 0 and is raised to 01.
    struct Case {
        double responseMs, keepAliveMs;
        const char *timeout, *wake;
    } cases[] = {
        {200, 2500, "ATST32", "ATSW7D"},
        {5000, 60000, "ATSTFF", "ATSWFF"},
        {1, 1, "ATST01", "ATSW01"},
    };
    for (const Case &c : cases) {
        // The values are changed in the environment after detection, so the two setters must read
        // them at the time of the call and not keep earlier ones.
        instance.GetEnvironment()->SetNumber(kObdiiEnvResponseTimeout, c.responseMs);
        instance.GetEnvironment()->SetNumber(kObdiiEnvIsoKwpKeepAliveInterval, c.keepAliveMs);
        sim->ClearCommands();
        EXPECT_TRUE(elm->Elm32xSetTimeoutFromEnvironment());
        EXPECT_TRUE(elm->Elm32xSetWakeFromEnvironment());
        std::vector<std::string> expected = {c.timeout, c.wake};
        EXPECT_EQ(Commands(), expected);
    }
}

TEST_F(Elm32xTest, ResponseCountSupportFollowsTheAdapter)
{
    struct Case {
        ElmIdentity identity;
        bool supported;
    } cases[] = {{ElmIdentity::Elm327v15(), true}, {ElmIdentity::Elm327v10(), false}};
    for (const Case &c : cases) {
        Start(c.identity);
        Detect();
        // Support reads as true after a reset, as CloseResetsWhatWasLearnt shows, so the v1.0 row
        // is the one that proves this call can turn it off.
        elm->Elm32xDetectResponseCountSupport();
        EXPECT_EQ(elm->IsResponseCountSupported(), c.supported);
        sim.reset();
    }
}

// ---------------------------------------------------------------- bit rates and filters

TEST_F(Elm32xTest, SwitchesToTheDesiredRateWithTheDivisorHandshake)
{
    Start(ElmIdentity::Elm327v15());
    Detect();
    EXPECT_EQ(elm->GetDetectedBaudRate(), 38400u);
    instance.GetEnvironment()->SetNumber(kObdiiEnvDesiredBaudRate, 115200);
    EXPECT_EQ(elm->SetDesiredBaudRate(), kStatusSuccess);
    EXPECT_EQ(elm->GetDetectedBaudRate(), 115200u);
    EXPECT_EQ(sim->State().baud, 115200u);
    // The divisor is sent in hex and divides 4,000,000: 4,000,000 / 115200 is about 34.7, rounded
    // to 35, which is 23 in hex. The adapter takes it on the first try, hence one command.
    EXPECT_EQ(CountCommands("ATBRD 23"), 1u);
    // Still talking at the new rate.
    EXPECT_TRUE(elm->Elm32xIdentify());

    // Already there: nothing is sent.
    sim->ClearCommands();
    // The driver compares the desired rate with the one in use before it sends anything, so
    // calling this again costs no traffic.
    EXPECT_EQ(elm->SetDesiredBaudRate(), kStatusSuccess);
    EXPECT_TRUE(Commands().empty());
}

TEST_F(Elm32xTest, NeverSendsADivisorThatDoesNotFitOneByte)
{
    Start(ElmIdentity::Elm327v15());
    Detect();
    // 4,000,000 / 9600 is about 416.7, far above the 255 that one byte can hold. The driver
    // reports success and stays at 38400, so an unreachable rate does not fail the connection.
    instance.GetEnvironment()->SetNumber(kObdiiEnvDesiredBaudRate, 9600);
    EXPECT_EQ(elm->SetDesiredBaudRate(), kStatusSuccess);
    EXPECT_EQ(CountCommands("ATBRD"), 0u);
    EXPECT_EQ(elm->GetDetectedBaudRate(), 38400u);
    // The lower-level setter has the same limit and refuses 416 by itself. The identification
    // after it shows that the link was left undisturbed.
    EXPECT_FALSE(elm->Elm327SetBaudRateDivisor(416));
    EXPECT_TRUE(elm->Elm32xIdentify());
}

TEST_F(Elm32xTest, AdaptersWithoutDivisorsKeepTheirRate)
{
    Start(ElmIdentity::Elm327v10());
    Detect();
    // Not being able to switch is no error: the call succeeds without trying a divisor, and the
    // adapter goes on at its power-up rate.
    EXPECT_EQ(elm->SetDesiredBaudRate(), kStatusSuccess);
    EXPECT_EQ(CountCommands("ATBRD"), 0u);
    EXPECT_EQ(elm->GetDetectedBaudRate(), 38400u);
}

TEST_F(Elm32xTest, ObdLinkGetsDefaultFlowControlFiltersOnElevenBitCan)
{
    Start(ElmIdentity::ObdLink());
    ASSERT_EQ(elm->OpenConnection(ObdiiProtocol::OBDII_ISO15765_11BIT_500), kStatusSuccess);
    // This extra exchange makes the simulator publish the state left by the last set-up command;
    // without it the final filter could be missing from the snapshot.
    ASSERT_TRUE(elm->Elm32xIdentify());
    testsupport::ElmSimState state = sim->State();
    // There is one filter for each of the eight reply identifiers 7E8 to 7EF. Each is paired with
    // the request identifier 8 below it, so entry 1 joins 7E1 and 7E9.
    ASSERT_EQ(state.flowControlFilters.size(), 8u);
    ASSERT_EQ(state.flowControlPairs.size(), 8u);
    EXPECT_EQ(state.flowControlFilters[0], "07E8,FFFF");
    EXPECT_EQ(state.flowControlFilters[7], "07EF,FFFF");
    EXPECT_EQ(state.flowControlPairs[1], "7E1,7E9");

    sim->ClearCommands();
    // The arguments are the reply identifier, then the request identifier. This pair is among the
    // defaults, so the call succeeds without sending anything.
    EXPECT_EQ(elm->AddFlowControlFilter(0x7E9, 0x7E1), kStatusSuccess);
    EXPECT_TRUE(Commands().empty());
    // 7EA is known, but with another partner, so this is a new pair and goes out. The filter
    // command writes the identifier with four digits; the pair command uses three and puts the
    // request identifier first.
    EXPECT_EQ(elm->AddFlowControlFilter(0x7EA, 0x7E0), kStatusSuccess);
    std::vector<std::string> expected = {"STFAFC 07EA,FFFF", "STCAFCP 7E0,7EA"};
    EXPECT_EQ(Commands(), expected);

    sim->ClearCommands();
    // A repeat with the same pattern and mask is accepted silently. The same pattern with a
    // different mask is refused, and neither of these sends a command, so one STFAP remains in the
    // log.
    EXPECT_EQ(elm->AddPassMixedModeFilter(0x600, 0xFF00), kStatusSuccess);
    EXPECT_EQ(elm->AddPassMixedModeFilter(0x600, 0xFF00), kStatusSuccess);
    EXPECT_EQ(elm->AddPassMixedModeFilter(0x600, 0xFFF0), kStatusInvalidMessageFilter);
    std::vector<std::string> once = {"STFAP 0600,FF00"};
    EXPECT_EQ(Commands(), once);
    EXPECT_EQ(elm->AddPassFilter(0, 0xF1), kStatusInvalidProtocol);
}

TEST_F(Elm32xTest, PlainElmFiltersFallBackOnTheBase)
{
    Start(ElmIdentity::Elm327v15());
    ASSERT_EQ(elm->OpenConnection(ObdiiProtocol::OBDII_ISO15765_11BIT_500), kStatusSuccess);
    sim->ClearCommands();
    // Without the ST commands there is no adapter filter to set, so the call is refused before
    // anything reaches the link.
    EXPECT_EQ(elm->AddFlowControlFilter(0x7EA, 0x7E0), kStatusInvalidMessageFilter);
    EXPECT_EQ(elm->AddPassMixedModeFilter(0x600, 0xFF00), kStatusInvalidMessageFilter);
    EXPECT_TRUE(Commands().empty());
}

// ---------------------------------------------------------------- message exchange

TEST_F(Elm32xTest, ClassifiesAnswerLines)
{
    Start(ElmIdentity::Elm327v15());
    Detect();
    // A line is data when it consists of hex digits and spaces: "41 0C FACE" qualifies, "AB CD
    // EFG" fails on the G. An empty line counts as no data. DATA ERROR behind received bytes has a
    // kind of its own, apart from the bare message, because the line still carries data.
    struct Case {
        const char *line;
        Elm32xLineKind kind;
    } cases[] = {
        {"41 00 BE 1F", kElmLineData},        {"", kElmLineNoData},
        {"NO DATA", kElmLineNoData},          {"BUS BUSY", kElmLineBusBusy},
        {"DATA ERROR", kElmLineDataError},    {"41 00 <DATA ERROR", kElmLineDataErrorMarked},
        {"FB ERROR", kElmLineFbError},        {"BUS ERROR", kElmLineBusError},
        {"BUS INIT: ...OK", kElmLineBusInitOk}, {"BUS INIT: ...ERROR", kElmLineBusError},
        {"?", kElmLineUnknownCommand},        {"BUFFER FULL", kElmLineBufferFull},
        {"CAN ERROR", kElmLineCanError},      {"<RX ERROR", kElmLineRxError},
        {"SEARCHING...", kElmLineSearching},  {"UNABLE TO CONNECT", kElmLineUnableToConnect},
        {"ERR94", kElmLineErr94},             {"STOPPED", kElmLineOther},
        {"41 0C FACE", kElmLineData},         {"AB CD EFG", kElmLineOther},
    };
    for (const Case &c : cases) {
        sim->AddFault({ElmFault::Kind::Reply, "0100", 1, c.line});
        // The request is written raw, past the message layer, so that the line classifier is
        // tested by itself.
        ASSERT_TRUE(elm->WriteString("0100\r", 500));
        Elm32xLineRecord record;
        EXPECT_EQ(elm->Elm32xReceiveBytesWithTimeout(record, 1000, 500), c.kind) << c.line;
        char rest[64];
        // Reads on to the prompt so that leftovers of this answer can't be taken for the next one.
        // The limit of 60 stays inside the 64-byte buffer.
        elm->WaitForPrompt(rest, 60, 500, '>');
    }
}

// Adds an open connection to the base fixture, for tests that exchange messages with the simulated
// vehicle.
class Elm32xConnectedTest : public Elm32xTest
{
protected:
    void Open(const ElmIdentity &identity, uint32_t protocol = ObdiiProtocol::OBDII_ISO15765_11BIT_500,
              ElmSim::Link link = ElmSim::Link::Pty)
    {
        Start(identity, link);
        ASSERT_EQ(elm->OpenConnection(protocol), kStatusSuccess);
        // Drops the set-up commands from the log, so an empty log later means that the driver sent
        // nothing.
        sim->ClearCommands();
    }

    // Sends one request and leaves the reply to the caller, who passes the same request member to
    // ReceiveResponseToRequest. The expected count is set before sending because the driver turns
    // it into the digit at the end of the command; -1 means no digit.
    bool Send(uint8_t mode, uint8_t pid, int32_t expected)
    {
        request = ObdiiMessageJ1979(mode, pid);
        request.SetValidProtocols(ObdiiProtocol::ALL_OBDII);
        elm->SetExpectedResponseCount(expected);
        return elm->SendObdiiMessage(request, true);
    }

    // Kept as a member because the receive call needs the request to match replies against it
    // after Send has returned.
    ObdiiMessageJ1979 request;
};

TEST_F(Elm32xConnectedTest, RequestCarriesTheResponseCountDigitWhereSupported)
{
    Open(ElmIdentity::Elm327v15());
    ASSERT_TRUE(Send(0x01, 0x0C, 1));
    ObdiiMessage reply;
    ASSERT_TRUE(elm->ReceiveResponseToRequest(request, reply, 1000));
    // The four bytes are 41, 0C and the two value bytes of this PID. The 11-bit identifier 7E8
    // sits in the last two of the header bytes, as 07 and E8.
    ASSERT_EQ(reply.GetDataByteCount(), 4u);
    EXPECT_EQ(reply.GetDataByte(0), 0x41);
    EXPECT_EQ(reply.GetDataByte(1), 0x0C);
    EXPECT_EQ(reply.GetHeaderByte(2), 0x07);
    EXPECT_EQ(reply.GetHeaderByte(3), 0xE8);

    // The count travels as one hex digit, so 16 does not fit and is left out, just as -1 is.
    // Collecting after each send clears the answer away before the next request goes out.
    ASSERT_TRUE(Send(0x01, 0x0D, 16));
    elm->CollectReceivedMessages(300);
    ASSERT_TRUE(Send(0x01, 0x05, -1));
    elm->CollectReceivedMessages(300);
    std::vector<std::string> commands = Commands();
    ASSERT_GE(commands.size(), 3u);
    EXPECT_EQ(commands[commands.size() - 3], "010C1");
    EXPECT_EQ(commands[commands.size() - 2], "010D");
    EXPECT_EQ(commands[commands.size() - 1], "0105");
}

TEST_F(Elm32xConnectedTest, ACountDigitRefusedOnOneModeIsSentAgainWithoutAndLeftOutAfter)
{
    Open(ElmIdentity::Elm327v15());
    sim->SetAnswer(0, "020C00", "42 0C 00 1A F8");
    sim->SetAnswer(0, "020D00", "42 0D 00 32");
    sim->SetCountDigitRefusedModes({0x02});
    ObdiiMessage reply;
    const auto sendFreeze = [&](uint8_t pid) {
        // A freeze frame request has three bytes: mode, PID and frame number. It is sent as
        // "020C00", or as "020C001" with the count digit, and the latter is what the simulator
        // refuses for mode 02.
        request = ObdiiMessageJ1979(0x02, pid);
        request.AddDataByte(0x00);
        request.SetValidProtocols(ObdiiProtocol::ALL_OBDII);
        elm->SetExpectedResponseCount(1);
        return elm->SendObdiiMessage(request, true);
    };
    ASSERT_TRUE(sendFreeze(0x0C));
    ASSERT_TRUE(elm->ReceiveResponseToRequest(request, reply, 1000));
    // The reply is 42 0C 00 1A F8. The echoed frame number takes index 2, so the value starts at
    // index 3.
    ASSERT_EQ(reply.GetDataByteCount(), 5u);
    EXPECT_EQ(reply.GetDataByte(3), 0x1A);
    // The refusal is remembered per mode, so mode 01 keeps the digit and its shorter wait.
    EXPECT_TRUE(elm->IsCountDigitRefused(0x02));
    EXPECT_FALSE(elm->IsCountDigitRefused(0x01));

    ASSERT_TRUE(sendFreeze(0x0D));
    ASSERT_TRUE(elm->ReceiveResponseToRequest(request, reply, 1000));
    EXPECT_EQ(reply.GetDataByte(3), 0x32);
    // Mode $01 keeps the digit the adapter takes there.
    ASSERT_TRUE(Send(0x01, 0x0C, 1));
    ASSERT_TRUE(elm->ReceiveResponseToRequest(request, reply, 1000));
    // The first freeze request appears twice, refused and repeated without the digit. The second
    // goes out once, already without it, and the mode 01 request still ends in 1.
    EXPECT_EQ(Requests(), (std::vector<std::string>{"020C001", "020C00", "020D00", "010C1"}));

    // A new connection asks again.
    ASSERT_EQ(elm->CloseConnection(), kStatusSuccess);
    ASSERT_EQ(elm->OpenConnection(ObdiiProtocol::OBDII_ISO15765_11BIT_500), kStatusSuccess);
    EXPECT_FALSE(elm->IsCountDigitRefused(0x02));
}

TEST_F(Elm32xConnectedTest, ACloneSlowToPromptAfterItsQuestionMarkStillGetsTheRequestAgain)
{
    Open(ElmIdentity::Elm327v15());
    testsupport::ElmQuirks quirks;
    // The question mark arrives at once but the prompt 200 ms later. The driver has to wait for
    // that prompt before it repeats the request, as the adapter is not ready for a command until
    // then.
    quirks.unknownPromptDelayMs = 200;
    sim->SetQuirks(quirks);
    sim->SetAnswer(0, "020C00", "42 0C 00 1A F8");
    sim->SetCountDigitRefusedModes({0x02});
    request = ObdiiMessageJ1979(0x02, 0x0C);
    request.AddDataByte(0x00);
    request.SetValidProtocols(ObdiiProtocol::ALL_OBDII);
    elm->SetExpectedResponseCount(1);
    ASSERT_TRUE(elm->SendObdiiMessage(request, true));
    ObdiiMessage reply;
    ASSERT_TRUE(elm->ReceiveResponseToRequest(request, reply, 1000));
    EXPECT_EQ(reply.GetDataByte(3), 0x1A);
    EXPECT_EQ(Requests(), (std::vector<std::string>{"020C001", "020C00"}));
}

TEST_F(Elm32xConnectedTest, ARefusedRequestEndsItsAnswerAndTheNextRequestIsAnswered)
{
    // Runs both timings, as the end of a refused answer must be recognised whether the prompt
    // comes together with the question mark or after it. Open gives each pass a new simulator and
    // driver.
    for (bool latePrompt : {false, true}) {
        SCOPED_TRACE(latePrompt ? "prompt 200 ms after the \"?\"" : "prompt with the \"?\"");
        Open(ElmIdentity::Elm327v15());
        testsupport::ElmQuirks quirks;
        quirks.unknownPromptDelayMs = latePrompt ? 200 : 0;
        sim->SetQuirks(quirks);
        sim->SetRefusedCommands({"0105"});
        // No count digit is sent here, so the refusal concerns the request itself. There is
        // nothing to leave out and the request is not repeated, as the final list shows.
        ASSERT_TRUE(Send(0x01, 0x05, -1));
        ObdiiMessage reply;
        EXPECT_FALSE(elm->ReceiveResponseToRequest(request, reply, 5000));
        // The answer counts as complete although it holds no message. The receive can thus end on
        // the refusal and need not use up its 5000 ms.
        EXPECT_TRUE(elm->IsAnswerComplete());
        ASSERT_TRUE(Send(0x01, 0x0C, 1));
        ASSERT_TRUE(elm->ReceiveResponseToRequest(request, reply, 1000));
        EXPECT_EQ(reply.GetDataByte(1), 0x0C);
        EXPECT_EQ(Requests(), (std::vector<std::string>{"0105", "010C1"}));
    }
}

TEST_F(Elm32xConnectedTest, OldAdapterGetsNoCountDigit)
{
    // Opening the connection settles the digit support by itself, so no separate detection call is
    // needed before the check.
    Open(ElmIdentity::Elm327v10());
    EXPECT_FALSE(elm->IsResponseCountSupported());
    ASSERT_TRUE(Send(0x01, 0x0C, 1));
    ObdiiMessage reply;
    EXPECT_TRUE(elm->ReceiveResponseToRequest(request, reply, 1000));
    EXPECT_EQ(Commands().back(), "010C");
}

TEST_F(Elm32xConnectedTest, ReassemblesAMultiFrameVin)
{
    for (ElmIdentity identity : {ElmIdentity::Elm327v15(), ElmIdentity::ObdLink()}) {
        Open(identity);
        ASSERT_TRUE(Send(0x09, 0x02, 1));
        ObdiiMessage reply;
        ASSERT_TRUE(elm->ReceiveResponseToRequest(request, reply, 2000));
        // The 20 bytes are 49, 02, the item count 01 and 17 VIN characters. They arrive as 6 bytes
        // in the first frame and 7 in each of two consecutive frames; the offset of 3 skips the
        // part before the VIN.
        ASSERT_EQ(reply.GetDataByteCount(), 20u);
        std::string vin(reinterpret_cast<const char *>(reply.GetDataBytes()) + 3, 17);
        EXPECT_EQ(vin, testsupport::kDefaultVin);
        sim.reset();
    }
}

TEST_F(Elm32xConnectedTest, CollectsTheAnswersOfTwoEcus)
{
    Open(ElmIdentity::Elm327v15());
    ASSERT_TRUE(Send(0x01, 0x00, 2));
    ASSERT_TRUE(elm->CollectReceivedMessages(500));
    ObdiiMessageList &messages = elm->GetBufferedMessages();
    ASSERT_EQ(messages.GetCount(), 2u);
    // The order in which the two ECUs answer is not part of the test, so the identifiers are
    // collected and sorted before comparing. Header bytes 07 and E8 combine to 7E8.
    std::vector<uint32_t> ids;
    for (uint32_t i = 0; i < messages.GetCount(); ++i)
        ids.push_back(uint32_t(messages.GetAt(i).GetHeaderByte(2)) << 8 | messages.GetAt(i).GetHeaderByte(3));
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<uint32_t>{0x7E8, 0x7E9}));
}

TEST_F(Elm32xConnectedTest, NoDataEndsTheReceiveWithNothingQueued)
{
    Open(ElmIdentity::Elm327v15());
    // The simulated vehicle has no answer to this PID. The receive must return false, yet also
    // consume the adapter's message up to its prompt, or the next request would read stale text.
    ASSERT_TRUE(Send(0x01, 0x7F, 1));
    ObdiiMessage reply;
    EXPECT_FALSE(elm->ReceiveResponseToRequest(request, reply, 300));
    // The adapter is still in step: the next request is answered.
    ASSERT_TRUE(Send(0x01, 0x0D, 1));
    EXPECT_TRUE(elm->ReceiveResponseToRequest(request, reply, 1000));
    EXPECT_EQ(reply.GetDataByte(1), 0x0D);
}

TEST_F(Elm32xConnectedTest, TwentyNineBitCanSetsHeaderAndPriorityOnlyWhenTheyChange)
{
    Open(ElmIdentity::Elm327v15(), ObdiiProtocol::OBDII_ISO15765_29BIT_500);
    sim->SetVehicleProtocol(ElmProtocol::Can29Bit500);
    // The first pass sets the header and priority and the second finds them unchanged, so each
    // command appears once for two requests. A 29-bit identifier needs both: ATCP holds the top 5
    // bits and ATSH the other 24.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(Send(0x01, 0x0C, 1));
        ObdiiMessage reply;
        ASSERT_TRUE(elm->ReceiveResponseToRequest(request, reply, 1000));
        // The last header byte is the address of the ECU that sent the reply.
        EXPECT_EQ(reply.GetHeaderByte(3), 0x10);
    }
    EXPECT_EQ(CountCommands("ATSH"), 1u);
    EXPECT_EQ(CountCommands("ATCP"), 1u);
}

TEST_F(Elm32xConnectedTest, RefusesARequestLongerThanTheLineHolds)
{
    Open(ElmIdentity::Elm327v15());
    ObdiiMessage big;
    // 49 bytes become 98 hex digits before the carriage return. The message is refused as a whole:
    // nothing is sent, not even a shortened part.
    for (int i = 0; i < 49; ++i)
        big.AddDataByte(0x22);
    big.SetProtocol(ObdiiProtocol::OBDII_ISO15765_11BIT_500);
    EXPECT_FALSE(elm->RealSendObdiiMessage(big));
    EXPECT_TRUE(Commands().empty());
}

TEST_F(Elm32xConnectedTest, WorksOverTcp)
{
    Open(ElmIdentity::ObdLink(), ObdiiProtocol::OBDII_ISO15765_11BIT_500, ElmSim::Link::Tcp);
    for (uint8_t pid : {0x0C, 0x0D, 0x05}) {
        ASSERT_TRUE(Send(0x01, pid, 1));
        ObdiiMessage reply;
        ASSERT_TRUE(elm->ReceiveResponseToRequest(request, reply, 1000));
        EXPECT_EQ(reply.GetDataByte(1), pid);
    }
    PString description = elm->GetInterfaceDescription();
    // Over TCP the description also carries the address of the adapter. Find returns a position,
    // so 0 or more means the text is there.
    EXPECT_GE(description.Find(u"(127.0.0.1:"), 0);
}

// ---------------------------------------------------------------- establishment

TEST_F(Elm32xTest, AutomaticSearchOnAGenuineElmFindsCanFirst)
{
    Start(ElmIdentity::Elm327v15());
    ASSERT_EQ(elm->OpenConnection(ObdiiProtocol::ALL_OBDII), kStatusSuccess);
    EXPECT_EQ(elm->GetActiveProtocol(), ObdiiProtocol::OBDII_ISO15765_11BIT_500);
    std::vector<std::string> commands = Commands();
    // The first ATTP command shows where the search starts. Number 6 is 11-bit CAN at 500 kbit/s
    // in the ELM numbering.
    auto first = std::find_if(commands.begin(), commands.end(),
                              [](const std::string &c) { return c.compare(0, 4, "ATTP") == 0; });
    ASSERT_NE(first, commands.end());
    EXPECT_EQ(*first, "ATTP6");
}

TEST_F(Elm32xTest, AutomaticSearchFindsALegacyBus)
{
    Start(ElmIdentity::Elm327v15());
    // The search has to get past the CAN protocols, which stay unanswered on this bus, before it
    // reaches ISO 9141.
    sim->SetVehicleProtocol(ElmProtocol::Iso9141);
    ASSERT_EQ(elm->OpenConnection(ObdiiProtocol::ALL_OBDII), kStatusSuccess);
    EXPECT_EQ(elm->GetActiveProtocol(), ObdiiProtocol::OBDII_ISO9141_SLOW_INIT);
    ObdiiMessageJ1979 request(0x01, 0x0C);
    request.SetValidProtocols(ObdiiProtocol::ALL_OBDII);
    elm->SetExpectedResponseCount(1);
    ASSERT_TRUE(elm->SendObdiiMessage(request, true));
    ObdiiMessage reply;
    ASSERT_TRUE(elm->ReceiveResponseToRequest(request, reply, 1000));
    // Legacy buses use a three-byte header of format, target and source, so the sender is at index
    // 2 and not at index 3 as on 29-bit CAN.
    EXPECT_EQ(reply.GetHeaderByteCount(), 3u);
    EXPECT_EQ(reply.GetHeaderByte(2), 0x10);
    EXPECT_EQ(reply.GetDataByte(0), 0x41);
    EXPECT_EQ(reply.GetDataByte(1), 0x0C);
}

TEST_F(Elm32xTest, BusInitOnAnEmulatorRidesOutTheSearch)
{
    Start(ElmIdentity::ObdLink());
    sim->SetVehicleProtocol(ElmProtocol::Can29Bit500);
    // The simulated adapter spends 300 ms searching before it answers, and the driver must not
    // take that time for a failure.
    sim->SetSearchMs(300);
    ASSERT_EQ(elm->OpenConnection(ObdiiProtocol::ALL_OBDII), kStatusSuccess);
    EXPECT_EQ(elm->GetActiveProtocol(), ObdiiProtocol::OBDII_ISO15765_29BIT_500);
    ASSERT_TRUE(elm->Elm32xIdentify());
    // 29-bit CAN gets by with a single flow control filter, against the eight of the 11-bit case.
    EXPECT_EQ(sim->State().flowControlFilters.size(), 1u);
}

TEST_F(Elm32xTest, SpecificProtocolRequestsAreCheckedBeforeAnyCommand)
{
    Start(ElmIdentity::Elm327v15());
    Detect();
    // The last row is a value that is no known protocol and gives the same status as the Ford bus.
    // The two rows between are refused with another status, one because a fast-init flag is added
    // to a slow-init protocol.
    struct Case {
        uint32_t protocol;
        ObdiiStatus status;
    } cases[] = {
        {ObdiiProtocol::FORD_MSCAN, 113},
        {ObdiiProtocol::OBDII_ISO9141_SLOW_INIT | ObdiiProtocol::kFlagFastInit, 110},
        {ObdiiProtocol::OBDII_ISO15765_11BIT_125, 110},
        {0x41010099, 113},
    };
    for (const Case &c : cases) {
        sim->ClearCommands();
        EXPECT_EQ(elm->ConnectOnSpecificProtocol(c.protocol), c.status);
        // The refusal comes before the protocol is selected, so the adapter keeps the protocol it
        // had.
        EXPECT_EQ(CountCommands("ATTP"), 0u);
    }
    sim->ClearCommands();
    EXPECT_EQ(elm->ConnectOnSpecificProtocol(ObdiiProtocol::OBDII_ISO14230_SLOW_INIT), kStatusSuccess);
    EXPECT_EQ(CountCommands("ATTP5"), 1u);
    EXPECT_EQ(CountCommands("ATBI"), 0u);
}

TEST_F(Elm32xTest, CloseResetsWhatWasLearnt)
{
    Start(ElmIdentity::ObdLink());
    ASSERT_EQ(elm->OpenConnection(ObdiiProtocol::OBDII_ISO15765_11BIT_500), kStatusSuccess);
    sim->ClearCommands();
    EXPECT_EQ(elm->CloseConnection(), 0u);
    EXPECT_EQ(elm->GetActiveProtocol(), 0u);
    EXPECT_EQ(elm->GetElmType(), kElmTypeUnknown);
    EXPECT_EQ(elm->GetElmBrand(), kElmBrandElm);
    EXPECT_EQ(elm->GetDetectedBaudRate(), 0u);
    EXPECT_TRUE(elm->IsResponseCountSupported());
    // The protocol is closed before the adapter is reset, and both commands must go out while the
    // port is still open.
    std::vector<std::string> expected = {"ATPC", "ATZ"};
    EXPECT_EQ(Commands(), expected);
}

TEST_F(Elm32xTest, ReconnectsAfterTheLinkDrops)
{
    // The adapter is reached over Wi-Fi through the search; after the link drops, re-establishing
    // on the dead port fails until the driver gives it up and searches again.
    sim = std::make_unique<ElmSim>(ElmSim::Link::Tcp);
    sim->SetIdentity(ElmIdentity::ObdLink());
    ASSERT_TRUE(sim->Start());
    for (uint32_t adapter = 0; adapter < kElmWifiAdapterCount; ++adapter) {
        ObdiiInterfaceElm32x::SetWifiAdapterAddress(adapter, u"127.0.0.1");
        ObdiiInterfaceElm32x::SetWifiAdapterPort(adapter, adapter == kElmWifiCj4Wim ? sim->Port() : 1);
    }
    // The driver gets no port here, unlike in Start. It has to find the adapter itself, which is
    // what allows it to search again after the link is lost.
    elm = std::make_unique<TestElm>();
    elm->SetInstance(&instance);
    ASSERT_EQ(elm->OpenConnection(ObdiiProtocol::OBDII_ISO15765_11BIT_500), kStatusSuccess);
    ASSERT_NE(elm->GetDataPort(), nullptr);
    EXPECT_EQ(elm->GetDataPort()->GetType(), PDataPort::TypeTcp);

    // The link drops when the simulator receives this exact request, with its count digit, so the
    // connection set-up before it runs undisturbed.
    sim->AddFault({ElmFault::Kind::DropLink, "010C1", 1, ""});
    ObdiiMessageJ1979 request(0x01, 0x0C);
    request.SetValidProtocols(ObdiiProtocol::ALL_OBDII);
    elm->SetExpectedResponseCount(1);
    elm->SendObdiiMessage(request, true);
    ObdiiMessage reply;
    EXPECT_FALSE(elm->ReceiveResponseToRequest(request, reply, 300));

    ObdiiStatus status = kStatusMoreProcessingRequired;
    int attempts = 0;
    // The limit of 6 ends the loop if the driver never recovers, and leaves room for an exact
    // check that the fifth attempt is the one that succeeds.
    while (status != kStatusSuccess && attempts < 6) {
        status = elm->ReEstablishVehicleCommunications();
        ++attempts;
    }
    EXPECT_EQ(status, kStatusSuccess);
    EXPECT_EQ(attempts, 5);  // four failures on the dead port, then a new search
    EXPECT_EQ(elm->GetActiveProtocol(), ObdiiProtocol::OBDII_ISO15765_11BIT_500);
    elm->SetExpectedResponseCount(1);
    ASSERT_TRUE(elm->SendObdiiMessage(request, true));
    EXPECT_TRUE(elm->ReceiveResponseToRequest(request, reply, 1000));
    // Points every adapter back at the closed port, as the addresses are shared by all drivers in
    // the process.
    KeepWifiSearchOnThisMachine();
}

// ---------------------------------------------------------------- step-wise open

ObdiiStatus RunAsyncOpen(ObdiiInterfaceElm32x &elm, uint32_t protocol)
{
    // OpenConnectionEx just starts the procedure and returns; the work is done by the repeated
    // AsyncOpenWorker calls below. When the deadline passes, the returned state is still
    // kStatusEstablishingConnection, which fails the caller's comparison.
    EXPECT_EQ(elm.OpenConnectionEx(protocol), kStatusSuccess);
    EXPECT_EQ(elm.GetAsyncOpenState(), kStatusEstablishingConnection);
    // Each step only looks at what has arrived, so the steps are many: a deadline for liveness.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (elm.GetAsyncOpenState() == kStatusEstablishingConnection &&
           std::chrono::steady_clock::now() < deadline)
        elm.AsyncOpenWorker();
    return elm.GetAsyncOpenState();
}

TEST_F(Elm32xTest, StepwiseOpenReachesAConnectedVehicle)
{
    struct Case {
        ElmIdentity identity;
        ElmSim::Link link;
        uint32_t brand;
    } cases[] = {
        {ElmIdentity::Elm327v15(), ElmSim::Link::Pty, kElmBrandElm},
        {ElmIdentity::ObdLink(), ElmSim::Link::Pty, kElmBrandObdLink},
        {ElmIdentity::ObdLink(), ElmSim::Link::Tcp, kElmBrandObdLink},
    };
    for (const Case &c : cases) {
        Start(c.identity, c.link);
        EXPECT_EQ(elm->GetAsyncOpenState(), kStatusInterfaceNotConnected);
        EXPECT_EQ(RunAsyncOpen(*elm, ObdiiProtocol::ALL_OBDII), kStatusSuccess);
        EXPECT_EQ(elm->GetActiveProtocol(), ObdiiProtocol::OBDII_ISO15765_11BIT_500);
        EXPECT_EQ(elm->GetElmBrand(), c.brand);
        // The step-wise path must leave the adapter set up like the blocking one, with headers on,
        // since the driver reads the sender of a reply from them.
        EXPECT_TRUE(sim->State().headers);
        ObdiiMessageJ1979 request(0x01, 0x0D);
        request.SetValidProtocols(ObdiiProtocol::ALL_OBDII);
        elm->SetExpectedResponseCount(1);
        ASSERT_TRUE(elm->SendObdiiMessage(request, true));
        ObdiiMessage reply;
        EXPECT_TRUE(elm->ReceiveResponseToRequest(request, reply, 1000));
        sim.reset();
    }
}

TEST_F(Elm32xTest, StepwiseOpenWithoutAnAdapterEndsNotFound)
{
    for (uint32_t adapter = 0; adapter < kElmWifiAdapterCount; ++adapter) {
        ObdiiInterfaceElm32x::SetWifiAdapterAddress(adapter, u"127.0.0.1");
        ObdiiInterfaceElm32x::SetWifiAdapterPort(adapter, 1);
    }
    TestElm lonely;
    EXPECT_EQ(RunAsyncOpen(lonely, ObdiiProtocol::ALL_OBDII), kStatusInterfaceNotFound);
    // A further step after the end must not restart the search; it returns the final state again.
    EXPECT_EQ(lonely.AsyncOpenWorker(), kStatusInterfaceNotFound);
    KeepWifiSearchOnThisMachine();
}

TEST_F(Elm32xTest, StepwiseOpenFailsACommandWithoutPrompt)
{
    Start(ElmIdentity::Elm327v15());
    // The failure shows up as an adapter that was not found, the same status as with no adapter at
    // all, and not as a communication error.
    sim->AddFault({ElmFault::Kind::NoPrompt, "ATL0", 0, ""});
    // Every rate fails; with the given port there is nothing else to try.
    EXPECT_EQ(RunAsyncOpen(*elm, ObdiiProtocol::ALL_OBDII), kStatusInterfaceNotFound);
}

TEST(Elm32xAsyncStack, PushAndPopKeepTheReturnStates)
{
    Elm32xAsyncContext context;
    context.SetAsyncState(ELM_ASYNC_STATE_DETECTINTERFACE);
    // The first argument is the state to enter and the second the one to resume after it. Each
    // push replaces the current state, so the first pop leads to ELMCOMMAND_SENT and not back to
    // ELMCOMMAND, and the second to DETECTINTERFACE_ENABLEECHO.
    context.PushAsyncState(ELM_ASYNC_STATE_ELMCOMMAND, ELM_ASYNC_STATE_DETECTINTERFACE_ENABLEECHO);
    context.PushAsyncState(ELM_ASYNC_STATE_WRITESTRING, ELM_ASYNC_STATE_ELMCOMMAND_SENT);
    EXPECT_EQ(context.CurrentState(), ELM_ASYNC_STATE_WRITESTRING);
    context.PopAsyncState();
    EXPECT_EQ(context.CurrentState(), ELM_ASYNC_STATE_ELMCOMMAND_SENT);
    context.PopAsyncState();
    EXPECT_EQ(context.CurrentState(), ELM_ASYNC_STATE_DETECTINTERFACE_ENABLEECHO);
    context.PopAsyncState();  // past the bottom: an invalid state, never a crash
    EXPECT_EQ(context.CurrentState(), ELM_ASYNC_STATE_NONE);
    // A number outside the known states yields a fixed text, so the name can be logged without
    // checking the state first.
    EXPECT_EQ(PString(GetElm32xAsyncStateName(999)).Compare(u"UNKNOWN ELM CONNECTION STATE!!!"), 0);
}

} // namespace
