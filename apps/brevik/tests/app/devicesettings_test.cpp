// The settings file carries the core's device settings: the LM-2 and T21 USB ids and the
// Proceiver's Wi-Fi address take effect at start-up, and the file saved after shows them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "base/text/pstringconv.h"
#include "brevik/app/consolelog.h"
#include "brevik/app/devicesettings.h"
#include "brevik/app/globalsettings.h"
#include "obdii/interfaces/innovateusblibusbtransport.h"
#include "obdii/interfaces/obdiiauxinputfactory.h"
#include "obdii/interfaces/t21hidapitransport.h"
#include "support/ownhome.h"

namespace
{

// Collects the text of the shown lines, one per row, until a test clears it. The flags are ignored
// because these tests only look for names in the text.
class CapturedConsole : public ConsoleLogView
{
public:
    void FreezeConsole() override {}
    void ThawConsole() override {}
    void AppendConsoleLine(const wxString &line, bool, bool, bool, bool) override
    {
        text += line.ToStdString(wxConvUTF8) + "\n";
    }
    std::string text;
};

std::string Utf8(const PString &text)
{
    return WideToUtf8String(text.GetData()).GetData();
}

// HOME at a folder of the test's own; the core's device settings back at their start values after.
class DeviceSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetConsoleLogView(&m_console);
        // The ids are static state of the transports and outlive a test, so they are noted here
        // for TearDown to put back.
        m_lm2 = {InnovateUsbLibusbTransport::GetVendorId(), InnovateUsbLibusbTransport::GetProductId()};
        m_t21 = {T21HidapiTransport::GetVendorId(), T21HidapiTransport::GetProductId()};
    }
    void TearDown() override
    {
        // Drained while the view is still set, so that this test's lines do not wait in the queue
        // for the next one.
        FlushLogLines();
        SetConsoleLogView(nullptr);
        InnovateUsbLibusbTransport::SetDeviceIds(m_lm2.first, m_lm2.second);
        T21HidapiTransport::SetDeviceIds(m_t21.first, m_t21.second);
        SetObdiiProceiverWifiUrl(PString());
    }

    // Writes the given keys (null: removed) into the settings file.
    void Write(std::initializer_list<std::pair<const char16_t *, const char16_t *>> keys)
    {
        GlobalSettings settings;
        // An ASSERT here ends only this helper; the test that called it goes on. Loading first
        // keeps the file's other keys when it is saved.
        ASSERT_TRUE(settings.Load(kGlobalSettingsRootName));
        for (const auto &key : keys) {
            // Null removes the key, while an empty string is stored as an empty value. The tests
            // treat the two as different cases.
            if (key.second)
                settings.SetString(kDevicesSection, key.first, key.second);
            else
                settings.RemoveKey(kDevicesSection, key.first);
        }
        ASSERT_TRUE(settings.Save());
    }

    // Loads the settings file, applies it as the program's start-up does and saves it as at exit.
    void StartUpAndExit()
    {
        GlobalSettings settings;
        ASSERT_TRUE(settings.Load(kGlobalSettingsRootName));
        // Applying comes before saving, because it also puts the values in effect back into the
        // settings, and the saved file is checked for them.
        ApplyDeviceSettings(settings);
        ASSERT_TRUE(settings.Save());
        // Complaints about bad values are only queued until this drain brings them into
        // m_console.text.
        FlushLogLines();
    }

    PString Stored(const char16_t *key)
    {
        // A fresh load makes the checks see what is in the file and not what some earlier object
        // holds in memory.
        GlobalSettings settings;
        EXPECT_TRUE(settings.Load(kGlobalSettingsRootName));
        return settings.GetStringValue(kDevicesSection, key);
    }

    // As a member it is built before SetUp runs, so the home folder is already redirected when the
    // first settings are loaded.
    testsupport::OwnHome m_home;
    CapturedConsole m_console;
    std::pair<uint16_t, uint16_t> m_lm2;
    std::pair<uint16_t, uint16_t> m_t21;
};

