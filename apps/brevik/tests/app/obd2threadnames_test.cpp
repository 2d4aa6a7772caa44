// Port choices, protocol names and value texts.
#include <gtest/gtest.h>

#include <wx/arrstr.h>

#include "base/core/parraystring.h"
#include "brevik/app/obd2thread.h"
#include "brevik/documents/vehiclepidselection.h"
#include <cmath>

#include "obdii/logfile/logfile.h"
#include "obdii/logfile/logfilepidinfo.h"
#include "obdii/pids/obdiipidinforecord.h"
#include "obdii/pids/obdiipidvalue.h"

namespace
{

// With no devices enumerated, a test's expected lists don't depend on the hardware of the machine
// that runs it.
PArrayString NoDevices()
{
    return PArrayString();
}

// What the data port's enumeration may give: the ttyS ports that answer, devices by name and by
// path, out of order and twice.
PArrayString SomeDevices()
{
    // ttyUSB10 stands before ttyUSB2 so that ordering by number can be told from ordering by text,
    // where "10" would sort before "2". Seven entries name six distinct devices.
    PArrayString devices;
    for (const char16_t *name : {u"ttyUSB10", u"ttyS0", u"/dev/rfcomm0", u"ttyUSB2", u"ttyACM0",
                                 u"ttyUSB2", u"ttyS3"})
        devices.Add(PString(name));
    return devices;
}

// The lists see the devices the test chooses, and the system's own again afterwards.
class SerialDevices
{
public:
    // Installs the enumerator for the whole process, so the guard must be a named local: an
    // unnamed temporary would be destroyed, and the setting undone, before the next statement.
    explicit SerialDevices(SerialDeviceEnumerator enumerate) { SetSerialDeviceEnumerator(enumerate); }
    // Null replaces the enumerator instead of bringing back the previous one, so guards can't be
    // nested. The destructor also runs when a failed ASSERT leaves the test early.
    ~SerialDevices() { SetSerialDeviceEnumerator(nullptr); }
};

// The four flags ask, in order, for None, AUTO, the serial ports and WIFI.
TEST(CommPortNames, FlagsSelectTheEntriesInFixedOrder)
{
    SerialDevices none(&NoDevices);
    EXPECT_TRUE(GetCommPortNames(false, false, true, false).IsEmpty()) << "no COM names";

    const wxArrayString all = GetCommPortNames(true, true, true, true);
    // ASSERT stops the test here on a wrong count, because the indexing below would otherwise run
    // past the end of the array.
    ASSERT_EQ(all.GetCount(), 3u);
    EXPECT_EQ(all[0], "None");
    EXPECT_EQ(all[1], "AUTO");
    EXPECT_EQ(all[2], "WIFI");

    const wxArrayString edges = GetCommPortNames(true, false, false, true);
    ASSERT_EQ(edges.GetCount(), 2u);
    EXPECT_EQ(edges[0], "None");
    EXPECT_EQ(edges[1], "WIFI");
    EXPECT_TRUE(GetCommPortNames(false, false, false, false).IsEmpty());
}

TEST(CommPortNames, TheSerialPortsAreTheDevicesAsLinuxNamesThem)
{
    SerialDevices some(&SomeDevices);
    const wxArrayString all = GetCommPortNames(true, true, true, true);
    // Devices come grouped as ttyUSB, ttyACM, ttyS, then rfcomm, and by number within a group.
    // Bare names gain "/dev/", the path already given isn't prefixed twice, and the repeated
    // ttyUSB2 appears once: six devices between the three fixed entries.
    const std::vector<std::string> expected = {
        "None",        "AUTO",         "/dev/ttyUSB2", "/dev/ttyUSB10", "/dev/ttyACM0",
        "/dev/ttyS0",  "/dev/ttyS3",   "/dev/rfcomm0", "WIFI"};
    std::vector<std::string> shown;
    for (const wxString &name : all)
        shown.push_back(name.utf8_string());
    EXPECT_EQ(shown, expected);
    // Aux-input lists without serial ports show no devices.
    EXPECT_EQ(GetCommPortNames(true, false, false, true).GetCount(), 2u);
}

// A stored name is judged by its form when it isn't in the list, and both conversion directions
// must agree. The short name ttyS0 falls back even though /dev/ttyS0 is enumerated, while the
// short ttyUSB2 is kept.
TEST(CommPortNames, AStoredPortIsKeptWhenNoListShowsIt)
{
    SerialDevices some(&SomeDevices);
    const struct {
        const char *text;
        bool com;
        const char *display;
        const char *name;
    } cases[] = {
        {"/dev/ttyUSB2", true, "/dev/ttyUSB2", "/dev/ttyUSB2"}, // listed
        {"/dev/ttyUSB7", true, "/dev/ttyUSB7", "/dev/ttyUSB7"}, // unplugged: kept
        {"ttyUSB2", true, "ttyUSB2", "ttyUSB2"},                // an older setting's short name
        {"/dev/pts/4", true, "/dev/pts/4", "/dev/pts/4"},       // a pseudo-terminal: kept
        {"COM7", true, "COM7", "COM7"},                         // a stored COM name: kept
        {"COM7", false, "AUTO", "AUTO"},                        // no serial ports in this list
        {"ttyUSB7", false, "AUTO", "AUTO"},
        {"/dev/../etc/passwd", true, "AUTO", "AUTO"}, // not a device path
        {"ttyUSBx", true, "AUTO", "AUTO"},
        {"ttyS0", true, "AUTO", "AUTO"},
    };
    // Only the serial flag varies here. None and AUTO are both on offer in each case, so a
    // rejected name shows that AUTO is preferred to None.
    for (const auto &c : cases) {
        EXPECT_EQ(PortNameToDisplayText(c.text, true, true, c.com, true), c.display) << c.text;
        EXPECT_EQ(DisplayTextToPortName(c.text, true, true, c.com, true), c.name) << c.text;
    }
}

// COM3 is kept although no device is enumerated, so the serial flag and the spelling decide, not
// the hardware. Case matters, and COM0, COM33 and the zero-padded COM03 are refused.
TEST(CommPortNames, ConversionsFallBackToAutoOrNone)
{
    SerialDevices none(&NoDevices);
    // The fallback is AUTO when that is offered, otherwise None: "WIFI" without the WIFI and AUTO
    // flags becomes None. Empty text takes the same path, and a stored "None" stays None even when
    // AUTO is available.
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
        {"COM0", true, false, true, true, "None", "None"},
        {"COM03", true, false, true, true, "None", "None"},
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
    // The higher bytes are ignored: 0x01000014 ends in 0x14 and gives the 11-bit CAN name, while
    // 0x1400 ends in 0x00 and gives N/A. Two codes may share a name, as 0x12 and 0x20 do.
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
    // The two numbers are one temperature in both units, and differ so that a swapped choice is
    // noticed.
    value.m_englishValue = 68.0;
    value.m_metricValue = 20.0;
    EXPECT_DOUBLE_EQ(GetPidValueEnglishOrMetric(value, true), 68.0);
    EXPECT_DOUBLE_EQ(GetPidValueEnglishOrMetric(value, false), 20.0);
}

} // namespace

