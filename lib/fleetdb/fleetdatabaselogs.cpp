// Log files kept inside the database, and deleting a vehicle with what belongs to it.
#include "fleetdb/fleetdatabase.h"

#include "base/core/pscopedlock.h"
#include "base/files/pfilememorybuffer.h"
#include "base/sql/psqlblob.h"
#include "base/sql/psqldatabase.h"
#include "base/sql/psqlexception.h"
#include "fleetdb/fleetdblogdatareader.h"
#include "fleetdb/fleetdbstatements.h"
#include "fleetdb/fleetdbtransaction.h"
#include "fleetdb/fleetdbwriter.h"

using namespace fleetdb;

namespace {

// Revision at which LOG_FILE_INFO, LOG_FILE_DATA and the NEXT_LOGFILE_KEY counter exist, because
// UpgradeToRevision2 creates them. A file of revision 1 has no such tables, so log operations pass
// this number to CheckOpen before their first statement.
constexpr uint32_t kLogsRevision = 2;
// Has to agree with the constant of the same name used by the settings and vehicle code.
// DeleteVehicle compares against it because a file of revision 4 has no VEHICLE_SETTINGS table to
// delete from.
constexpr uint32_t kSettingsRevision = 5;

// The SQL layer's parameter that carries the bytes.
constexpr const char *kInsertData = "INSERT INTO LOG_FILE_DATA (LOGFILE_KEY, LOGFILE_DATA) VALUES (?1, ?123);";
constexpr const char *kUpdateData = "UPDATE LOG_FILE_DATA SET LOGFILE_DATA = ?123 WHERE LOGFILE_KEY = ?1;";
// Must match the ?123 written in both statements above. The key is ?1, so a change to either
// number has to be made in the SQL text and here together.
constexpr int kDataParameter = 123;

// Runs a statement that stores the bytes with their full 64-bit length: a log over the SQL
// layer's limit on one value fails here rather than being cut to 32 bits.
int RunWithBytes(PSqlDatabase &db, const char *sql, uint32_t logFileKey, const void *data, uint64_t size)
{
    // A null pointer is accepted when the size is 0, which stores an empty log. Null with a size
    // above 0 is refused before a statement is compiled, so nothing is written for it.
    if (!data && size != 0)
        Raise("NULL blob data value pointer returned.");
    PSqlStatement statement = Compile(db, sql, logFileKey);
    statement.BindBlob64(kDataParameter, data, size);
    // The count of changed rows goes back to the caller. UpdateLogFile relies on it to notice a
    // key without a data row, while AddLogFile ignores it because a failed insert throws.
    return statement.ExecuteUpdate();
}

// Expects the key in the first field of each row, so queries passed here must select LOGFILE_KEY
// first. Keys are appended: the callers empty the array beforehand.
void ReadKeys(PSqlResultSet &rows, PArrayUint32 &keys)
{
    while (rows.NextRow())
        keys.Add(static_cast<uint32_t>(rows.GetInt(0, 0)));
}

} // namespace

// The array is emptied before the checks, so a refused call never leaves old keys behind. A read
// that breaks off midway may leave the keys added so far; use them only with kFleetDbSuccess. A
// database without logs is a success with an empty array.
FleetDbResult FleetDatabase::GetLogFileKeys(PArrayUint32 &keys)
{
    PScopedLock hold(m_lock);
    keys.RemoveAll();
    const FleetDbResult check = CheckOpen(kLogsRevision);
    if (check != kFleetDbSuccess)
        return check;
    try {
        PSqlResultSet rows = m_db->ExecuteQueryUtf8("SELECT LOGFILE_KEY FROM LOG_FILE_INFO;");
        ReadKeys(rows, keys);
        return kFleetDbSuccess;
    } catch (const PSqlException &e) {
        LogException(e, __FILE__, __LINE__);
        return kFleetDbReadFailed;
    }
}

