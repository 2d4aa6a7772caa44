/*
 * Opens, checks, creates and closes the fleet database's SQLite connection. Open drops any earlier
 * connection, connects through ConnectSql and hands over to OpenConnected, which verifies or
 * creates the schema, probes for writing, compares the master row's levels and upgrades where the
 * flags allow it. The connection, the cached compatibility level and the revision are shared state
 * under the object's lock: a null m_db means closed, and both numbers are then 0. CloseConnection
 * is the one way down, used by Close, by a new Open and by failed opens, and its order matters
 * because helper threads and log readers depend on the connection. SQL exceptions are logged and
 * turned into result codes, except in ReadNextKey, which lets them pass to its caller.
 */
#include "fleetdb/fleetdatabase.h"

#include "fleetdb/fleetdblogdatareader.h"

#include "base/core/pscopedlock.h"
#include "base/files/pfilememorybuffer.h"
#include "base/sql/psqldatabase.h"
#include "base/sql/psqlexception.h"
#include "base/text/pstringconv.h"
#include "fleetdb/fleetdbstatements.h"
#include "fleetdb/fleetdbtransaction.h"
#include "fleetdb/fleetdbreader.h"
#include "fleetdb/fleetdbwriter.h"
#include "obdii/database/obdiirefdbsettings.h"

#include <atomic>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace fleetdb;

namespace {

// Atomic because every object shares it while each has a lock of its own, so no single lock could
// guard it.
std::atomic<FleetDatabase::LogFunction> g_logFunction{nullptr};

// The log line's room, terminator included.
constexpr int32_t kLogLineRoom = 500;

// SQLite open flags.
constexpr int kSqlOpenReadOnly = 0x1;
constexpr int kSqlOpenReadWrite = 0x2;
constexpr int kSqlOpenReadWriteCreate = kSqlOpenReadWrite | 0x4;

constexpr char16_t kMasterTable[] = u"_FLEET_MASTER_LIST_";

// The schema of revision 6, run in this order; sqlite_master keeps each CREATE text as written.
const char *const kCreateMasterTable =
    "CREATE TABLE _FLEET_MASTER_LIST_ (COMPATIBILITY_LEVEL INTEGER, DATABASE_REVISION INTEGER, "
    "NEXT_VEHICLE_KEY INTEGER, NEXT_LOGFILE_KEY INTEGER);";
// Both key counters start at 0; CreateSchema binds the compatibility level to ?1 and the revision
// to ?2, so a new file holds 2 and 6.
const char *const kInsertMasterRow =
    "INSERT INTO _FLEET_MASTER_LIST_ (COMPATIBILITY_LEVEL, DATABASE_REVISION, NEXT_VEHICLE_KEY, "
    "NEXT_LOGFILE_KEY) VALUES(?1, ?2, 0, 0);";

} // namespace

// Shared with the upgrade, which creates the later tables in older files.
extern const char *const kFleetDbCreateVehicleList;
extern const char *const kFleetDbCreateLogFileInfo;
extern const char *const kFleetDbCreateLogFileData;
extern const char *const kFleetDbCreateVehicleSettings;

// The extern declarations above give these const pointers external linkage; without them a const
// at namespace scope would be visible in this source file only, and the upgrade could not link to
// it.
const char *const kFleetDbCreateVehicleList =
    "CREATE TABLE VEHICLE_LIST (VEHICLE_KEY INTEGER, OBDII_KEY INTEGER, DIAGNOSTIC_TYPE INTEGER, "
    "YEAR TEXT, MAKE TEXT, MODEL TEXT, TYPE TEXT, VIN TEXT, LAST_DIAGNOSTIC_TIME INTEGER, "
    "ISO_KWP_KEEPALIVE_INTERVAL INTEGER DEFAULT 3000, OBDII_RESPONSE_TIMEOUT INTEGER DEFAULT 200, "
    "DISABLE_MODE_09_SUPPORT INTEGER DEFAULT 0, MINIMUM_BUS_IDLE_TIME INTEGER DEFAULT 0, "
    "PRIMARY_ECU_ADDRESS INTEGER, PID_INFO TEXT, MODULE_INFO TEXT, DEFAULT_DIAGNOSTIC_SYSTEM TEXT, "
    "PID_STATE_DATA TEXT);";
const char *const kFleetDbCreateLogFileInfo =
    "CREATE TABLE LOG_FILE_INFO (LOGFILE_KEY INTEGER, VEHICLE_KEY INTEGER, LOGFILE_NAME TEXT, "
    "LOGFILE_TIME INTEGER, LOGFILE_COMMENT TEXT, LOGFILE_DATA_SIZE INTEGER);";
