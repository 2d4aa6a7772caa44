#pragma once
// The fleet database: one page-enciphered SQLite file holding the user's vehicles, their
// connection and descriptive settings, their owners, named settings with units and the log
// files saved into it. Files of older schema revisions are upgraded in place when opened.
//
// Every operation holds the object's recursive lock for its whole run, never lets an exception
// of the SQL layer through and answers one of the result codes below. Every value reaches SQL as
// a bound parameter; column names come only from the module's own list. Owner fields, VINs and
// the pass phrase never reach the log function.
#include "base/core/parray.h"
#include "base/core/parraystring.h"
#include "base/core/plock.h"
#include "base/text/pstring.h"
#include "fleetdb/fleetdbheldrow.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>

class FleetDbLogDataReader;
class FleetDbReader;
class FleetDbWriter;
class PFile;
class PFileMemoryBuffer;
class PSqlDatabase;
class PSqlException;

typedef uint32_t FleetDbResult;

// The result of every operation; the numbers are what callers show in their messages.
enum FleetDbResultCode : FleetDbResult
{
    kFleetDbSuccess = 0,
    kFleetDbFileNotFound = 100,       // Open: no file, and creating was not asked for
    kFleetDbOpenFailed = 101,         // Open: unreadable, not a database, or the wrong key
    kFleetDbSchemaFailed = 102,       // Open: the table list or the new schema failed
    kFleetDbUpgradeRequired = 103,    // Open: an older revision, and upgrading was not asked for
    kFleetDbNoLevels = 104,           // Open: compatibility level or revision missing or 0
    kFleetDbReadFailed = 105,         // a read found no row, or failed
    kFleetDbWriteFailed = 106,        // a write (or an upgrade step) failed or changed nothing
    kFleetDbNotOpen = 107,
    kFleetDbIncompatible = 108,       // Open: written for readers of a level above ours
    kFleetDbRevisionTooOld = 109,     // the revision lacks the table or column asked for
    kFleetDbInvalidFlags = 110,       // Open: read-only together with create or upgrade
    kFleetDbNotWritable = 111,        // Open: for writing, but the master table cannot be written
    kFleetDbBusy = 112,               // Open: another connection holds the file locked
    kFleetDbCancelled = 113,          // a log file's row write was cancelled: nothing changed
};

// Flags of FleetDatabase::Open.
enum : uint32_t
{
    kFleetDbOpenCreate = 1,
    kFleetDbOpenUpgrade = 2,
    kFleetDbOpenReadOnly = 4,
};

// Groups of vehicle settings (SETTING_TYPE).
enum : uint32_t
{
    kFleetDbSettingMeasured = 0,  // measured values with units
    kFleetDbSettingVehicle = 1,   // descriptive vehicle fields
    kFleetDbSettingOwner = 2,     // owner fields
};

// The schema this program writes, and the reader levels it accepts.
constexpr uint32_t kFleetDbRevision = 6;
constexpr uint32_t kFleetDbCompatibilityLevel = 2;

class FleetDatabase
{
public:
    // Receives one line of text; called with the object's lock held.
    typedef void (*LogFunction)(const char16_t *text);

    FleetDatabase();
    ~FleetDatabase();
    FleetDatabase(const FleetDatabase &) = delete;
    FleetDatabase &operator=(const FleetDatabase &) = delete;

    // Shared by every object; null (the initial state) turns logging off.
    static void SetLogFunction(LogFunction function);

    // --- The file ---
    FleetDbResult Open(const PString &path, uint32_t flags);
    FleetDbResult Close();
    bool IsOpen();
    // True for a file written by a later program (revision 7 or more).
    bool HasUnsupportedFeatures();
    // SQLite's quick check of the open file: true when it finds nothing wrong; otherwise
    // problem holds what it found (its first lines, or the error that stopped it).
    bool QuickCheck(PString &problem);
    // How long a statement waits for another connection's lock (60000 ms unless set); applies
    // from the next Open.
    void SetBusyTimeout(int milliseconds);

    // --- Vehicles ---
    FleetDbResult AddVehicle(uint32_t &newKey, const PString &obdiiKey, uint32_t diagnosticType,
                             const PString &year, const PString &make, const PString &model,
                             const PString &type);
    // Ordered by year, make, model and type, each ignoring case.
    FleetDbResult GetVehicleKeys(PArrayUint32 &keys);
    FleetDbResult VehicleExists(uint32_t vehicleKey);
    // Compares with the stored VIN in capitals; the key is written only on success.
    FleetDbResult FindVehicleByVin(const PString &vin, uint32_t &vehicleKey);

