// The writes queued for the fleet database's writer thread, on a real enciphered file that a
// second connection keeps write-locked the way a busy disk or another program does: the caller
// goes on at once, reads see what it queued, and the file gets every write, in order, once the
// lock is gone, at the latest when the database closes.
#include "fleetfixtures.h"

#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

using namespace fleettest;

namespace {

// Long enough that the writer outwaits a test's lock, short enough that a call which waits for
// the lock on the caller's thread fails its test rather than hangs it.
constexpr int kBusyTimeoutMs = 20000;

class FleetQueuedWriteTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_path = m_dir.File("fleet.vdb");
        m_db.SetBusyTimeout(kBusyTimeoutMs);
        ASSERT_EQ(m_db.Open(W(m_path), 1 | 2), kFleetDbSuccess);
        m_key = Add();
        OpenRaw(m_other, m_path, false);
    }
    uint32_t Add()
    {
        uint32_t key = 0;
        EXPECT_EQ(m_db.AddVehicle(key, u"12", 1, u"2018", u"Make", u"Model", u"Type"), kFleetDbSuccess);
        return key;
    }
    // Takes the write lock the way another program's open write transaction holds it.
    void HoldWriteLock() { m_other.BeginTransaction(3); }
    void ReleaseWriteLock() { m_other.RollbackTransaction(); }
    // What the file holds, read through the second connection.
    std::string FileText(const char *column, uint32_t key)
    {
        PSqlResultSet rows = m_other.ExecuteQueryUtf8(
            (std::string("SELECT ") + column + " FROM VEHICLE_LIST WHERE VEHICLE_KEY = " + std::to_string(key) + ";")
                .c_str());
        return rows.NextRow() ? U(rows.GetFieldText(0)) : std::string("<no row>");
    }

    testsupport::TempDir m_dir;
    std::string m_path;
    FleetDatabase m_db;
    PSqlDatabase m_other;
    uint32_t m_key = 0;
};

} // namespace

TEST_F(FleetQueuedWriteTest, QueuedWritesReturnWhileTheFileIsLockedAndReachItOnceFree)
{
    HoldWriteLock();
    EXPECT_EQ(m_db.QueueSetVin(m_key, u"1hgcm82633a004352"), kFleetDbSuccess);
    EXPECT_EQ(m_db.QueueSetLastDiagnosticTime(m_key, 1767000000123ull), kFleetDbSuccess);
    EXPECT_EQ(m_db.QueueSetPrimaryEcuAddress(m_key, 0x7E8), kFleetDbSuccess);
    EXPECT_EQ(m_db.QueueSetModuleInfo(m_key, u"<modules/>"), kFleetDbSuccess);
    EXPECT_EQ(m_db.QueueSetPidInfo(m_key, u"<pids/>"), kFleetDbSuccess);
    EXPECT_EQ(m_db.QueueSetDefaultDiagnosticSystem(m_key, u"SAE"), kFleetDbSuccess);
    EXPECT_EQ(m_db.QueueSetPidStateData(m_key, u"state"), kFleetDbSuccess);

    // The reads that follow see every queued value, while the file has none of them yet.
    PString text;
    uint64_t time = 0;
    uint32_t address = 0;
    EXPECT_EQ(m_db.GetVin(m_key, text), kFleetDbSuccess);
    EXPECT_EQ(U(text), "1HGCM82633A004352");
    EXPECT_EQ(m_db.GetLastDiagnosticTime(m_key, time), kFleetDbSuccess);
    EXPECT_EQ(time, 1767000000123ull);
    EXPECT_EQ(m_db.GetPrimaryEcuAddress(m_key, address), kFleetDbSuccess);
    EXPECT_EQ(address, 0x7E8u);
    EXPECT_EQ(m_db.GetModuleInfo(m_key, text), kFleetDbSuccess);
    EXPECT_EQ(U(text), "<modules/>");
    EXPECT_EQ(m_db.GetPidInfo(m_key, text), kFleetDbSuccess);
    EXPECT_EQ(U(text), "<pids/>");
    EXPECT_EQ(m_db.GetDefaultDiagnosticSystem(m_key, text), kFleetDbSuccess);
    EXPECT_EQ(U(text), "SAE");
    EXPECT_EQ(m_db.GetPidStateData(m_key, text), kFleetDbSuccess);
    EXPECT_EQ(U(text), "state");
    EXPECT_EQ(FileText("VIN", m_key), "");

    ReleaseWriteLock();
    EXPECT_EQ(m_db.WaitForQueuedWrites(), kFleetDbSuccess);
    EXPECT_EQ(FileText("VIN", m_key), "1HGCM82633A004352");
    EXPECT_EQ(FileText("LAST_DIAGNOSTIC_TIME", m_key), "1767000000123");
    EXPECT_EQ(FileText("PRIMARY_ECU_ADDRESS", m_key), std::to_string(0x7E8));
    EXPECT_EQ(FileText("MODULE_INFO", m_key), "<modules/>");
    EXPECT_EQ(FileText("PID_INFO", m_key), "<pids/>");
    EXPECT_EQ(FileText("DEFAULT_DIAGNOSTIC_SYSTEM", m_key), "SAE");
    EXPECT_EQ(FileText("PID_STATE_DATA", m_key), "state");
}

