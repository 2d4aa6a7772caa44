// The "AUX." parameters: the sets per type name and their tables, the conversions of each kind,
// the 801/802/804 rules and time stamps, the J2534 inputs over a stand-in I/O control, and a
// capture through the facade that logs an aux input's values beside the demonstration vehicle.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/core/pclock.h"
#include "base/text/pstringconv.h"
#include "fakeobdiiinterface.h"
#include "obdii/database/obdiirefdbsettings.h"
#include "obdii/interfaces/obdiiauxinputlm1.h"
#include "obdii/interfaces/obdiiauxinputplx.h"
#include "obdii/interfaces/obdiiinterfaceelm32x.h"
#include "obdii/interfaces/obdiiauxinputproceiver.h"
#include "obdii/interfaces/obdiiauxinputtechedge.h"
#include "obdii/interfaces/obdiiauxinputzeitronix.h"
#include "obdii/obdiicallbacks.h"
#include "obdii/obdiiinstance.h"
#include "obdii/obdiiinternalapi.h"
#include "obdii/obdiistatus.h"
#include "obdii/pids/obdiiauxpids.h"
#include "obdii/pids/obdiipidaem.h"
#include "obdii/pids/obdiipidj2534input.h"
#include "obdii/pids/obdiipidlist.h"
#include "obdii/pids/obdiipidlm1.h"
#include "obdii/pids/obdiipidplx.h"
#include "obdii/pids/obdiipidproceiver.h"
#include "obdii/pids/obdiipidtechedge.h"
#include "obdii/pids/obdiipidzeitronix.h"
#include "obdii/scanmode/obdiiscanmode.h"
#include "support/auxdevices.h"
#include "support/elmsim.h"

