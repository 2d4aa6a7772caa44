// Log files stored in the database, and deleting a vehicle with what belongs to it.
#include "fleetfixtures.h"

#include "base/files/pfilememorybuffer.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

using namespace fleettest;

namespace {

// Each test gets a new directory, a new database in it and one vehicle, so the keys and row counts
// the tests expect don't depend on the order they run in. A failed ASSERT in SetUp keeps the test
// body from running.
class FleetLogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(m_db.Open(W(Path()), 1 | 2), kFleetDbSuccess);
        ASSERT_EQ(m_db.AddVehicle(m_vehicle, u"1", 1, u"2004", u"Ford", u"F150", u"Truck"), kFleetDbSuccess);
    }
    std::string Path() const { return m_dir.File("fleet.vdb"); }
    // Uses EXPECT because gtest's ASSERT macros return void and can't be used in a function that
    // returns a value. The key starts at 99, so a call that succeeds without setting it shows up
    // where a test expects 0 or 1.
    uint32_t Store(const std::string &bytes, const PString &name = u"log", uint32_t vehicle = 0)
    {
        uint32_t key = 99;
        EXPECT_EQ(m_db.AddLogFile(key, vehicle, name, 1234, u"comment", bytes.size(), bytes.data()), kFleetDbSuccess);
        return key;
    }
    std::string Read(uint32_t key)
    {
        std::unique_ptr<PFileMemoryBuffer> file;
        EXPECT_EQ(m_db.GetLogFileData(key, file), kFleetDbSuccess);
        if (!file)
            return "<none>";
        int64_t position = -1, size = -1;
        file->Tell(position);
        file->GetSize(size);
        EXPECT_EQ(position, 0);
        return std::string(reinterpret_cast<const char *>(file->GetData()), static_cast<size_t>(size));
    }
    // Declared before m_db, so it is destroyed after it: the database object is gone before its
    // directory object.
    testsupport::TempDir m_dir;
    FleetDatabase m_db;
    uint32_t m_vehicle = 0;
};

std::string Pattern(size_t size)
{
    std::string bytes(size, '\0');
    // Bytes run 0, 247, 238, 230 (3 * 7919 = 23757, shifted right by 5 is 742, less 512), and
    // repeat after 8192. One full round holds every byte value, zero included, so code that stops
    // at a zero byte or mangles high bytes fails the comparison.
    for (size_t k = 0; k < size; ++k)
        bytes[k] = static_cast<char>((k * 7919) >> 5);
    return bytes;
}

} // namespace

TEST_F(FleetLogTest, StoredBytesComeBackExactlyInANewMemoryFile)
{
    const std::string bytes = Pattern(300000);
    const uint32_t key = Store(bytes);
    // The first key is 0, so 0 is an ordinary key and can't stand for "no log".
    EXPECT_EQ(key, 0u);
    EXPECT_EQ(Store("second"), 1u);
    EXPECT_EQ(Read(key), bytes);
    // Preset to 9 because the expected value is 0: a call that left it alone would otherwise pass.
    uint32_t vehicle = 9;
    PString name, comment;
    uint64_t time = 0, size = 0;
    ASSERT_EQ(m_db.GetLogFileInfo(key, vehicle, name, time, comment, size), kFleetDbSuccess);
    EXPECT_EQ(vehicle, 0u);
    EXPECT_EQ(U(name), "log");
    EXPECT_EQ(U(comment), "comment");
    EXPECT_EQ(time, 1234u);
    // The pattern repeats every 8192 bytes, so a plain copy would hold this slice 37 times, and a
    // page boundary splitting one of them would not hide it.
    EXPECT_EQ(size, bytes.size());
    // Enciphered on disk like everything else.
    EXPECT_EQ(testsupport::ReadFileBytes(Path()).find(bytes.substr(1000, 64)), std::string::npos);
}

TEST_F(FleetLogTest, AnEmptyLogReadsBackEmpty)
{
    // The size is 0 but the data pointer is not null, unlike the null pointer with a size of 5
    // that LengthsAreCheckedBothWays expects to be refused.
    const uint32_t key = Store("");
    EXPECT_EQ(Read(key), "");
}