TEST_F(FleetQueuedWriteTest, WritesOfOneFieldLandInTheOrderTheyWereMade)
{
    // Queued after queued, while the file is locked: the last one stands, in the reads and then
    // in the file.
    HoldWriteLock();
    ASSERT_EQ(m_db.QueueSetVin(m_key, u"FIRST"), kFleetDbSuccess);
    ASSERT_EQ(m_db.QueueSetVin(m_key, u"SECOND"), kFleetDbSuccess);
    PString text;
    EXPECT_EQ(m_db.GetVin(m_key, text), kFleetDbSuccess);
    EXPECT_EQ(U(text), "SECOND");
    ReleaseWriteLock();
    EXPECT_EQ(m_db.WaitForQueuedWrites(), kFleetDbSuccess);
    EXPECT_EQ(FileText("VIN", m_key), "SECOND");

    // A direct write after a queued one is not overtaken by it.
    ASSERT_EQ(m_db.QueueSetVin(m_key, u"QUEUED"), kFleetDbSuccess);
    ASSERT_EQ(m_db.SetVin(m_key, u"DIRECT"), kFleetDbSuccess);
    EXPECT_EQ(m_db.WaitForQueuedWrites(), kFleetDbSuccess);
    EXPECT_EQ(FileText("VIN", m_key), "DIRECT");
    EXPECT_EQ(m_db.GetVin(m_key, text), kFleetDbSuccess);
    EXPECT_EQ(U(text), "DIRECT");
}

TEST_F(FleetQueuedWriteTest, FindingByVinSeesTheQueuedVins)
{
    const uint32_t other = Add();
    ASSERT_EQ(m_db.SetVin(other, u"STOREDVIN"), kFleetDbSuccess);
    HoldWriteLock();
    ASSERT_EQ(m_db.QueueSetVin(m_key, u"queuedvin"), kFleetDbSuccess);
    ASSERT_EQ(m_db.QueueSetVin(other, u"REPLACED"), kFleetDbSuccess);
    uint32_t found = 0xFFFFFFFFu;
    EXPECT_EQ(m_db.FindVehicleByVin(u"QueuedVin", found), kFleetDbSuccess);
    EXPECT_EQ(found, m_key);
    // The stored VIN that a queued one replaces no longer finds its vehicle.
    EXPECT_EQ(m_db.FindVehicleByVin(u"STOREDVIN", found), kFleetDbReadFailed);
    EXPECT_EQ(m_db.FindVehicleByVin(u"REPLACED", found), kFleetDbSuccess);
    EXPECT_EQ(found, other);
    ReleaseWriteLock();
    EXPECT_EQ(m_db.WaitForQueuedWrites(), kFleetDbSuccess);
    EXPECT_EQ(m_db.FindVehicleByVin(u"STOREDVIN", found), kFleetDbReadFailed);
    EXPECT_EQ(m_db.FindVehicleByVin(u"queuedVIN", found), kFleetDbSuccess);
    EXPECT_EQ(found, m_key);
}

