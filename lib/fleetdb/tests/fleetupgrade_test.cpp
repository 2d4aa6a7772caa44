// Files of older revisions upgraded in place, a later program's files, and files that must be
// refused without a byte of them changed.
#include "fleetfixtures.h"

#include "base/files/pfilememorybuffer.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>

using namespace fleettest;

namespace {

// Opens nothing itself: each test writes the files it needs into a temporary directory and opens
// them with its own flags.
class FleetUpgradeTest : public ::testing::Test
{
protected:
    std::string Path(const char *name) const { return m_dir.File(name); }
    // Revision, level and fault all go into the name, so one test can make several files without
    // overwriting any: OldFile(4, 0, true) gives "rev4-0-fault.vdb". Level 0 is not stored as
    // such; the revision 4 file made with it reads back level 1.
    std::string OldFile(uint32_t revision, uint32_t level = 0, bool fault = false)
    {
        const std::string path = Path(("rev" + std::to_string(revision) + "-" + std::to_string(level) +
                                       (fault ? "-fault" : "") + ".vdb").c_str());
        WriteOldFile(path, OldFileOptions{revision, level, fault});
        return path;
    }
    testsupport::TempDir m_dir;
};

bool Has(const std::vector<std::string> &names, const char *name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Maps a null pointer to an empty text, since building a std::string from null is undefined. A
// field that is null in the table of old vehicles is therefore expected to read as empty.
std::string Text(const char *utf8)
{
    return utf8 ? utf8 : "";
}

// Every field of every vehicle of the older files, read back through the object.
void ExpectOldVehicles(FleetDatabase &db)
{
    PArrayUint32 keys;
    // A failed ASSERT leaves only this helper, not the test that called it, so the caller carries
    // on with its own checks.
    ASSERT_EQ(db.GetVehicleKeys(keys), 0u);
    ASSERT_EQ(keys.GetCount(), 3u);
    // The keys are compared in listing order, which comes from OldVehicleOrder and need not be the
    // order of the keys.
    for (uint32_t k = 0; k < 3; ++k)
        EXPECT_EQ(*keys.ElementAt(k), OldVehicleOrder()[k]);
    typedef FleetDbResult (FleetDatabase::*TextGetter)(uint32_t, PString &);
    // Must stay in the order of OldVehicle::fields, because the loop below pairs getter f with
    // field f.
    const TextGetter moved[10] = {
        &FleetDatabase::GetRegistration, &FleetDatabase::GetEngine,       &FleetDatabase::GetTransmission,
        &FleetDatabase::GetVehicleNotes, &FleetDatabase::GetOwnerName,    &FleetDatabase::GetOwnerAddress,
        &FleetDatabase::GetOwnerPhone,   &FleetDatabase::GetOwnerFax,     &FleetDatabase::GetOwnerEmail,
        &FleetDatabase::GetOwnerNotes,
    };
    for (const OldVehicle &v : OldVehicles()) {
        SCOPED_TRACE(v.key);
        PString text;
        ASSERT_EQ(db.GetObdiiKey(v.key, text), 0u);
        EXPECT_EQ(U(text), Text(v.obdiiKey));
        ASSERT_EQ(db.GetMake(v.key, text), 0u);
        EXPECT_EQ(U(text), Text(v.make));
        ASSERT_EQ(db.GetModel(v.key, text), 0u);
        EXPECT_EQ(U(text), Text(v.model));
        ASSERT_EQ(db.GetVin(v.key, text), 0u);
        EXPECT_EQ(U(text), Text(v.vin));
        for (int f = 0; f < 10; ++f) {
            // Called through a copy: the compiler's bounds check of a member-pointer array
            // element called in place reads the pointer's second word as the index.
            const TextGetter getter = moved[f];
            ASSERT_EQ((db.*getter)(v.key, text), 0u) << f;
            EXPECT_EQ(U(text), Text(v.fields[f])) << f;
        }
        // Starts at 99 so that a getter which reports success without writing is noticed.
        uint32_t number = 99;
        ASSERT_EQ(db.GetWeightPounds(v.key, number), 0u);
        // A negative weight in the table means that the expected result is 0. The upgraded file
        // answers such a vehicle with success and 0, while a newly added vehicle has no weight and
        // its lookup fails.
        EXPECT_EQ(number, v.weightPounds < 0 ? 0u : uint32_t(v.weightPounds));
        bool mode09 = true;
        ASSERT_EQ(db.GetDisableMode09Support(v.key, mode09), 0u);
        EXPECT_FALSE(mode09);
        ASSERT_EQ(db.GetMinimumBusIdleTime(v.key, number), 0u);
        EXPECT_EQ(number, 0u);
        ASSERT_EQ(db.GetIsoKwpKeepAliveInterval(v.key, number), 0u);
        EXPECT_EQ(number, 3000u);
        ASSERT_EQ(db.GetPrimaryEcuAddress(v.key, number), 0u);
        EXPECT_EQ(number, 16u);
        uint64_t time = 0;
        ASSERT_EQ(db.GetLastDiagnosticTime(v.key, time), 0u);
        EXPECT_EQ(time, 1300000000000ULL);
        // Only the result code is checked here, not the text.
        ASSERT_EQ(db.GetPidStateData(v.key, text), 0u);
        PArrayString names;
        ASSERT_EQ(db.GetVehicleSettingNames(v.key, names), 0u);
        // Eleven is the ten text fields in moved plus the weight. The count is the same for each
        // vehicle, so fields without a value get a row as well.
        EXPECT_EQ(names.GetCount(), 11u);
        ASSERT_EQ(db.GetVehicleSettingNamesByType(v.key, kFleetDbSettingOwner, names), 0u);
        // Six of the eleven belong to the owner: name, address, phone, fax, email and notes.
        EXPECT_EQ(names.GetCount(), 6u);
    }
}

void ExpectOldLogs(FleetDatabase &db)
{
    for (const OldLog &log : OldLogs()) {
        SCOPED_TRACE(log.key);
        uint32_t vehicle = 0;
        PString name, comment;
        uint64_t time = 0, size = 0;
        ASSERT_EQ(db.GetLogFileInfo(log.key, vehicle, name, time, comment, size), 0u);
        EXPECT_EQ(vehicle, log.vehicleKey);
        EXPECT_EQ(U(name), log.name);
        EXPECT_EQ(U(comment), log.comment);
        EXPECT_EQ(time, log.time);
        // The size has to be checked before the bytes, because the comparison below reads
        // log.bytes.size() bytes from the buffer whatever its real length is.
        EXPECT_EQ(size, log.bytes.size());
        std::unique_ptr<PFileMemoryBuffer> file;
        ASSERT_EQ(db.GetLogFileData(log.key, file), 0u);
        // Built from pointer and length, so zero bytes inside a log are compared too and do not
        // end the text early.
        EXPECT_EQ(std::string(reinterpret_cast<const char *>(file->GetData()), log.bytes.size()), log.bytes);
    }
}

} // namespace

TEST_F(FleetUpgradeTest, EveryOlderRevisionEndsAtSixWithNothingLost)
{
    // Revision 6 is the current one, so these five are the revisions that need an upgrade. Each
    // gets its own file and its own database object.
    for (uint32_t revision = 1; revision <= 5; ++revision) {
        SCOPED_TRACE("revision " + std::to_string(revision));
        const std::string path = OldFile(revision);
        FleetDatabase db;
        ASSERT_EQ(db.Open(W(path), kFleetDbOpenCreate | kFleetDbOpenUpgrade), kFleetDbSuccess);
        EXPECT_FALSE(db.HasUnsupportedFeatures());
        ExpectOldVehicles(db);
        // Revision 1 has no log tables, so there are no old logs to find in it.
        if (revision >= 2)
            ExpectOldLogs(db);

        // The counters carry on: vehicle keys after the old ones, log keys from 0 in a file
        // that had none (its counter column starts NULL).
        uint32_t vehicle = 0, logKey = 99;
        ASSERT_EQ(db.AddVehicle(vehicle, u"", 1, u"2010", u"Kia", u"Rio", u""), 0u);
        // The file lists three vehicles, yet the next key is 6: the key comes from the stored
        // counter and not from the number of rows.
        EXPECT_EQ(vehicle, 6u);
        ASSERT_EQ(db.AddLogFile(logKey, vehicle, u"new", 5, u"", 2, "ab"), 0u);
        EXPECT_EQ(logKey, revision == 1 ? 0u : 2u);
        // Closed before the raw connection opens, so the checks below see what is stored in the
        // file and not what the object remembers.
        db.Close();

        PSqlDatabase raw;
        OpenRaw(raw, path);
        EXPECT_EQ(Scalar(raw, "SELECT DATABASE_REVISION FROM _FLEET_MASTER_LIST_;"), 6);
        // The level ends at 2 for each starting revision, so an upgrade raises the level together
        // with the revision.
        EXPECT_EQ(Scalar(raw, "SELECT COMPATIBILITY_LEVEL FROM _FLEET_MASTER_LIST_;"), 2);
        const std::vector<std::string> columns = ColumnNames(raw, "VEHICLE_LIST");
        for (const char *column : {"DISABLE_MODE_09_SUPPORT", "PID_STATE_DATA", "MINIMUM_BUS_IDLE_TIME"})
            EXPECT_TRUE(Has(columns, column)) << column;
        // The old columns stay, holding what they held.
        EXPECT_EQ(Has(columns, "OWNER_NAME"), revision <= 4);
        // A file that starts at revision 5 has no owner columns, and this query would fail there.
        // The doubled quote is SQL's way to write one quote inside a text.
        if (revision <= 4) {
            EXPECT_EQ(Scalar(raw, "SELECT count(*) FROM VEHICLE_LIST WHERE OWNER_NAME = 'Jane O''Roadrunner';"), 1);
        }
        const std::vector<std::string> tables = TableNames(raw);
        for (const char *table : {"LOG_FILE_INFO", "LOG_FILE_DATA", "VEHICLE_SETTINGS"})
            EXPECT_TRUE(Has(tables, table)) << table;
        EXPECT_TRUE(Has(ColumnNames(raw, "_FLEET_MASTER_LIST_"), "NEXT_LOGFILE_KEY"));
        PSqlResultSet check = raw.ExecuteQueryUtf8("PRAGMA integrity_check;");
        ASSERT_TRUE(check.NextRow());
        EXPECT_EQ(U(check.GetFieldText(0)), "ok");
    }
}

TEST_F(FleetUpgradeTest, WithoutTheUpgradeFlagAnOlderFileIsLeftAsItWas)
{
    const std::string path = OldFile(3);
    const std::string before = FileDigest(path);
    FleetDatabase db;
    // The create flag alone does not permit an upgrade of a file that already exists.
    EXPECT_EQ(db.Open(W(path), kFleetDbOpenCreate), kFleetDbUpgradeRequired);
    EXPECT_FALSE(db.IsOpen());
    EXPECT_EQ(db.Open(W(path), kFleetDbOpenReadOnly), kFleetDbUpgradeRequired);
    EXPECT_EQ(FileDigest(path), before);
    // The upgrade flag is enough by itself when the file is there. The object can be used again
    // after the two refused calls.
    ASSERT_EQ(db.Open(W(path), kFleetDbOpenUpgrade), kFleetDbSuccess);
    db.Close();
    // Shows that the digest does react to an upgrade, which gives the equality checked above its
    // meaning.
    EXPECT_NE(FileDigest(path), before);
}

TEST_F(FleetUpgradeTest, AFaultAtTheSecondVehicleKeepsRevisionFour)
{
    // The fault lets the first vehicle through, so the upgrade has already done part of its work
    // when it fails.
    const std::string path = OldFile(4, 0, true);
    // Has to exist before Open, since the messages to be checked are written during that call.
    LogCapture log;
    FleetDatabase db;
    EXPECT_EQ(db.Open(W(path), 1 | 2), kFleetDbWriteFailed);
    EXPECT_FALSE(db.IsOpen());
    EXPECT_NE(log.All().find("Failed to get vehicle settings."), std::string::npos) << log.All();
    // The log may say which step failed but must not carry the owner's name from the file.
    EXPECT_EQ(log.All().find("Roadrunner"), std::string::npos);

    PSqlDatabase raw;
    OpenRaw(raw, path);
    EXPECT_EQ(Scalar(raw, "SELECT DATABASE_REVISION FROM _FLEET_MASTER_LIST_;"), 4);
    EXPECT_EQ(Scalar(raw, "SELECT COMPATIBILITY_LEVEL FROM _FLEET_MASTER_LIST_;"), 1);
    // The settings table is made during the step to revision 5. Its absence, with revision 4 and
    // level 1 still stored, shows that the whole step was rolled back and not just the last row.
    EXPECT_FALSE(Has(TableNames(raw), "VEHICLE_SETTINGS"));
    raw.Close();
    // A later try starts again from revision 4 and meets the same vehicle.
    EXPECT_EQ(db.Open(W(path), 2), kFleetDbWriteFailed);
}

TEST_F(FleetUpgradeTest, LaterProgramsFilesOpenOrAreRefusedByLevel)
{
    {
        // Level 2 can still be opened although revision 7 is newer than 6. The level decides
        // whether the file opens; the higher revision only sets the unsupported features mark.
        const std::string path = OldFile(7, 2);
        FleetDatabase db;
        ASSERT_EQ(db.Open(W(path), 1 | 2), kFleetDbSuccess);
        EXPECT_TRUE(db.HasUnsupportedFeatures());
        PString make;
        EXPECT_EQ(db.GetMake(0, make), 0u);
        EXPECT_EQ(U(make), "Future");
        db.Close();
        PSqlDatabase raw;
        OpenRaw(raw, path);
        // The upgrade flag was given, yet the revision must not be written back down to 6.
        EXPECT_EQ(Scalar(raw, "SELECT DATABASE_REVISION FROM _FLEET_MASTER_LIST_;"), 7);
    }
    // With level 3 the revision no longer matters: 3 would otherwise be upgraded, 6 is current and
    // 7 is newer, but each is refused. The level must therefore be judged before any upgrade
    // starts.
    for (uint32_t revision : {3u, 6u, 7u}) {
        SCOPED_TRACE(revision);
        const std::string path = OldFile(revision, 3);
        const std::string before = FileDigest(path);
        FleetDatabase db;
        EXPECT_EQ(db.Open(W(path), 1 | 2), kFleetDbIncompatible);
        EXPECT_FALSE(db.IsOpen());
        EXPECT_EQ(FileDigest(path), before);
    }
}

TEST_F(FleetUpgradeTest, MissingOrZeroLevelsGive104)
{
    // Each statement leaves no usable level or revision in a different way: no row, NULL, zero,
    // and a text that SQLite turns into 0 when it is converted to an integer.
    const char *const damage[] = {
        "DELETE FROM _FLEET_MASTER_LIST_;",
        "UPDATE _FLEET_MASTER_LIST_ SET COMPATIBILITY_LEVEL = NULL;",
        "UPDATE _FLEET_MASTER_LIST_ SET DATABASE_REVISION = 0;",
        "UPDATE _FLEET_MASTER_LIST_ SET DATABASE_REVISION = 'six';",
    };
    int n = 0;
    for (const char *sql : damage) {
        SCOPED_TRACE(sql);
        const std::string path = Path(("levels" + std::to_string(n++)).c_str());
        {
            // The inner scopes end each connection before the next one opens the file.
            FleetDatabase db;
            ASSERT_EQ(db.Open(W(path), 1), 0u);
        }
        {
            PSqlDatabase raw;
            OpenRaw(raw, path, false);
            raw.ExecuteUpdateUtf8(sql);
        }
        // Taken after the damage, so it covers only what the refused Open might change.
        const std::string before = FileDigest(path);
        FleetDatabase db;
        EXPECT_EQ(db.Open(W(path), 1 | 2), kFleetDbNoLevels);
        EXPECT_FALSE(db.IsOpen());
        EXPECT_EQ(FileDigest(path), before);
    }
}

// Damaged, foreign and locked files: each gives its code and keeps every byte.
TEST_F(FleetUpgradeTest, BadFilesAreRefusedUntouched)
{
    const std::string good = Path("good.vdb");
    {
        FleetDatabase db;
        ASSERT_EQ(db.Open(W(good), 1), 0u);
        for (int k = 0; k < 40; ++k) {
            uint32_t key = 0, logKey = 0;
            ASSERT_EQ(db.AddVehicle(key, u"1", 1, u"2004", u"Ford", u"F150", u"Truck"), 0u);
            ASSERT_EQ(db.SetOwnerNotes(key, u"notes"), 0u);
            // 40 logs of 3000 bytes make 120000 bytes, so the file is far longer than the 8 pages
            // of 4096 bytes (32768) required below. The letter starts again at 'a' when k reaches
            // 26.
            const std::string bytes(3000, char('a' + k % 26));
            ASSERT_EQ(db.AddLogFile(logKey, key, u"log", 1, u"", bytes.size(), bytes.data()), 0u);
        }
    }
    const std::string goodBytes = testsupport::ReadFileBytes(good);
    ASSERT_GT(goodBytes.size(), 4096u * 8);
    const std::string old = OldFile(3);
    const std::string oldBytes = testsupport::ReadFileBytes(old);

    // Works on a copy and changes every seventh byte from the start of the range: 0 to 16 touches
    // bytes 0, 7 and 14. XOR with a value other than zero is sure to change a byte, and the size
    // check keeps a range past the end harmless.
    auto flipped = [](std::string bytes, size_t from, size_t to) {
        for (size_t k = from; k < to && k < bytes.size(); k += 7)
            bytes[k] = static_cast<char>(bytes[k] ^ 0xA5);
        return bytes;
    };
    const std::string plainPath = Path("plain.db");
    {
        PSqlDatabase plain;
        plain.Open(W(plainPath), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, 0, u"");
        // The master table and its levels, 2 and 6, are ones that would be accepted, so the
        // refusal cannot come from them.
        plain.ExecuteUpdateUtf8("CREATE TABLE _FLEET_MASTER_LIST_ (COMPATIBILITY_LEVEL INTEGER, DATABASE_REVISION "
                                "INTEGER, NEXT_VEHICLE_KEY INTEGER, NEXT_LOGFILE_KEY INTEGER);");
        plain.ExecuteUpdateUtf8("INSERT INTO _FLEET_MASTER_LIST_ VALUES (2, 6, 0, 0);");
    }
    const std::string foreignPath = Path("foreign.vdb");
    {
        // This file can be opened and read but has no master table, so it must give the schema
        // code and not the open code.
        PSqlDatabase foreign;
        foreign.Open(W(foreignPath), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, 1, u"qor_mandrik");
        foreign.ExecuteUpdateUtf8("CREATE TABLE NOTES (TEXT TEXT);");
    }

    // A case brings either bytes to be written to a new file or the path of a finished one. Damage
    // beyond the first pages goes unnoticed when a current file is opened, hence success there.
    // The older file with similar damage fails, because its upgrade has to work through the rows.
    struct Case {
        const char *name;
        std::string bytes; // empty: the file as it is on disk
        std::string path;
        FleetDbResult result;
    } cases[] = {
        {"truncated inside page 1", goodBytes.substr(0, 1000), "", kFleetDbOpenFailed},
        {"truncated after page 2", goodBytes.substr(0, 4096 * 2), "", kFleetDbOpenFailed},
        {"page 1 flipped", flipped(goodBytes, 100, 4096), "", kFleetDbOpenFailed},
        {"header flipped", flipped(goodBytes, 0, 16), "", kFleetDbOpenFailed},
        {"later pages flipped", flipped(goodBytes, 4096 * 3, goodBytes.size()), "", kFleetDbSuccess},
        {"older file, later pages flipped", flipped(oldBytes, 4096 * 2, oldBytes.size()), "", kFleetDbWriteFailed},
        {"text file", std::string(9000, 't') + "\n", "", kFleetDbOpenFailed},
        {"plain database", "", plainPath, kFleetDbOpenFailed},
        {"tables of someone else's", "", foreignPath, kFleetDbSchemaFailed},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = c.path;
        if (path.empty()) {
            path = Path(("bad" + std::to_string(n++) + ".vdb").c_str());
            ASSERT_TRUE(testsupport::WriteFileBytes(path, c.bytes));
        }
        const std::string before = FileDigest(path);
        FleetDatabase db;
        const FleetDbResult result = db.Open(W(path), 1 | 2);
        EXPECT_EQ(result, c.result);
        // Whatever opened reads without crashing, and every failure shows as a code.
        PArrayUint32 keys;
        // The results are ignored on purpose, as damaged pages may give any code. After a refused
        // Open these calls run on a closed object, which must be harmless too.
        db.GetVehicleKeys(keys);
        for (uint32_t k = 0; k < keys.GetCount(); ++k) {
            PString text;
            db.GetOwnerNotes(*keys.ElementAt(k), text);
        }
        db.GetLogFileKeys(keys);
        for (uint32_t k = 0; k < keys.GetCount(); ++k) {
            std::unique_ptr<PFileMemoryBuffer> file;
            db.GetLogFileData(*keys.ElementAt(k), file);
        }
        db.Close();
        // Holds for the file that opened as well: reading it must not write, and a failed upgrade
        // must leave no trace.
        EXPECT_EQ(FileDigest(path), before);
    }
}

TEST_F(FleetUpgradeTest, AWrongPassPhraseGives101)
{
    // The file has a table with the right name, but it was written with another pass phrase. The
    // failure must therefore come while opening, before any table is looked for.
    const std::string path = Path("wrong.vdb");
    {
        PSqlDatabase other;
        other.Open(W(path), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, 11, u"qor_mandrij");
        other.ExecuteUpdateUtf8("CREATE TABLE _FLEET_MASTER_LIST_ (COMPATIBILITY_LEVEL INTEGER);");
    }
    const std::string before = FileDigest(path);
    FleetDatabase db;
    EXPECT_EQ(db.Open(W(path), 1 | 2), kFleetDbOpenFailed);
    EXPECT_FALSE(db.IsOpen());
    EXPECT_EQ(FileDigest(path), before);
}
