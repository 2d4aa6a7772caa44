// The driven car of the simulated adapter read through the program's own parameter database on a
// pseudo-terminal: the supported-parameter detection finds exactly the PIDs the car's bitmaps
// claim, and every parameter reads the car's value at that moment to its encoding's resolution.
#include <gtest/gtest.h>

#include <atomic>
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "base/text/pstringconv.h"
#include "obdii/database/obdiirefdbsettings.h"
#include "obdii/interfaces/obdiiinterfaceelm32x.h"
#include "obdii/obdiiinternalapi.h"
#include "obdii/obdiistatus.h"
#include "obdii/pids/obdiipidinforecord.h"
#include "obdii/pids/obdiipidlist.h"
#include "obdii/pids/obdiipidobdii.h"
#include "obdii/pids/obdiipidvalue.h"
#include "support/drivemodel.h"
#include "support/drivepids.h"
#include "support/elmsim.h"

namespace {

using testsupport::DriveState;

// Joins the share directory and the file name in UTF-8 and widens the result once at the end, as
// the database call takes a PString.
PString SharedFile(const char *name)
{
    return Utf8ToWideString((std::string(BREVIK_SHARE_DIR) + "/" + name).c_str());
}

// Runs the api against a simulated adapter over its pseudo-terminal. Member order matters: sim is
// declared after seconds, so it is destroyed first and its clock lambda cannot outlive the
// variable it reads.
class DrivePidsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Points the Wi-Fi adapters at a loopback port so that a connection attempt cannot reach a
        // real adapter on the network. The setters are static, so the values are not tied to this
        // fixture's lifetime.
        for (uint32_t adapter = 0; adapter < kElmWifiAdapterCount; ++adapter) {
            ObdiiInterfaceElm32x::SetWifiAdapterAddress(adapter, u"127.0.0.1");
            ObdiiInterfaceElm32x::SetWifiAdapterPort(adapter, 1);
        }
        // The simulator and the tests share this one model, so expected and simulated values come
        // from the same source.
        drive = std::make_shared<const testsupport::DriveModel>(testsupport::DriveCycle::Loop);
        // The clock returns whatever seconds holds, so a test moves the car by storing a number,
        // and the car stands still between stores. Clock and drive are set before Start so that
        // the first request already finds them.
        sim.SetDriveClock([this] { return seconds.load(); });
        sim.SetDrive(drive);
        ASSERT_TRUE(sim.Start());

        // Setup goes from database to vehicle to connection. A failed ASSERT leaves SetUp at once;
        // gtest then skips the test body but still runs TearDown.
        api = std::make_unique<ObdiiInternalAPI>();
        ASSERT_EQ(0u, api->Initialize(u"en"));
        for (const char *name : {"pobdii.001", "pobdii.002", "pobdii.003", "pobdii.005"})
            ASSERT_EQ(0u, api->OpenDatabase(SharedFile(name), ObdiiGetReferenceDatabasePassPhrase()))
                << name;
        PString key;
        // Fills key, which SelectVehicle below takes together with the same four vehicle texts.
        ASSERT_EQ(kStatusSuccess,
                  api->GetObdiiKeyForVehicle(u"2010", u"Buick", u"LaCrosse", u"Gasoline", key));
        ASSERT_EQ(kStatusSuccess,
                  api->SelectVehicle(u"2010", u"Buick", u"LaCrosse", u"Gasoline", key, 1));
        ASSERT_EQ(0u, api->LoadParameterSet());
        ASSERT_EQ(kStatusSuccess,
                  api->OpenConnection(u"ELM", u"ELM", Utf8ToWideString(sim.Path().c_str()),
                                      u"OBDII_GENERIC"));
        ASSERT_TRUE(api->IsConnected());
        // Runs the detection whose result the first test reads back as record.Supported, so it has
        // to follow the connection.
        ASSERT_EQ(kStatusSuccess, api->ValidatePids(1, nullptr));
    }

    void TearDown() override
    {
        // api is still null if sim.Start() failed, as SetUp then returned before creating it. The
        // connection is closed while the simulator still exists.
        if (api)
            api->CloseConnection();
        api.reset();
    }

    // The Mode $01 parameters of the generic system in the loaded set.
    std::vector<ObdiiPidObdii *> Mode01Parameters()
    {
        std::vector<ObdiiPidObdii *> found;
        ObdiiPidList *list = api->GetInstance()->GetPidList();
        for (uint32_t i = 0; i < list->GetCount(); ++i) {
            // The cast gives null for parameters of other classes; the condition below skips those
            // along with other services and freeze-frame requests.
            auto *pid = dynamic_cast<ObdiiPidObdii *>(list->GetPid(i));
            if (!pid || pid->GetRequestKind() != kObdiiRequestMode01 || pid->GetFreezeFrameRequest())
                continue;
            // Compares the first four characters, so SAE.RPM passes and an id with another prefix
            // is left out.
            if (pid->GetUniqueId().Left(4) != PString(u"SAE."))
                continue;
            found.push_back(pid);
        }
        return found;
    }

    std::shared_ptr<const testsupport::DriveModel> drive;
    // Atomic because a test stores a moment here while the simulator's clock may be loading it.
    // The start value is the moment at which SetUp's detection runs.
    std::atomic<double> seconds{60.0};
    testsupport::ElmSim sim;
    std::unique_ptr<ObdiiInternalAPI> api;
};

