// Vehicles, their fields and named settings, on a real enciphered file.
#include "fleetfixtures.h"

#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <thread>

using namespace fleettest;

namespace {

// Opens an empty database and adds no vehicle, so the first call of Add in a test returns key 0.
class FleetVehicleTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(m_db.Open(W(m_dir.File("fleet.vdb")), 1 | 2), kFleetDbSuccess); }
    // Fills the fields a test does not care about with fixed values; the "12" and the type 1 are
    // read back in the test of defaults. A failure is reported through EXPECT only, since the 0
    // then returned is also a valid key.
    uint32_t Add(const PString &year, const PString &make)
    {
        uint32_t key = 0;
        EXPECT_EQ(m_db.AddVehicle(key, u"12", 1, year, make, u"Model", u"Type"), kFleetDbSuccess);
        return key;
    }
    testsupport::TempDir m_dir;
    FleetDatabase m_db;
};

// Texts that would change a statement made by pasting, and one of 1 MB.
std::vector<PString> HostileTexts()
{
    // The empty text is included because it must come back as a stored value, not as a missing
    // one. The literal is split before "e", which would otherwise be read as a further hex digit
    // of \x9f.
    return {u"'", u"''", u"'; DROP TABLE VEHICLE_LIST; --", W("Gr\xc3\xbc\xc3\x9f" "e \xe2\x82\xac \xe6\x97\xa5"),
            u"", W(std::string(1 << 20, 'x') + "'")};
}

typedef FleetDbResult (FleetDatabase::*TextGetter)(uint32_t, PString &);
typedef FleetDbResult (FleetDatabase::*TextSetter)(uint32_t, const PString &);
// Pairs the getter and setter of one field, so that a loop can run the same check on each and name
// the field in a failure.
struct TextField {
    const char *name;
    TextGetter get;
    TextSetter set;
};

// The VIN is left out because it is stored in capitals and would not come back as written. Fields
// kept as columns and fields kept as settings stand side by side, since callers use both in the
// same way.
const TextField kTextFields[] = {
    {"ObdiiKey", &FleetDatabase::GetObdiiKey, &FleetDatabase::SetObdiiKey},
    {"Year", &FleetDatabase::GetYear, &FleetDatabase::SetYear},
    {"Make", &FleetDatabase::GetMake, &FleetDatabase::SetMake},
    {"Model", &FleetDatabase::GetModel, &FleetDatabase::SetModel},
    {"Type", &FleetDatabase::GetType, &FleetDatabase::SetType},
    {"Registration", &FleetDatabase::GetRegistration, &FleetDatabase::SetRegistration},
    {"Engine", &FleetDatabase::GetEngine, &FleetDatabase::SetEngine},
    {"Transmission", &FleetDatabase::GetTransmission, &FleetDatabase::SetTransmission},
    {"VehicleNotes", &FleetDatabase::GetVehicleNotes, &FleetDatabase::SetVehicleNotes},
    {"OwnerName", &FleetDatabase::GetOwnerName, &FleetDatabase::SetOwnerName},
    {"OwnerAddress", &FleetDatabase::GetOwnerAddress, &FleetDatabase::SetOwnerAddress},
    {"OwnerPhone", &FleetDatabase::GetOwnerPhone, &FleetDatabase::SetOwnerPhone},
    {"OwnerFax", &FleetDatabase::GetOwnerFax, &FleetDatabase::SetOwnerFax},
    {"OwnerEmail", &FleetDatabase::GetOwnerEmail, &FleetDatabase::SetOwnerEmail},
    {"OwnerNotes", &FleetDatabase::GetOwnerNotes, &FleetDatabase::SetOwnerNotes},
    {"PidInfo", &FleetDatabase::GetPidInfo, &FleetDatabase::SetPidInfo},
    {"ModuleInfo", &FleetDatabase::GetModuleInfo, &FleetDatabase::SetModuleInfo},
    {"DefaultDiagnosticSystem", &FleetDatabase::GetDefaultDiagnosticSystem, &FleetDatabase::SetDefaultDiagnosticSystem},
    {"PidStateData", &FleetDatabase::GetPidStateData, &FleetDatabase::SetPidStateData},
};

} // namespace