// DeleteVehicleLogFiles calls this while it already holds m_lock, so the lock must allow the same
// thread to take it again. A vehicle without logs, or an unknown vehicle key, gives success and an
// empty array.
FleetDbResult FleetDatabase::GetVehicleLogFileKeys(uint32_t vehicleKey, PArrayUint32 &keys)
{
    PScopedLock hold(m_lock);
    keys.RemoveAll();
    const FleetDbResult check = CheckOpen(kLogsRevision);
    if (check != kFleetDbSuccess)
        return check;
    try {
        BoundQuery query =
            Query(*m_db, "SELECT LOGFILE_KEY,VEHICLE_KEY FROM LOG_FILE_INFO WHERE VEHICLE_KEY = ?1;", vehicleKey);
        ReadKeys(query.rows, keys);
        return kFleetDbSuccess;
    } catch (const PSqlException &e) {
        LogException(e, __FILE__, __LINE__);
        return kFleetDbReadFailed;
    }
}

// Reads the description row and leaves LOG_FILE_DATA alone, so asking for a log's size does not
// load its bytes. A missing key raises kNoValues, which the catch logs and turns into
// kFleetDbReadFailed; the output arguments are untouched in that case.
FleetDbResult FleetDatabase::GetLogFileInfo(uint32_t logFileKey, uint32_t &vehicleKey, PString &name,
                                            uint64_t &time, PString &comment, uint64_t &dataSize)
{
    PScopedLock hold(m_lock);
    const FleetDbResult check = CheckOpen(kLogsRevision);
    if (check != kFleetDbSuccess)
        return check;
    try {
        BoundQuery query = Query(*m_db, "SELECT * FROM LOG_FILE_INFO WHERE LOGFILE_KEY = ?1;", logFileKey);
        if (!query.rows.NextRow())
            Raise(kNoValues);
        vehicleKey = static_cast<uint32_t>(query.rows.GetIntByName(u"VEHICLE_KEY", 0));
        name = query.rows.GetStringByName2(u"LOGFILE_NAME");
        time = static_cast<uint64_t>(query.rows.GetInt64ByName(u"LOGFILE_TIME", 0));
        comment = query.rows.GetStringByName2(u"LOGFILE_COMMENT");
        dataSize = static_cast<uint64_t>(query.rows.GetInt64ByName(u"LOGFILE_DATA_SIZE", 0));
        return kFleetDbSuccess;
    } catch (const PSqlException &e) {
        LogException(e, __FILE__, __LINE__);
        return kFleetDbReadFailed;
    }
}

// The bytes are handed out only when their length is the size the description records: a
// damaged or cut row never reaches the log reader as if it were the whole log.
FleetDbResult FleetDatabase::GetLogFileData(uint32_t logFileKey, std::unique_ptr<PFileMemoryBuffer> &file)
{
    PScopedLock hold(m_lock);
    // The caller's previous file is dropped first, so every failure below leaves a null pointer
    // instead of an earlier log.
    file.reset();
    const FleetDbResult check = CheckOpen(kLogsRevision);
    if (check != kFleetDbSuccess)
        return check;
    try {
        BoundQuery info = Query(*m_db, "SELECT LOGFILE_DATA_SIZE FROM LOG_FILE_INFO WHERE LOGFILE_KEY = ?1;", logFileKey);
        if (!info.rows.NextRow())
            Raise(kNoValues);
        const int64_t expected = info.rows.GetInt64(0, 0);
        BoundQuery query = Query(*m_db, "SELECT * FROM LOG_FILE_DATA WHERE LOGFILE_KEY = ?1;", logFileKey);
        if (!query.rows.NextRow())
            Raise(kNoValues);
        int length = 0;
        // With SQLite the blob pointer is good only while the statement stays on its row, so the
        // bytes are copied into the memory file below while the query is still alive.
        const void *bytes = query.rows.GetBlobByName(u"LOGFILE_DATA", length);
        // Compared as 64-bit values: a description recording 5000 bytes with a blob of 4096 raises
        // here, and the caller gets no file at all.
        if (int64_t(length) != expected)
            Raise("Blob data size does not match the stored size.");
        auto memory = std::make_unique<PFileMemoryBuffer>();
        if (memory->Open(PString(), PFILE_ACCESS_READ | PFILE_ACCESS_READWRITE, PFILE_MODE_CREATE_ALWAYS) != PFILE_SUCCESS)
            Raise("Failed to create blob data file object.");
        uint32_t written = 0;
        // An empty log skips the write, since its blob pointer may be null, and ends as a valid
        // file of length 0. For other lengths a short write counts as a failure even when Write
        // reports success.
        if (length > 0 &&
            (memory->Write(bytes, static_cast<uint32_t>(length), written) != PFILE_SUCCESS ||
             written != static_cast<uint32_t>(length)))
            Raise("Failed to write blob data to file object.");
        // Writing leaves the position behind the last byte. Without going back to the start, the
        // caller's first read would find the end of the file.
        if (memory->Seek(0, PFILE_SEEK_BEGIN) != PFILE_SUCCESS)
            Raise("Failed to seek blob data file object.");
        // Ownership passes on only after the copy and the seek have worked; until then the buffer
        // is local and an exception frees it.
        file = std::move(memory);
        return kFleetDbSuccess;
    } catch (const PSqlException &e) {
        LogException(e, __FILE__, __LINE__);
        return kFleetDbReadFailed;
    }
}

