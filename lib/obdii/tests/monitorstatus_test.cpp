// Readiness monitors, oxygen-sensor locations, fuel-system status and the Mode $05 and Mode $06
// oxygen-sensor test results against scripted replies of the primary ECU.
#include <gtest/gtest.h>

#include <string>

#include "interfacebench.h"
#include "obdii/diagnostics/obdiimonitorstatus.h"
#include "obdii/diagnostics/obdiio2sensorlocations.h"
#include "obdii/diagnostics/obdiio2sensortestresults.h"

namespace {

using namespace ObdiiProtocol;

// The twelve states as letters: N not supported, C complete, I incomplete; a blank between the
// continuous and the other monitors.
std::string States(const ObdiiMonitorStatus &status)
{
    std::string out;
    for (uint32_t i = 0; i < kObdiiMonitorCount; ++i) {
        if (i == kObdiiMonitorCatalyst)
            out += ' ';
        switch (status.states[i]) {
        case kObdiiMonitorNotSupported:
            out += 'N';
            break;
        case kObdiiMonitorComplete:
            out += 'C';
            break;
        case kObdiiMonitorIncomplete:
            out += 'I';
            break;
        default:
            // Any value besides the three named ones prints as 0, so a cleared status reads 0000
            // 00000000 and cannot be mistaken for monitors that are merely not supported.
            out += '0';
        }
    }
    return out;
}

// Writes one digit per slot, in slot order. The byte $33 has bits 0, 1, 4 and 5 set and therefore
// shows as 11001100, lowest bit first.
std::string Present(const ObdiiO2SensorLocations &locations)
{
    std::string out;
    for (uint32_t flag : locations.present)
        out += flag ? '1' : '0';
    return out;
}

class MonitorTest : public InterfaceBench
{
protected:
    MonitorTest() : InterfaceBench(OBDII_ISO15765_11BIT_500) {}
};

// In the second data byte, bits 0 to 2 mean supported and bits 4 to 6 incomplete: $17 has bits 0
// to 2 and 4 set and gives ICC. The last two bytes pair up bit by bit, support first: $65 has bits
// 0, 2, 5 and 6 set and $00 marks none incomplete, giving CNCNNCCN. With $FF and $AA the odd bits
// are incomplete, giving CICICICI.
TEST_F(MonitorTest, ReadinessMonitorsFromTheBitPairs)
{
    const struct
    {
        Bytes reply;
        const char *states;
    } cases[] = {
        // Misfire, fuel and component complete; catalyst, evaporative, oxygen sensor and its
        // heater complete. Bit 3 is the ignition type, never a monitor: its state stays 0.
        {{0x41, 0x01, 0x00, 0x07, 0x65, 0x00}, "CCC0 CNCNNCCN"},
        {{0x41, 0x01, 0x83, 0x17, 0x01, 0x01}, "ICC0 INNNNNNN"},
        {{0x41, 0x01, 0x00, 0xFF, 0xFF, 0xAA}, "III0 CICICICI"},
    };
    for (const auto &c : cases) {
        link.OnRequest({0x01, 0x01}, {{0x7E8, c.reply}}, true);
        ObdiiMonitorStatus status;
        EXPECT_EQ(kStatusSuccess, J1979ReadMonitorStatus(&instance, status));
        EXPECT_EQ(c.states, States(status));
    }
    EXPECT_EQ(kObdiiMessageTypeFunctional, link.sent[0].GetMessageType());
}

TEST_F(MonitorTest, OnlyThePrimaryEcusMonitorsCount)
{
    instance.GetEnvironment()->SetNumber(kObdiiEnvPrimaryEcuAddress, 0x7E9);
    // The ECU at 0x7E8 answers first and supports nothing, which would read NNN0 NNNNNNNN. Only a
    // read that picks the reply by the primary address set above, and not by arrival, gets the
    // states of 0x7E9.
    link.OnRequest({0x01, 0x01}, {{0x7E8, {0x41, 0x01, 0x00, 0x00, 0x00, 0x00}},
                                  {0x7E9, {0x41, 0x01, 0x00, 0x07, 0x65, 0x00}}});
    ObdiiMonitorStatus status;
    EXPECT_EQ(kStatusSuccess, J1979ReadMonitorStatus(&instance, status));
    EXPECT_EQ("CCC0 CNCNNCCN", States(status));
}

TEST_F(MonitorTest, FailedMonitorReadsLeaveEveryStateZero)
{
    const std::string zero = "0000 00000000";
    ObdiiMonitorStatus status;
    // A leftover state from before the call; it would show as a C in front if a failed read
    // returned without clearing the states.
    status.states[0] = kObdiiMonitorComplete;
    EXPECT_EQ(kStatusNoResponse, J1979ReadMonitorStatus(&instance, status));
    EXPECT_EQ(zero, States(status));

    // A refusal is not read as monitor bits.
    link.OnRequest({0x01, 0x01}, {{0x7E8, {0x7F, 0x01, 0x12}}}, true);
    EXPECT_EQ(kStatusGeneralResponse, J1979ReadMonitorStatus(&instance, status));
    EXPECT_EQ(zero, States(status));

    link.SetSendOk(false);
    EXPECT_EQ(kStatusCommunicationError, J1979ReadMonitorStatus(&instance, status));
    instance.SetInterface(nullptr);
    EXPECT_EQ(kStatusInterfaceNotConnected, J1979ReadMonitorStatus(&instance, status));
    EXPECT_EQ(zero, States(status));
}

// Layout 0 is two banks of four sensors and comes from PID $13; layout 1 is four banks of two and
// comes from PID $1D, which counts when $13 is silent or refused. A fuel byte of 0 or with one
// known bit is kept; $03 has two bits and $20 an unnamed one, so both become the unknown value.
// When neither location PID answers, the fuel states are unknown too, although $03 is scripted.
TEST_F(MonitorTest, SensorLocationsFromPid13OrElsePid1D)
{
    const struct
    {
        const char *label;
        std::vector<ScriptedReply> pid13;
        std::vector<ScriptedReply> pid1D;
        Bytes fuel;
        ObdiiStatus status;
        uint32_t layout;
        const char *present;
        uint32_t fuel1;
        uint32_t fuel2;
    } cases[] = {
        {"two banks", {{0x7E8, {0x41, 0x13, 0x33}}}, {}, {0x41, 0x03, 0x02, 0x00}, 0, 0,
         "11001100", 2, 0},
        {"four banks when $13 goes unanswered", {}, {{0x7E8, {0x41, 0x1D, 0x03}}},
         {0x41, 0x03, 0x10, 0x08}, 0, 1, "11000000", 0x10, 8},
        {"four banks when $13 is refused", {{0x7E8, {0x7F, 0x01, 0x12}}},
         {{0x7E8, {0x41, 0x1D, 0x81}}}, {0x41, 0x03, 0x04, 0x01}, 0, 1, "10000001", 4, 1},
        {"fuel states of several bits or an unnamed one are unknown", {{0x7E8, {0x41, 0x13, 0x01}}}, {},
         {0x41, 0x03, 0x03, 0x20}, 0, 0, "10000000", kObdiiFuelSystemUnknown, kObdiiFuelSystemUnknown},
        {"no second fuel system", {{0x7E8, {0x41, 0x13, 0x01}}}, {},
         {0x41, 0x03, 0x01, 0x00}, 0, 0, "10000000", 1, 0},
        {"neither PID", {}, {}, {0x41, 0x03, 0x02, 0x00}, 201, 0, "00000000",
         kObdiiFuelSystemUnknown, kObdiiFuelSystemUnknown},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        link.OnRequest({0x01, 0x13}, c.pid13, true);
        link.OnRequest({0x01, 0x1D}, c.pid1D, true);
        link.OnRequest({0x01, 0x03}, {{0x7E8, c.fuel}}, true);
        ObdiiO2SensorLocations locations;
        // Slot 3 is set in no expected string, so this leftover flag fails the comparison unless
        // the read clears the slots.
        locations.present[3] = 1;
        EXPECT_EQ(c.status, J1979ReadO2SensorLocations(&instance, locations));
        EXPECT_EQ(c.layout, locations.layout);
        EXPECT_EQ(c.present, Present(locations));
        EXPECT_EQ(c.fuel1, locations.fuelSystem1Status);
        EXPECT_EQ(c.fuel2, locations.fuelSystem2Status);
    }
}

// In layout 0 the bit number is (bank - 1) * 4 + (sensor - 1): bank 2 sensor 3 gives bit 6, mask
// $40. In layout 1 it is (bank - 1) * 2 + (sensor - 1): bank 4 sensor 2 gives bit 7, mask $80.
// Both numbers count from 1. A pair outside the layout, or layout 2, yields status 1100 with the
// mask still 0.
TEST(O2SensorAddressing, Mode05MaskAndMode06IdByLayout)
{
    const struct
    {
        uint32_t bank, sensor, layout;
        ObdiiStatus status;
        uint8_t mask;
    } masks[] = {
        {1, 1, 0, 0, 0x01}, {1, 4, 0, 0, 0x08}, {2, 1, 0, 0, 0x10}, {2, 3, 0, 0, 0x40},
        {1, 2, 1, 0, 0x02}, {3, 1, 1, 0, 0x10}, {4, 2, 1, 0, 0x80},
        {2, 3, 1, 1100, 0}, {3, 1, 0, 1100, 0}, {1, 5, 0, 1100, 0}, {0, 1, 1, 1100, 0},
        {1, 0, 0, 1100, 0}, {1, 1, 2, 1100, 0},
    };
    for (const auto &c : masks) {
        uint8_t mask = 0;
        EXPECT_EQ(c.status, J1979GetO2SensorMask(c.bank, c.sensor, c.layout, mask))
            << c.bank << "/" << c.sensor << "/" << c.layout;
        EXPECT_EQ(c.mask, mask) << c.bank << "/" << c.sensor << "/" << c.layout;
    }

    // The monitor id needs no layout: it is (bank - 1) * 4 + sensor, so bank 2 sensor 3 gives $07
    // and bank 4 sensor 4 gives $10. The limit of four sensors matters, as bank 1 sensor 5 would
    // otherwise share $05 with bank 2 sensor 1.
    const struct
    {
        uint32_t bank, sensor;
        ObdiiStatus status;
        uint8_t id;
    } ids[] = {
        {1, 1, 0, 0x01}, {2, 1, 0, 0x05}, {2, 3, 0, 0x07}, {4, 4, 0, 0x10},
        {5, 1, 1100, 0}, {1, 0, 1100, 0}, {0, 2, 1100, 0}, {1, 5, 1100, 0},
    };
    for (const auto &c : ids) {
        uint8_t id = 0;
        EXPECT_EQ(c.status, J1979GetO2SensorId(c.bank, c.sensor, id)) << c.bank << "/" << c.sensor;
        EXPECT_EQ(c.id, id) << c.bank << "/" << c.sensor;
    }
}

class Mode05Test : public InterfaceBench
{
protected:
    Mode05Test() : InterfaceBench(OBDII_J1850VPW) {}
};

// Test $01 has steps of 0.005, so $5A = 90 gives 0.45, and its limits are the ends of the byte
// range, 0 and 255 * 0.005 = 1.275. Test $04 keeps those limits although its reply carries two
// more bytes. Test $05 has steps of 0.004, where $19 = 25 gives 0.1; test $0A has steps of 0.04,
// where the same byte gives 1.0.
TEST_F(Mode05Test, TenTestsEachScaledByItsId)
{
    // Bank 2 sensor 3 of the two-bank layout is mask $40.
    const struct
    {
        uint8_t testId;
        Bytes reply;
        double value, minimum, maximum;
    } tests[] = {
        {0x01, {0x45, 0x01, 0x40, 0x5A}, 0.45, 0.0, 1.275},
        {0x04, {0x45, 0x04, 0x40, 0xFF, 0x11, 0x22}, 1.275, 0.0, 1.275},
        {0x05, {0x45, 0x05, 0x40, 0x19, 0x0A, 0x32}, 0.1, 0.04, 0.2},
        {0x08, {0x45, 0x08, 0x40, 0x14, 0x00, 0xC8}, 0.1, 0.0, 1.0},
        {0x0A, {0x45, 0x0A, 0x40, 0x19, 0x0A, 0x32}, 1.0, 0.4, 2.0},
    };
    for (const auto &t : tests)
        link.OnRequest({0x05, t.testId, 0x40}, {{0x10, t.reply}});
    link.OnRequest({0x05, 0x02, 0x40}, {{0x10, {0x7F, 0x05, 0x12}}});

    ObdiiO2SensorTestResults results;
    // Slot 6 belongs to test $07, which gets no answer here, so the flag must be gone after the
    // read; otherwise the count at the end would be 6 instead of 5.
    results.results[6].present = 1;
    EXPECT_EQ(kStatusSuccess, J1979ReadO2SensorTestResultsNonCan(&instance, 2, 3, 0, results));
    EXPECT_EQ(1u, results.anyResult);
    EXPECT_EQ(2u, results.bank);
    EXPECT_EQ(3u, results.sensor);
    EXPECT_EQ(0u, results.layout);
    ASSERT_EQ(10u, link.sent.size());
    for (uint8_t id = 1; id <= 10; ++id)
        EXPECT_EQ((Bytes{0x05, id, 0x40}), link.SentData(id - 1));

    uint32_t present = 0;
    for (const auto &t : tests) {
        SCOPED_TRACE(int(t.testId));
        const ObdiiO2TestResult &r = results.results[t.testId - 1];
        EXPECT_EQ(1u, r.present);
        EXPECT_NEAR(t.value, r.value, 1e-9);
        EXPECT_NEAR(t.minimum, r.minimum, 1e-9);
        EXPECT_NEAR(t.maximum, r.maximum, 1e-9);
    }
    for (const ObdiiO2TestResult &r : results.results)
        present += r.present;
    EXPECT_EQ(5u, present) << "refused and unanswered tests stay absent";
}

// Silence to all ten requests still counts as success and shows only in anyResult being 0. A
// sensor that the layout lacks is an error: layout 1 has no bank 2 sensor 3, so the call fails
// before the first request and clears the leftover anyResult.
TEST_F(Mode05Test, NoAnswersAndSensorsTheLayoutLacks)
{
    ObdiiO2SensorTestResults results;
    EXPECT_EQ(kStatusSuccess, J1979ReadO2SensorTestResultsNonCan(&instance, 1, 1, 1, results));
    EXPECT_EQ(0u, results.anyResult);
    EXPECT_EQ(10u, link.sent.size());

    link.sent.clear();
    results.anyResult = 1;
    EXPECT_EQ(kStatusInvalidO2Sensor,
              J1979ReadO2SensorTestResultsNonCan(&instance, 2, 3, 1, results));
    EXPECT_EQ(0u, results.anyResult);
    EXPECT_TRUE(link.sent.empty());
}

// Each full record is nine bytes: monitor id, test id, scaling id, then value, minimum and maximum
// as two bytes each, high byte first. In the first, $0FA0 = 4000 steps of 0.000122 V give 0.488 V;
// in the second, $0064 = 100 steps of 0.001 s give 0.1 s. A result lands in the slot of its test
// id minus 1.
TEST_F(MonitorTest, Mode06RecordsInVoltsAndSeconds)
{
    // Bank 2 sensor 1 is monitor id $05.
    link.OnRequest({0x06, 0x05},
                   {{0x7E8, {0x46,
                             0x05, 0x01, 0x0A, 0x0F, 0xA0, 0x00, 0x00, 0x1F, 0x40,
                             0x05, 0x05, 0x10, 0x00, 0x64, 0x00, 0x32, 0x00, 0xC8,
                             0x05, 0x02, 0x0B, 0x00, 0x01, 0x00, 0x00, 0x00, 0x02,
                             0x05, 0x11, 0x0A, 0x00, 0x01, 0x00, 0x00, 0x00, 0x02,
                             0x05, 0x0A, 0x10}}});
    ObdiiO2SensorTestResults results;
    results.results[2].present = 1;
    EXPECT_EQ(kStatusSuccess, J1979ReadO2SensorTestResultsCan(&instance, 2, 1, 1, results));
    EXPECT_EQ(1u, results.anyResult);
    EXPECT_EQ(1u, results.layout);
    EXPECT_EQ((Bytes{0x06, 0x05}), link.SentData(0));

    const ObdiiO2TestResult &volts = results.results[0];
    EXPECT_EQ(1u, volts.present);
    EXPECT_NEAR(4000 * 0.000122, volts.value, 1e-9);
    EXPECT_NEAR(0.0, volts.minimum, 1e-9);
    EXPECT_NEAR(8000 * 0.000122, volts.maximum, 1e-9);
    const ObdiiO2TestResult &seconds = results.results[4];
    EXPECT_EQ(1u, seconds.present);
    EXPECT_NEAR(0.1, seconds.value, 1e-9);
    EXPECT_NEAR(0.05, seconds.minimum, 1e-9);
    EXPECT_NEAR(0.2, seconds.maximum, 1e-9);

    // The unknown scaling is reported and left out, test $11 and the cut record silently.
    EXPECT_EQ(0u, results.results[1].present);
    EXPECT_EQ(0u, results.results[9].present);
    EXPECT_EQ(0u, results.results[2].present);
    EXPECT_TRUE(Traced(u"Unsupported unit and scaling id (0x0b) for oxygen sensor test results."));
    EXPECT_TRUE(Traced(u"Contact your software vendor to add support for this."));
    EXPECT_FALSE(Traced(u"(0x11)"));
}

// A reply holding only the service byte and a monitor id contains no full record, so it is a
// success without results, whereas no reply at all is an error.
TEST_F(MonitorTest, Mode06Failures)
{
    ObdiiO2SensorTestResults results;
    EXPECT_EQ(kStatusNoResponse, J1979ReadO2SensorTestResultsCan(&instance, 1, 1, 0, results));
    EXPECT_EQ(0u, results.anyResult);
    link.OnRequest({0x06, 0x01}, {{0x7E8, {0x46, 0x01}}}, true);
    EXPECT_EQ(kStatusSuccess, J1979ReadO2SensorTestResultsCan(&instance, 1, 1, 0, results));
    EXPECT_EQ(0u, results.anyResult);

    // Earlier reads already filled the list of sent messages, so the test compares counts; bank 5
    // must be refused without a request.
    size_t sent = link.sent.size();
    EXPECT_EQ(kStatusInvalidO2Sensor, J1979ReadO2SensorTestResultsCan(&instance, 5, 1, 0, results));
    EXPECT_EQ(sent, link.sent.size());
    link.SetSendOk(false);
    EXPECT_EQ(kStatusCommunicationError,
              J1979ReadO2SensorTestResultsCan(&instance, 1, 1, 0, results));
}

} // namespace