    FleetDbResult GetObdiiKey(uint32_t vehicleKey, PString &value);
    FleetDbResult SetObdiiKey(uint32_t vehicleKey, const PString &value);
    FleetDbResult GetDiagnosticType(uint32_t vehicleKey, uint32_t &value);
    FleetDbResult SetDiagnosticType(uint32_t vehicleKey, uint32_t value);
    FleetDbResult GetYear(uint32_t vehicleKey, PString &value);
    FleetDbResult SetYear(uint32_t vehicleKey, const PString &value);
    FleetDbResult GetMake(uint32_t vehicleKey, PString &value);
    FleetDbResult SetMake(uint32_t vehicleKey, const PString &value);
    FleetDbResult GetModel(uint32_t vehicleKey, PString &value);
    FleetDbResult SetModel(uint32_t vehicleKey, const PString &value);
    FleetDbResult GetType(uint32_t vehicleKey, PString &value);
    FleetDbResult SetType(uint32_t vehicleKey, const PString &value);
    FleetDbResult GetVin(uint32_t vehicleKey, PString &value);
    // Stores the VIN in capital letters.
    FleetDbResult SetVin(uint32_t vehicleKey, const PString &value);
    FleetDbResult GetRegistration(uint32_t vehicleKey, PString &value);
    FleetDbResult SetRegistration(uint32_t vehicleKey, const PString &value);
    FleetDbResult GetEngine(uint32_t vehicleKey, PString &value);
    FleetDbResult SetEngine(uint32_t vehicleKey, const PString &value);
    FleetDbResult GetTransmission(uint32_t vehicleKey, PString &value);
    FleetDbResult SetTransmission(uint32_t vehicleKey, const PString &value);
    // The curb weight in pounds; a weight kept only in kilograms is converted.
    FleetDbResult GetWeightPounds(uint32_t vehicleKey, uint32_t &value);
    FleetDbResult SetWeightPounds(uint32_t vehicleKey, uint32_t value);
    FleetDbResult GetVehicleNotes(uint32_t vehicleKey, PString &value);
    FleetDbResult SetVehicleNotes(uint32_t vehicleKey, const PString &value);
    FleetDbResult GetOwnerName(uint32_t vehicleKey, PString &value);
    FleetDbResult SetOwnerName(uint32_t vehicleKey, const PString &value);
    FleetDbResult GetOwnerAddress(uint32_t vehicleKey, PString &value);
    FleetDbResult SetOwnerAddress(uint32_t vehicleKey, const PString &value);
    FleetDbResult GetOwnerPhone(uint32_t vehicleKey, PString &value);
    FleetDbResult SetOwnerPhone(uint32_t vehicleKey, const PString &value);
    FleetDbResult GetOwnerFax(uint32_t vehicleKey, PString &value);
    FleetDbResult SetOwnerFax(uint32_t vehicleKey, const PString &value);
    FleetDbResult GetOwnerEmail(uint32_t vehicleKey, PString &value);
    FleetDbResult SetOwnerEmail(uint32_t vehicleKey, const PString &value);
    FleetDbResult GetOwnerNotes(uint32_t vehicleKey, PString &value);
    FleetDbResult SetOwnerNotes(uint32_t vehicleKey, const PString &value);
    FleetDbResult GetLastDiagnosticTime(uint32_t vehicleKey, uint64_t &value);
    FleetDbResult SetLastDiagnosticTime(uint32_t vehicleKey, uint64_t value);
    FleetDbResult GetIsoKwpKeepAliveInterval(uint32_t vehicleKey, uint32_t &value);
    FleetDbResult SetIsoKwpKeepAliveInterval(uint32_t vehicleKey, uint32_t value);
    FleetDbResult GetObdiiResponseTimeout(uint32_t vehicleKey, uint32_t &value);
    FleetDbResult SetObdiiResponseTimeout(uint32_t vehicleKey, uint32_t value);
    FleetDbResult GetDisableMode09Support(uint32_t vehicleKey, bool &value);
    FleetDbResult SetDisableMode09Support(uint32_t vehicleKey, bool value);
    FleetDbResult GetMinimumBusIdleTime(uint32_t vehicleKey, uint32_t &value);
    FleetDbResult SetMinimumBusIdleTime(uint32_t vehicleKey, uint32_t value);
    FleetDbResult GetPrimaryEcuAddress(uint32_t vehicleKey, uint32_t &value);
    FleetDbResult SetPrimaryEcuAddress(uint32_t vehicleKey, uint32_t value);
    FleetDbResult GetPidInfo(uint32_t vehicleKey, PString &value);
    FleetDbResult SetPidInfo(uint32_t vehicleKey, const PString &value);
    FleetDbResult GetModuleInfo(uint32_t vehicleKey, PString &value);
    FleetDbResult SetModuleInfo(uint32_t vehicleKey, const PString &value);
    FleetDbResult GetDefaultDiagnosticSystem(uint32_t vehicleKey, PString &value);
    FleetDbResult SetDefaultDiagnosticSystem(uint32_t vehicleKey, const PString &value);
    FleetDbResult GetPidStateData(uint32_t vehicleKey, PString &value);
    FleetDbResult SetPidStateData(uint32_t vehicleKey, const PString &value);

