// The fleet database file: creating, opening, refusing, and the codes of each way an open ends.
#include "fleetfixtures.h"

#include "base/sql/psqlexception.h"
#include "obdii/database/obdiirefdbsettings.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sys/stat.h>

using namespace fleettest;

namespace {

// The test framework makes a new fixture object for each test, so each has its own TempDir and no
// database file is carried over.
class FleetFileTest : public ::testing::Test
{
protected:
    std::string Path(const char *name) const { return m_dir.File(name); }
    testsupport::TempDir m_dir;
};

// A file that cannot be examined gives 0, which fails a comparison with 0600 just as wrong
// permissions do.
unsigned Mode(const std::string &path)
{
    struct stat status;
    if (stat(path.c_str(), &status) != 0)
        return 0;
    return status.st_mode & 0777;
}

bool Exists(const std::string &path)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0;
}

} // namespace

TEST_F(FleetFileTest, NewFileGetsTheSchemaWordForWordAndTheMasterRow)
{
    const std::string path = Path("lyx_fleetdb.vdb");
    FleetDatabase db;
    ASSERT_EQ(db.Open(W(path), kFleetDbOpenCreate | kFleetDbOpenUpgrade), kFleetDbSuccess);
    EXPECT_TRUE(db.IsOpen());
    EXPECT_FALSE(db.HasUnsupportedFeatures());
    db.Close();
    EXPECT_FALSE(db.IsOpen());

    PSqlDatabase raw;
    OpenRaw(raw, path);
    EXPECT_EQ(TableNames(raw), (std::vector<std::string>{"LOG_FILE_DATA", "LOG_FILE_INFO", "VEHICLE_LIST",
                                                         "VEHICLE_SETTINGS", "_FLEET_MASTER_LIST_"}));
    // SQLite keeps the text of a CREATE TABLE statement in sqlite_master, so even a change of
    // spacing or column order in the schema fails this comparison.
    PSqlResultSet sql = raw.ExecuteQueryUtf8("SELECT sql FROM sqlite_master WHERE name = 'VEHICLE_SETTINGS';");
    ASSERT_TRUE(sql.NextRow());
    EXPECT_EQ(U(sql.GetFieldText(0)),
              "CREATE TABLE VEHICLE_SETTINGS (VEHICLE_KEY INTEGER, SETTING_NAME TEXT COLLATE NOCASE, "
              "SETTING_UNIT TEXT COLLATE NOCASE, SETTING_VALUE TEXT, SETTING_TYPE INTEGER, SETTING_DATA BLOB, "
              "SETTING_DATA_SIZE INTEGER, UNIQUE (VEHICLE_KEY, SETTING_NAME, SETTING_UNIT))");
    PSqlResultSet master = raw.ExecuteQueryUtf8("SELECT * FROM _FLEET_MASTER_LIST_;");
    ASSERT_TRUE(master.NextRow());
    EXPECT_EQ(master.GetInt(0), 2);
    EXPECT_EQ(master.GetInt(1), 6);
    EXPECT_EQ(master.GetInt(2), 0);
    EXPECT_EQ(master.GetInt(3), 0);
    // There must be exactly one master row; a second one would mean that the set-up had inserted
    // it twice.
    EXPECT_FALSE(master.NextRow());
    for (const char *table : {"VEHICLE_LIST", "LOG_FILE_INFO", "LOG_FILE_DATA", "VEHICLE_SETTINGS"})
        EXPECT_EQ(Scalar(raw, (std::string("SELECT count(*) FROM ") + table).c_str()), 0) << table;

    // Enciphered: nothing of the schema in the clear; AES-128 leaves 12 reserved bytes a page.
    const std::string bytes = testsupport::ReadFileBytes(path);
    EXPECT_EQ(bytes.find("VEHICLE_LIST"), std::string::npos);
    // Offset 20 of an SQLite file's header holds the number of reserved bytes at the end of each
    // page, and it is read here from the raw file without a key.
    EXPECT_EQ(static_cast<uint8_t>(bytes[20]), 12);
}