namespace {

// The degree sign is written as its code unit 0x00B0, so the expected text does not depend on how
// the compiler reads the source encoding. The closing 0 is required because the arrays are handed
// on as plain pointers without a length.
const char16_t kDegreeF[] = {0x00B0, u'F', 0};
const char16_t kDegreeC[] = {0x00B0, u'C', 0};
const char16_t kDegree[] = {0x00B0, 0};

// Copies the ids in list order into standard strings, so the first and last can be compared with
// the expected literals. An empty list gives an empty vector, so a caller must check the count
// before using front() or back().
std::vector<std::u16string> UniqueIds(const ObdiiPidList &list)
{
    std::vector<std::u16string> ids;
    for (uint32_t i = 0; i < list.GetCount(); ++i)
        ids.emplace_back(list.GetPid(i)->GetUniqueId().c_str());
    return ids;
}

// A template because the input classes are separate types that here need nothing in common but
// AddBytes(). The string may hold zero bytes, so the length comes from size() and not from a
// terminator. The TechEdge input is fed through ParseBytes() in its own test instead.
template <typename Kind>
void Feed(Kind &input, const std::string &bytes)
{
    input.AddBytes(reinterpret_cast<const uint8_t *>(bytes.data()),
                   static_cast<uint32_t>(bytes.size()));
}

// A fake that answers with whatever interface type it was built with. The J2534 parameters decide
// by this type whether they can run, so one class plays both the matching interface and an
// unsuitable one.
class TypedInterface : public FakeObdiiInterface
{
public:
    explicit TypedInterface(uint32_t type) : m_type(type) {}
    uint32_t GetInterfaceType() override { return m_type; }

private:
    uint32_t m_type;
};

// ================================================================ sets and tables

TEST(AuxPidSets, EachTypeNameMakesItsParametersInOrder)
{
    ObdiiInstance instance;
    struct Case {
        const char16_t *name;
        uint32_t count;
        const char16_t *first;
        const char16_t *last;
        uint32_t type;
    };
    // The spelling "aem" and "TECHEDGE" is deliberate: type names are matched without regard to
    // case. TempDAQ and EEPod share type 10002 because both sets are made of ObdiiPidJ2534Input
    // objects. The twelve TempDAQ rows are a voltage and a temperature for six channels.
    const Case cases[] = {
        {u"Innovate MTS", 8, u"AUX.MTS.AFR", u"AUX.MTS.AUX5", 10001},
        {u"aem", 2, u"AUX.AEM.AFR", u"AUX.AEM.LAMBDA", 10003},
        {u"TECHEDGE", 5, u"AUX.TECHEDGE.AFR", u"AUX.TECHEDGE.V3", 10004},
        {u"PLX", 36, u"AUX.PLX.LAMBDA_0", u"AUX.PLX.DC", 10005},
        {u"Zeitronix", 16, u"AUX.ZTX.AFR", u"AUX.ZTX.USER2", 10006},
        {u"TempDAQ", 12, u"AUX.TEMPDAQ.CH1_V", u"AUX.TEMPDAQ.CH6_TEMP", 10002},
        {u"EEPod", 4, u"AUX.EEPOD.CH1_V", u"AUX.EEPOD.CH4_V", 10002},
        {u"Proceiver", 14, u"AUX.PROCEIVER.RPM", u"AUX.PROCEIVER.MTH", 10007},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(WideToUtf8String(c.name).c_str());
        ObdiiPidList list;
        ASSERT_TRUE(list.AddAuxInputPids(&instance, c.name));
        // This must stop the test on a wrong count, since front() and back() below are undefined
        // on an empty vector.
        ASSERT_EQ(c.count, list.GetCount());
        std::vector<std::u16string> ids = UniqueIds(list);
        EXPECT_EQ(std::u16string(c.first), ids.front());
        EXPECT_EQ(std::u16string(c.last), ids.back());
        for (uint32_t i = 0; i < list.GetCount(); ++i) {
            ObdiiPid *pid = list.GetPid(i);
            EXPECT_EQ(c.type, pid->GetPidType());
            EXPECT_EQ(1u, pid->GetPriority());
            EXPECT_FALSE(pid->GetName().IsEmpty());
        }
    }
    // An unknown type name has to report failure and also leave the list empty, so that a caller
    // cannot go on with half a set.
    ObdiiPidList none;
    EXPECT_FALSE(none.AddAuxInputPids(&instance, u"Wideband"));
    EXPECT_EQ(0u, none.GetCount());
}

TEST(AuxPidSets, RowsCarryUnitsPrecisionsAndSources)
{
    ObdiiInstance instance;
    ObdiiPidList list;
    // Five sets go into one list one after another, which shows that adding a set keeps the
    // earlier ones. The prefix in the id, such as AUX.ZTX, keeps rows of different sets apart when
    // FindPidByUniqueId() looks them up.
    for (const char16_t *name : {u"TempDAQ", u"Zeitronix", u"Proceiver", u"PLX", u"EEPod"})
        ASSERT_TRUE(list.AddAuxInputPids(&instance, name));
    struct Case {
        const char16_t *id;
        const char16_t *name;
        const char16_t *source;
        const char16_t *english;
        const char16_t *metric;
        uint32_t englishPrecision;
        uint32_t metricPrecision;
    };
    // The rows are picked where the columns differ. Boost has precisions 1 and 0 for psi and kPa,
    // while the PLX fluid pressure with the same units has 1 and 3, so precision belongs to the
    // row and cannot be derived from the unit. USER2 has empty units.
    const Case cases[] = {
        {u"AUX.TEMPDAQ.CH3_TEMP", u"TempDAQ Channel 3 Temperature", u"Drew Technologies", kDegreeF,
         kDegreeC, 1, 1},
        {u"AUX.EEPOD.CH2_V", u"Channel 2 Voltage", u"EEPod", u"V", u"V", 3, 3},
        {u"AUX.ZTX.RPM_4CYL", u"RPM (4 Cylinder Engine)", u"Zeitronix", u"rpm", u"rpm", 0, 0},
        {u"AUX.ZTX.USER2", u"User2", u"Zeitronix", u"", u"", 3, 3},
        {u"AUX.PROCEIVER.IAT", u"Inlet Air Temp", u"Proceiver", kDegreeF, kDegreeC, 1, 1},
        {u"AUX.PROCEIVER.BST", u"Boost", u"Proceiver", u"psi", u"kPa", 1, 0},
        {u"AUX.PLX.TIMING", u"Engine Timing", u"PLX", kDegree, kDegree, 0, 0},
        {u"AUX.PLX.FLUID_PRESS_2", u"Fluid Pressure Sensor 2", u"PLX", u"psi", u"kPa", 1, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(WideToUtf8String(c.id).c_str());
        ObdiiPid *pid = list.FindPidByUniqueId(c.id);
        ASSERT_NE(nullptr, pid);
        EXPECT_EQ(PString(c.name), pid->GetName());
        EXPECT_EQ(PString(c.source), pid->GetManufacturer());
        EXPECT_EQ(PString(c.english), pid->GetEnglishUnits());
        EXPECT_EQ(PString(c.metric), pid->GetMetricUnits());
        EXPECT_EQ(c.englishPrecision, pid->GetEnglishPrecision());
        EXPECT_EQ(c.metricPrecision, pid->GetMetricPrecision());
    }
    // A sub-type outside the table leaves the identity empty; the kind still exists.
    ObdiiPidTechEdge stray(&instance, 9);
    EXPECT_TRUE(stray.GetUniqueId().IsEmpty());
    EXPECT_EQ(PString(u"TechEdge"), stray.GetManufacturer());
    ObdiiPidJ2534Input strayKind(&instance, 1, 4);
    EXPECT_TRUE(strayKind.GetUniqueId().IsEmpty());
}

// ================================================================ conversions

TEST(AuxPidConversions, PlxTable)
{
    struct Case {
        uint32_t subType;
        uint32_t x;
        double english;
        double metric;
    };
    // Expected values can be worked out by hand. Sub-type 100 gives (1200 / 3.75 + 68) / 100 =
    // 3.88, and 200 gives (1200 / 2.55 + 100) / 10 = 57.0588. For 300 the metric value is the raw
    // 500 and the English one is 500 / 0.555 + 32 = 932.9009, not the exact 932. For 1011 the two
    // units have their own divisors, 100 / 6.39 and 100 / 3.97. The unknown sub-type 4711 gives 0
    // in both.
    const Case cases[] = {
        {100, 1200, 3.88, 3.88},
        {200, 1200, 57.05882352941177, 57.05882352941177},
        {300, 500, 932.9009009009008, 500},
        {1004, 0, 29.93, 101.35462277},
        {1027, 1023, 100, 0},
        {1018, 10, -54, -54},
        {1011, 100, 15.64945226917058, 25.18891687657431},
        {4711, 100, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.subType);
        // Starting at -1 makes a conversion that leaves an output unwritten show up, because the
        // rows that expect 0 would then fail.
        double e = -1;
        double m = -1;
        ObdiiPidPLX::Convert(c.subType, c.x, e, m);
        EXPECT_NEAR(c.english, e, 1e-7);
        EXPECT_NEAR(c.metric, m, 1e-7);
    }
}

TEST(AuxPidConversions, ZeitronixRawFields)
{
    struct Case {
        uint32_t subType;
        testsupport::ZeitronixValues values;
        double english;
        double metric;
    };
    // The rpm field holds a period and not a speed: the result is 2295000 divided by it. So 2295
    // gives 1000, and 2000 gives 1147.5, which is cut to 1147.
    testsupport::ZeitronixValues rpm2295;
    rpm2295.rpm = 2295;
    testsupport::ZeitronixValues rpm2000;
    rpm2000.rpm = 2000;
    testsupport::ZeitronixValues vacuum;
    // The top bit is the sign and the rest the size: 0x8064 is minus 100, in tenths. That makes
    // -10.0 * 0.4912 = -4.912 psi, and times 6.894757 about -33.867 kPa.
    vacuum.map = 0x8064;
    testsupport::ZeitronixValues user2;
    user2.withUser2 = true;
    user2.user2 = 1234;
    // The format byte places the decimal point: 0x03 turns 1234 into 12.34, and 0x12 below turns
    // 50 into 5.0. The sign again sits in the top bit of the value, so 0x8000 | 50 reads as -5.
    user2.user2Format = 0x03;
    testsupport::ZeitronixValues negative = user2;
    negative.user2 = 0x8000 | 50;
    negative.user2Format = 0x12;
    // A period of zero must come out as 0 rpm, since dividing by it has no usable result.
    testsupport::ZeitronixValues zero;
    zero.rpm = 0;
    const Case cases[] = {
        {14, rpm2295, 1000, 1000},
        {14, rpm2000, 1147, 1147},
        {14, zero, 0, 0},
        {3, vacuum, -4.912, -33.86704782404299},
        {21, user2, 12.34, 12.34},
        {21, negative, -5, -5},
        {1, rpm2295, 14.7, 14.7},
        {2, rpm2295, 700 * 1.8 + 32, 700},
        {7, rpm2295, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.subType);
        // A new input for each row keeps a field of an earlier frame, such as the optional user2
        // value, from leaking into the next case. The conversion reads the parsed fields straight
        // from the input, so neither an instance nor a port is needed.
        ObdiiAuxInputZeitronix input(nullptr, nullptr);
        Feed(input, testsupport::ZeitronixFrame(c.values));
        double e = -1;
        double m = -1;
        ObdiiPidZeitronix::Convert(c.subType, input, e, m);
        EXPECT_NEAR(c.english, e, 1e-9);
        EXPECT_NEAR(c.metric, m, 1e-9);
    }
}

TEST(AuxPidConversions, ProceiverUnits)
{
    double e = 0;
    double m = 0;
    // The Proceiver sends some values in metric and others in English units, so the direction of
    // the conversion depends on the sub-type. Methanol arrives metric: 100 stays 100 and becomes
    // 3.3814 in English units. Sub-types 12 and 2 arrive English: 212 becomes 100 and 10 becomes
    // 16.09344.
    ASSERT_TRUE(ObdiiPidProceiver::Convert(14, 100, e, m));
    EXPECT_NEAR(3.38140227, e, 1e-12);
    EXPECT_EQ(100, m);
    ASSERT_TRUE(ObdiiPidProceiver::Convert(12, 212, e, m));
    EXPECT_NEAR(100, m, 1e-9);
    ASSERT_TRUE(ObdiiPidProceiver::Convert(2, 10, e, m));
    EXPECT_NEAR(16.09344, m, 1e-9);
    // Valid sub-types run from 1 to 14. Both neighbours are tried, so an off-by-one in the range
    // check fails here.
    EXPECT_FALSE(ObdiiPidProceiver::Convert(0, 1, e, m));
    EXPECT_FALSE(ObdiiPidProceiver::Convert(15, 1, e, m));
}

TEST(AuxPidConversions, TypeKThermocoupleByRange)
{
    struct Case {
        double mv;
        double celsius;
    };
    // Published table points, within the inverse polynomial's stated error.
    for (const Case &c : {Case{0, 0}, Case{4.096, 100}, Case{20.644, 500}, Case{41.276, 1000},
                          Case{-3.554, -100}, Case{-5.891, -200}}) {
        SCOPED_TRACE(c.mv);
        EXPECT_NEAR(c.celsius, ObdiiPidJ2534Input::TypeKMillivoltsToCelsius(c.mv), 0.1);
    }
    // Outside the range of the thermocouple curve the result is the marker -9999.9 and not an
    // extrapolated temperature. The inputs 60 and -6 lie just past the two ends.
    EXPECT_EQ(-9999.9, ObdiiPidJ2534Input::TypeKMillivoltsToCelsius(60));
    EXPECT_EQ(-9999.9, ObdiiPidJ2534Input::TypeKMillivoltsToCelsius(-6));
    // A count of 6125 stands for zero millivolts; smaller counts are negative voltages.
    EXPECT_EQ(0.0, ObdiiPidJ2534Input::TempDaqMillivolts(6125));
}

// ================================================================ steps and time stamps

class AuxPidStepsTest : public ::testing::Test
{
protected:
    // RemoveAuxInput() hands the object back to the caller, who deletes it. Taking index 0 until
    // the count is 0 works for however many inputs a test added. The scan mode goes last, while
    // the instance is still alive.
    void TearDown() override
    {
        while (instance.GetAuxInputCount() > 0)
            delete instance.RemoveAuxInput(0);
        instance.SetScanMode(nullptr);
    }

    // A capture that started a second ago.
    void StartCapture()
    {
        auto scanMode = std::make_unique<ObdiiScanMode>(&instance);
        // Putting the start one second back gives data that arrives right now a stamp of about
        // 1000 ms. Stamps are therefore clearly above 0, the value used outside a capture, and a
        // test can demand at least 1000.
        scanMode->SetStartTime(static_cast<uint64_t>(GetLocalTimeMs() - 1000));
        instance.SetScanMode(std::move(scanMode));
    }

    // Feeds a fresh packet at a later millisecond than the last one.
    void NewPacket(ObdiiAuxInputLM1 *input, uint32_t lambdaWord)
    {
        // A repeated packet is recognised by its time, which has a resolution of one millisecond.
        // Without this wait two packets could fall into the same millisecond, and the second would
        // be answered as old data.
        const int64_t before = GetLocalTimeMs();
        while (GetLocalTimeMs() == before)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        testsupport::Lm1Values v;
        v.lambdaWord = lambdaWord;
        Feed(*input, testsupport::Lm1Packet(v));
    }

    ObdiiInstance instance;
};

// One parameter of three different kinds is enough, as the steps treat a missing input alike. The
// freeze frame request is refused with its own status even though the input is missing too, so
// that check comes first. Scan() is the step for vehicle parameters and rejects these outright.
TEST_F(AuxPidStepsTest, WithoutTheInputEveryStepAnswers801AndFreezeFrames802)
{
    ObdiiPidLM1 lambda(&instance, 2);
    ObdiiPidPLX plx(&instance, 100, false);
    ObdiiPidProceiver rpm(&instance, 1);
    for (ObdiiPid *pid : std::initializer_list<ObdiiPid *>{&lambda, &plx, &rpm}) {
        EXPECT_FALSE(pid->IsSupported());
        EXPECT_EQ(kStatusAuxInputNotConnected, pid->PreScan(300));
        EXPECT_EQ(kStatusAuxInputNotConnected, pid->ScaleValue());
        EXPECT_EQ(kStatusNoAuxInputFreezeFrame, pid->ScanOnce(true, 0));
        EXPECT_EQ(kStatusNotObdiiPid, pid->Scan(true, 0));
    }
    EXPECT_EQ(kStatusAuxInputNotConnected, plx.PostScan(300));
}

// Follows one parameter through both time regimes. Lambda is the packet word / 1000 + 0.5, so the
// words 500, 600 and 700 read as 1.0, 1.1 and 1.2, and a stale value would be noticed.
TEST_F(AuxPidStepsTest, SamePacketTwiceAnswers804DuringACapture)
{
    auto *input = new ObdiiAuxInputLM1(&instance, nullptr);
    instance.AddAuxInput(input);
    ObdiiPidLM1 lambda(&instance, 2);
    EXPECT_TRUE(lambda.IsSupported());

    // Outside a capture the data time is 0: every scan stores a value stamped 0.
    NewPacket(input, 500);
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(kStatusSuccess, lambda.ScanOnce(false, 0));
        EXPECT_EQ(0u, lambda.GetValue().m_timestamp);
        EXPECT_NEAR(1.0, lambda.GetValue().m_englishValue, 1e-9);
    }

    // The capture has to start before the next packet is fed, because stamps count from the
    // capture's start time.
    StartCapture();
    NewPacket(input, 600);
    ASSERT_EQ(kStatusSuccess, lambda.ScanOnce(false, 0));
    const uint32_t stamp = lambda.GetValue().m_timestamp;
    EXPECT_GT(stamp, 0u);
    EXPECT_NEAR(1.1, lambda.GetValue().m_metricValue, 1e-9);
    // No packet has come in since the last scan, so the value would be logged twice with one
    // stamp. The step refuses instead.
    EXPECT_EQ(kStatusAuxInputDataNotReady, lambda.ScanOnce(false, 0));
    EXPECT_EQ(stamp, lambda.GetValue().m_timestamp);  // the failed step left the value
    NewPacket(input, 700);
    ASSERT_EQ(kStatusSuccess, lambda.ScanOnce(false, 0));
    EXPECT_GT(lambda.GetValue().m_timestamp, stamp);
    EXPECT_NEAR(1.2, lambda.GetValue().m_englishValue, 1e-9);
}

TEST_F(AuxPidStepsTest, TechEdgeAndZeitronixValuesThroughTheirInputs)
{
    auto *techEdge = new ObdiiAuxInputTechEdge(&instance, nullptr);
    auto *zeitronix = new ObdiiAuxInputZeitronix(&instance, nullptr);
    // The instance now holds both inputs, and each parameter has to pick the one of its own kind.
    // The fixture's TearDown() deletes them.
    instance.AddAuxInput(techEdge);
    instance.AddAuxInput(zeitronix);
    // The word 0x2000 is 8192, and 8192 / 8192 + 0.5 gives lambda 1.5, which times 14.7 is the AFR
    // of 22.05 checked below. The word 0x4000 is a quarter of the 16-bit range, hence 1.25 of 5
    // volts.
    const std::string frame = testsupport::TechEdgeFrame20(0x2000, 0x4000, 0, 0);
    techEdge->ParseBytes(reinterpret_cast<const uint8_t *>(frame.data()),
                         static_cast<uint32_t>(frame.size()));
    testsupport::ZeitronixValues v;
    v.rpm = 2295;
    Feed(*zeitronix, testsupport::ZeitronixFrame(v));
    ObdiiPidTechEdge afr(&instance, 1);
    ObdiiPidTechEdge user1(&instance, 3);
    ObdiiPidZeitronix rpm(&instance, 14);
    ASSERT_EQ(kStatusSuccess, afr.ScanOnce(false, 0));
    ASSERT_EQ(kStatusSuccess, user1.ScanOnce(false, 0));
    ASSERT_EQ(kStatusSuccess, rpm.ScanOnce(false, 0));
    EXPECT_NEAR(22.05, afr.GetValue().m_englishValue, 1e-9);
    EXPECT_NEAR(1.25, user1.GetValue().m_metricValue, 1e-9);
    EXPECT_EQ(1000, rpm.GetValue().m_englishValue);
    EXPECT_EQ(PString(u"AUX.ZTX.RPM_4CYL"), rpm.GetValue().m_uniqueId);
}

TEST_F(AuxPidStepsTest, ProceiverRecordsAndTheirTimes)
{
    auto *input = new ObdiiAuxInputProceiver(&instance, nullptr);
    instance.AddAuxInput(input);
    ObdiiPidProceiver rpm(&instance, 1);
    ObdiiPidProceiver methanol(&instance, 14);
    // The input is connected here but has no RPM record yet. That is a different answer from a
    // missing input: 804 and not 801.
    EXPECT_EQ(kStatusAuxInputDataNotReady, rpm.PreScan(300));
    EXPECT_EQ(kStatusAuxInputDataNotReady, rpm.ScaleValue());
    StartCapture();
    // A record starts with '$' and ends with '#'. Its items are separated by commas, and the last
    // number of an item is the value: RPM*0*3500 is 3500.
    Feed(*input, "$VER*0*1,RPM*0*3500,MTH*0*100#");
    ASSERT_EQ(kStatusSuccess, rpm.ScanOnce(false, 0));
    EXPECT_EQ(3500, rpm.GetValue().m_englishValue);
    EXPECT_GE(rpm.GetValue().m_timestamp, 1000u);
    ASSERT_EQ(kStatusSuccess, methanol.ScanOnce(false, 0));
    EXPECT_NEAR(3.38140227, methanol.GetValue().m_englishValue, 1e-12);
    EXPECT_EQ(100, methanol.GetValue().m_metricValue);
    // The device stops sending RPM: the old record stays and the parameter waits.
    Feed(*input, "$VER*0*1,MTH*0*90#");
    EXPECT_EQ(kStatusAuxInputDataNotReady, rpm.ScanOnce(false, 0));
    // A version item after the first is a record too, but no parameter of the table.
    Feed(*input, "$VER*0*1,VER*0*5#");
    ObdiiPidProceiver version(&instance, 0);
    EXPECT_EQ(kStatusPidNotSupported, version.ScaleValue());
}

// ================================================================ J2534 inputs

struct IoctlCall {
    bool onDevice = false;
    uint32_t id = 0;
    uint32_t firstWordIn = 0;
    bool outputIsWord3 = false;
};
std::vector<IoctlCall> g_ioctlCalls;
uint32_t g_tempDaqCount = 0;
uint32_t g_eePodOutput = 0;
uint32_t g_eePodCount = 0;
ObdiiStatus g_ioctlStatus = kStatusSuccess;

// Plays both kinds of call. On a device, word 0 goes in as the room for readings and comes back as
// their number, and the readings 6000, 6001 and so on start at word 3. Without a device the single
// output word is filled. The words are written even when a failure status is returned, so a
// parameter has to heed the status.
ObdiiStatus FakeIoctl(ObdiiInterface *, bool onDevice, uint32_t id, uint32_t *words,
                      uint32_t count, uint32_t outputIndex)
{
    IoctlCall call;
    call.onDevice = onDevice;
    call.id = id;
    if (onDevice) {
        // Must be read before word 0 is overwritten below, as the same word carries the request
        // and the answer.
        call.firstWordIn = words[0];
        call.outputIsWord3 = count == 35 && outputIndex == 3;
        words[0] = g_tempDaqCount;
        for (uint32_t i = 0; i < 32 && 3 + i < count; ++i)
            words[3 + i] = 6000 + i;
    } else {
        g_eePodCount = count;
        words[0] = g_eePodOutput;
    }
    g_ioctlCalls.push_back(call);
    return g_ioctlStatus;
}

class J2534InputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_ioctlCalls.clear();
        g_ioctlStatus = kStatusSuccess;
        SetObdiiJ2534InputIoctl(&FakeIoctl);
        instance.SetInterface(&j2534);
    }
    // The hook is global and would stay set for later tests. The interface is detached first
    // because j2534 is declared after the instance and so is destroyed before it.
    void TearDown() override
    {
        instance.SetInterface(nullptr);
        SetObdiiJ2534InputIoctl(nullptr);
    }

    ObdiiInstance instance;
    TypedInterface j2534{kObdiiInterfaceTypeJ2534};
};

