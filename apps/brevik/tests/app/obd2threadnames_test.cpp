// Port choices, protocol names and value texts.
#include <gtest/gtest.h>

#include <wx/arrstr.h>

#include "brevik/app/obd2thread.h"
#include <cmath>

#include "obdii/pids/obdiipidinforecord.h"
#include "obdii/pids/obdiipidvalue.h"

namespace
{

TEST(CommPortNames, FlagsSelectTheEntriesInFixedOrder)
{
    const wxArrayString com = GetCommPortNames(false, false, true, false);
    ASSERT_EQ(com.GetCount(), 32u);
    EXPECT_EQ(com[0], "COM1");
    EXPECT_EQ(com[31], "COM32");

    const wxArrayString all = GetCommPortNames(true, true, true, true);
    ASSERT_EQ(all.GetCount(), 35u);
    EXPECT_EQ(all[0], "None");
    EXPECT_EQ(all[1], "AUTO");
    EXPECT_EQ(all[2], "COM1");
    EXPECT_EQ(all[34], "WIFI");

    const wxArrayString edges = GetCommPortNames(true, false, false, true);
    ASSERT_EQ(edges.GetCount(), 2u);
    EXPECT_EQ(edges[0], "None");
    EXPECT_EQ(edges[1], "WIFI");
    EXPECT_TRUE(GetCommPortNames(false, false, false, false).IsEmpty());
}

TEST(CommPortNames, ConversionsFallBackToAutoOrNone)
{
    const struct {
        const char *text;
        bool none, autoPort, com, wifi;
        const char *display;
        const char *name;
    } cases[] = {
        {"COM3", true, true, true, true, "COM3", "COM3"},
        {"com3", true, true, true, true, "AUTO", "AUTO"},
        {"COM3", true, true, false, true, "AUTO", "AUTO"},
        {"WIFI", true, false, true, false, "None", "None"},
        {"WIFI", false, false, false, true, "WIFI", "WIFI"},
        {"COM33", true, false, true, true, "None", "None"},
        {"", false, true, false, false, "AUTO", "AUTO"},
        {"None", true, true, true, true, "None", "None"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(PortNameToDisplayText(c.text, c.none, c.autoPort, c.com, c.wifi), c.display)
            << c.text;
        EXPECT_EQ(DisplayTextToPortName(c.text, c.none, c.autoPort, c.com, c.wifi), c.name)
            << c.text;
    }
}

TEST(ProtocolNames, ByTheLowByteOfTheCode)
{
    const struct {
        uint32_t code;
        const char16_t *name;
    } cases[] = {
        {0x10, u"J1850-VPW"},       {0x11, u"J1850-PWM"},      {0x12, u"ISO-9141"},
        {0x20, u"ISO-9141"},        {0x13, u"ISO-14230"},      {0x01000014, u"CAN (11-bit)"},
        {0x02000015, u"CAN (29-bit)"}, {0x23, u"SWCAN (11-bit)"}, {0x26, u"SWCAN (11-bit)"},
        {0x24, u"SSM"},             {0x25, u"N/A"},            {0x00, u"N/A"},
        {0x1400, u"N/A"},
    };
    for (const auto &c : cases)
        EXPECT_TRUE(GetProtocolDisplayName(c.code) == c.name) << std::hex << c.code;
}

TEST(PidValueTexts, EnglishOrMetricNumber)
{
    ObdiiPidValue value;
    value.m_englishValue = 68.0;
    value.m_metricValue = 20.0;
    EXPECT_DOUBLE_EQ(GetPidValueEnglishOrMetric(value, true), 68.0);
    EXPECT_DOUBLE_EQ(GetPidValueEnglishOrMetric(value, false), 20.0);
}

} // namespace

namespace
{

ObdiiPidValue Number(double english, double metric)
{
    ObdiiPidValue value;
    value.m_type = kObdiiPidValueNumber;
    value.m_englishValue = english;
    value.m_metricValue = metric;
    return value;
}

ObdiiPidInfoRecord Precisions(int32_t english, int32_t metric)
{
    ObdiiPidInfoRecord info{};
    info.EnglishPrecision = english;
    info.MetricPrecision = metric;
    return info;
}

TEST(PidValueTexts, FormatNumberUsesTheDescriptionsDecimalsOrGeneralForm)
{
    const ObdiiPidInfoRecord oneAndThree = Precisions(1, 3);
    const ObdiiPidInfoRecord broken = Precisions(-4, 2000000000);
    const struct {
        ObdiiPidValue value;
        bool english;
        const ObdiiPidInfoRecord *info;
        const char16_t *text;
    } cases[] = {
        {Number(12.345, 0), true, &oneAndThree, u"12.3"},
        {Number(12.345, 0), true, nullptr, u"12.345"},
        {Number(0, 2.5), false, &oneAndThree, u"2.500"},
        {Number(0, 1e20), false, nullptr, u"1e+20"},
        {Number(7.6, 0), true, &broken, u"8"},
        {Number(HUGE_VAL, 0), true, &oneAndThree, u"### NAN or INF ###"},
        {Number(0, NAN), false, nullptr, u"### NAN or INF ###"},
    };
    for (const auto &c : cases) {
        const PString text = FormatNumber(c.value, c.english, c.info);
        EXPECT_TRUE(text == c.text) << PString(c.text).ToWxString() << " got "
                                    << text.ToWxString();
    }
    EXPECT_EQ(FormatNumber(Number(0, 1.0 / 3), false, &broken).GetLength(), 19)
        << "decimals are capped";

    ObdiiPidValue text;
    text.m_type = kObdiiPidValueText;
    text.m_englishValue = NAN;
    text.m_englishText = u"Closed loop";
    text.m_metricText = u"CL";
    EXPECT_TRUE(FormatNumber(text, true, &oneAndThree) == u"Closed loop");
    EXPECT_TRUE(FormatNumber(text, false, nullptr) == u"CL");
}

} // namespace