const char *const kFleetDbCreateLogFileData =
    "CREATE TABLE LOG_FILE_DATA (LOGFILE_KEY INTEGER, LOGFILE_DATA BLOB);";
// NOCASE on the name and unit also governs the UNIQUE constraint: for one vehicle, "Weight" with
// "lb" and "WEIGHT" with "LB" are the same row. SQLite folds only ASCII letters here.
const char *const kFleetDbCreateVehicleSettings =
    "CREATE TABLE VEHICLE_SETTINGS (VEHICLE_KEY INTEGER, SETTING_NAME TEXT COLLATE NOCASE, "
    "SETTING_UNIT TEXT COLLATE NOCASE, SETTING_VALUE TEXT, SETTING_TYPE INTEGER, SETTING_DATA BLOB, "
    "SETTING_DATA_SIZE INTEGER, UNIQUE (VEHICLE_KEY, SETTING_NAME, SETTING_UNIT));";

FleetDatabase::FleetDatabase() = default;

FleetDatabase::~FleetDatabase()
{
    // Runs while all members are still alive; destroying the members alone would not detach the
    // log readers, which m_logReaders holds only as plain pointers.
    Close();
}

// Takes no object's lock, so a line being logged on another thread at that moment may still go to
// the previous function.
void FleetDatabase::SetLogFunction(LogFunction function)
{
    g_logFunction = function;
}

void FleetDatabase::LogException(const PSqlException &e, const char *file, int line)
{
    // Spares the formatting when logging is off. LogLine tests again, since the function may be
    // changed in between.
    if (!g_logFunction)
        return;
    // Keeps what follows the last slash: "lib/fleetdb/fleetdatabase.cpp" becomes
    // "fleetdatabase.cpp", and a name without a slash is used whole.
    const char *slash = std::strrchr(file, '/');
    const PString baseName = Utf8ToWideString(slash ? slash + 1 : file);
    LogLine(PString::Format(u"PSqlException: %d: %s (File: %s Line: %d)", e.GetCode(),
                            e.GetMessage().c_str(), baseName.c_str(), line));
}

void FleetDatabase::LogLine(const PString &text)
{
    // Loaded once, so that the pointer tested is the pointer called even if SetLogFunction stores
    // null meanwhile.
    LogFunction log = g_logFunction;
    if (!log)
        return;
    // A text of 499 characters passes whole; one of 500 is cut to 499, which leaves room for the
    // terminator.
    if (text.GetLength() >= kLogLineRoom) {
        log(text.Left(kLogLineRoom - 1).c_str());
        return;
    }
    log(text.c_str());
}

FleetDbResult FleetDatabase::Open(const PString &path, uint32_t flags)
{
    PScopedLock hold(m_lock);
    // Comes before the checks, so even a call refused for its flags or a missing file leaves the
    // object closed.
    CloseConnection();
    const bool readOnly = (flags & kFleetDbOpenReadOnly) != 0;
    if (readOnly && (flags & (kFleetDbOpenCreate | kFleetDbOpenUpgrade)))
        return kFleetDbInvalidFlags;
    if (!FileExists(path)) {
        if (!(flags & kFleetDbOpenCreate))
            return kFleetDbFileNotFound;
        // Owners and VINs live here: the file, and the journals that take its mode, are the
        // user's alone. A failure shows as the SQL layer's.
        CreateOwnerOnlyFile(path);
    }
    const FleetDbResult connected = ConnectSql(path, readOnly ? kSqlOpenReadOnly : kSqlOpenReadWriteCreate);
    if (connected != kFleetDbSuccess)
        return connected;
    const FleetDbResult result = OpenConnected(flags);
    if (result != kFleetDbSuccess) {
        // OpenConnected can fail with the connection open and the levels already stored; this
        // clears both, so that a refused file does not look open.
        CloseConnection();
        return result;
    }
    m_path = path;
    m_readOnly = readOnly;
    return result;
}

FleetDbResult FleetDatabase::ConnectSql(const PString &path, int sqlFlags)
{
    // Each connection gets a new object, so the busy timeout has to be handed over every time.
    m_db = std::make_unique<PSqlDatabase>();
    m_db->SetBusyTimeout(m_busyTimeoutMs);
    try {
        m_db->Open(path, sqlFlags, 1, ObdiiGetFleetDatabasePassPhrase());
    } catch (const PSqlException &e) {
        LogException(e, __FILE__, __LINE__);
        CloseConnection();
        // A file another connection keeps locked is busy, not keyed otherwise.
        return e.IsLockFailure() ? kFleetDbBusy : kFleetDbOpenFailed;
    }
    return kFleetDbSuccess;
}

