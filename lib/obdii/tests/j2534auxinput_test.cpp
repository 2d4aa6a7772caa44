// The TempDAQ and EEPod "AUX." parameters read through the J2534 driver against the fake J2534
// library, in both binary interfaces: the parameter sets scanned on an open connection, the
// TempDAQ count check on what the library hands back, and an interface that only claims to be a
// J2534 driver.
#include <gtest/gtest.h>

#include <string>

#include "fakeobdiiinterface.h"
#include "j2534support.h"
#include "obdii/messages/obdiiprotocol.h"
#include "obdii/pids/obdiipid.h"
#include "obdii/pids/obdiipidj2534input.h"
#include "obdii/pids/obdiipidlist.h"

using namespace j2534test;

namespace {

struct Variant {
    const char *name;
    const char *path;
    const char *abi;
};

void PrintTo(const Variant &variant, std::ostream *os)
{
    *os << variant.name;
}

const Variant kAbis[] = {
    {"Uint32", FAKEJ2534_PATH, "uint32"},
    {"Ulong", FAKEJ2534_ULONG_PATH, "ulong"},
};

constexpr double kMillivoltsPerCount = 0.002538715410002539;

class J2534AuxInputTest : public J2534Fixture, public ::testing::WithParamInterface<Variant>
{
protected:
    void SetUp() override
    {
        J2534Fixture::SetUp();
        fake = std::make_unique<FakeJ2534>(GetParam().path);
        ASSERT_TRUE(fake->IsLoaded());
        WriteUserList(Device0404("Fake", "FakeLink", "Fake Co", GetParam().path, GetParam().abi));
        fake->AddEcu(kFakeJ2534BusCan11, 0x7E8, 0);
        ASSERT_EQ(kStatusSuccess, driver->OpenConnection(ObdiiProtocol::ALL_OBDII));
        instance.SetInterface(driver.get());
    }
    void TearDown() override
    {
        instance.SetInterface(nullptr);
        J2534Fixture::TearDown();
        fake.reset();
    }

    ObdiiPid *Scanned(ObdiiPidList &list, const char16_t *uniqueId, ObdiiStatus expected)
    {
        ObdiiPid *pid = list.FindPidByUniqueId(uniqueId);
        EXPECT_NE(nullptr, pid) << WideToUtf8String(uniqueId).c_str();
        if (pid) {
            EXPECT_TRUE(pid->IsSupported());
            EXPECT_EQ(expected, pid->ScanOnce(false, 0)) << WideToUtf8String(uniqueId).c_str();
        }
        return pid;
    }