TEST_F(FleetLogTest, HostileNamesAndCommentsRoundTripAndRename)
{
    // The last literal is split before "e" because a hex escape takes every hex digit that
    // follows: joined, it would read as \x9fe.
    const PString texts[] = {u"'", u"''", u"'; DROP TABLE LOG_FILE_INFO; --", W("Gr\xc3\xbc\xc3\x9f" "e"),
                             W(std::string(1 << 20, 'c') + "'")};
    for (const PString &text : texts) {
        // Cut to 40 characters, since the last text is over a million long and would flood the
        // failure message.
        SCOPED_TRACE(U(text).substr(0, 40));
        uint32_t key = 0;
        ASSERT_EQ(m_db.AddLogFile(key, m_vehicle, text, 1, text, 3, "abc"), kFleetDbSuccess);
        uint32_t vehicle = 0;
        PString name, comment;
        uint64_t time = 0, size = 0;
        ASSERT_EQ(m_db.GetLogFileInfo(key, vehicle, name, time, comment, size), kFleetDbSuccess);
        EXPECT_TRUE(name == text);
        EXPECT_TRUE(comment == text);
        ASSERT_EQ(m_db.RenameLogFile(key, text + u"'"), kFleetDbSuccess);
        ASSERT_EQ(m_db.GetLogFileInfo(key, vehicle, name, time, comment, size), kFleetDbSuccess);
        EXPECT_TRUE(name == text + u"'");
    }
    PArrayUint32 keys;
    ASSERT_EQ(m_db.GetLogFileKeys(keys), kFleetDbSuccess);
    // One row for each text: the renames added none, and the DROP TABLE text was stored, not run.
    EXPECT_EQ(keys.GetCount(), 5u);
}

TEST_F(FleetLogTest, UpdatesReplaceBothRowsAndAMissingKeyIsAnError)
{
    const uint32_t key = Store("old bytes");
    ASSERT_EQ(m_db.UpdateLogFile(key, 3, u"renamed", 99, u"new", 9, "new bytes"), kFleetDbSuccess);
    EXPECT_EQ(Read(key), "new bytes");
    uint32_t vehicle = 0;
    PString name, comment;
    uint64_t time = 0, size = 0;
    ASSERT_EQ(m_db.GetLogFileInfo(key, vehicle, name, time, comment, size), kFleetDbSuccess);
    EXPECT_EQ(vehicle, 3u);
    EXPECT_EQ(U(name), "renamed");
    EXPECT_EQ(time, 99u);

    // A log saved back to an entry deleted meanwhile would vanish: the caller is told.
    ASSERT_EQ(m_db.DeleteLogFile(key), kFleetDbSuccess);
    EXPECT_EQ(m_db.UpdateLogFile(key, 3, u"x", 1, u"", 1, "x"), kFleetDbWriteFailed);
    EXPECT_EQ(m_db.RenameLogFile(key, u"x"), kFleetDbWriteFailed);
    EXPECT_EQ(m_db.DeleteLogFile(key), kFleetDbSuccess); // deleting nothing stays a success
    std::unique_ptr<PFileMemoryBuffer> file;
    EXPECT_EQ(m_db.GetLogFileData(key, file), kFleetDbReadFailed);
    EXPECT_EQ(file, nullptr);
}