// The queued writes' own connection to a file the database has opened and checked already:
// nothing is created, upgraded or probed for writing, so that opening it never waits for the
// write lock that the first write will wait for anyway.
FleetDbResult FleetDatabase::OpenForQueuedWrites(const PString &path)
{
    PScopedLock hold(m_lock);
    CloseConnection();
    const FleetDbResult connected = ConnectSql(path, kSqlOpenReadWrite);
    if (connected != kFleetDbSuccess)
        return connected;
    // CheckOpen compares against m_revision, so without these two reads a field that needs
    // revision 1 or later would be refused on this connection.
    m_compatibilityLevel = ReadCompatibilityLevel();
    m_revision = ReadDatabaseRevision();
    if (m_compatibilityLevel != 0 && m_revision != 0)
        return kFleetDbSuccess;
    CloseConnection();
    return kFleetDbNoLevels;
}

FleetDbResult FleetDatabase::OpenConnected(uint32_t flags)
{
    FleetDbResult result = CheckSchema(flags);
    if (result != kFleetDbSuccess)
        return result;
    // A file that another connection keeps locked, or that cannot be written, is refused now
    // rather than failing at the user's first change.
    if (!(flags & kFleetDbOpenReadOnly) && m_db->IsTableReadOnly(kMasterTable))
        return kFleetDbNotWritable;
    const uint32_t level = ReadCompatibilityLevel();
    const uint32_t revision = ReadDatabaseRevision();
    if (level == 0 || revision == 0)
        return kFleetDbNoLevels;
    m_compatibilityLevel = level;
    m_revision = revision;
    if (level > kFleetDbCompatibilityLevel)
        return kFleetDbIncompatible;
    // With level 2, a file of revision 7 opens and HasUnsupportedFeatures reports it, while
    // revision 4 needs kFleetDbOpenUpgrade. A level of 3 has been refused above, whatever the
    // revision.
    if (revision >= kFleetDbRevision)
        return kFleetDbSuccess;
    if (!(flags & kFleetDbOpenUpgrade))
        return kFleetDbUpgradeRequired;
    result = Upgrade();
    if (result != kFleetDbSuccess)
        return result;
    // The upgrade changes the file, so the values stored before it are out of date.
    m_compatibilityLevel = ReadCompatibilityLevel();
    m_revision = ReadDatabaseRevision();
    return kFleetDbSuccess;
}

// The schema goes only into a database that has no table at all: a table list that cannot be
// read, or tables of someone else's, are refused and left as they are.
FleetDbResult FleetDatabase::CheckSchema(uint32_t flags)
{
    bool anyTable = false;
    bool masterTable = false;
    // The result set ends with this block, so its SELECT is no longer open when CreateSchema
    // starts its transaction.
    try {
        PSqlResultSet rows = m_db->ExecuteQueryUtf8("SELECT name FROM sqlite_master WHERE type='table';");
        while (rows.NextRow()) {
            anyTable = true;
            if (rows.GetFieldText(0) == kMasterTable)
                masterTable = true;
        }
    } catch (const PSqlException &e) {
        LogException(e, __FILE__, __LINE__);
        return kFleetDbSchemaFailed;
    }
    if (masterTable)
        return kFleetDbSuccess;
    if (anyTable || (flags & kFleetDbOpenReadOnly))
        return kFleetDbSchemaFailed;
    return CreateSchema();
}

FleetDbResult FleetDatabase::CreateSchema()
{
    try {
        // One transaction covers every table, with the commit last. CheckSchema looks only for the
        // master table, so a file holding just some of the tables would pass as complete at the
        // next Open.
        FleetDbTransaction transaction(*m_db, 0);
        m_db->ExecuteUpdateUtf8(kCreateMasterTable);
        Update(*m_db, kInsertMasterRow, kFleetDbCompatibilityLevel, kFleetDbRevision);
        m_db->ExecuteUpdateUtf8(kFleetDbCreateVehicleList);
        m_db->ExecuteUpdateUtf8(kFleetDbCreateLogFileInfo);
        m_db->ExecuteUpdateUtf8(kFleetDbCreateLogFileData);
        m_db->ExecuteUpdateUtf8(kFleetDbCreateVehicleSettings);
        transaction.Commit();
        return kFleetDbSuccess;
    } catch (const PSqlException &e) {
        LogException(e, __FILE__, __LINE__);
        return kFleetDbSchemaFailed;
    }
}

FleetDbResult FleetDatabase::Close()
{
    PScopedLock hold(m_lock);
    CloseConnection();
    return kFleetDbSuccess;
}