    std::unique_ptr<FakeJ2534> fake;
};

TEST_P(J2534AuxInputTest, TempDaqChannelsScanTheirNewestReading)
{
    // 1613 counts above the zero count are 4.095 mV: just under 100 degrees C.
    const uint32_t hot[] = {6125, 6400, 6125 + 1613};
    fake->SetTempDaqReadings(1, hot, 3);
    const uint32_t cold[] = {6125};
    fake->SetTempDaqReadings(4, cold, 1);
    ObdiiPidList list;
    ASSERT_TRUE(list.AddAuxInputPids(&instance, u"TempDAQ"));

    ObdiiPid *volts = Scanned(list, u"AUX.TEMPDAQ.CH1_V", kStatusSuccess);
    ASSERT_NE(nullptr, volts);
    EXPECT_EQ(6125 + 1613, volts->GetValue().m_metricValue);
    ObdiiPid *temperature = Scanned(list, u"AUX.TEMPDAQ.CH1_TEMP", kStatusSuccess);
    ASSERT_NE(nullptr, temperature);
    const double celsius = ObdiiPidJ2534Input::TypeKMillivoltsToCelsius(1613 * kMillivoltsPerCount);
    EXPECT_NEAR(100.0, celsius, 0.1);
    EXPECT_NEAR(celsius, temperature->GetValue().m_metricValue, 1e-9);
    EXPECT_NEAR(celsius * 1.8 + 32, temperature->GetValue().m_englishValue, 1e-9);
    ObdiiPid *zero = Scanned(list, u"AUX.TEMPDAQ.CH4_TEMP", kStatusSuccess);
    ASSERT_NE(nullptr, zero);
    EXPECT_NEAR(0.0, zero->GetValue().m_metricValue, 1e-9);

    // The block went to the open device with the control id of the channel.
    EXPECT_TRUE(fake->JournalHas("PassThruIoctl " + std::to_string(driver->GetJ2534DeviceId()) +
                                 " " + std::to_string(0x1000F + 1)));
    // A channel the device gives no reading for answers count 0: refused, the old value kept.
    ObdiiPid *silent = Scanned(list, u"AUX.TEMPDAQ.CH2_V", kStatusAuxInputDataInvalid);
    ASSERT_NE(nullptr, silent);
    EXPECT_EQ(0, silent->GetValue().m_metricValue);
    // A failing library call is refused too, and the value of the last good read stays.
    fake->SetFailure(("PassThruIoctl:" + std::to_string(0x1000F + 1)).c_str(), 8);
    Scanned(list, u"AUX.TEMPDAQ.CH1_V", kStatusAuxInputDataInvalid);
    EXPECT_EQ(6125 + 1613, volts->GetValue().m_metricValue);
}

TEST_P(J2534AuxInputTest, EePodChannelsScanTheirWordWithoutADevice)
{
    fake->SetEePodReading(1, 0);
    fake->SetEePodReading(3, 12345);
    fake->SetEePodReading(4, 0xFFFFFFFFu);
    ObdiiPidList list;
    ASSERT_TRUE(list.AddAuxInputPids(&instance, u"EEPod"));
    ASSERT_EQ(4u, list.GetCount());
    ObdiiPid *three = Scanned(list, u"AUX.EEPOD.CH3_V", kStatusSuccess);
    ASSERT_NE(nullptr, three);
    EXPECT_NEAR(12.345, three->GetValue().m_englishValue, 1e-9);
    EXPECT_NEAR(12.345, three->GetValue().m_metricValue, 1e-9);
    ObdiiPid *four = Scanned(list, u"AUX.EEPOD.CH4_V", kStatusSuccess);
    ASSERT_NE(nullptr, four);
    EXPECT_NEAR(4294967.295, four->GetValue().m_metricValue, 1e-6);
    ObdiiPid *one = Scanned(list, u"AUX.EEPOD.CH1_V", kStatusSuccess);
    ASSERT_NE(nullptr, one);
    EXPECT_EQ(0, one->GetValue().m_metricValue);
    EXPECT_TRUE(fake->JournalHas("PassThruIoctl 0 " + std::to_string(0xFFFF + 3)));
}

INSTANTIATE_TEST_SUITE_P(Abi, J2534AuxInputTest, ::testing::ValuesIn(kAbis),
                         [](const ::testing::TestParamInfo<Variant> &info) {
                             return std::string(info.param.name);
                         });

// An interface that reports the J2534 type without being the driver is refused by the
// registered I/O control instead of being taken for one.
class PretendJ2534 : public FakeObdiiInterface
{
public:
    uint32_t GetInterfaceType() override { return kObdiiInterfaceTypeJ2534; }
};

TEST(J2534AuxInputHook, RefusesAnInterfaceThatIsNotTheJ2534Driver)
{
    ObdiiInstance instance;
    PretendJ2534 pretend;
    instance.SetInterface(&pretend);
    ObdiiPidJ2534Input tempDaq(&instance, 1, kObdiiJ2534InputTempDaqVoltage);
    ObdiiPidJ2534Input eePod(&instance, 1, kObdiiJ2534InputEePodVoltage);
    EXPECT_TRUE(tempDaq.IsSupported());
    EXPECT_EQ(kStatusAuxInputDataInvalid, tempDaq.PreScan(300));
    EXPECT_EQ(kStatusAuxInputDataInvalid, eePod.PreScan(300));
    uint32_t words[35] = {32};
    EXPECT_EQ(kStatusInterfaceNotSupported,
              ObdiiInterfaceJ2534::AuxInputIoctl(&pretend, true, 0x10010, words, 35, 3));
    // A driver that has loaded no library does not call one.
    ObdiiInterfaceJ2534 unloaded(u"J2534");
    EXPECT_EQ(kStatusInterfaceCommFailure,
              ObdiiInterfaceJ2534::AuxInputIoctl(&unloaded, false, 0x10000, words, 1, 0));
    EXPECT_EQ(kStatusInterfaceNotSupported,
              ObdiiInterfaceJ2534::AuxInputIoctl(&unloaded, false, 0x10000, nullptr, 1, 0));
    instance.SetInterface(nullptr);
}

} // namespace