TEST_F(FleetQueuedWriteTest, CloseWaitsForTheQueuedWrites)
{
    HoldWriteLock();
    ASSERT_EQ(m_db.QueueSetVin(m_key, u"ATCLOSE"), kFleetDbSuccess);
    ASSERT_EQ(m_db.QueueSetLastDiagnosticTime(m_key, 42), kFleetDbSuccess);
    // The lock goes only while Close already waits.
    std::thread release([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        ReleaseWriteLock();
    });
    m_db.Close();
    release.join();
    EXPECT_EQ(FileText("VIN", m_key), "ATCLOSE");
    EXPECT_EQ(FileText("LAST_DIAGNOSTIC_TIME", m_key), "42");
}

TEST_F(FleetQueuedWriteTest, AFailedQueuedWriteIsLoggedAndTheFileValueReadsAgain)
{
    ASSERT_EQ(m_db.SetVin(m_key, u"INFILE"), kFleetDbSuccess);
    m_db.Close();
    m_db.SetBusyTimeout(50);
    ASSERT_EQ(m_db.Open(W(m_path), 1 | 2), kFleetDbSuccess);
    LogCapture log;
    HoldWriteLock();
    ASSERT_EQ(m_db.QueueSetVin(m_key, u"LOST"), kFleetDbSuccess);
    EXPECT_EQ(m_db.WaitForQueuedWrites(), kFleetDbWriteFailed);
    EXPECT_NE(log.All().find("PSqlException: 5:"), std::string::npos) << log.All();
    // The VIN never reaches the log.
    EXPECT_EQ(log.All().find("LOST"), std::string::npos) << log.All();
    PString text;
    EXPECT_EQ(m_db.GetVin(m_key, text), kFleetDbSuccess);
    EXPECT_EQ(U(text), "INFILE");
    ReleaseWriteLock();
    // The failure was told once; later writes start afresh.
    ASSERT_EQ(m_db.QueueSetVin(m_key, u"LATER"), kFleetDbSuccess);
    EXPECT_EQ(m_db.WaitForQueuedWrites(), kFleetDbSuccess);
    EXPECT_EQ(FileText("VIN", m_key), "LATER");
}

TEST_F(FleetQueuedWriteTest, AQueuedWriteIsRefusedAtOnceWhereADirectOneWouldBe)
{
    // A vehicle that does not exist fails when written, as a direct write does.
    ASSERT_EQ(m_db.QueueSetVin(m_key + 100, u"NOBODY"), kFleetDbSuccess);
    EXPECT_EQ(m_db.WaitForQueuedWrites(), kFleetDbWriteFailed);

    FleetDatabaseTestPeer::SetCachedRevision(m_db, 3);
    EXPECT_EQ(m_db.QueueSetPidStateData(m_key, u"state"), kFleetDbRevisionTooOld);
    m_db.Close();
    EXPECT_EQ(m_db.QueueSetVin(m_key, u"CLOSED"), kFleetDbNotOpen);
    ASSERT_EQ(m_db.Open(W(m_path), kFleetDbOpenReadOnly), kFleetDbSuccess);
    EXPECT_EQ(m_db.QueueSetVin(m_key, u"READONLY"), kFleetDbWriteFailed);
    EXPECT_EQ(m_db.WaitForQueuedWrites(), kFleetDbSuccess);
    EXPECT_EQ(FileText("VIN", m_key), "");
}

TEST_F(FleetQueuedWriteTest, ANamedSettingQueuedIsWaitedForByTheSettingReadsThatFollow)
{
    HoldWriteLock();
    ASSERT_EQ(m_db.QueueAddVehicleSetting(m_key, u"Dyno weight", u"lb", u"3400", 0, true), kFleetDbSuccess);
    // The read waits for the write, which waits for the lock the other thread lets go.
    std::thread release([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        ReleaseWriteLock();
    });
    PString value;
    PString unit;
    const FleetDbResult read = m_db.GetVehicleSettingByName(m_key, u"DYNO WEIGHT", value, &unit);
    release.join();
    EXPECT_EQ(read, kFleetDbSuccess);
    EXPECT_EQ(U(value), "3400");
    EXPECT_EQ(U(unit), "lb");

    // A vehicle deleted after a queued setting keeps no row of it.
    ASSERT_EQ(m_db.QueueAddVehicleSetting(m_key, u"Dyno unit system", u"", u"Metric", 0, true), kFleetDbSuccess);
    ASSERT_EQ(m_db.DeleteVehicle(m_key, true), kFleetDbSuccess);
    EXPECT_EQ(m_db.WaitForQueuedWrites(), kFleetDbSuccess);
    PSqlResultSet rows = m_other.ExecuteQueryUtf8("SELECT count(*) FROM VEHICLE_SETTINGS;");
    ASSERT_TRUE(rows.NextRow());
    EXPECT_EQ(rows.GetInt(0, -1), 0);
}

