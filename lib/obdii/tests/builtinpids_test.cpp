/*
 * Runs the built-in parameters (trouble codes, vehicle voltage and the 0xFCxx identifier reads)
 * against a fake interface that stands in for a vehicle. A test sets the replies, takes a
 * parameter through pre-scan, post-scan and scaling, then checks both the requests collected in
 * the fake's sent list and the resulting value. The instance and the fake point at each other
 * while a test runs, so whatever a parameter sends through the instance ends up in the fake.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fakeobdiiinterface.h"
#include "obdii/messages/obdiiprotocol.h"
#include "obdii/obdiiinstance.h"
#include "obdii/pids/obdiipid7ex_22_fcxx.h"
#include "obdii/pids/obdiipidtroublecodes.h"
#include "obdii/pids/obdiipidvehiclevoltage.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Casts each character to a single char, which is enough for the ASCII texts compared here; a
// character above 0xFF would lose its high bits.
std::string Narrow(const PString &text)
{
    std::string out;
    for (int32_t i = 0; i < text.GetLength(); ++i)
        out.push_back(static_cast<char>(*text[i]));
    return out;
}

class BuiltinPidTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A small timeout keeps the cases in which nothing answers from slowing the tests.
        instance.GetEnvironment()->SetNumber(kObdiiEnvResponseTimeout, 20);
        instance.SetInterface(&vehicle);
        vehicle.SetInstance(&instance);
    }
    // Members are destroyed in reverse order of declaration, so the fake goes before the instance.
    // Detaching it here keeps the instance from holding a pointer to a destroyed interface.
    void TearDown() override { instance.SetInterface(nullptr); }

    // Gives every request the same full list of replies, whatever was asked; an empty list stands
    // for a silent vehicle. The lambda copies the list and the address, so temporaries may be
    // passed. Each reply is stamped 1000, which later shows up as the value's timestamp.
    void AnswerWith(std::vector<Bytes> replies, uint32_t ecu = 0x7E8)
    {
        vehicle.responder = [this, replies, ecu](const ObdiiMessage &) {
            std::vector<ObdiiMessage> out;
            for (const Bytes &data : replies)
                out.push_back(vehicle.Reply(ecu, data, 1000));
            return out;
        };
    }

    // What a capture does with a built-in parameter: pre-scan, post-scan, scaling.
    ObdiiStatus Capture(ObdiiPid &pid)
    {
        // The first stage that fails ends the capture with its own status, so ScaleValue does not
        // run after a failed read.
        ObdiiStatus status = pid.PreScan(20);
        if (status != kStatusSuccess)
            return status;
        status = pid.PostScan(20);
        if (status != kStatusSuccess)
            return status;
        return pid.ScaleValue();
    }

    ObdiiInstance instance;
    FakeObdiiInterface vehicle;
};

TEST_F(BuiltinPidTest, TroubleCodeKindsTheirIdentityAndRequest)
{
    const struct
    {
        uint32_t kind;
        const char *uniqueId;
        const char *name;
        uint8_t mode;
    } cases[] = {
        {kObdiiDtcKindStored, "SAE.STORED_DTC", "Stored Diagnostic Trouble Codes", 0x03},
        {kObdiiDtcKindPending, "SAE.PENDING_DTC", "Pending Diagnostic Trouble Codes", 0x07},
        {kObdiiDtcKindPermanent, "SAE.PERMANENT_DTC", "Permanent Diagnostic Trouble Codes", 0x0A},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.uniqueId);
        ObdiiPidTroubleCodes pid(&instance, c.kind);
        EXPECT_EQ(c.uniqueId, Narrow(pid.GetUniqueId()));
        EXPECT_EQ(c.name, Narrow(pid.GetName()));
        EXPECT_EQ("DTCs", Narrow(pid.GetCategory()));
        EXPECT_EQ("Built-in", Narrow(pid.GetManufacturer()));
        EXPECT_EQ(100u, pid.GetPidType());
        EXPECT_EQ(0u, pid.GetEnglishPrecision());
        EXPECT_EQ(0u, pid.GetMetricPrecision());
        EXPECT_EQ(6u, pid.GetDefaultEnglishPrecision());
        EXPECT_TRUE(pid.GetEnglishUnits().IsEmpty());

        // The fake is shared by all rounds of the loop; without this the count of one request
        // would fail from the second kind on.
        vehicle.sent.clear();
        // A positive reply starts with the requested mode plus 0x40, so 0x03 is answered by 0x43.
        // Then come a count of 1 and the code bytes 01 33, which read as P0133.
        AnswerWith({{static_cast<uint8_t>(c.mode + 0x40), 0x01, 0x01, 0x33}});
        ASSERT_EQ(kStatusSuccess, Capture(pid));
        ASSERT_EQ(1u, vehicle.sent.size());
        EXPECT_EQ(Bytes{c.mode}, DataOf(vehicle.sent[0]));
        EXPECT_EQ(kObdiiMessageTypeFunctional, vehicle.sent[0].GetMessageType());
        // Each code is followed by a space, the last one included.
        EXPECT_EQ("P0133 ", Narrow(pid.GetValue().m_englishText));
    }
    // Construction accepts the unknown kind 9; the refusal comes only when the parameter is read.
    ObdiiPidTroubleCodes invalid(&instance, 9);
    EXPECT_EQ(kStatusInvalidPidType, invalid.DefaultPostScan(20));
}

TEST_F(BuiltinPidTest, TroubleCodeRepliesToText)
{
    const struct
    {
        const char *label;
        // After the mode and count bytes, two bytes make one code. Their top two bits choose P, C,
        // B or U and the other 14 are printed as four hex digits: 8A BC starts with binary 10,
        // hence B, and leaves 0ABC. With a count of 5 but only five bytes left, two whole pairs
        // are read and the lone 04 is dropped.
        std::vector<Bytes> replies;
        const char *text;
    } cases[] = {
        {"two stored codes", {{0x43, 0x02, 0x01, 0x33, 0x03, 0x00}}, "P0133 P0300 "},
        {"a zero code is skipped", {{0x43, 0x02, 0x01, 0x33, 0x00, 0x00}}, "P0133 "},
        {"every system letter",
         {{0x43, 0x04, 0x01, 0x00, 0x41, 0x23, 0x8A, 0xBC, 0xFF, 0xFF}},
         "P0100 C0123 B0ABC U3FFF "},
        {"a count beyond the reply reads only what is there",
         {{0x43, 0x05, 0x01, 0x33, 0x03, 0x00, 0x04}},
         "P0133 P0300 "},
        {"no codes", {{0x43, 0x00}}, ""},
        {"a reply without a count", {{0x43}}, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        ObdiiPidTroubleCodes pid(&instance, kObdiiDtcKindStored);
        AnswerWith(c.replies);
        ASSERT_EQ(kStatusSuccess, Capture(pid));
        const ObdiiPidValue &value = pid.GetValue();
        // Type 2 is a text value: the number stays 0 and both unit systems carry the same text.
        // The voltage and 0xFCxx parameters give type 1, a number.
        EXPECT_EQ(2u, value.m_type);
        EXPECT_EQ(c.text, Narrow(value.m_englishText));
        EXPECT_EQ(c.text, Narrow(value.m_metricText));
        EXPECT_EQ(0.0, value.m_englishValue);
        EXPECT_EQ("SAE.STORED_DTC", Narrow(value.m_uniqueId));
    }
}

TEST_F(BuiltinPidTest, AFailedTroubleCodeReadNeverShowsTheCodesOfAnEarlierOne)
{
    ObdiiPidTroubleCodes pid(&instance, kObdiiDtcKindPending);
    const struct
    {
        const char *label;
        std::vector<Bytes> replies;
        ObdiiStatus status;
    } failures[] = {
        {"a negative reply", {{0x7F, 0x07, 0x11}}, 203},
        {"silence", {}, 201},
    };
    for (const auto &c : failures) {
        SCOPED_TRACE(c.label);
        // A good read comes first in each round, so that there is an old text to forget; otherwise
        // the checks for an empty text would prove nothing.
        AnswerWith({{0x47, 0x01, 0x03, 0x00}});
        ASSERT_EQ(kStatusSuccess, Capture(pid));
        ASSERT_EQ("P0300 ", Narrow(pid.GetCodesText()));

        AnswerWith(c.replies);
        EXPECT_EQ(c.status, Capture(pid));
        EXPECT_EQ("", Narrow(pid.GetCodesText()));
        // Called directly because the failed capture stopped before scaling. Scaling still
        // succeeds, and must give an empty text, not P0300.
        ASSERT_EQ(kStatusSuccess, pid.ScaleValue());
        EXPECT_EQ("", Narrow(pid.GetValue().m_englishText));
    }

    // The send error comes out of DefaultPostScan, so trouble codes are requested in the post-scan
    // stage. The 0xFCxx parameters send theirs in PreScan.
    vehicle.SetSendOk(false);
    EXPECT_EQ(kStatusCommunicationError, pid.DefaultPostScan(20));
}

TEST_F(BuiltinPidTest, SupportDependsOnACanConnection)
{
    ObdiiPidTroubleCodes codes(&instance, kObdiiDtcKindStored);
    ObdiiPid7Ex_22_FCxx fcxx(&instance, u"7E0.FC00", u"$7E0: 0xFC00 (1-byte)", 0x7E0, 0xFC00, 1);
    const struct
    {
        uint32_t protocol;
        bool supported;
    } cases[] = {
        {ObdiiProtocol::OBDII_ISO15765_11BIT_500, true},
        {ObdiiProtocol::OBDII_ISO15765_29BIT_250, true},
        {ObdiiProtocol::ISO15765_11BIT_125, true},
        {ObdiiProtocol::OBDII_J1850VPW, false},
        {ObdiiProtocol::OBDII_J1850PWM, false},
        {ObdiiProtocol::OBDII_ISO9141_SLOW_INIT, false},
        {ObdiiProtocol::OBDII_ISO14230_FAST_INIT, false},
        {ObdiiProtocol::GM_SWCAN, false},
    };
    // Support follows the active protocol: the ISO 15765 buses pass, while GM_SWCAN is refused
    // along with the older non-CAN buses.
    for (const auto &c : cases) {
        vehicle.SetActiveProtocol(c.protocol);
        EXPECT_EQ(c.supported, codes.IsSupported()) << std::hex << c.protocol;
        EXPECT_EQ(c.supported, fcxx.IsSupported()) << std::hex << c.protocol;
        // This answer is separate from the bus check and stays false even where IsSupported is
        // true.
        EXPECT_FALSE(codes.IsSupportedByEcus());
        EXPECT_FALSE(fcxx.IsSupportedByEcus());
    }
    // With no interface there is no active protocol to judge, and the answer must be false.
    // TearDown sets the same null again.
    instance.SetInterface(nullptr);
    EXPECT_FALSE(codes.IsSupported());
    EXPECT_FALSE(fcxx.IsSupported());
}

TEST_F(BuiltinPidTest, BuiltInParametersAreReadOnlyInsideCaptures)
{
    ObdiiPidTroubleCodes codes(&instance, kObdiiDtcKindStored);
    ObdiiPidVehicleVoltage voltage(&instance);
    ObdiiPid7Ex_22_FCxx fcxx(&instance, u"7E0.FC00", u"$7E0: 0xFC00 (1-byte)", 0x7E0, 0xFC00, 1);
    for (ObdiiPid *pid : std::vector<ObdiiPid *>{&codes, &voltage, &fcxx}) {
        EXPECT_EQ(kStatusNotImplemented, pid->Scan(false, 0));
        EXPECT_EQ(kStatusSuccess, pid->PrimaryValidate());
        pid->AddValidEcu(0x7E8);
        pid->ResetValidEcus();
        // For these parameters ResetValidEcus leaves the list alone, so the ECU just added is
        // still counted.
        EXPECT_EQ(1u, pid->GetValidEcuCount()) << "nothing to reset";
    }
    // Checked after the loop, so it covers Scan, PrimaryValidate and the ECU calls of all three
    // parameters.
    EXPECT_TRUE(vehicle.sent.empty());
}

TEST_F(BuiltinPidTest, VehicleVoltage)
{
    ObdiiPidVehicleVoltage pid(&instance);
    EXPECT_EQ("VEHICLE.VOLTAGE", Narrow(pid.GetUniqueId()));
    EXPECT_EQ("Vehicle Voltage Level (usually the input voltage at the diagnostic connector)",
              Narrow(pid.GetName()));
    EXPECT_EQ("Voltage", Narrow(pid.GetCategory()));
    EXPECT_EQ("Volts", Narrow(pid.GetEnglishUnits()));
    EXPECT_EQ("Volts", Narrow(pid.GetMetricUnits()));
    EXPECT_EQ(2u, pid.GetEnglishPrecision());
    EXPECT_EQ(2u, pid.GetMetricPrecision());
    EXPECT_EQ(100u, pid.GetPidType());

    EXPECT_FALSE(pid.IsSupported()) << "the base interface cannot read it";
    EXPECT_EQ(kStatusNotImplemented, pid.DefaultPostScan(0));

    vehicle.SetVoltage(12.6);
    EXPECT_TRUE(pid.IsSupported());
    ASSERT_EQ(kStatusSuccess, Capture(pid));
    EXPECT_EQ(1u, pid.GetValue().m_type);
    EXPECT_DOUBLE_EQ(12.6, pid.GetValue().m_englishValue);
    EXPECT_DOUBLE_EQ(12.6, pid.GetValue().m_metricValue);
    EXPECT_TRUE(pid.GetValue().m_englishText.IsEmpty());
    EXPECT_EQ("VEHICLE.VOLTAGE", Narrow(pid.GetValue().m_uniqueId));

    // The second argument makes the fake's read fail, so the 0.0 must not replace 12.6. Trouble
    // codes behave the other way: a failed read clears their text.
    vehicle.SetVoltage(0.0, 13);
    EXPECT_EQ(kStatusNotImplemented, pid.DefaultPostScan(0));
    EXPECT_DOUBLE_EQ(12.6, pid.GetVoltage()) << "a failed read keeps the last voltage";
}

TEST_F(BuiltinPidTest, FcxxIdentityAndRequest)
{
    ObdiiPid7Ex_22_FCxx pid(&instance, u"7E2.FC1A", u"$7E2: 0xFC1A (2-byte)", 0x7E2, 0xFC1A, 2);
    EXPECT_EQ("$7E2", Narrow(pid.GetCategory()));
    EXPECT_EQ("Built-in", Narrow(pid.GetManufacturer()));
    EXPECT_EQ(0x7E2u, pid.GetTargetAddress());
    EXPECT_EQ(0xFC1Au, pid.GetParameterId());
    EXPECT_EQ(2u, pid.GetValueByteCount());
    EXPECT_EQ(0u, pid.GetEnglishPrecision());
    EXPECT_EQ(100u, pid.GetPidType());

    ASSERT_EQ(kStatusSuccess, pid.PreScan(20));
    ASSERT_EQ(1u, vehicle.sent.size());
    const ObdiiMessage &request = vehicle.sent[0];
    // The identifier follows the 0x22 high byte first: 0xFC1A becomes FC 1A.
    EXPECT_EQ((Bytes{0x22, 0xFC, 0x1A}), DataOf(request));
    EXPECT_EQ(kObdiiMessageTypePhysical, request.GetMessageType());
    EXPECT_EQ(0x7E2u, request.GetEcuAddress());
    // The address fills four header bytes from the right, so 0x7E2 becomes 00 00 07 E2.
    EXPECT_EQ((Bytes{0x00, 0x00, 0x07, 0xE2}),
              Bytes(request.GetHeaderBytes(), request.GetHeaderBytes() + 4));
    // The request lists more buses than IsSupported accepts; narrowing to CAN is left to that
    // check.
    EXPECT_EQ(11u, request.GetValidProtocols().GetCount()) << "every standard bus";

    vehicle.SetSendOk(false);
    EXPECT_EQ(kStatusCommunicationError, pid.PreScan(20));
}

TEST_F(BuiltinPidTest, FcxxRepliesToValues)
{
    const struct
    {
        const char *label;
        uint16_t id;
        uint32_t bytes;
        // The value starts after 0x62 and the two identifier bytes, high byte first, and takes
        // only as many bytes as the parameter asks for: AB CD EF read as two bytes gives 0xABCD,
        // and the EF is ignored.
        std::vector<Bytes> replies;
        ObdiiStatus postScan;
        double value;
    } cases[] = {
        {"four bytes", 0xFC21, 4, {{0x62, 0xFC, 0x21, 0x12, 0x34, 0x56, 0x78}}, 0, 305419896},
        {"two bytes", 0xFC1A, 2, {{0x62, 0xFC, 0x1A, 0xAB, 0xCD, 0xEF}}, 0, 0xABCD},
        {"one byte", 0xFC0F, 1, {{0x62, 0xFC, 0x0F, 0x7F}}, 0, 127},
        {"an answer to another identifier is passed over",
         0xFC01,
         1,
         {{0x62, 0xFC, 0x02, 0x11}, {0x62, 0xFC, 0x01, 0x22}},
         0,
         0x22},
        {"a negative reply gives an empty value", 0xFC21, 4, {{0x7F, 0x22, 0x31}}, 0, 0},
        {"a short reply gives an empty value", 0xFC21, 4, {{0x62, 0xFC, 0x21, 0x12}}, 0, 0},
        {"no reply asks to wait", 0xFC21, 4, {}, 1, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        // The unique id is the same label in every case; replies are matched by c.id.
        ObdiiPid7Ex_22_FCxx pid(&instance, u"7E0.FCxx", u"", 0x7E0, c.id, c.bytes);
        AnswerWith(c.replies);
        ASSERT_EQ(kStatusSuccess, pid.PreScan(20));
        ASSERT_EQ(c.postScan, pid.PostScan(20));
        // Status 1 means no reply has come yet, so there is nothing to scale.
        if (c.postScan != kStatusSuccess)
            continue;
        ASSERT_EQ(kStatusSuccess, pid.ScaleValue());
        EXPECT_EQ(1u, pid.GetValue().m_type);
        EXPECT_DOUBLE_EQ(c.value, pid.GetValue().m_englishValue);
        EXPECT_DOUBLE_EQ(c.value, pid.GetValue().m_metricValue);
        EXPECT_EQ("7E0.FCxx", Narrow(pid.GetValue().m_uniqueId));
        EXPECT_EQ(1000u, pid.GetValue().m_timestamp) << "reply time minus no capture start";
    }
}

} // namespace