// Gives a reader over the stored blob instead of a full copy in memory as GetLogFileData does. It
// makes the same comparison of recorded and stored size first, so a mismatch fails on opening and
// not in the middle of reading.
FleetDbResult FleetDatabase::OpenLogFileData(uint32_t logFileKey, std::unique_ptr<PFile> &file)
{
    PScopedLock hold(m_lock);
    file.reset();
    const FleetDbResult check = CheckOpen(kLogsRevision);
    if (check != kFleetDbSuccess)
        return check;
    std::unique_ptr<FleetDbLogDataReader> reader;
    try {
        BoundQuery info = Query(*m_db, "SELECT LOGFILE_DATA_SIZE FROM LOG_FILE_INFO WHERE LOGFILE_KEY = ?1;", logFileKey);
        if (!info.rows.NextRow())
            Raise(kNoValues);
        const int64_t expected = info.rows.GetInt64(0, 0);
        // The first row of the key, as a query of the whole row finds it.
        BoundQuery row = Query(*m_db, "SELECT rowid FROM LOG_FILE_DATA WHERE LOGFILE_KEY = ?1;", logFileKey);
        if (!row.rows.NextRow())
            Raise(kNoValues);
        auto blob = std::make_unique<PSqlBlob>();
        // SQLite opens a blob for piecewise reading by table, column and rowid, not by a WHERE
        // clause. That is why the rowid is queried first.
        blob->OpenRead(*m_db, "LOG_FILE_DATA", "LOGFILE_DATA", row.rows.GetInt64(0, 0));
        if (int64_t(blob->GetSize()) != expected)
            Raise("Blob data size does not match the stored size.");
        reader = std::make_unique<FleetDbLogDataReader>(m_lock, std::move(blob), nullptr);
    } catch (const PSqlException &e) {
        LogException(e, __FILE__, __LINE__);
        return kFleetDbReadFailed;
    }
    // A plain pointer is kept because the unique_ptr is moved to the caller below, while the set
    // and the callback still need the object's identity.
    FleetDbLogDataReader *listed = reader.get();
    m_logReaders.insert(listed);
    // The callback takes the reader out of m_logReaders, so the set does not keep a pointer to a
    // closed one. It captures this, so it must not run after the database object is gone.
    reader->SetClosed([this, listed] { m_logReaders.erase(listed); });
    if (!reader->Start())
        return kFleetDbReadFailed;
    file = std::move(reader);
    return kFleetDbSuccess;
}

FleetDbResult FleetDatabase::RenameLogFile(uint32_t logFileKey, const PString &name)
{
    PScopedLock hold(m_lock);
    const FleetDbResult check = CheckOpen(kLogsRevision);
    if (check != kFleetDbSuccess)
        return check;
    try {
        // SQLite counts the rows matched, not the values that differ. Giving a log the name it
        // already has therefore succeeds, and a count of 0 means that no log has this key.
        if (Update(*m_db, "UPDATE LOG_FILE_INFO SET LOGFILE_NAME = ?1 WHERE LOGFILE_KEY = ?2;", name, logFileKey) == 0)
            Raise(kNoRowChanged);
        return kFleetDbSuccess;
    } catch (const PSqlException &e) {
        LogException(e, __FILE__, __LINE__);
        return kFleetDbWriteFailed;
    }
}