TEST_F(FleetVehicleTest, KeysCountUpAndAreNeverReused)
{
    EXPECT_EQ(Add(u"2004", u"Ford"), 0u);
    EXPECT_EQ(Add(u"2005", u"Ford"), 1u);
    // Vehicle 1 has the highest key when it is deleted. Taking the highest remaining key plus one
    // would give 1 again; the expected 2 shows that the counter is kept apart from the rows.
    ASSERT_EQ(m_db.DeleteVehicle(1, true), kFleetDbSuccess);
    EXPECT_EQ(Add(u"2006", u"Ford"), 2u);
    EXPECT_EQ(m_db.VehicleExists(0), kFleetDbSuccess);
    EXPECT_EQ(m_db.VehicleExists(1), kFleetDbReadFailed);
    EXPECT_EQ(m_db.DeleteVehicle(1, false), kFleetDbSuccess); // deleting nothing succeeds
}

TEST_F(FleetVehicleTest, ListingOrdersByYearMakeModelTypeIgnoringCase)
{
    const uint32_t ford = Add(u"2004", u"ford");
    const uint32_t audi = Add(u"2004", u"Audi");
    // Added last but listed first, because 1999 comes before 2004. The other two share a year, so
    // the make decides and Audi precedes ford, giving the keys 2, 1, 0.
    const uint32_t bmw = Add(u"1999", u"BMW");
    PArrayUint32 keys;
    keys.Add(77); // emptied first
    ASSERT_EQ(m_db.GetVehicleKeys(keys), kFleetDbSuccess);
    ASSERT_EQ(keys.GetCount(), 3u);
    EXPECT_EQ(*keys.ElementAt(0), bmw);
    EXPECT_EQ(*keys.ElementAt(1), audi);
    EXPECT_EQ(*keys.ElementAt(2), ford);
}

TEST_F(FleetVehicleTest, NewVehicleReadsItsDefaults)
{
    const uint32_t key = Add(u"2004", u"Ford");
    uint32_t number = 99;
    EXPECT_EQ(m_db.GetIsoKwpKeepAliveInterval(key, number), 0u);
    EXPECT_EQ(number, 3000u);
    EXPECT_EQ(m_db.GetObdiiResponseTimeout(key, number), 0u);
    EXPECT_EQ(number, 200u);
    EXPECT_EQ(m_db.GetMinimumBusIdleTime(key, number), 0u);
    EXPECT_EQ(number, 0u);
    EXPECT_EQ(m_db.GetPrimaryEcuAddress(key, number), 0u);
    EXPECT_EQ(number, 0u);
    EXPECT_EQ(m_db.GetDiagnosticType(key, number), 0u);
    EXPECT_EQ(number, 1u);
    bool flag = true;
    EXPECT_EQ(m_db.GetDisableMode09Support(key, flag), 0u);
    EXPECT_FALSE(flag);
    uint64_t time = 5;
    EXPECT_EQ(m_db.GetLastDiagnosticTime(key, time), 0u);
    EXPECT_EQ(time, 0u);
    // A column that was not filled reads successfully as an empty text and overwrites what was
    // there, unlike a missing setting further down.
    PString text = u"stale";
    EXPECT_EQ(m_db.GetVin(key, text), 0u);
    EXPECT_EQ(U(text), "");
    EXPECT_EQ(m_db.GetObdiiKey(key, text), 0u);
    EXPECT_EQ(U(text), "12");
    // The settings-backed fields are missing until first written, the weight too; the out
    // text of a failed setting lookup is left as it was.
    text = u"stale";
    for (const TextField &f : kTextFields) {
        // Searching backwards from position 0 can match only at the start, so this tests for the
        // prefix "Owner".
        if (std::string(f.name).rfind("Owner", 0) == 0 || std::string(f.name) == "Registration") {
            EXPECT_EQ((m_db.*f.get)(key, text), kFleetDbReadFailed) << f.name;
        }
    }
    EXPECT_EQ(U(text), "stale");
    EXPECT_EQ(m_db.GetWeightPounds(key, number), kFleetDbReadFailed);
}