    // --- The selected vehicle's row in memory ---
    // Reads the vehicle's row and named settings once and answers its fields, settings (and
    // whether it exists) from memory
    // from then on, so that the thread that selected it never waits for the file (the writer
    // thread's commit) while a vehicle connects or a capture runs. Every write of the row the
    // file takes is followed; the row is let go when the vehicle is deleted, another is held,
    // or the database closes. A vehicle that is not there is not held (the read's result).
    FleetDbResult HoldVehicleRow(uint32_t vehicleKey);
    void ReleaseVehicleRow();

    // --- Writes that leave the calling thread ---
    // What a connecting vehicle changes while the window thread must not wait on the disk: each
    // checks what its Set... would check before any SQL, then is queued for the database's
    // writer thread (fleetdbwriter.h), which writes in the order queued. Reads of the field give
    // the queued value until it is in the file; a direct Set... of the same field waits for it
    // first; Close (and so the destructor) writes everything queued before it closes. A failure
    // is logged as a direct write's is, and the field reads the file's value again.
    FleetDbResult QueueSetVin(uint32_t vehicleKey, const PString &value);
    FleetDbResult QueueSetLastDiagnosticTime(uint32_t vehicleKey, uint64_t value);
    FleetDbResult QueueSetPrimaryEcuAddress(uint32_t vehicleKey, uint32_t value);
    FleetDbResult QueueSetPidInfo(uint32_t vehicleKey, const PString &value);
    FleetDbResult QueueSetModuleInfo(uint32_t vehicleKey, const PString &value);
    FleetDbResult QueueSetDefaultDiagnosticSystem(uint32_t vehicleKey, const PString &value);
    FleetDbResult QueueSetPidStateData(uint32_t vehicleKey, const PString &value);
    // AddVehicleSetting queued: the held vehicle's setting reads give the queued value at once
    // (a failed write drops the held settings); other reads and writes of named settings that
    // follow wait until the queued ones are in the file.
    FleetDbResult QueueAddVehicleSetting(uint32_t vehicleKey, const PString &name, const PString &unit,
                                         const PString &value, uint32_t type, bool replaceAllUnits);
    // FindVehicleByVin made on the database's reader thread (fleetdbreader.h), for a caller that
    // must not wait for the file: `found` is called there (without this object's lock) with the
    // result and, on success, the key; VINs still queued for the writer stand in for the stored
    // ones as they do in FindVehicleByVin. Close answers what is asked before it. Without an open
    // file nothing is asked.
    using VinFound = std::function<void(FleetDbResult result, uint32_t vehicleKey)>;
    FleetDbResult QueueFindVehicleByVin(const PString &vin, VinFound found);
    // Waits until every queued write has ended: the first failure among them since the last
    // call, else success.
    FleetDbResult WaitForQueuedWrites();

