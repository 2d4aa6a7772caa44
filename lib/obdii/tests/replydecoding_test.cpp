// Reply bytes and what they decode to: readiness monitors of spark- and compression-ignition
// engines with their names, the OBD compliance values, the adapter's voltage answers, and values
// that would lie past the end of a short reply.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interfacebench.h"
#include "obdii/diagnostics/obdiimonitorstatus.h"
#include "obdii/diagnostics/obdiivehicleinfomanager.h"
#include "obdii/interfaces/elm32xvoltage.h"
#include "obdii/messages/obdiimessage.h"

namespace {

// "Name=C" for every monitor the engine's ignition type has, in reply order (C complete,
// I incomplete, N not supported), continuous ones first.
std::vector<std::string> NamedStates(const ObdiiMonitorStatus &status)
{
    std::vector<std::string> out;
    const bool compression = status.compressionIgnition != 0;
    for (bool continuous : {true, false}) {
        for (const ObdiiMonitorRow &row : J1979MonitorRows(compression, continuous)) {
            const uint32_t state = status.states[row.index];
            // A value that is none of the three states prints as 0, so it fails the comparison
            // instead of passing for a real state.
            const char letter = state == kObdiiMonitorComplete     ? 'C'
                                : state == kObdiiMonitorIncomplete ? 'I'
                                : state == kObdiiMonitorNotSupported ? 'N'
                                                                     : '0';
            out.push_back(std::string(row.name) + "=" + letter);
        }
    }
    return out;
}

using Strings = std::vector<std::string>;

// Gives the tests the link and instance of InterfaceBench under a suite name of their own.
class MonitorBytesTest : public InterfaceBench
{
};

TEST_F(MonitorBytesTest, MonitorsAreNamedByTheIgnitionBitWhichIsNeverAMonitor)
{
    // After 0x41 0x01 come bytes A to D. In B, bits 0 to 2 mark the continuous monitors as
    // supported, bits 4 to 6 mark them incomplete and bit 3 is the ignition type. C holds support
    // and D incompleteness for the others. In the first case C is 0x65, bits 0, 2, 5 and 6, and D
    // is 0, so those four are complete.
    const struct
    {
        const char *label;
        // In the third case B is 0x0F, so bit 3 selects the diesel names; C 0xEB has bits 0, 1, 3,
        // 5, 6 and 7, and D 0x40 leaves bit 6, the PM filter, incomplete. In the last, C 0x15 sets
        // bit 0 and the reserved bits 2 and 4, so one monitor shows.
        Bytes reply;
        uint32_t compression;
        Strings monitors;
    } cases[] = {
        {"petrol: catalyst, evaporative system, oxygen sensor and heater complete",
         {0x41, 0x01, 0x00, 0x07, 0x65, 0x00}, 0,
         {"Misfire=C", "Fuel System=C", "Comprehensive Component=C", "Catalyst=C",
          "Heated Catalyst=N", "Evaporative System=C", "Secondary Air System=N", "A/C System=N",
          "Oxygen Sensor=C", "Oxygen Sensor Heater=C", "EGR System=N"}},
        {"petrol with everything supported and incomplete but bit 3",
         {0x41, 0x01, 0x00, 0x77, 0xFF, 0xFF}, 0,
         {"Misfire=I", "Fuel System=I", "Comprehensive Component=I", "Catalyst=I",
          "Heated Catalyst=I", "Evaporative System=I", "Secondary Air System=I", "A/C System=I",
          "Oxygen Sensor=I", "Oxygen Sensor Heater=I", "EGR System=I"}},
        {"diesel: NOx/SCR, boost, exhaust gas sensor, PM filter and EGR; the PM filter pending",
         {0x41, 0x01, 0x00, 0x0F, 0xEB, 0x40}, 1,
         {"Misfire=C", "Fuel System=C", "Comprehensive Component=C", "NMHC Catalyst=C",
          "NOx/SCR Monitor=C", "Boost Pressure=C", "Exhaust Gas Sensor=C", "PM Filter=I",
          "EGR/VVT System=C"}},
        {"diesel: the reserved bits set change nothing shown",
         {0x41, 0x01, 0x83, 0x8C, 0x15, 0x14}, 1,
         {"Misfire=N", "Fuel System=N", "Comprehensive Component=C", "NMHC Catalyst=C",
          "NOx/SCR Monitor=N", "Boost Pressure=N", "Exhaust Gas Sensor=N", "PM Filter=N",
          "EGR/VVT System=N"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        // The answer is scripted for one request, so it cannot serve the next case as well.
        link.OnRequest({0x01, 0x01}, {{0x7E8, c.reply}}, true);
        ObdiiMonitorStatus status;
        ASSERT_EQ(kStatusSuccess, J1979ReadMonitorStatus(&instance, status));
        EXPECT_EQ(c.compression, status.compressionIgnition);
        EXPECT_EQ(0u, status.states[kObdiiMonitorReserved]) << "the ignition bit is no monitor";
        EXPECT_EQ(c.monitors, NamedStates(status));
    }
}

TEST_F(MonitorBytesTest, AReplyWithoutBytesBToDIsNoMonitorStatus)
{
    // The first reply ends before byte A, the second after byte C: lacking just D is refused like
    // lacking everything.
    for (const Bytes &reply : {Bytes{0x41, 0x01}, Bytes{0x41, 0x01, 0x00, 0x07, 0x65}}) {
        link.OnRequest({0x01, 0x01}, {{0x7E8, reply}}, true);
        ObdiiMonitorStatus status;
        // Preset to a nonzero state, so the zero checks below show that a failed read clears the
        // status instead of leaving old results in it.
        status.states[0] = kObdiiMonitorComplete;
        EXPECT_EQ(kStatusMessageTooShort, J1979ReadMonitorStatus(&instance, status));
        EXPECT_EQ(0u, status.states[0]);
        EXPECT_EQ(0u, status.states[kObdiiMonitorCatalyst]);
    }
}

TEST(MonitorNames, NoNameForTheIgnitionBitOrADieselsReservedBits)
{
    for (bool compression : {false, true})
        EXPECT_EQ(nullptr, J1979MonitorName(kObdiiMonitorReserved, compression));
    // Both exist for spark ignition; the diesel layout reserves their bits, 2 and 4.
    EXPECT_EQ(nullptr, J1979MonitorName(kObdiiMonitorEvaporativeSystem, true));
    EXPECT_EQ(nullptr, J1979MonitorName(kObdiiMonitorAcSystem, true));
    // The count is one past the last index and must give null, not a read beyond the table.
    EXPECT_EQ(nullptr, J1979MonitorName(kObdiiMonitorCount, false));
    // Three continuous monitors, then the eight bits of byte C: a diesel has 6 names because two
    // bits are reserved, a petrol engine uses all 8.
    EXPECT_EQ(3u, J1979MonitorRows(true, true).size());
    EXPECT_EQ(6u, J1979MonitorRows(true, false).size());
    EXPECT_EQ(8u, J1979MonitorRows(false, false).size());
}

TEST(ComplianceValues, EveryDefinedValueThrough21HasItsNameAndOthersTheirNumber)
{
    // 0x16 and 0x1B are gaps inside the range and 0x22 is the first value past it. The fallback
    // prints two upper-case hex digits, so 0 becomes $00.
    const struct
    {
        uint32_t code;
        const char16_t *text;
    } cases[] = {
        {0x01, u"OBD-II"},       {0x06, u"EOBD"},           {0x0D, u"JOBD, EOBD and OBD-II"},
        {0x11, u"EMD"},          {0x15, u"WWH OBD"},        {0x1D, u"OBDBr-2"},
        {0x1E, u"KOBD"},         {0x1F, u"IOBD I"},         {0x20, u"IOBD II"},
        {0x21, u"HD EOBD-IV"},   {0x22, u"Unknown ($22)"},  {0x16, u"Unknown ($16)"},
        {0x1B, u"Unknown ($1B)"}, {0x00, u"Unknown ($00)"}, {0xFF, u"Unknown ($FF)"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(std::u16string(c.text),
                  std::u16string(ObdiiVehicleInfoManager::GetObdComplianceName(c.code).GetData()))
            << c.code;
}

TEST(VoltageAnswers, AnyDecimalFormWithOrWithoutVAndNothingElse)
{
    // A point needs digits on both sides, and a single V in either case must follow the number
    // directly. White space around the answer and the trailing prompt are tolerated; a sign, a
    // comma or four digits before the point are refused.
    const struct
    {
        const char *answer;
        bool ok;
        double volts;
    } cases[] = {
        {"12.6V", true, 12.6},     {"9.8V", true, 9.8},      {"12.875", true, 12.875},
        {"12", true, 12.0},        {"14.25V", true, 14.25},  {"\r\n 13.1V\r", true, 13.1},
        {"0.0V", true, 0.0},       {"12.6v", true, 12.6},    {"12.6V \r>", true, 12.6},
        {"", false, 0},            {"V", false, 0},          {"?", false, 0},
        {"12.V", false, 0},        {".5V", false, 0},        {"12.6VV", false, 0},
        {"1,26V", false, 0},       {"NO DATA", false, 0},    {"12.6 V", false, 0},
        {"1234.5V", false, 0},     {"-12.6V", false, 0},
    };
    for (const auto &c : cases) {
        // A refused answer must leave the output as it was. -1 shows this well, since no accepted
        // answer is negative.
        double volts = -1;
        EXPECT_EQ(c.ok, ParseElmVoltageAnswer(c.answer, volts)) << '"' << c.answer << '"';
        EXPECT_DOUBLE_EQ(c.ok ? c.volts : -1, volts) << '"' << c.answer << '"';
    }
    double volts = -1;
    EXPECT_FALSE(ParseElmVoltageAnswer(nullptr, volts));
}

TEST(ReplyEnds, HasDataBytesTellsWhetherAValueLiesWithinTheReply)
{
    ObdiiMessage reply;
    // Seven bytes, so the last index is 6. Two bytes from 5 just fit, two from 6 would need index
    // 7.
    const uint8_t bytes[] = {0x43, 0x03, 0x01, 0x04, 0x80, 0x03, 0x41};
    reply.SetDataBytes(sizeof bytes, bytes);
    EXPECT_TRUE(reply.HasDataBytes(5, 2));
    EXPECT_FALSE(reply.HasDataBytes(6, 2));
    // An empty range may start right at the end, but not beyond it.
    EXPECT_TRUE(reply.HasDataBytes(7, 0));
    EXPECT_FALSE(reply.HasDataBytes(8, 0));
    // In 32 bits 1 + 0xFFFFFFFF wraps to 0, so a check that simply adds offset and length would
    // accept this range.
    EXPECT_FALSE(reply.HasDataBytes(1, 0xFFFFFFFFu));
}

} // namespace