TEST_F(DrivePidsTest, SupportedDetectionFindsExactlyWhatTheBitmapsClaim)
{
    const std::vector<uint8_t> &claimed = testsupport::DriveEnginePids();
    std::vector<ObdiiPidObdii *> parameters = Mode01Parameters();
    // Guards against passing on emptiness: with few or no parameters loaded, the loop below would
    // check next to nothing.
    ASSERT_GT(parameters.size(), 40u);
    // Counts parameters, not PIDs. Several parameters can decode one PID, so the last check is a
    // lower bound and not an equality.
    size_t supported = 0;
    for (ObdiiPidObdii *pid : parameters) {
        SCOPED_TRACE(WideToUtf8String(pid->GetUniqueId().c_str()).c_str());
        ObdiiPidInfoRecord record;
        ASSERT_EQ(kStatusSuccess, api->GetParameterInfo(pid->GetUniqueId(), record));
        // A PID missing from the claimed list must read 0, so the comparison catches false
        // positives as well as missed PIDs.
        const bool expected = std::find(claimed.begin(), claimed.end(), pid->GetParameterId()) !=
                              claimed.end();
        EXPECT_EQ(expected ? 1u : 0u, record.Supported) << "PID " << pid->GetParameterId();
        supported += record.Supported;
    }
    // Every PID the car answers has at least one parameter in the database.
    EXPECT_GE(supported, claimed.size());
}