TEST_F(FleetVehicleTest, HostileTextsRoundTripThroughEveryTextField)
{
    const uint32_t key = Add(u"2004", u"Ford");
    for (const PString &hostile : HostileTexts()) {
        SCOPED_TRACE(U(hostile).substr(0, 40));
        for (const TextField &f : kTextFields) {
            // Each text replaces the one from the round before in the same vehicle, so the getter
            // must return the newest value and not an older row.
            ASSERT_EQ((m_db.*f.set)(key, hostile), kFleetDbSuccess) << f.name;
            PString back;
            ASSERT_EQ((m_db.*f.get)(key, back), kFleetDbSuccess) << f.name;
            EXPECT_TRUE(back == hostile) << f.name;
        }
        uint32_t added = 0;
        // Adding a vehicle takes its texts by another path than the setters, so it is tried with
        // the same ones.
        ASSERT_EQ(m_db.AddVehicle(added, hostile, 1, hostile, hostile, hostile, hostile), kFleetDbSuccess);
        PString back;
        ASSERT_EQ(m_db.GetModel(added, back), kFleetDbSuccess);
        EXPECT_TRUE(back == hostile);
    }
    PArrayUint32 keys;
    ASSERT_EQ(m_db.GetVehicleKeys(keys), kFleetDbSuccess);
    // One vehicle from the start and one for each of the six texts make 7. The text that tries to
    // drop the table has removed nothing.
    EXPECT_EQ(keys.GetCount(), 1u + HostileTexts().size());
}

TEST_F(FleetVehicleTest, NumberFieldsKeepTheirWholeRange)
{
    const uint32_t key = Add(u"2004", u"Ford");
    typedef FleetDbResult (FleetDatabase::*Getter)(uint32_t, uint32_t &);
    typedef FleetDbResult (FleetDatabase::*Setter)(uint32_t, uint32_t);
    // The weight is a setting while others here are columns, so both ways of storing a number go
    // through the same values.
    const std::pair<Getter, Setter> fields[] = {
        {&FleetDatabase::GetDiagnosticType, &FleetDatabase::SetDiagnosticType},
        {&FleetDatabase::GetIsoKwpKeepAliveInterval, &FleetDatabase::SetIsoKwpKeepAliveInterval},
        {&FleetDatabase::GetObdiiResponseTimeout, &FleetDatabase::SetObdiiResponseTimeout},
        {&FleetDatabase::GetMinimumBusIdleTime, &FleetDatabase::SetMinimumBusIdleTime},
        {&FleetDatabase::GetPrimaryEcuAddress, &FleetDatabase::SetPrimaryEcuAddress},
        {&FleetDatabase::GetWeightPounds, &FleetDatabase::SetWeightPounds},
    };
    // The values lie on both sides of the sign bit: 0x80000000 and 0xFFFFFFFF would turn negative
    // if they passed through a signed 32-bit number.
    for (uint32_t value : {0u, 1u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu}) {
        for (const auto &f : fields) {
            ASSERT_EQ((m_db.*f.second)(key, value), kFleetDbSuccess);
            // Differs from the expected value in each case. For 0xFFFFFFFF the sum wraps to 0,
            // which is well defined for unsigned numbers.
            uint32_t back = value + 1;
            ASSERT_EQ((m_db.*f.first)(key, back), kFleetDbSuccess);
            EXPECT_EQ(back, value);
        }
    }
    // The last value has all 64 bits set and is larger than SQLite's biggest integer, so it
    // returns intact only if the conversions in both directions agree.
    for (uint64_t time : {uint64_t(0), uint64_t(1) << 40, ~uint64_t(0)}) {
        ASSERT_EQ(m_db.SetLastDiagnosticTime(key, time), kFleetDbSuccess);
        uint64_t back = 1;
        ASSERT_EQ(m_db.GetLastDiagnosticTime(key, back), kFleetDbSuccess);
        EXPECT_EQ(back, time);
    }
    ASSERT_EQ(m_db.SetDisableMode09Support(key, true), kFleetDbSuccess);
    bool flag = false;
    ASSERT_EQ(m_db.GetDisableMode09Support(key, flag), kFleetDbSuccess);
    EXPECT_TRUE(flag);
}