    // --- Vehicle settings (names and units compare without regard to case) ---
    FleetDbResult GetVehicleSetting(uint32_t vehicleKey, const PString &name, const PString &unit,
                                    PString &value, uint32_t *type = nullptr);
    // The first row of the name, whatever its unit.
    FleetDbResult GetVehicleSettingByName(uint32_t vehicleKey, const PString &name, PString &value,
                                          PString *unit = nullptr, uint32_t *type = nullptr);
    // Each name (or unit) once, as written in the first row found for it.
    FleetDbResult GetVehicleSettingNames(uint32_t vehicleKey, PArrayString &names);
    FleetDbResult GetVehicleSettingNamesByType(uint32_t vehicleKey, uint32_t type, PArrayString &names);
    FleetDbResult GetVehicleSettingUnits(uint32_t vehicleKey, const PString &name, PArrayString &units);
    FleetDbResult DeleteVehicleSettings(uint32_t vehicleKey);
    FleetDbResult DeleteVehicleSetting(uint32_t vehicleKey, const PString &name, const PString &unit);
    FleetDbResult DeleteVehicleSettingByName(uint32_t vehicleKey, const PString &name);
    // Replaces the row of the same name and unit (every unit with replaceAllUnits); a failure
    // keeps the rows there were.
    FleetDbResult AddVehicleSetting(uint32_t vehicleKey, const PString &name, const PString &unit,
                                    const PString &value, uint32_t type, bool replaceAllUnits);

    // --- Log files ---
    FleetDbResult GetLogFileKeys(PArrayUint32 &keys);
    FleetDbResult GetVehicleLogFileKeys(uint32_t vehicleKey, PArrayUint32 &keys);
    FleetDbResult GetLogFileInfo(uint32_t logFileKey, uint32_t &vehicleKey, PString &name,
                                 uint64_t &time, PString &comment, uint64_t &dataSize);
    // A new memory file holding a copy of the bytes, positioned at 0; null on failure.
    FleetDbResult GetLogFileData(uint32_t logFileKey, std::unique_ptr<PFileMemoryBuffer> &file);
    // The same bytes as a file read while a helper thread still fetches them (see
    // FleetDbLogDataReader), positioned at 0; null on failure. It must go before the database
    // does; a Close meanwhile ends its fetch.
    FleetDbResult OpenLogFileData(uint32_t logFileKey, std::unique_ptr<PFile> &file);
    FleetDbResult RenameLogFile(uint32_t logFileKey, const PString &name);
    // `cancelled` is asked on the writing thread once the row is written, before it is committed:
    // true rolls the write back and answers kFleetDbCancelled.
    using CancelCheck = std::function<bool()>;
    FleetDbResult AddLogFile(uint32_t &newLogFileKey, uint32_t vehicleKey, const PString &name,
                             uint64_t time, const PString &comment, uint64_t dataSize,
                             const void *data, const CancelCheck &cancelled = {});
    FleetDbResult UpdateLogFile(uint32_t logFileKey, uint32_t vehicleKey, const PString &name,
                                uint64_t time, const PString &comment, uint64_t dataSize,
                                const void *data, const CancelCheck &cancelled = {});
    FleetDbResult DeleteLogFile(uint32_t logFileKey);
    FleetDbResult DeleteVehicleLogFiles(uint32_t vehicleKey, bool ownTransaction);
    // The vehicle's row with its settings and, with deleteLogFiles, its stored logs, all at once.
    FleetDbResult DeleteVehicle(uint32_t vehicleKey, bool deleteLogFiles);

private:
    friend class FleetDatabaseTestPeer;
    friend class FleetDbReader;
    friend class FleetDbWriter;

    // The VEHICLE_LIST columns that the module reads and writes.
    enum class Column
    {
        ObdiiKey, DiagnosticType, Year, Make, Model, Type, Vin, LastDiagnosticTime,
        IsoKwpKeepAliveInterval, ObdiiResponseTimeout, DisableMode09Support, MinimumBusIdleTime,
        PrimaryEcuAddress, PidInfo, ModuleInfo, DefaultDiagnosticSystem, PidStateData,
        // Below revision 5 only; later these fields are settings.
        Registration, Engine, Transmission, WeightPounds, VehicleNotes, OwnerName, OwnerAddress,
        OwnerPhone, OwnerFax, OwnerEmail, OwnerNotes,
    };
    static const char *ColumnName(Column column);

    // Logs a caught exception with the base name of the catching source file and its line.
    static void LogException(const PSqlException &e, const char *file, int line);
    static void LogLine(const PString &text);

    PSqlDatabase *GetSqlDatabase() { return m_db.get(); }
    void CloseConnection();
    static bool FileExists(const PString &path);
    static bool CreateOwnerOnlyFile(const PString &path);
    uint32_t ReadMasterValue(const char *sql);
    uint32_t ReadCompatibilityLevel();
    uint32_t ReadDatabaseRevision();
    FleetDbResult CheckSchema(uint32_t flags);
    FleetDbResult CreateSchema();
    FleetDbResult OpenConnected(uint32_t flags);
    FleetDbResult ConnectSql(const PString &path, int sqlFlags);
    FleetDbResult OpenForQueuedWrites(const PString &path);