TEST_F(FleetLogTest, LengthsAreCheckedBothWays)
{
    // Over the value limit: refused whole, never cut to 32 bits. The buffer is far smaller than
    // the size claimed, so any copy would read past it.
    const std::string small = "tiny";
    uint32_t key = 0;
    LogCapture log;
    // The claimed size is 4294967300. Cut to 32 bits it would be 4, exactly the length of "tiny",
    // and the write would wrongly succeed.
    EXPECT_EQ(m_db.AddLogFile(key, 0, u"huge", 1, u"", (uint64_t(1) << 32) + small.size(), small.data()),
              kFleetDbWriteFailed);
    // Ties the refusal to the length, since kFleetDbWriteFailed alone is also what other failed
    // writes return.
    EXPECT_NE(log.All().find("SQLITE_TOOBIG"), std::string::npos) << log.All();
    PArrayUint32 keys;
    ASSERT_EQ(m_db.GetLogFileKeys(keys), kFleetDbSuccess);
    EXPECT_EQ(keys.GetCount(), 0u);
    EXPECT_EQ(m_db.AddLogFile(key, 0, u"null", 1, u"", 5, nullptr), kFleetDbWriteFailed);

    // A blob whose length is not the recorded size is not handed out.
    const uint32_t stored = Store("twelve bytes");
    {
        PSqlDatabase raw;
        OpenRaw(raw, Path(), false);
        // Cut to 32 bits this is 12, the true length of the blob, so only a comparison in full
        // width notices the difference. No WHERE is needed: the refused writes left no rows, so
        // this log is the only one.
        raw.ExecuteUpdateUtf8("UPDATE LOG_FILE_INFO SET LOGFILE_DATA_SIZE = 4294967308;"); // 2^32 + 12
    }
    std::unique_ptr<PFileMemoryBuffer> file;
    EXPECT_EQ(m_db.GetLogFileData(stored, file), kFleetDbReadFailed);
    EXPECT_EQ(file, nullptr);
    {
        PSqlDatabase raw;
        OpenRaw(raw, Path(), false);
        raw.ExecuteUpdateUtf8("UPDATE LOG_FILE_DATA SET LOGFILE_DATA = NULL;");
        // Puts the right size back, so that the NULL blob is the only thing wrong with the entry.
        raw.ExecuteUpdateUtf8("UPDATE LOG_FILE_INFO SET LOGFILE_DATA_SIZE = 12;");
    }
    EXPECT_EQ(m_db.GetLogFileData(stored, file), kFleetDbReadFailed);
    EXPECT_EQ(file, nullptr);
}

TEST_F(FleetLogTest, DeletingAVehicleTakesItsSettingsAndOnRequestItsLogs)
{
    uint32_t other = 0;
    ASSERT_EQ(m_db.AddVehicle(other, u"2", 1, u"2005", u"Kia", u"Rio", u""), kFleetDbSuccess);
    Store("a", u"mine", m_vehicle);
    Store("b", u"mine too", m_vehicle);
    const uint32_t theirs = Store("c", u"theirs", other);
    ASSERT_EQ(m_db.SetOwnerName(m_vehicle, u"Jane"), kFleetDbSuccess);
    ASSERT_EQ(m_db.SetOwnerName(other, u"John"), kFleetDbSuccess);

    PArrayUint32 keys;
    ASSERT_EQ(m_db.GetVehicleLogFileKeys(m_vehicle, keys), kFleetDbSuccess);
    EXPECT_EQ(keys.GetCount(), 2u);
    ASSERT_EQ(m_db.DeleteVehicle(m_vehicle, true), kFleetDbSuccess);
    EXPECT_EQ(m_db.VehicleExists(m_vehicle), kFleetDbReadFailed);
    ASSERT_EQ(m_db.GetVehicleLogFileKeys(m_vehicle, keys), kFleetDbSuccess);
    // The array still held two keys from the call before, so this also shows that the call
    // replaces its contents and doesn't append.
    EXPECT_EQ(keys.GetCount(), 0u);
    PString name;
    EXPECT_EQ(m_db.GetOwnerName(m_vehicle, name), kFleetDbReadFailed);
    ASSERT_EQ(m_db.GetOwnerName(other, name), kFleetDbSuccess);
    EXPECT_EQ(Read(theirs), "c");

    // Without the flag the logs stay under the old key.
    ASSERT_EQ(m_db.DeleteVehicle(other, false), kFleetDbSuccess);
    // Logs are found by the vehicle key in their own rows, so this works though the vehicle is
    // gone.
    ASSERT_EQ(m_db.GetVehicleLogFileKeys(other, keys), kFleetDbSuccess);
    EXPECT_EQ(keys.GetCount(), 1u);
    ASSERT_EQ(m_db.DeleteVehicleLogFiles(other, true), kFleetDbSuccess);
    ASSERT_EQ(m_db.GetLogFileKeys(keys), kFleetDbSuccess);
    EXPECT_EQ(keys.GetCount(), 0u);
    EXPECT_EQ(m_db.DeleteVehicleLogFiles(other, true), kFleetDbSuccess);
}