TEST_F(FleetVehicleTest, VinIsStoredInCapitalsAndFoundEitherWay)
{
    const uint32_t key = Add(u"2004", u"Ford");
    // A second vehicle without a VIN, so the search has to choose a row and cannot succeed just by
    // taking the only one.
    Add(u"2005", u"Ford");
    ASSERT_EQ(m_db.SetVin(key, u"1ftpw14v86fa12345"), kFleetDbSuccess);
    PString vin;
    ASSERT_EQ(m_db.GetVin(key, vin), kFleetDbSuccess);
    EXPECT_EQ(U(vin), "1FTPW14V86FA12345");
    uint32_t found = 99;
    EXPECT_EQ(m_db.FindVehicleByVin(u"1ftpw14v86fa12345", found), kFleetDbSuccess);
    EXPECT_EQ(found, key);
    found = 99;
    EXPECT_EQ(m_db.FindVehicleByVin(u"1FTPW14V86FA12345", found), kFleetDbSuccess);
    EXPECT_EQ(found, key);
    // Reset to a key that does not exist, to show that a search without a match leaves the out
    // value alone.
    found = 99;
    LogCapture log;
    EXPECT_EQ(m_db.FindVehicleByVin(u"' OR ''='", found), kFleetDbReadFailed);
    EXPECT_EQ(found, 99u);
    // Finding no vehicle is an ordinary answer and must not be logged as an error.
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(FleetVehicleTest, WritesToAMissingVehicleAreReported)
{
    Add(u"2004", u"Ford");
    // An SQL UPDATE that matches no row is not an error in itself, so the setter has to notice
    // that nothing changed and report it.
    EXPECT_EQ(m_db.SetMake(42, u"Audi"), kFleetDbWriteFailed);
    EXPECT_EQ(m_db.SetPrimaryEcuAddress(42, 16), kFleetDbWriteFailed);
    EXPECT_EQ(m_db.SetLastDiagnosticTime(42, 16), kFleetDbWriteFailed);
    // Settings do not consult the vehicle list: the field is stored all the same.
    EXPECT_EQ(m_db.SetOwnerName(42, u"Jane"), kFleetDbSuccess);
    PString make;
    // The owner name stored for key 42 has not brought a vehicle into being.
    EXPECT_EQ(m_db.GetMake(42, make), kFleetDbReadFailed);
}

TEST_F(FleetVehicleTest, CurbWeightReadsPoundsOrConvertsKilograms)
{
    const uint32_t key = Add(u"2004", u"Ford");
    ASSERT_EQ(m_db.AddVehicleSetting(key, u"Curb weight", u"kg", u"1000", 0, false), kFleetDbSuccess);
    uint32_t pounds = 0;
    ASSERT_EQ(m_db.GetWeightPounds(key, pounds), kFleetDbSuccess);
    // 1000 kg are about 2204.6 pounds, and the fraction is dropped, not rounded up to 2205.
    EXPECT_EQ(pounds, 2204u);
    // Writing pounds also removes the row in kilograms. If that row stayed, two different weights
    // would be stored for one vehicle.
    ASSERT_EQ(m_db.SetWeightPounds(key, 2500), kFleetDbSuccess);
    PArrayString units;
    ASSERT_EQ(m_db.GetVehicleSettingUnits(key, u"Curb weight", units), kFleetDbSuccess);
    ASSERT_EQ(units.GetCount(), 1u);
    EXPECT_EQ(U(*units.GetAt(0)), "lb");
    PString value;
    ASSERT_EQ(m_db.GetVehicleSetting(key, u"CURB WEIGHT", u"LB", value), kFleetDbSuccess);
    EXPECT_EQ(U(value), "2500");
}

TEST_F(FleetVehicleTest, RevisionGatesAnswer109BeforeTouchingTheFile)
{
    // Only the revision that the object remembers is changed in this test; the file itself stays
    // at the current one.
    const uint32_t key = Add(u"2004", u"Ford");
    // The revision is the first one at which the call is allowed. The calls hold references to the
    // locals declared before the table, so those must outlive it.
    struct Gate {
        uint32_t revision;
        const char *what;
        std::function<FleetDbResult()> call;
    };
    PString text;
    bool flag = false;
    PArrayString names;
    PArrayUint32 keys;
    const Gate gates[] = {
        {3, "mode 09", [&] { return m_db.GetDisableMode09Support(key, flag); }},
        {3, "set mode 09", [&] { return m_db.SetDisableMode09Support(key, true); }},
        {4, "pid state", [&] { return m_db.GetPidStateData(key, text); }},
        {6, "bus idle", [&] { return m_db.SetMinimumBusIdleTime(key, 5); }},
        {5, "settings", [&] { return m_db.GetVehicleSettingNames(key, names); }},
        {5, "add setting", [&] { return m_db.AddVehicleSetting(key, u"a", u"", u"b", 0, false); }},
        {2, "logs", [&] { return m_db.GetLogFileKeys(keys); }},
        {2, "rename", [&] { return m_db.RenameLogFile(0, u"x"); }},
    };
    for (const Gate &g : gates) {
        SCOPED_TRACE(g.what);
        FleetDatabaseTestPeer::SetCachedRevision(m_db, g.revision - 1);
        EXPECT_EQ(g.call(), kFleetDbRevisionTooOld);
        FleetDatabaseTestPeer::SetCachedRevision(m_db, g.revision);
        // Only the gate is checked here. A call that gets past it may still fail for another
        // reason, such as renaming log 0 in a file to which no log was added.
        EXPECT_NE(g.call(), kFleetDbRevisionTooOld);
    }
    // Below revision 5 the settings-backed fields are columns, which this file lacks.
    FleetDatabaseTestPeer::SetCachedRevision(m_db, 4);
    EXPECT_EQ(m_db.GetOwnerName(key, text), kFleetDbReadFailed);
    EXPECT_EQ(m_db.SetOwnerName(key, u"x"), kFleetDbWriteFailed);
    // Deleting has to cope with revisions that lack some of the tables, so it has no gate of its
    // own.
    EXPECT_EQ(m_db.DeleteVehicle(key, true), kFleetDbSuccess); // runs at every revision
}

TEST_F(FleetVehicleTest, ClosedDatabaseAnswers107)
{
    m_db.Close();
    PString text;
    uint32_t number = 0;
    PArrayUint32 keys;
    // The calls cover columns, the VIN search, settings, deletion and logs, because each of them
    // needs the check for an open database.
    EXPECT_EQ(m_db.GetYear(0, text), kFleetDbNotOpen);
    EXPECT_EQ(m_db.SetVin(0, u"x"), kFleetDbNotOpen);
    EXPECT_EQ(m_db.AddVehicle(number, u"", 0, u"", u"", u"", u""), kFleetDbNotOpen);
    EXPECT_EQ(m_db.GetVehicleKeys(keys), kFleetDbNotOpen);
    EXPECT_EQ(m_db.FindVehicleByVin(u"x", number), kFleetDbNotOpen);
    EXPECT_EQ(m_db.GetWeightPounds(0, number), kFleetDbNotOpen);
    EXPECT_EQ(m_db.GetVehicleSetting(0, u"a", u"", text), kFleetDbNotOpen);
    EXPECT_EQ(m_db.DeleteVehicle(0, true), kFleetDbNotOpen);
    EXPECT_EQ(m_db.GetLogFileKeys(keys), kFleetDbNotOpen);
    // Closing a database that is already closed counts as success, so callers may close without
    // asking first.
    EXPECT_EQ(m_db.Close(), kFleetDbSuccess);
}

TEST_F(FleetVehicleTest, OneObjectServesSeveralThreadsCallByCall)
{
    constexpr int kThreads = 4, kEach = 25;
    std::vector<std::thread> threads;
    // Sized before the threads start, and each thread appends only to its own inner list. The
    // lists therefore need no lock, and m_db is the one object the threads work on together.
    std::vector<std::vector<uint32_t>> keys(kThreads);
    for (int t = 0; t < kThreads; ++t) {
        // Takes t by value, because the loop goes on changing its own t while the thread runs.
        threads.emplace_back([this, t, &keys] {
            for (int k = 0; k < kEach; ++k) {
                uint32_t key = 0;
                // A key is kept only if both calls succeeded, so any failure shows as a smaller
                // total below without assertions inside the threads.
                if (m_db.AddVehicle(key, u"1", 1, u"2004", u"Ford", u"F150", u"Truck") == kFleetDbSuccess &&
                    m_db.SetOwnerName(key, u"Owner") == kFleetDbSuccess)
                    keys[t].push_back(key);
            }
        });
    }
    // The lists may be read only after the joins, when no thread writes to them any more.
    for (std::thread &thread : threads)
        thread.join();
    std::set<uint32_t> distinct;
    for (const auto &list : keys)
        distinct.insert(list.begin(), list.end());
    // 4 threads with 25 vehicles each give 100. A key handed out twice would fall together in the
    // set and lower the count.
    EXPECT_EQ(distinct.size(), size_t(kThreads * kEach));
    PArrayUint32 listed;
    ASSERT_EQ(m_db.GetVehicleKeys(listed), kFleetDbSuccess);
    // Compares the file with what the threads were told: 100 rows, none lost and none added.
    EXPECT_EQ(listed.GetCount(), uint32_t(kThreads * kEach));
}