FleetDbResult FleetDatabase::AddLogFile(uint32_t &newLogFileKey, uint32_t vehicleKey, const PString &name,
                                        uint64_t time, const PString &comment, uint64_t dataSize, const void *data,
                                        const CancelCheck &cancelled)
{
    PScopedLock hold(m_lock);
    const FleetDbResult check = CheckOpen(kLogsRevision);
    if (check != kFleetDbSuccess)
        return check;
    try {
        FleetDbTransaction transaction(*m_db, 3);
        const uint32_t key = ReadNextKey("SELECT NEXT_LOGFILE_KEY FROM _FLEET_MASTER_LIST_;");
        // Set before the inserts and the commit, so the caller may use the value only with
        // kFleetDbSuccess. After a cancel or a failure it names a log that was not stored.
        newLogFileKey = key;
        Update(*m_db,
               "INSERT INTO LOG_FILE_INFO (LOGFILE_KEY, VEHICLE_KEY, LOGFILE_NAME, LOGFILE_TIME, LOGFILE_COMMENT, "
               "LOGFILE_DATA_SIZE) VALUES (?1, ?2, ?3, ?4, ?5, ?6);",
               key, vehicleKey, name, time, comment, dataSize);
        RunWithBytes(*m_db, kInsertData, key, data, dataSize);
        // Widened before adding: key 4294967295 stores 4294967296, where 32-bit arithmetic would
        // wrap to 0 and offer a used range of keys again. Being in the same transaction, the
        // counter and the new rows are kept or dropped together.
        Update(*m_db, "UPDATE _FLEET_MASTER_LIST_ SET NEXT_LOGFILE_KEY = ?1;", uint64_t(key) + 1);
        // Leaving the scope uncommitted rolls the transaction back.
        if (cancelled && cancelled())
            return kFleetDbCancelled;
        transaction.Commit();
        return kFleetDbSuccess;
    } catch (const PSqlException &e) {
        LogException(e, __FILE__, __LINE__);
        return kFleetDbWriteFailed;
    }
}

// A key without rows gives 106: the log being saved belonged to an entry that was deleted
// meanwhile, and saving it must not look as if it had worked.
FleetDbResult FleetDatabase::UpdateLogFile(uint32_t logFileKey, uint32_t vehicleKey, const PString &name,
                                           uint64_t time, const PString &comment, uint64_t dataSize, const void *data,
                                           const CancelCheck &cancelled)
{
    PScopedLock hold(m_lock);
    const FleetDbResult check = CheckOpen(kLogsRevision);
    if (check != kFleetDbSuccess)
        return check;
    try {
        FleetDbTransaction transaction(*m_db, 0);
        const int described = Update(*m_db,
                                     "UPDATE LOG_FILE_INFO SET VEHICLE_KEY = ?1, LOGFILE_NAME = ?2, LOGFILE_TIME = ?3, "
                                     "LOGFILE_COMMENT = ?4, LOGFILE_DATA_SIZE = ?5 WHERE LOGFILE_KEY = ?6;",
                                     vehicleKey, name, time, comment, dataSize, logFileKey);
        // The data update runs only when the description was found. Both tables must have a row
        // for the key; if either count is 0, the exception leaves the scope without a commit and
        // the description change is undone too.
        if (described == 0 || RunWithBytes(*m_db, kUpdateData, logFileKey, data, dataSize) == 0)
            Raise(kNoRowChanged);
        // Asked after both updates and right before the commit, so a cancel during the slow write
        // of the bytes still takes effect. The old description and bytes then remain.
        if (cancelled && cancelled())
            return kFleetDbCancelled;
        transaction.Commit();
        return kFleetDbSuccess;
    } catch (const PSqlException &e) {
        LogException(e, __FILE__, __LINE__);
        return kFleetDbWriteFailed;
    }
}

// Takes no lock, opens no transaction and lets exceptions through. The caller must supply all
// three, since a failure between the two deletes would otherwise leave bytes without a
// description. A key without rows is not an error.
void FleetDatabase::DeleteLogFileRows(uint32_t logFileKey)
{
    Update(*m_db, "DELETE FROM LOG_FILE_INFO WHERE LOGFILE_KEY = ?1;", logFileKey);
    Update(*m_db, "DELETE FROM LOG_FILE_DATA WHERE LOGFILE_KEY = ?1;", logFileKey);
}