TEST_F(DrivePidsTest, EveryParameterReadsTheCarsValueAtThatMoment)
{
    struct Row {
        const char16_t *id;
        std::function<double(const DriveState &)> value;
        double resolution;  // one count of the encoding
    };
    // Pairs each id with the model field it must reproduce. A percentage in steps of 100/255 moves
    // by about 0.392 a count, so its reading may be about 0.196 off.
    const Row rows[] = {
        {u"SAE.LOAD_PCT", [](const DriveState &s) { return s.loadPct; }, 100.0 / 255},
        {u"SAE.ECT", [](const DriveState &s) { return s.coolantC; }, 1},
        {u"SAE.SHRTFT1", [](const DriveState &s) { return s.shortTrimPct; }, 100.0 / 128},
        {u"SAE.LONGFT1", [](const DriveState &s) { return s.longTrimPct; }, 100.0 / 128},
        {u"SAE.MAP", [](const DriveState &s) { return s.mapKpa; }, 1},
        {u"SAE.RPM", [](const DriveState &s) { return s.rpm; }, 0.25},
        {u"SAE.VSS", [](const DriveState &s) { return s.speedKmh; }, 1},
        {u"SAE.SPARKADV", [](const DriveState &s) { return s.timingDeg; }, 0.5},
        {u"SAE.IAT", [](const DriveState &s) { return s.intakeC; }, 1},
        {u"SAE.MAF", [](const DriveState &s) { return s.mafGs; }, 0.01},
        {u"SAE.TP", [](const DriveState &s) { return s.throttlePct; }, 100.0 / 255},
        {u"SAE.O2S11_V", [](const DriveState &s) { return s.o2UpstreamV; }, 0.005},
        {u"SAE.O2S12_V", [](const DriveState &s) { return s.o2DownstreamV; }, 0.005},
        {u"SAE.RUNTM", [](const DriveState &s) { return s.seconds; }, 1},
        {u"SAE.FLI", [](const DriveState &s) { return s.fuelLevelPct; }, 100.0 / 255},
        {u"SAE.BARO", [](const DriveState &s) { return s.baroKpa; }, 1},
        {u"SAE.CATEMP11", [](const DriveState &s) { return s.catalystC; }, 0.1},
        {u"SAE.VPWR", [](const DriveState &s) { return s.moduleVolts; }, 0.001},
        {u"SAE.LOAD_ABS", [](const DriveState &s) { return s.absoluteLoadPct; }, 100.0 / 255},
        {u"SAE.LAMBDA", [](const DriveState &s) { return s.lambda; }, 2.0 / 65536},
        {u"SAE.AAT", [](const DriveState &s) { return s.ambientC; }, 1},
        {u"SAE.APP_D", [](const DriveState &s) { return s.pedalPct; }, 100.0 / 255},
        {u"SAE.EOT", [](const DriveState &s) { return s.oilC; }, 1},
        {u"SAE.DTC_CNT", [](const DriveState &) { return 2.0; }, 1},  // P0133 and P0300
    };
    // Parameters that read as text.
    struct TextRow {
        const char16_t *id;
        std::function<PString(const DriveState &)> text;
    };
    // These answers are checked through m_metricText instead of m_metricValue, so they must match
    // exactly and have no tolerance.
    const TextRow texts[] = {
        {u"SAE.MIL", [](const DriveState &) { return PString(u"On"); }},
        {u"SAE.O2SLOC", [](const DriveState &) { return PString(u"B1S1 B1S2"); }},
        {u"SAE.FUELSYS1",
         [](const DriveState &s) {
             switch (s.fuelSystem) {
             case 1: return PString(u"Open loop: engine not yet warm");
             case 2: return PString(u"Closed loop: oxygen sensor feedback");
             default: return PString(u"Open loop: engine load or fuel cut");
             }
         }},
    };
    // In town warming up, at full throttle in the pull, and cruising on the highway.
    for (double moment : {60.0, drive->PullStartSeconds() + 12.0, 330.0}) {
        SCOPED_TRACE(moment);
        // Has to be stored before the scans, since the simulator answers for the moment held here.
        // The expected state is taken at the same moment, so both sides agree however long the
        // reads take.
        seconds = moment;
        const DriveState state = drive->At(moment);
        for (const Row &row : rows) {
            SCOPED_TRACE(WideToUtf8String(row.id).c_str());
            ObdiiPidValue value;
            ASSERT_EQ(kStatusSuccess, api->ScanPidByUniqueId(row.id, value, false, 0));
            // Allows half a count, the largest error of rounding to nearest, plus a little for
            // floating point. RPM has steps of 0.25, so 1726.1 sent as 1726.0 passes (0.1 off,
            // limit 0.125), while 1726.2 cut down to 1726.0 would fail.
            EXPECT_NEAR(row.value(state), value.m_metricValue, row.resolution / 2 + 1e-9);
        }
        for (const TextRow &row : texts) {
            SCOPED_TRACE(WideToUtf8String(row.id).c_str());
            ObdiiPidValue value;
            ASSERT_EQ(kStatusSuccess, api->ScanPidByUniqueId(row.id, value, false, 0));
            // One side is a std::string so that EXPECT_EQ compares characters; two char pointers
            // would be compared by address.
            EXPECT_EQ(WideToUtf8String(row.text(state).c_str()).c_str(),
                      std::string(WideToUtf8String(value.m_metricText.c_str()).c_str()));
        }
    }
}

} // namespace