TEST_F(FleetFileTest, FlagsDecideWhatAMissingFileGets)
{
    // By this table, a missing file is created only for 1 and 3. The flags 0, 2 and 4 report 100,
    // while 4 together with 1 or 2 is a contradiction refused with 110.
    struct Case {
        uint32_t flags;
        FleetDbResult result;
    } cases[] = {{0, 100}, {2, 100}, {4, 100}, {5, 110}, {6, 110}, {7, 110}, {1, 0}, {3, 0}};
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.flags);
        // Every case gets a new name, since a file created by one case would no longer be missing
        // for the next.
        const std::string path = Path(("missing" + std::to_string(n++) + ".vdb").c_str());
        FleetDatabase db;
        EXPECT_EQ(db.Open(W(path), c.flags), c.result);
        EXPECT_EQ(db.IsOpen(), c.result == 0);
        // A refused open must not leave a file behind, so existence has to follow the result.
        EXPECT_EQ(Exists(path), c.result == 0);
    }
    // 110 comes before the file is looked at.
    const std::string path = Path("existing.vdb");
    FleetDatabase db;
    ASSERT_EQ(db.Open(W(path), 1), 0u);
    db.Close();
    const std::string before = FileDigest(path);
    EXPECT_EQ(db.Open(W(path), 5), kFleetDbInvalidFlags);
    // The refused open must leave an existing file byte for byte as it was.
    EXPECT_EQ(FileDigest(path), before);
}

TEST_F(FleetFileTest, FilesAndJournalsAreTheUsersAlone)
{
    const std::string path = Path("private.vdb");
    FleetDatabase db;
    ASSERT_EQ(db.Open(W(path), 1 | 2), 0u);
    EXPECT_EQ(Mode(path), 0600u);
    uint32_t key = 0;
    ASSERT_EQ(db.AddVehicle(key, u"1", 1, u"2004", u"Ford", u"F150", u"Truck"), 0u);

    // Hold a write transaction open on another connection: its journal exists meanwhile.
    PSqlDatabase other;
    OpenRaw(other, path, false);
    other.BeginTransaction(3);
    // The update matters: taking the write lock alone does not make SQLite create the rollback
    // journal, the first changed page does.
    other.ExecuteUpdateUtf8("UPDATE VEHICLE_LIST SET MAKE = 'x';");
    ASSERT_TRUE(Exists(path + "-journal"));
    EXPECT_EQ(Mode(path + "-journal"), 0600u);
    other.RollbackTransaction();
}

TEST_F(FleetFileTest, EmptyFileGetsTheSchemaExceptReadOnly)
{
    // Flags 0 and 2 do not create a missing file, yet they do fill an empty one. Reading the
    // vehicle keys afterwards shows that the tables are really there.
    for (uint32_t flags : {0u, 1u, 2u, 3u}) {
        SCOPED_TRACE(flags);
        const std::string path = Path(("empty" + std::to_string(flags)).c_str());
        ASSERT_TRUE(testsupport::WriteFileBytes(path, ""));
        FleetDatabase db;
        EXPECT_EQ(db.Open(W(path), flags), kFleetDbSuccess);
        PArrayUint32 keys;
        EXPECT_EQ(db.GetVehicleKeys(keys), 0u);
    }
    const std::string path = Path("empty-readonly");
    ASSERT_TRUE(testsupport::WriteFileBytes(path, ""));
    FleetDatabase db;
    EXPECT_EQ(db.Open(W(path), kFleetDbOpenReadOnly), kFleetDbSchemaFailed);
    EXPECT_FALSE(db.IsOpen());
    // The refused open must not have written even a file header.
    EXPECT_EQ(testsupport::ReadFileBytes(path), "");
}