FleetDbResult FleetDatabase::DeleteLogFile(uint32_t logFileKey)
{
    PScopedLock hold(m_lock);
    const FleetDbResult check = CheckOpen(kLogsRevision);
    if (check != kFleetDbSuccess)
        return check;
    try {
        FleetDbTransaction transaction(*m_db, 0);
        DeleteLogFileRows(logFileKey);
        transaction.Commit();
        return kFleetDbSuccess;
    } catch (const PSqlException &e) {
        LogException(e, __FILE__, __LINE__);
        return kFleetDbWriteFailed;
    }
}

// With ownTransaction false the deletes join the transaction the caller has open, because SQLite
// does not nest transactions. The caller must then roll back on any result but success, as
// DeleteVehicle does by raising.
FleetDbResult FleetDatabase::DeleteVehicleLogFiles(uint32_t vehicleKey, bool ownTransaction)
{
    PScopedLock hold(m_lock);
    const FleetDbResult check = CheckOpen(kLogsRevision);
    if (check != kFleetDbSuccess)
        return check;
    PArrayUint32 keys;
    // The keys are collected in full before the first delete, so no query is still stepping
    // through LOG_FILE_INFO while its rows are removed.
    const FleetDbResult listed = GetVehicleLogFileKeys(vehicleKey, keys);
    if (listed != kFleetDbSuccess)
        return listed;
    try {
        std::unique_ptr<FleetDbTransaction> transaction;
        // Left null for a joined transaction, which makes the commit below conditional as well.
        // All logs go in one transaction: if the third of five fails, the first two come back.
        if (ownTransaction)
            transaction = std::make_unique<FleetDbTransaction>(*m_db, 0);
        for (uint32_t k = 0; k < keys.GetCount(); ++k)
            DeleteLogFileRows(*keys.ElementAt(k));
        if (transaction)
            transaction->Commit();
        return kFleetDbSuccess;
    } catch (const PSqlException &e) {
        LogException(e, __FILE__, __LINE__);
        return kFleetDbWriteFailed;
    }
}

// Removes logs, settings and the vehicle row in one transaction, so a failure in any part keeps
// the vehicle whole. With deleteLogFiles false the log rows are not touched and still carry the
// vehicle's key. An unknown key counts as success, since the number of deleted rows is not looked
// at.
FleetDbResult FleetDatabase::DeleteVehicle(uint32_t vehicleKey, bool deleteLogFiles)
{
    PScopedLock hold(m_lock);
    if (!m_db)
        return kFleetDbNotOpen;
    // What is queued goes first, before this transaction would keep the writer out.
    if (m_writer)
        m_writer->WaitUntilIdle();
    try {
        FleetDbTransaction transaction(*m_db, 0);
        // The revision tests skip tables the file does not have: revision 1 has neither, revision
        // 3 has logs but no settings, revision 5 has both. The helpers report failure by result,
        // so it is raised here to reach the rollback.
        if (deleteLogFiles && m_revision >= kLogsRevision &&
            DeleteVehicleLogFiles(vehicleKey, false) != kFleetDbSuccess)
            Raise("Failed to remove vehicle log files.");
        if (m_revision >= kSettingsRevision && DeleteVehicleSettings(vehicleKey) != kFleetDbSuccess)
            Raise("Failed to remove vehicle settings.");
        Update(*m_db, "DELETE FROM VEHICLE_LIST WHERE VEHICLE_KEY = ?1;", vehicleKey);
        transaction.Commit();
        // Done after the commit, since a rollback would leave the held copy still right. Without
        // the release, VehicleExists and the field getters would go on answering for the deleted
        // vehicle from memory.
        if (m_heldRow.IsHeld(vehicleKey))
            m_heldRow.Release();
        return kFleetDbSuccess;
    } catch (const PSqlException &e) {
        LogException(e, __FILE__, __LINE__);
        // The settings deleted in memory came back with the rollback.
        m_heldRow.ForgetSettings(vehicleKey);
        return kFleetDbWriteFailed;
    }
}