namespace {

// The held row's tests read while another connection keeps the file locked the way a commit
// does (no reader gets in); reads that reach the file fail at once instead of waiting.
class FleetHeldRowTest : public FleetQueuedWriteTest
{
protected:
    void SetUp() override
    {
        FleetQueuedWriteTest::SetUp();
        ASSERT_EQ(m_db.SetVin(m_key, u"INFILE"), kFleetDbSuccess);
        ASSERT_EQ(m_db.SetPrimaryEcuAddress(m_key, 0x7E0), kFleetDbSuccess);
        ASSERT_EQ(m_db.SetObdiiResponseTimeout(m_key, 300), kFleetDbSuccess);
        ASSERT_EQ(m_db.SetPidStateData(m_key, u"<state/>"), kFleetDbSuccess);
        m_other2 = Add();
        m_db.Close();
        m_db.SetBusyTimeout(50);
        ASSERT_EQ(m_db.Open(W(m_path), 1 | 2), kFleetDbSuccess);
    }
    void HoldReadLock() { m_other.ExecuteUpdateUtf8("begin exclusive transaction"); }
    // Every field the window reads of the selected vehicle while it connects, with its value.
    void ExpectSelectedFields(const char *vin, uint32_t ecu, const char *state)
    {
        PString text;
        uint32_t number = 0;
        EXPECT_EQ(m_db.VehicleExists(m_key), kFleetDbSuccess);
        EXPECT_EQ(m_db.GetVin(m_key, text), kFleetDbSuccess);
        EXPECT_EQ(U(text), vin);
        EXPECT_EQ(m_db.GetPrimaryEcuAddress(m_key, number), kFleetDbSuccess);
        EXPECT_EQ(number, ecu);
        EXPECT_EQ(m_db.GetObdiiResponseTimeout(m_key, number), kFleetDbSuccess);
        EXPECT_EQ(number, 300u);
        EXPECT_EQ(m_db.GetPidStateData(m_key, text), kFleetDbSuccess);
        EXPECT_EQ(U(text), state);
        EXPECT_EQ(m_db.GetYear(m_key, text), kFleetDbSuccess);
        EXPECT_EQ(U(text), "2018");
    }

    uint32_t m_other2 = 0;
};

} // namespace

TEST_F(FleetHeldRowTest, TheHeldVehiclesFieldsAreReadFromMemoryWhileTheFileIsLocked)
{
    ASSERT_EQ(m_db.HoldVehicleRow(m_key), kFleetDbSuccess);
    HoldReadLock();
    ExpectSelectedFields("INFILE", 0x7E0, "<state/>");
    // Another vehicle's fields still come from the file, which is locked.
    PString text;
    EXPECT_EQ(m_db.GetVin(m_other2, text), kFleetDbReadFailed);
    EXPECT_EQ(m_db.VehicleExists(m_other2), kFleetDbReadFailed);
    ReleaseWriteLock();

    // Let go, the row is read from the file again.
    m_db.ReleaseVehicleRow();
    HoldReadLock();
    EXPECT_EQ(m_db.GetVin(m_key, text), kFleetDbReadFailed);
    ReleaseWriteLock();
}