TEST_F(FleetLogTest, AFailedVehicleDeletionLeavesEverythingInPlace)
{
    Store("a", u"mine", m_vehicle);
    ASSERT_EQ(m_db.SetOwnerName(m_vehicle, u"Jane"), kFleetDbSuccess);
    {
        PSqlDatabase raw;
        OpenRaw(raw, Path(), false);
        // The trigger is stored in the file, so it also acts on m_db's connection. RAISE(ABORT)
        // undoes just the statement that fired it; log or settings rows deleted earlier in the
        // same call come back only if the whole transaction is rolled back.
        raw.ExecuteUpdateUtf8("CREATE TRIGGER keep BEFORE DELETE ON VEHICLE_LIST BEGIN SELECT RAISE(ABORT, 'kept'); END;");
    }
    EXPECT_EQ(m_db.DeleteVehicle(m_vehicle, true), kFleetDbWriteFailed);
    EXPECT_EQ(m_db.VehicleExists(m_vehicle), kFleetDbSuccess);
    PArrayUint32 keys;
    ASSERT_EQ(m_db.GetVehicleLogFileKeys(m_vehicle, keys), kFleetDbSuccess);
    EXPECT_EQ(keys.GetCount(), 1u);
    EXPECT_EQ(Read(*keys.ElementAt(0)), "a");
    PString name;
    ASSERT_EQ(m_db.GetOwnerName(m_vehicle, name), kFleetDbSuccess);
    EXPECT_EQ(U(name), "Jane");
}

// A Cancel that comes while a log's row is written (the check is asked once the bytes are in,
// before the commit) rolls the whole write back: a new row is not added, an existing row keeps
// its description and its bytes, the next key stays free, and the file is as it was.
TEST_F(FleetLogTest, ACancelledRowWriteLeavesTheDatabaseAsItWas)
{
    // These 5000 bytes are also the start of the 200000 written below, so it is the length that
    // tells the two contents apart.
    const std::string kept = Pattern(5000);
    const uint32_t existing = Store(kept, u"kept");
    m_db.Close();
    // Read while the database is closed, as is the copy compared at the end, so both show the file
    // in the same state.
    const std::string before = testsupport::ReadFileBytes(Path());
    ASSERT_EQ(m_db.Open(W(Path()), 1 | 2), kFleetDbSuccess);

    const std::string bytes = Pattern(200000);
    int asked = 0;
    const FleetDatabase::CancelCheck cancel = [&asked] {
        ++asked;
        return true;
    };
    uint32_t key = 99;
    EXPECT_EQ(m_db.AddLogFile(key, m_vehicle, u"new", 99, u"c", bytes.size(), bytes.data(), cancel),
              kFleetDbCancelled);
    EXPECT_EQ(m_db.UpdateLogFile(existing, m_vehicle, u"replaced", 99, u"c", bytes.size(),
                                 bytes.data(), cancel),
              kFleetDbCancelled);
    // One question for each write, two in all: neither write skips the check or repeats it.
    EXPECT_EQ(asked, 2);

    PArrayUint32 keys;
    ASSERT_EQ(m_db.GetLogFileKeys(keys), kFleetDbSuccess);
    // Must be an ASSERT, as the next line reads the first element.
    ASSERT_EQ(keys.GetCount(), 1u);
    EXPECT_EQ(keys[0], existing);
    uint32_t vehicle = 9;
    PString name, comment;
    uint64_t time = 0, size = 0;
    ASSERT_EQ(m_db.GetLogFileInfo(existing, vehicle, name, time, comment, size), kFleetDbSuccess);
    EXPECT_EQ(U(name), "kept");
    EXPECT_EQ(size, kept.size());
    EXPECT_EQ(Read(existing), kept);
    m_db.Close();
    EXPECT_TRUE(testsupport::ReadFileBytes(Path()) == before) << "a cancelled write changed the file";

    // A check that does not cancel lets both writes through, the new row under the next key.
    ASSERT_EQ(m_db.Open(W(Path()), 1 | 2), kFleetDbSuccess);
    const FleetDatabase::CancelCheck goOn = [] { return false; };
    EXPECT_EQ(m_db.AddLogFile(key, m_vehicle, u"new", 99, u"c", bytes.size(), bytes.data(), goOn),
              kFleetDbSuccess);
    // The cancelled add used up no key: the existing log has 0, and this one gets 1, not 2.
    EXPECT_EQ(key, existing + 1);
    EXPECT_EQ(Read(key), bytes);
    EXPECT_EQ(m_db.UpdateLogFile(existing, m_vehicle, u"replaced", 99, u"c", bytes.size(),
                                 bytes.data(), goOn),
              kFleetDbSuccess);
    EXPECT_EQ(Read(existing), bytes);
}
