// Loading a full generic parameter set: every row of a parameter table of the reference database
// becomes a parameter in the core's parameter list. Run with 200 rows (the size of the generic
// SAE set) and ten times that; the time per parameter ("time_per_parameter") stays flat when the
// load is linear. A second pair times the list alone (add plus lookup by unique id).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "base/sql/psqldatabase.h"
#include "obdii/database/obdiidatabase.h"
#include "obdii/database/obdiirefdbsettings.h"
#include "obdii/diagnostics/obdiidiagnosticsystem.h"
#include "obdii/obdiiinstance.h"
#include "obdii/pids/obdiipidlist.h"
#include "obdii/pids/obdiipidobdii.h"

namespace {

// Turns each char into one UTF-16 unit with no decoding, which is right for the ASCII paths built
// here.
PString Wide(const std::string &text)
{
    std::u16string wide(text.begin(), text.end());
    return PString(wide.c_str());
}

// A reference database with one generic vehicle row, one system and a parameter table of rows.
std::string BuildDatabase(const std::string &folder, int64_t rows)
{
    // The row count is part of the name, so 200 rows give bench_200.db and 2,000 give
    // bench_2000.db.
    const std::string path = folder + "/bench_" + std::to_string(rows) + ".db";
    PSqlDatabase db;
    // The key comes from the same function the benchmark calls when it opens the file; the two
    // must agree or the load never starts.
    db.Open(Wide(path), 0x2 | 0x4, PSQL_ENCRYPTION_AES128, ObdiiGetReferenceDatabasePassPhrase());
    // The three rows form a chain of names: the vehicle row lists 'SAE', which is the SYSTEM_ID of
    // the system row, and that row's PARAMETERS column holds 'PIDS', the name of the parameter
    // table. Rename one link and its partner must change too.
    db.ExecuteUpdateUtf8(
        "CREATE TABLE _OBDII_MASTER_LIST_ (COMPATIBILITY_LEVEL INTEGER, DATABASE_REVISION "
        "INTEGER); INSERT INTO _OBDII_MASTER_LIST_ VALUES (1, 1);"
        "CREATE TABLE _VEHICLE_MASTER_LIST_ (YEAR, MAKE, MODEL, TYPE, OBDII_KEY, VEHICLE_VARS, "
        "ECU_VARIANT, DIAGNOSTIC_SYSTEMS);"
        "INSERT INTO _VEHICLE_MASTER_LIST_ VALUES ('', '', '', '', 'OBDII_GENERIC', '', '', "
        "'SAE');"
        "CREATE TABLE _DIAGNOSTIC_SYSTEM_MASTER_LIST_ (SYSTEM_ID, COMMENT, SYSTEM_NAME, "
        "MANUFACTURER_NAME, SYSTEM_PRIORITY, TARGET_ADDRESS, RESPONSE_ADDRESS, PROTOCOL, FILTERS, "
        "MODULE_NAMES, SCAN_MODES, PARAMETERS, DTC_DESCRIPTIONS, READ_DTC_MODES, "
        "PENDING_DTC_MODES, PERMANENT_DTC_MODES, CLEAR_DTC_MODES, ECU_INFO_MODES, ECU_PING, "
        "DIAGNOSTIC_SESSION);"
        "INSERT INTO _DIAGNOSTIC_SYSTEM_MASTER_LIST_ VALUES ('SAE', '', 'Generic', 'SAE', 1, "
        "'FUNC', '', 'ALL_OBDII', '', '', '', 'PIDS', '', '', '', '', '', '', '', '');"
        "CREATE TABLE PIDS (TYPE INTEGER, DATA_ID, UNIQUE_ID, NAME, DESCRIPTION, CATEGORY, "
        "OBDII_TYPE, PARAMETER_ID, PID_LENGTH, START_BYTE, START_BIT, BIT_LENGTH, DATA_TYPE, "
        "ENGLISH_UNITS, METRIC_UNITS, ENGLISH_PRECISION, METRIC_PRECISION, PRIORITY, "
        "PRESCAN_SCRIPT, POSTSCAN_SCRIPT, PRIMARY_VALIDATE_SCRIPT, SECONDARY_VALIDATE_SCRIPT, "
        "CONVERSION_SCRIPT, ENUM_VALUES, ECU_VARIANT);");
    // One transaction spans all the inserts, so 2,000 rows cost one commit instead of one each.
    db.BeginTransaction(1);
    for (int64_t i = 0; i < rows; ++i) {
        const std::string id = std::to_string(i);
        // The values carry no column names, so they must follow the order of CREATE TABLE PIDS,
        // all 25 of them. Row 7 becomes unique id SAE.P7, named "Parameter 7", with parameter id
        // 7, length 2 and 16 bits from byte 0, bit 7. Each row has its own unique id.
        db.ExecuteUpdateUtf8(("INSERT INTO PIDS VALUES (100, '', 'SAE.P" + id + "', 'Parameter " +
                              id + "', 'Generic parameter', 'Engine', '$01', '" + id +
                              "', 2, 0, 7, 16, 'UNM', 'rpm', 'rpm', 0, 0, 1, '', '', '', '', '', "
                              "'', '')")
                                 .c_str());
    }
    db.CommitTransaction();
    db.Close();
    return path;
}

std::string MakeFolder()
{
    // TMPDIR counts only when it is set and not empty; otherwise /tmp is used.
    const char *base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/paramset_bench_XXXXXX";
    // mkdtemp replaces the six X characters in place, so it needs the string's own writable
    // buffer. An empty string reports failure.
    return mkdtemp(&pattern[0]) ? pattern : std::string();
}

// Building, opening and selecting happen before the loop, so only clearing the list and loading
// the set are timed.
void BM_LoadGenericParameterSet(benchmark::State &state)
{
    const std::string folder = MakeFolder();
    const std::string path = BuildDatabase(folder, state.range(0));
    ObdiiInstance instance;
    ObdiiDatabase database(&instance);
    // SkipWithError only marks the run as failed; the return is what leaves the function.
    if (!database.Open(Wide(path), ObdiiGetReferenceDatabasePassPhrase())) {
        state.SkipWithError("the database did not open");
        return;
    }
    instance.GetVehicleSelection()->SetVehicle(u"", u"", u"", u"", u"NONE", 1);
    database.LoadDiagnosticSystems();
    // The system table was built with a single row, hence index 0.
    ObdiiDiagnosticSystem *system = instance.GetVehicleSelection()->GetDiagnosticSystem(0);
    for (auto _ : state) {
        // Without the clear, each iteration would load the same ids on top of the last load. Its
        // cost is part of the measured time.
        instance.GetPidList()->Clear();
        database.LoadParameterSet(system);
        benchmark::DoNotOptimize(instance.GetPidList()->GetCount());
    }
    // Shows what the last load left in the list, to be compared with the requested row count.
    state.counters["parameters"] = static_cast<double>(instance.GetPidList()->GetCount());
    // The rate flag multiplies the value by the iterations and divides by the time; the invert
    // flag turns that into seconds per parameter. 200 rows loaded in 4 ms give 50,000 per second,
    // shown as 20 microseconds.
    state.counters["time_per_parameter"] = benchmark::Counter(
        static_cast<double>(state.range(0)),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    // The database is closed before its file is removed, and the file goes before the folder
    // because rmdir takes only an empty one.
    database.Close();
    unlink(path.c_str());
    rmdir(folder.c_str());
}

// Creating the parameters, formatting their ids and destroying the list are timed along with the
// add and the lookup.
void BM_PidListAddAndFind(benchmark::State &state)
{
    ObdiiInstance instance;
    const int64_t count = state.range(0);
    for (auto _ : state) {
        ObdiiPidList list;
        for (int64_t i = 0; i < count; ++i) {
            auto *pid = new ObdiiPidObdii(&instance);
            pid->SetUniqueId(PString::Format(u"SAE.P%d", static_cast<int>(i)));
            list.Add(pid);
            // Looks up the newest entry while the list grows. A front-to-back scan would need
            // 20,100 comparisons for 200 entries but 2,001,000 for 2,000, so the time per
            // parameter would rise about tenfold.
            benchmark::DoNotOptimize(list.FindPidByUniqueId(pid->GetUniqueId()));
        }
    }
    state.counters["time_per_parameter"] = benchmark::Counter(
        static_cast<double>(count),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK(BM_LoadGenericParameterSet)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PidListAddAndFind)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);