TEST_F(J2534InputTest, TempDaqBlockAndItsCountCheck)
{
    ObdiiPidJ2534Input volts(&instance, 2, kObdiiJ2534InputTempDaqVoltage);
    EXPECT_TRUE(volts.IsSupported());
    g_tempDaqCount = 3;
    ASSERT_EQ(kStatusSuccess, volts.ScanOnce(false, 0));
    ASSERT_EQ(1u, g_ioctlCalls.size());
    EXPECT_TRUE(g_ioctlCalls[0].onDevice);
    // The channel selects the id: channel 2 asks for 0x1000F + 2 = 0x10011.
    EXPECT_EQ(0x1000Fu + 2, g_ioctlCalls[0].id);
    EXPECT_EQ(32u, g_ioctlCalls[0].firstWordIn);
    EXPECT_TRUE(g_ioctlCalls[0].outputIsWord3);
    // The value is taken from word 2 + count. Three readings fill words 3 to 5, and word 5 holds
    // 6002.
    EXPECT_EQ(6002, volts.GetValue().m_englishValue);  // the last of three readings
    // Three ways to leave the block. With 0 there is no reading and word 2 would be taken; 33
    // points at word 35, one past the end; 0xFFFFFFFF wraps in 32-bit arithmetic so that 2 + count
    // is 1, which looks like a valid index. In each case the earlier value must survive.
    for (uint32_t count : {0u, 33u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(count);
        g_tempDaqCount = count;
        EXPECT_EQ(kStatusAuxInputDataInvalid, volts.ScanOnce(false, 0));
        EXPECT_EQ(6002, volts.GetValue().m_englishValue);
    }
    // The largest legal count reads word 34, the last of the 35, which holds 6000 + 31.
    g_tempDaqCount = 32;
    ASSERT_EQ(kStatusSuccess, volts.ScanOnce(false, 0));
    EXPECT_EQ(6031, volts.GetValue().m_englishValue);
    g_ioctlStatus = kStatusError;
    EXPECT_EQ(kStatusAuxInputDataInvalid, volts.ScanOnce(false, 0));
    // TempDAQ has six channels, so channel 7 has no id of its own and the request goes out with id
    // 0.
    ObdiiPidJ2534Input offTable(&instance, 7, kObdiiJ2534InputTempDaqVoltage);
    g_ioctlStatus = kStatusSuccess;
    g_tempDaqCount = 1;
    offTable.PreScan(300);
    EXPECT_EQ(0u, g_ioctlCalls.back().id);
}

TEST_F(J2534InputTest, TempDaqTemperatureFromTheZeroCount)
{
    ObdiiPidJ2534Input temperature(&instance, 1, kObdiiJ2534InputTempDaqTemperature);
    g_tempDaqCount = 126;  // word 128 does not exist: refused, not read
    EXPECT_EQ(kStatusAuxInputDataInvalid, temperature.ScanOnce(false, 0));
    g_tempDaqCount = 1;
    // Readings are 6000 + index: count 1 reads word 3 (6000).
    ASSERT_EQ(kStatusSuccess, temperature.ScanOnce(false, 0));
    // Count 6000 lies 125 below the zero count, which gives about -0.317 mV and so a temperature a
    // little under 0 °C. The metric value comes from the curve, and the English one is derived
    // from it.
    const double mv = (6000.0 - 6125) * 0.002538715410002539;
    EXPECT_NEAR(ObdiiPidJ2534Input::TypeKMillivoltsToCelsius(mv),
                temperature.GetValue().m_metricValue, 1e-12);
    EXPECT_NEAR(temperature.GetValue().m_metricValue * 1.8 + 32,
                temperature.GetValue().m_englishValue, 1e-12);
}

TEST_F(J2534InputTest, EePodOutputWord)
{
    // The library word's width is the driver's business (see the end-to-end tests in both
    // binary interfaces); the parameter asks for one word without a device.
    ObdiiPidJ2534Input volts(&instance, 4, kObdiiJ2534InputEePodVoltage);
    // The EEPod word counts thousandths of a volt: 12345 is 12.345 V. Channel 4 asks for the id
    // 0xFFFF + 4 = 0x10003.
    g_eePodOutput = 12345;
    ASSERT_EQ(kStatusSuccess, volts.ScanOnce(false, 0));
    EXPECT_FALSE(g_ioctlCalls.back().onDevice);
    EXPECT_EQ(0xFFFFu + 4, g_ioctlCalls.back().id);
    EXPECT_EQ(1u, g_eePodCount);
    EXPECT_NEAR(12.345, volts.GetValue().m_englishValue, 1e-12);
}

TEST_F(J2534InputTest, InterfaceChecks)
{
    ObdiiPidJ2534Input volts(&instance, 1, kObdiiJ2534InputEePodVoltage);
    // The interface is the right one at this point, so the refusal can come from nothing but the
    // unknown kind 9.
    ObdiiPidJ2534Input stray(&instance, 1, 9);
    EXPECT_EQ(kStatusInvalidPidType, stray.PreScan(300));
    // The instance keeps a bare pointer to this local object, so it is replaced before the test
    // ends. An unsuitable interface and a missing one have different answers.
    TypedInterface elm(kObdiiInterfaceTypeElm32x);
    instance.SetInterface(&elm);
    EXPECT_FALSE(volts.IsSupported());
    EXPECT_EQ(kStatusInterfaceNotSupported, volts.PreScan(300));
    instance.SetInterface(nullptr);
    EXPECT_EQ(kStatusInterfaceCommFailure, volts.PreScan(300));
    // With the right interface but no hook there is no way to reach the device, and the scan
    // reports invalid data.
    SetObdiiJ2534InputIoctl(nullptr);
    instance.SetInterface(&j2534);
    EXPECT_EQ(kStatusAuxInputDataInvalid, volts.PreScan(300));
}

// ================================================================ PLX Kiwi Wi-Fi

// The ELM32x driver without the machine's own serial ports in its search.
class WifiOnlyElm : public ObdiiInterfaceElm32x
{
protected:
    void EnumerateSerialPorts(PArrayString &) override {}
};

TEST(AuxPidKiwi, ParameterTakesOneFrameInImfdModeThroughTheElmDriver)
{
    testsupport::ElmSim sim(testsupport::ElmSim::Link::Tcp);
    testsupport::ElmIdentity identity = testsupport::ElmIdentity::Elm327v15();
    identity.plxKiwi = true;
    sim.SetIdentity(identity);
    sim.SetSensorData(testsupport::PlxFrame({{1, 0, 500}, {6, 0, 100}}));
    ASSERT_TRUE(sim.Start());
    // The addresses and ports are static and apply to the whole process. Pointing all adapters at
    // this machine, with the simulator's port for the Kiwi alone, makes the search find the
    // simulator and no real adapter. The ports are set back to 1 at the end.
    for (uint32_t adapter = 0; adapter < kElmWifiAdapterCount; ++adapter) {
        ObdiiInterfaceElm32x::SetWifiAdapterAddress(adapter, u"127.0.0.1");
        ObdiiInterfaceElm32x::SetWifiAdapterPort(adapter,
                                                 adapter == kElmWifiPlxKiwi ? sim.Port() : 1);
    }
    ObdiiInstance instance;
    WifiOnlyElm elm;
    elm.SetInstance(&instance);
    ASSERT_EQ(kStatusSuccess, elm.OpenConnection(ObdiiProtocol::OBDII_ISO15765_11BIT_500));
    ASSERT_TRUE(elm.IsImfdCapable());
    instance.SetInterface(&elm);
    auto *plx = new ObdiiAuxInputPLX(&instance);
    instance.AddAuxInput(plx);

    // Drives the steps by hand in the order a scan uses them. PreScan() switches the adapter to
    // sensor mode, PostScan() asks for more processing while the frame is outstanding, and
    // ScaleValue() is called once PostScan() reports success.
    ObdiiPidPLX egt(&instance, 300, false);
    EXPECT_EQ(kStatusSuccess, egt.PreScan(300));
    EXPECT_TRUE(plx->IsInImfdMode());
    EXPECT_TRUE(elm.IsInImfdMode());
    EXPECT_EQ(kStatusMoreProcessingRequired, egt.PostScan(300));
    // The worker's passes read until the frame is in; the adapter goes back to OBD mode.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (plx->IsInImfdMode() && std::chrono::steady_clock::now() < deadline) {
        EXPECT_EQ(kStatusSuccess, plx->ReadAndParse());
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_FALSE(plx->IsInImfdMode());
    EXPECT_EQ(kStatusSuccess, egt.PostScan(300));
    ASSERT_EQ(kStatusSuccess, egt.ScaleValue());
    EXPECT_EQ(500, egt.GetValue().m_metricValue);
    EXPECT_EQ(500u, plx->GetSensorValue(1, 0));
    // The driver's own flag is already clear, but the simulator may notice the change a moment
    // later, so its state is awaited for a limited time.
    const auto settled = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (sim.State().sensorMode && std::chrono::steady_clock::now() < settled)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_FALSE(sim.State().sensorMode);
    // A read in OBD mode leaves the vehicle traffic alone.
    EXPECT_EQ(kStatusSuccess, plx->ReadAndParse());
    // The aux input reads through the ELM driver, so it is removed while that driver is still
    // attached and open.
    delete instance.RemoveAuxInput(0);
    instance.SetInterface(nullptr);
    elm.CloseConnection();
    for (uint32_t adapter = 0; adapter < kElmWifiAdapterCount; ++adapter)
        ObdiiInterfaceElm32x::SetWifiAdapterPort(adapter, 1);
}

// ================================================================ through the facade

PString SharedFile(const char *name)
{
    return Utf8ToWideString((std::string(BREVIK_SHARE_DIR) + "/" + name).c_str());
}

std::vector<ObdiiPidValue> g_loggedValues;

// Copies the value, since the pointer belongs to the caller. Other logging events carry other data
// and must not be cast, hence the check of the event first.
void CollectLogged(uint32_t event, void *data)
{
    if (event == kObdiiLoggingPidValue)
        g_loggedValues.push_back(*static_cast<ObdiiPidValue *>(data));
}

TEST(AuxPidFacade, CaptureLogsAnAuxInputBesideTheDemonstrationVehicle)
{
    g_loggedValues.clear();
    testsupport::StreamDevice device;
    // A real-time device: frames come at the pace of a 19200 baud line with a 20 ms gap, so
    // successive frames get different time stamps.
    device.SetBaud(19200);
    device.SetLineTimeModel(true);
    device.SetBursts({testsupport::TechEdgeFrame20(0x2000, 0, 0, 0)}, true);
    device.SetGapMs(20);
    ASSERT_TRUE(device.Start());

    ObdiiInternalAPI api;
    ASSERT_EQ(0u, api.Initialize(u"en"));
    api.RegisterCallback(kObdiiCallbackLogging,
                         reinterpret_cast<ObdiiCallbackFunction>(CollectLogged));
    for (const char *name : {"pobdii.001", "pobdii.002", "pobdii.003", "pobdii.005"})
        ASSERT_EQ(0u, api.OpenDatabase(SharedFile(name), ObdiiGetReferenceDatabasePassPhrase()));
    const std::string path = device.Path();
    const PString port = Utf8ToWideString(path.c_str());
    // The order of the calls matters: an aux input is refused until a vehicle is selected. The
    // same call succeeds further down, after selection and connection.
    EXPECT_EQ(kStatusNoVehicleSelected, api.AddAuxInput(port, u"TechEdge"));
    PString key;
    ASSERT_EQ(kStatusSuccess, api.GetObdiiKeyForVehicle(u"2010", u"Buick", u"LaCrosse", u"Gasoline", key));
    ASSERT_EQ(kStatusSuccess, api.SelectVehicle(u"2010", u"Buick", u"LaCrosse", u"Gasoline", key, 1));
    ASSERT_EQ(kStatusSuccess, api.AddAuxInputPids(u"TechEdge"));
    ASSERT_EQ(kStatusSuccess, api.OpenConnection(u"DUMMY", u"", u"", u""));
    ASSERT_EQ(kStatusSuccess, api.AddAuxInput(port, u"TechEdge"));
    PArrayString ids;
    ids.Add(PString(u"AUX.TECHEDGE.LAMBDA"));
    ASSERT_EQ(kStatusSuccess, api.LoggingStart(1, ids, false));
    // Until the controller's first frame the value is 0 at time 0; from then on each logged
    // value is a new frame.
    auto framed = [] {
        std::vector<ObdiiPidValue> values;
        for (const ObdiiPidValue &value : g_loggedValues) {
            // The device sends lambda 1.5 throughout, so a value of 0 can only date from before
            // its first frame.
            if (value.m_englishValue != 0)
                values.push_back(value);
        }
        return values;
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Logging advances inside ObdiiWorker(), so the test has to keep calling it. The deadline
    // bounds the loop, and the size check after it reports a shortfall.
    while (framed().size() < 3 && std::chrono::steady_clock::now() < deadline) {
        api.ObdiiWorker();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    api.LoggingStop();
    const std::vector<ObdiiPidValue> values = framed();
    ASSERT_GE(values.size(), 3u);
    for (const ObdiiPidValue &value : g_loggedValues)
        EXPECT_EQ(PString(u"AUX.TECHEDGE.LAMBDA"), value.m_uniqueId);
    for (size_t i = 0; i < values.size(); ++i) {
        EXPECT_NEAR(1.5, values[i].m_englishValue, 1e-9);
        if (i > 0) {
            // Growing stamps show that a frame is logged once: a repeated one would carry the
            // stamp of the value before it.
            EXPECT_GT(values[i].m_timestamp, values[i - 1].m_timestamp);
        }
    }
    api.CloseConnection();
}

} // namespace