    FleetDbResult Upgrade();
    bool QuickCheckPasses();
    FleetDbResult RunUpgradeStep(uint32_t fromRevision);
    void UpgradeToRevision2();
    void UpgradeToRevision3();
    void UpgradeToRevision4();
    void UpgradeToRevision5();
    void UpgradeToRevision6();
    void MoveVehicleFieldsToSettings();
    void SetRevision(uint32_t revision);

    FleetDbResult GetVehicleText(uint32_t vehicleKey, Column column, PString &value);
    FleetDbResult GetVehicleUint(uint32_t vehicleKey, Column column, uint32_t &value);
    FleetDbResult GetVehicleUint64(uint32_t vehicleKey, Column column, uint64_t &value);
    FleetDbResult SetVehicleText(uint32_t vehicleKey, Column column, const PString &value);
    FleetDbResult SetVehicleUint(uint32_t vehicleKey, Column column, uint32_t value);
    FleetDbResult SetVehicleUint64(uint32_t vehicleKey, Column column, uint64_t value);

    // The public field operations: open and revision checks, then the column operation.
    FleetDbResult GetTextField(uint32_t vehicleKey, Column column, uint32_t fromRevision, PString &value);
    FleetDbResult SetTextField(uint32_t vehicleKey, Column column, uint32_t fromRevision, const PString &value);
    FleetDbResult GetUintField(uint32_t vehicleKey, Column column, uint32_t fromRevision, uint32_t &value);
    FleetDbResult SetUintField(uint32_t vehicleKey, Column column, uint32_t fromRevision, uint32_t value);
    // The settings-backed fields: the column below revision 5, the setting from 5 on.
    FleetDbResult GetBackedText(uint32_t vehicleKey, Column column, PString &value);
    FleetDbResult SetBackedText(uint32_t vehicleKey, Column column, const PString &value);

    FleetDbResult CheckOpen(uint32_t fromRevision) const;
    // FindVehicleByVin on this connection, with the VINs queued for a writer (by vehicle key).
    FleetDbResult FindVehicleByVinBeside(const PString &upperVin, const std::map<uint32_t, PString> &queued,
                                         uint32_t &vehicleKey);
    // Under the lock, once the row is held.
    void HoldVehicleSettings(uint32_t vehicleKey);

    using Setter = std::function<FleetDbResult(FleetDatabase &)>;
    // The queued writes' checks and hand-over to the writer (made at the first).
    FleetDbResult CheckQueuedWrite(uint32_t fromRevision);
    FleetDbWriter &Writer();
    // Under the lock: the checks, then `queue` with the writer.
    FleetDbResult QueueChecked(uint32_t fromRevision, const std::function<void(FleetDbWriter &)> &queue);
    FleetDbResult QueueText(uint32_t vehicleKey, Column column, uint32_t fromRevision, const PString &value,
                            Setter setter);
    FleetDbResult QueueNumber(uint32_t vehicleKey, Column column, uint32_t fromRevision, uint64_t value,
                              Setter setter);
    // A direct write of a field waits for the queued one it follows.
    void WaitForQueuedField(uint32_t vehicleKey, Column column);
    // Called before any transaction of the caller's is open: the writer could not write meanwhile.
    void WaitForQueuedSettings();
    void FinishQueuedWrites();
    FleetDbResult ListSettingTexts(const char *sql, uint32_t vehicleKey, const PString *name,
                                   const uint32_t *type, const char *column, PArrayString &texts);
    void DeleteLogFileRows(uint32_t logFileKey);
    uint32_t ReadNextKey(const char *sql);

    PLock m_lock;
    std::unique_ptr<PSqlDatabase> m_db;
    // The log readers still fetching from the connection: closed before it is.
    std::set<FleetDbLogDataReader *> m_logReaders;
    // Declared before the writer, which stores into it until it has finished.
    FleetDbHeldRow m_heldRow;
    std::unique_ptr<FleetDbWriter> m_writer;
    std::unique_ptr<FleetDbReader> m_reader;
    PString m_path;
    bool m_readOnly = false;
    uint32_t m_compatibilityLevel = 0;
    uint32_t m_revision = 0;
    int m_busyTimeoutMs = 60000;
};