TEST_F(FleetHeldRowTest, TheHeldRowFollowsDirectAndQueuedWritesAndDropsWhatFailed)
{
    ASSERT_EQ(m_db.HoldVehicleRow(m_key), kFleetDbSuccess);
    ASSERT_EQ(m_db.SetVin(m_key, u"DIRECT"), kFleetDbSuccess);
    ASSERT_EQ(m_db.QueueSetPrimaryEcuAddress(m_key, 0x7E8), kFleetDbSuccess);
    ASSERT_EQ(m_db.QueueSetPidStateData(m_key, u"<queued/>"), kFleetDbSuccess);
    ASSERT_EQ(m_db.WaitForQueuedWrites(), kFleetDbSuccess);
    // The writer's values are in the file and no longer pending: memory has them.
    HoldReadLock();
    ExpectSelectedFields("DIRECT", 0x7E8, "<queued/>");
    ReleaseWriteLock();
    EXPECT_EQ(FileText("PID_STATE_DATA", m_key), "<queued/>");

    // A queued write the file refuses leaves the file's value, which the reads give.
    HoldWriteLock();
    ASSERT_EQ(m_db.QueueSetVin(m_key, u"LOST"), kFleetDbSuccess);
    EXPECT_EQ(m_db.WaitForQueuedWrites(), kFleetDbWriteFailed);
    PString text;
    EXPECT_EQ(m_db.GetVin(m_key, text), kFleetDbSuccess);
    EXPECT_EQ(U(text), "DIRECT");
    ReleaseWriteLock();
}

TEST_F(FleetHeldRowTest, ADeletedOrMissingVehicleIsNotHeld)
{
    EXPECT_EQ(m_db.HoldVehicleRow(m_key + 100), kFleetDbReadFailed);
    EXPECT_EQ(m_db.VehicleExists(m_key + 100), kFleetDbReadFailed);
    ASSERT_EQ(m_db.HoldVehicleRow(m_other2), kFleetDbSuccess);
    ASSERT_EQ(m_db.DeleteVehicle(m_other2, true), kFleetDbSuccess);
    EXPECT_EQ(m_db.VehicleExists(m_other2), kFleetDbReadFailed);
    PString text;
    EXPECT_EQ(m_db.GetYear(m_other2, text), kFleetDbReadFailed);
    // A close lets the held row go.
    ASSERT_EQ(m_db.HoldVehicleRow(m_key), kFleetDbSuccess);
    m_db.Close();
    ASSERT_EQ(m_db.Open(W(m_path), 1 | 2), kFleetDbSuccess);
    HoldReadLock();
    EXPECT_EQ(m_db.VehicleExists(m_key), kFleetDbReadFailed);
    ReleaseWriteLock();
}