namespace
{

// The type must be set, since formatting takes the text fields instead of the numbers for a text
// value.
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
    // The braces zero the fields that aren't set below, which would otherwise risk being
    // indeterminate.
    ObdiiPidInfoRecord info{};
    info.EnglishPrecision = english;
    info.MetricPrecision = metric;
    return info;
}

TEST(PidValueTexts, FormatNumberUsesTheDescriptionsDecimalsOrGeneralForm)
{
    const ObdiiPidInfoRecord oneAndThree = Precisions(1, 3);
    // Out-of-range precisions must not reach the formatter as they are: -4 acts as zero decimals,
    // so 7.6 becomes "8", and the huge one is limited.
    const ObdiiPidInfoRecord broken = Precisions(-4, 2000000000);
    // Without a description the number takes the general form, as in 12.345 or 1e+20. Infinity and
    // NaN give the fixed message with or without one.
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
    // Nineteen characters are "0." and 17 decimals. The general form of one third, 0.333333, would
    // have only eight.
    EXPECT_EQ(FormatNumber(Number(0, 1.0 / 3), false, &broken).GetLength(), 19)
        << "decimals are capped";

    // The NaN shows that a text value is returned before its number is looked at; precision and a
    // null description don't matter either.
    ObdiiPidValue text;
    text.m_type = kObdiiPidValueText;
    text.m_englishValue = NAN;
    text.m_englishText = u"Closed loop";
    text.m_metricText = u"CL";
    EXPECT_TRUE(FormatNumber(text, true, &oneAndThree) == u"Closed loop");
    EXPECT_TRUE(FormatNumber(text, false, nullptr) == u"CL");
}

TEST(PidValueTexts, FormatPidValueTakesTheDecimalsOfTheLogsDescription)
{
    // The log's descriptions are shared state, so they are cleared here and again at the end to
    // keep them from reaching other tests.
    LogFileClear();
    PidInfoRecord described;
    described.m_uniqueId = u"SAE.ECT";
    described.m_englishPrecision = 1;
    described.m_metricPrecision = 3;
    LogFileSetPidInfo(u"SAE.ECT", described);

    ObdiiPidValue value = Number(12.345, 2.5);
    value.m_uniqueId = u"SAE.ECT";
    EXPECT_TRUE(FormatPidValue(value, true) == u"12.3");
    EXPECT_TRUE(FormatPidValue(value, false) == u"2.500");
    // Neither source describes this id, so the general form is used.
    value.m_uniqueId = u"SAE.UNDESCRIBED";
    EXPECT_TRUE(FormatPidValue(value, true) == u"12.345");

    // Not yet in the log (monitoring): the open configuration's information gives the decimals.
    VehiclePidSelection selection;
    ObdiiPidInfoRecord script{};
    std::u16string id = u"SCRIPT.000";
    // The copy writes no terminator; the zeroed record supplies it.
    std::copy(id.begin(), id.end(), script.UniqueId);
    script.EnglishPrecision = 0;
    script.MetricPrecision = 2;
    selection.SetPidInfoArray(1, &script);
    // The selection is a local registered by address, so it must be unregistered before it goes
    // out of scope.
    SetCurrentVehiclePidSelection(&selection);
    // The general form would give 7850.4 for both units, so 7850 and 7850.40 can only come from
    // the selection's 0 and 2 decimals.
    ObdiiPidValue doubled = Number(7850.4, 7850.4);
    doubled.m_uniqueId = u"SCRIPT.000";
    EXPECT_EQ(PString(FormatPidValue(doubled, true)).ToWxString(), wxS("7850")) << "not \"%g\"";
    EXPECT_EQ(PString(FormatPidValue(doubled, false)).ToWxString(), wxS("7850.40"));
    SetCurrentVehiclePidSelection(nullptr);

    // This id has three metric decimals in the log, yet a text value passes through unchanged.
    ObdiiPidValue text;
    text.m_uniqueId = u"SAE.ECT";
    text.m_type = kObdiiPidValueText;
    text.m_englishText = u"Open loop";
    text.m_metricText = u"OL";
    EXPECT_TRUE(FormatPidValue(text, false) == u"OL");
    LogFileClear();
}

} // namespace