TEST_F(FleetFileTest, ReadOnlyOpenReadsAndRefusesEveryWrite)
{
    const std::string path = Path("ro.vdb");
    {
        FleetDatabase db;
        ASSERT_EQ(db.Open(W(path), 1), 0u);
        uint32_t key = 0;
        ASSERT_EQ(db.AddVehicle(key, u"1", 1, u"2004", u"Ford", u"F150", u"Truck"), 0u);
    }
    // Taken after the writing object's scope has ended, so the digest covers the finished file and
    // any later difference comes from the read-only connection.
    const std::string before = FileDigest(path);
    LogCapture log;
    FleetDatabase db;
    ASSERT_EQ(db.Open(W(path), kFleetDbOpenReadOnly), kFleetDbSuccess);
    PString make;
    // The first vehicle added has the key 0, which the calls below rely on.
    EXPECT_EQ(db.GetMake(0, make), 0u);
    EXPECT_EQ(U(make), "Ford");
    uint32_t key = 0, logKey = 0;
    EXPECT_EQ(db.SetMake(0, u"Audi"), kFleetDbWriteFailed);
    EXPECT_EQ(db.SetOwnerName(0, u"Jane Roadrunner"), kFleetDbWriteFailed);
    EXPECT_EQ(db.SetVin(0, u"1ftpw14v86fa12345"), kFleetDbWriteFailed);
    EXPECT_EQ(db.AddVehicle(key, u"1", 1, u"2004", u"Ford", u"F150", u"Truck"), kFleetDbWriteFailed);
    EXPECT_EQ(db.AddLogFile(logKey, 0, u"n", 1, u"c", 3, "abc"), kFleetDbWriteFailed);
    EXPECT_EQ(db.DeleteVehicle(0, true), kFleetDbWriteFailed);
    db.Close();
    // The return codes alone would not show a write that reported failure but still changed the
    // file.
    EXPECT_EQ(FileDigest(path), before);
    // Failures are logged, but never the owner, the VIN or the pass phrase.
    const std::string all = log.All();
    EXPECT_NE(all.find("PSqlException: 8: SQLITE_READONLY[8]"), std::string::npos) << all;
    EXPECT_EQ(all.find("Roadrunner"), std::string::npos);
    EXPECT_EQ(all.find("1FTPW14V86FA12345"), std::string::npos);
    EXPECT_EQ(all.find("qor_mandrik"), std::string::npos);
}

TEST_F(FleetFileTest, LogLinesNameTheCatchingSourceAndStayShort)
{
    const std::string path = Path("log.vdb");
    LogCapture log;
    FleetDatabase db;
    ASSERT_EQ(db.Open(W(path), 1), 0u);
    PString text;
    // No vehicle has the key 42, so the read ends in the module's own failure with code -1. Since
    // the capture began before the open, the single line also shows that a successful open logs
    // nothing.
    EXPECT_EQ(db.GetYear(42, text), kFleetDbReadFailed);
    ASSERT_EQ(log.Lines().size(), 1u);
    const std::string line = log.Lines()[0];
    // rfind with position 0 looks only at the start of the line. The expected text stops before
    // the source line number, so edits to that source do not break the test.
    EXPECT_EQ(line.rfind("PSqlException: -1: UNKNOWN_ERROR[-1]: No values returned. (File: fleetdatabasevehicles.cpp Line: ", 0),
              0u)
        << line;
    EXPECT_EQ(line.back(), ')');

    // Every line fits the line's 500 characters.
    log.Clear();
    EXPECT_EQ(db.Open(W(Path("nowhere/x.vdb")), 1), kFleetDbOpenFailed);
    ASSERT_FALSE(log.Lines().empty());
    for (const std::string &l : log.Lines())
        EXPECT_LT(W(l).GetLength(), 500);

    FleetDatabase::SetLogFunction(nullptr);
    EXPECT_EQ(db.Open(W(Path("nowhere/y.vdb")), 1), kFleetDbOpenFailed); // no function: no call
}