namespace {

// A queued VIN search's answer, handed over from the writer's thread.
class VinAnswer
{
public:
    FleetDatabase::VinFound Receiver()
    {
        return [this](FleetDbResult result, uint32_t key) {
            const std::lock_guard<std::mutex> hold(m_mutex);
            m_answers.push_back({result, key});
            m_arrived.notify_all();
        };
    }
    size_t Count()
    {
        const std::lock_guard<std::mutex> hold(m_mutex);
        return m_answers.size();
    }
    // Generous: the answer comes once the test's lock has gone.
    bool WaitFor(size_t count)
    {
        std::unique_lock<std::mutex> hold(m_mutex);
        return m_arrived.wait_for(hold, std::chrono::seconds(30), [&] { return m_answers.size() >= count; });
    }
    std::pair<FleetDbResult, uint32_t> At(size_t index)
    {
        const std::lock_guard<std::mutex> hold(m_mutex);
        return m_answers.at(index);
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_arrived;
    std::vector<std::pair<FleetDbResult, uint32_t>> m_answers;
};

} // namespace

TEST_F(FleetQueuedWriteTest, AVinSearchQueuedReturnsAtOnceAndIsAnsweredOnceTheFileIsFree)
{
    const uint32_t other = Add();
    ASSERT_EQ(m_db.SetVin(other, u"STOREDVIN"), kFleetDbSuccess);
    // No reader gets into the file: a search made on the caller's thread would wait here.
    m_other.ExecuteUpdateUtf8("begin exclusive transaction");
    ASSERT_EQ(m_db.QueueSetVin(m_key, u"queuedvin"), kFleetDbSuccess);
    VinAnswer answers;
    ASSERT_EQ(m_db.QueueFindVehicleByVin(u"storedvin", answers.Receiver()), kFleetDbSuccess);
    // Searched after the queued VIN is written: it is found in the file.
    ASSERT_EQ(m_db.QueueFindVehicleByVin(u"QUEUEDVIN", answers.Receiver()), kFleetDbSuccess);
    ASSERT_EQ(m_db.QueueFindVehicleByVin(u"NOSUCHVIN", answers.Receiver()), kFleetDbSuccess);
    EXPECT_EQ(answers.Count(), 0u);
    ReleaseWriteLock();

    ASSERT_TRUE(answers.WaitFor(3));
    EXPECT_EQ(answers.At(0), std::make_pair(FleetDbResult(kFleetDbSuccess), other));
    EXPECT_EQ(answers.At(1), std::make_pair(FleetDbResult(kFleetDbSuccess), m_key));
    EXPECT_EQ(answers.At(2).first, kFleetDbReadFailed);
    EXPECT_EQ(m_db.WaitForQueuedWrites(), kFleetDbSuccess);
    EXPECT_EQ(FileText("VIN", m_key), "QUEUEDVIN");

    // A close answers what is still queued before it returns; a closed database queues nothing.
    m_other.ExecuteUpdateUtf8("begin exclusive transaction");
    ASSERT_EQ(m_db.QueueFindVehicleByVin(u"STOREDVIN", answers.Receiver()), kFleetDbSuccess);
    std::thread release([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        ReleaseWriteLock();
    });
    m_db.Close();
    release.join();
    EXPECT_EQ(answers.Count(), 4u);
    EXPECT_EQ(m_db.QueueFindVehicleByVin(u"STOREDVIN", answers.Receiver()), kFleetDbNotOpen);
    EXPECT_EQ(answers.Count(), 4u);
}

namespace {

// Every answer the settings reads give for the vehicle, one line each, for the names, units and
// types the held-settings tests use.
std::vector<std::string> SettingAnswers(FleetDatabase &db, uint32_t key)
{
    std::vector<std::string> lines;
    auto list = [&lines](const char *what, FleetDbResult result, const PArrayString &texts) {
        std::string line = std::string(what) + " " + std::to_string(result) + ":";
        for (uint32_t i = 0; i < texts.GetCount(); ++i)
            line += " " + U(*texts.GetAt(i));
        lines.push_back(line);
    };
    PArrayString texts;
    list("names", db.GetVehicleSettingNames(key, texts), texts);
    for (uint32_t type : {0u, 1u, 2u})
        list(("type " + std::to_string(type)).c_str(), db.GetVehicleSettingNamesByType(key, type, texts), texts);
    for (const char16_t *name : {u"Tire size", u"TIRE SIZE", u"Drive ratio", u"Weight", u"Owner Name", u"none"}) {
        list(("units of " + U(name)).c_str(), db.GetVehicleSettingUnits(key, name, texts), texts);
        PString value;
        PString unit;
        uint32_t type = 99;
        const FleetDbResult byName = db.GetVehicleSettingByName(key, name, value, &unit, &type);
        lines.push_back("by name " + U(name) + " " + std::to_string(byName) + ": " + U(value) + " [" + U(unit) +
                        "] " + std::to_string(type));
        for (const char16_t *unitAsked : {u"", u"lb", u"KG", u"in"}) {
            value.Empty();
            type = 99;
            const FleetDbResult exact = db.GetVehicleSetting(key, name, unitAsked, value, &type);
            lines.push_back("setting " + U(name) + " [" + U(unitAsked) + "] " + std::to_string(exact) + ": " +
                            U(value) + " " + std::to_string(type));
        }
    }
    PString text;
    const FleetDbResult owner = db.GetOwnerName(key, text);
    lines.push_back("owner " + std::to_string(owner) + ": " + U(text));
    const FleetDbResult registration = db.GetRegistration(key, text);
    lines.push_back("registration " + std::to_string(registration) + ": " + U(text));
    const FleetDbResult engine = db.GetEngine(key, text);
    lines.push_back("engine " + std::to_string(engine) + ": " + U(text));
    return lines;
}

} // namespace

TEST_F(FleetHeldRowTest, TheHeldVehiclesSettingsAnswerAsTheFileDoesWhileItIsLocked)
{
    // Names and units in mixed capitals, several units of one name, one of each type, and the
    // descriptive fields the vehicle information page shows.
    struct Row
    {
        const char16_t *name, *unit, *value;
        uint32_t type;
    };
    const Row rows[] = {
        {u"weight", u"lb", u"3400", 0},    {u"Weight", u"kg", u"1542", 0},   {u"Tire size", u"in", u"25.5", 0},
        {u"tire SIZE", u"", u"225/45R17", 1}, {u"Drive ratio", u"", u"3.42", 1}, {u"Owner Name", u"", u"A. Driver", 2},
        {u"Registration", u"", u"AB-123", 1}, {u"Engine", u"", u"2.0 T", 1}, {u"Zeta", u"", u"last", 2},
    };
    for (const Row &row : rows)
        ASSERT_EQ(m_db.AddVehicleSetting(m_key, row.name, row.unit, row.value, row.type, false), kFleetDbSuccess);
    ASSERT_EQ(m_db.AddVehicleSetting(m_other2, u"Owner Name", u"", u"Someone Else", 2, true), kFleetDbSuccess);
    const std::vector<std::string> fromFile = SettingAnswers(m_db, m_key);

    ASSERT_EQ(m_db.HoldVehicleRow(m_key), kFleetDbSuccess);
    HoldReadLock();
    EXPECT_EQ(SettingAnswers(m_db, m_key), fromFile);
    // Another vehicle's settings still come from the file, which is locked.
    PString text;
    EXPECT_EQ(m_db.GetOwnerName(m_other2, text), kFleetDbReadFailed);
    ReleaseWriteLock();

    // Direct writes of every kind and a queued one: memory follows what the file takes.
    ASSERT_EQ(m_db.AddVehicleSetting(m_key, u"WEIGHT", u"LB", u"3500", 0, false), kFleetDbSuccess);
    ASSERT_EQ(m_db.AddVehicleSetting(m_key, u"TIRE size", u"mm", u"648", 0, true), kFleetDbSuccess);
    ASSERT_EQ(m_db.DeleteVehicleSetting(m_key, u"weight", u"KG"), kFleetDbSuccess);
    ASSERT_EQ(m_db.DeleteVehicleSettingByName(m_key, u"zeta"), kFleetDbSuccess);
    ASSERT_EQ(m_db.SetOwnerName(m_key, u"New Owner"), kFleetDbSuccess);
    ASSERT_EQ(m_db.SetEngine(m_key, u"V6"), kFleetDbSuccess);
    ASSERT_EQ(m_db.QueueAddVehicleSetting(m_key, u"Drive Ratio", u"", u"3.73", 1, true), kFleetDbSuccess);
    ASSERT_EQ(m_db.WaitForQueuedWrites(), kFleetDbSuccess);
    HoldReadLock();
    const std::vector<std::string> held = SettingAnswers(m_db, m_key);
    ReleaseWriteLock();
    FleetDatabase file;
    ASSERT_EQ(file.Open(W(m_path), 0), kFleetDbSuccess);
    EXPECT_EQ(held, SettingAnswers(file, m_key));

    // All of the vehicle's settings deleted: none is held any more.
    ASSERT_EQ(m_db.DeleteVehicleSettings(m_key), kFleetDbSuccess);
    HoldReadLock();
    PArrayString names;
    EXPECT_EQ(m_db.GetVehicleSettingNames(m_key, names), kFleetDbSuccess);
    EXPECT_EQ(names.GetCount(), 0u);
    ReleaseWriteLock();
}

TEST_F(FleetHeldRowTest, AQueuedSettingIsReadAtOnceAndDroppedWhenTheFileRefusesIt)
{
    ASSERT_EQ(m_db.AddVehicleSetting(m_key, u"Dyno weight", u"lb", u"3000", 0, true), kFleetDbSuccess);
    ASSERT_EQ(m_db.HoldVehicleRow(m_key), kFleetDbSuccess);
    HoldReadLock();
    ASSERT_EQ(m_db.QueueAddVehicleSetting(m_key, u"Dyno weight", u"lb", u"3400", 0, true), kFleetDbSuccess);
    PString value;
    EXPECT_EQ(m_db.GetVehicleSetting(m_key, u"DYNO WEIGHT", u"LB", value), kFleetDbSuccess);
    EXPECT_EQ(U(value), "3400");
    // The writer gives up on the lock (the database's short time-out): the file keeps its value,
    // and so do the reads that follow.
    EXPECT_NE(m_db.WaitForQueuedWrites(), kFleetDbSuccess);
    ReleaseWriteLock();
    EXPECT_EQ(m_db.GetVehicleSetting(m_key, u"Dyno weight", u"lb", value), kFleetDbSuccess);
    EXPECT_EQ(U(value), "3000");
}