TEST_F(DeviceSettingsTest, TheSettingsFileSetsTheUsbIdsAndTheProceiverAddress)
{
    // Ids may be hexadecimal or decimal, with surrounding spaces and either case of the prefix and
    // digits. 0xFFFF is the largest that fits 16 bits.
    Write({{kLm2UsbVendorIdKey, u"0x0403"},
           {kLm2UsbProductIdKey, u"24577"},
           {kT21UsbVendorIdKey, u" 0X04d8 "},
           {kT21UsbProductIdKey, u"0xFFFF"},
           {kProceiverWifiAddressKey, u"udp://10.1.2.3:4000"}});
    StartUpAndExit();
    EXPECT_EQ(InnovateUsbLibusbTransport::GetVendorId(), 0x0403);
    EXPECT_EQ(InnovateUsbLibusbTransport::GetProductId(), 24577);
    EXPECT_EQ(T21HidapiTransport::GetVendorId(), 0x04D8);
    EXPECT_EQ(T21HidapiTransport::GetProductId(), 0xFFFF);
    EXPECT_EQ(Utf8(GetObdiiProceiverWifiUrl()), "udp://10.1.2.3:4000");
    EXPECT_EQ(m_console.text, "");

    // The file saved after holds every value in one form.
    EXPECT_EQ(Utf8(Stored(kLm2UsbVendorIdKey)), "0x0403");
    // 24577 is 6 * 4096 + 1, so the decimal entry comes back as 0x6001.
    EXPECT_EQ(Utf8(Stored(kLm2UsbProductIdKey)), "0x6001");
    EXPECT_EQ(Utf8(Stored(kT21UsbVendorIdKey)), "0x04D8");
    EXPECT_EQ(Utf8(Stored(kT21UsbProductIdKey)), "0xFFFF");
    EXPECT_EQ(Utf8(Stored(kProceiverWifiAddressKey)), "udp://10.1.2.3:4000");
}

TEST_F(DeviceSettingsTest, AFileWithoutTheKeysGetsThemWithTheValuesInEffect)
{
    Write({{kLm2UsbVendorIdKey, nullptr}, {kT21UsbProductIdKey, nullptr},
           {kProceiverWifiAddressKey, nullptr}});
    InnovateUsbLibusbTransport::SetDeviceIds(0, 0);
    T21HidapiTransport::SetDeviceIds(0, 0);
    StartUpAndExit();
    EXPECT_EQ(InnovateUsbLibusbTransport::GetVendorId(), 0);
    // Zero counts as a value in effect and is written with four digits, not left out.
    EXPECT_EQ(Utf8(Stored(kLm2UsbVendorIdKey)), "0x0000");
    EXPECT_EQ(Utf8(Stored(kT21UsbProductIdKey)), "0x0000");
    EXPECT_EQ(Utf8(Stored(kProceiverWifiAddressKey)), "udp://192.168.4.1:2000");
}

TEST_F(DeviceSettingsTest, MalformedValuesAreNamedAndLeaveTheValuesInEffect)
{
    InnovateUsbLibusbTransport::SetDeviceIds(0x1111, 0x2222);
    SetObdiiProceiverWifiUrl(u"udp://10.0.0.1:2000");
    // The first two exceed 16 bits, "12ab" has hexadecimal digits without the prefix, and "0x" has
    // no digits at all. The last is refused for its length of ten digits although its value is 1.
    const char16_t *const badIds[] = {u"65536", u"0x10000", u"-1", u"0x", u"12ab", u"0x12G4",
                                      u"0000000001"};
    // In turn: no URL at all, another scheme, no port, no host, and a colon with no port after it.
    const char16_t *const badAddresses[] = {u"/dev/ttyUSB0", u"tcp://10.0.0.2:2000", u"udp://host",
                                            u"udp://:2000", u"udp://host:"};
    for (const char16_t *bad : badIds) {
        SCOPED_TRACE(Utf8(bad));
        m_console.text.clear();
        Write({{kLm2UsbVendorIdKey, bad}, {kLm2UsbProductIdKey, u""}});
        StartUpAndExit();
        EXPECT_EQ(InnovateUsbLibusbTransport::GetVendorId(), 0x1111);
        EXPECT_EQ(InnovateUsbLibusbTransport::GetProductId(), 0x2222);
        EXPECT_NE(m_console.text.find("Devices/LM2UsbVendorId"), std::string::npos);
        // The empty product id is not reported as malformed. It simply leaves 0x2222 in effect.
        EXPECT_EQ(m_console.text.find("LM2UsbProductId"), std::string::npos);
        // The saved file no longer holds the bad text: the value in effect has replaced it.
        EXPECT_EQ(Utf8(Stored(kLm2UsbVendorIdKey)), "0x1111");
    }
    for (const char16_t *bad : badAddresses) {
        SCOPED_TRACE(Utf8(bad));
        m_console.text.clear();
        Write({{kProceiverWifiAddressKey, bad}});
        StartUpAndExit();
        EXPECT_EQ(Utf8(GetObdiiProceiverWifiUrl()), "udp://10.0.0.1:2000");
        EXPECT_NE(m_console.text.find("Devices/ProceiverWifiAddress"), std::string::npos);
    }
}

} // namespace