TEST_F(FleetFileTest, AnotherConnectionsWriteTransactionGives111AndCloses)
{
    const std::string path = Path("busy.vdb");
    {
        FleetDatabase db;
        ASSERT_EQ(db.Open(W(path), 1), 0u);
    }
    PSqlDatabase other;
    OpenRaw(other, path, false);
    // An immediate transaction takes the write lock but still lets readers in. That is why the
    // open for writing fails below with 111 while the read-only one succeeds.
    other.BeginTransaction(3);
    const std::string before = FileDigest(path);

    FleetDatabase db;
    // A short wait keeps the test quick, as the lock is not given up while the open is trying.
    db.SetBusyTimeout(50);
    EXPECT_EQ(db.Open(W(path), 1 | 2), kFleetDbNotWritable);
    EXPECT_FALSE(db.IsOpen());
    PString text;
    // After the failed open the object must answer as closed, for texts and numbers alike.
    EXPECT_EQ(db.GetOwnerName(0, text), kFleetDbNotOpen);
    uint32_t idle = 0;
    EXPECT_EQ(db.GetMinimumBusIdleTime(0, idle), kFleetDbNotOpen);
    // Read-only still opens beside the writer.
    EXPECT_EQ(db.Open(W(path), kFleetDbOpenReadOnly), kFleetDbSuccess);
    db.Close();
    other.RollbackTransaction();
    EXPECT_EQ(FileDigest(path), before);
    // The same object opens once the lock is gone, so the earlier failure left nothing behind in
    // it.
    EXPECT_EQ(db.Open(W(path), 1 | 2), kFleetDbSuccess);
}

TEST_F(FleetFileTest, AFileAnotherConnectionHoldsExclusivelyIsBusyNotAWrongKey)
{
    const std::string path = Path("held.vdb");
    {
        FleetDatabase db;
        ASSERT_EQ(db.Open(W(path), 1), 0u);
    }
    PSqlDatabase other;
    OpenRaw(other, path, false);
    // Unlike an immediate transaction, an exclusive one keeps readers out too, so the file cannot
    // even be read to check the key. Both kinds of open must then report busy.
    other.ExecuteUpdateUtf8("begin exclusive transaction");

    FleetDatabase db;
    db.SetBusyTimeout(50);
    EXPECT_EQ(db.Open(W(path), 1 | 2), kFleetDbBusy);
    EXPECT_FALSE(db.IsOpen());
    EXPECT_EQ(db.Open(W(path), kFleetDbOpenReadOnly), kFleetDbBusy);
    other.RollbackTransaction();
    EXPECT_EQ(db.Open(W(path), 1 | 2), kFleetDbSuccess);
    db.Close();
    // A wrong key is still a wrong key.
    ObdiiSetFleetDatabasePassPhrase(u"not the phrase");
    EXPECT_EQ(db.Open(W(path), 1 | 2), kFleetDbOpenFailed);
    // The pass phrase is shared by the whole process, so it is put back for the tests that follow.
    ObdiiSetFleetDatabasePassPhrase(ObdiiGetDefaultFleetDatabasePassPhrase());
}

TEST_F(FleetFileTest, ThePassPhraseIsASetting)
{
    const std::string path = Path("phrase.vdb");
    ObdiiSetFleetDatabasePassPhrase(u"another phrase");
    {
        FleetDatabase db;
        ASSERT_EQ(db.Open(W(path), 1), 0u);
    }
    ObdiiSetFleetDatabasePassPhrase(u"");
    EXPECT_EQ(U(ObdiiGetFleetDatabasePassPhrase()), "qor_mandrik");
    FleetDatabase db;
    // The file was written under another phrase, so this gives the same code as any wrong key. The
    // open after it succeeds with the right phrase, on the same object and the same file.
    EXPECT_EQ(db.Open(W(path), 1 | 2), kFleetDbOpenFailed);
    ObdiiSetFleetDatabasePassPhrase(u"another phrase");
    EXPECT_EQ(db.Open(W(path), 1 | 2), kFleetDbSuccess);
    ObdiiSetFleetDatabasePassPhrase(u"");

    // Files of the older programs open with the default.
    const std::string old = Path("old.vdb");
    WriteOldFile(old, OldFileOptions{6, 0, false});
    // Flags 0 ask for neither creation nor upgrade, so the older file has to open as it stands.
    EXPECT_EQ(db.Open(W(old), 0), kFleetDbSuccess);
}