// The caller holds the lock. Calling it with nothing open is harmless, which Open and Close rely
// on.
void FleetDatabase::CloseConnection()
{
    // The reads first: they look at what the writer still holds queued.
    if (m_reader) {
        m_reader->Finish();
        m_reader.reset();
    }
    // Must come before the held row is released and the connection dropped, because the writer
    // stores into that row until it has finished.
    FinishQueuedWrites();
    m_heldRow.Release();
    // A reader still fetching closes its blob first; each leaves the list as it does.
    const std::set<FleetDbLogDataReader *> readers = m_logReaders;
    // Walks the copy, since a reader removing itself from m_logReaders would invalidate the
    // iterator in use.
    for (FleetDbLogDataReader *reader : readers)
        reader->Detach();
    m_logReaders.clear();
    m_db.reset();
    m_compatibilityLevel = 0;
    m_revision = 0;
}

bool FleetDatabase::IsOpen()
{
    PScopedLock hold(m_lock);
    return m_db != nullptr;
}

bool FleetDatabase::HasUnsupportedFeatures()
{
    PScopedLock hold(m_lock);
    // False when closed, as the revision is 0 then.
    return m_revision > kFleetDbRevision;
}

void FleetDatabase::SetBusyTimeout(int milliseconds)
{
    PScopedLock hold(m_lock);
    m_busyTimeoutMs = milliseconds;
}

bool FleetDatabase::FileExists(const PString &path)
{
    struct stat status;
    // Any failure of stat counts as absent, including a directory on the path that may not be
    // searched.
    return stat(WideToUtf8String(path.c_str()).c_str(), &status) == 0;
}

bool FleetDatabase::QuickCheck(PString &problem)
{
    PScopedLock hold(m_lock);
    problem.Empty();
    if (!m_db) {
        problem = u"not open";
        return false;
    }
    // The check lists at most this many findings; the first few tell the user enough.
    constexpr int kShownLines = 3;
    try {
        PSqlResultSet rows = m_db->ExecuteQueryUtf8("PRAGMA quick_check(10);");
        int lines = 0;
        while (rows.NextRow()) {
            const PString line = rows.GetFieldText(0);
            if (line == u"ok")
                continue;
            // Of five findings, the first three are joined by line breaks and the other two are
            // only counted.
            if (lines < kShownLines) {
                if (!problem.IsEmpty())
                    problem += u"\n";
                problem += line;
            }
            ++lines;
        }
    } catch (const PSqlException &e) {
        LogException(e, __FILE__, __LINE__);
        problem = e.GetMessage();
        // An empty problem is what the return below takes for a pass, so an error without a
        // message needs a text of its own.
        if (problem.IsEmpty())
            problem = u"the check could not run";
    }
    return problem.IsEmpty();
}

bool FleetDatabase::CreateOwnerOnlyFile(const PString &path)
{
    // O_EXCL makes the call fail if the file already exists, so an existing file keeps its content
    // and mode. The new file stays empty, which SQLite accepts as a database without tables, and
    // CheckSchema then fills it.
    const int fd = ::open(WideToUtf8String(path.c_str()).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

// Answers 0 both for a missing row and for a failed query; the callers treat 0 as "no level", so a
// real level or revision must be at least 1.
uint32_t FleetDatabase::ReadMasterValue(const char *sql)
{
    try {
        PSqlResultSet rows = m_db->ExecuteQueryUtf8(sql);
        if (!rows.NextRow())
            return 0;
        return static_cast<uint32_t>(rows.GetInt(0, 0));
    } catch (const PSqlException &e) {
        LogException(e, __FILE__, __LINE__);
        return 0;
    }
}

uint32_t FleetDatabase::ReadCompatibilityLevel()
{
    return ReadMasterValue("SELECT COMPATIBILITY_LEVEL FROM _FLEET_MASTER_LIST_;");
}

uint32_t FleetDatabase::ReadDatabaseRevision()
{
    return ReadMasterValue("SELECT DATABASE_REVISION FROM _FLEET_MASTER_LIST_;");
}

// The open test comes first because a closed database has revision 0 and would otherwise be
// reported as too old. A file of revision 4 asked for something from revision 5 gives
// kFleetDbRevisionTooOld.
FleetDbResult FleetDatabase::CheckOpen(uint32_t fromRevision) const
{
    if (!m_db)
        return kFleetDbNotOpen;
    if (m_revision < fromRevision)
        return kFleetDbRevisionTooOld;
    return kFleetDbSuccess;
}

// Has no catch, unlike ReadMasterValue: the key counters start at 0, so 0 is a valid answer and
// cannot stand for failure. The caller must be ready for the exception.
uint32_t FleetDatabase::ReadNextKey(const char *sql)
{
    PSqlResultSet rows = m_db->ExecuteQueryUtf8(sql);
    if (!rows.NextRow())
        Raise(kNoValues);
    const uint32_t key = static_cast<uint32_t>(rows.GetInt(0, 0));
    // Ends the SELECT here, so that it is not left open while the caller goes on to write.
    rows.Finalize();
    return key;
}
