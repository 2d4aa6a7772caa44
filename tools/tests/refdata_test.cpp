// The shipped reference databases as the program will read them (opened read-only through the SQL
// layer and its page codec with the program's pass phrase), and the builder's refusal of faulty
// data with the place of the fault.
#include "refdata.h"

#include "base/sql/psqldatabase.h"
#include "base/sql/psqlexception.h"
#include "base/text/pstringconv.h"
#include "obdii/database/obdiidatabase.h"
#include "obdii/database/obdiirefdbsettings.h"
#include "obdii/diagnostics/obdiidiagnosticsystem.h"
#include "obdii/obdiiinstance.h"
#include "obdii/pids/obdiipid.h"
#include "obdii/pids/obdiipidlist.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <vector>

namespace {

// The first test walks this list; the other tests name the one file they need.
const char *const kFiles[] = {"pobdii.001", "pobdii.002", "pobdii.003", "pobdii.005"};

// Tests compare in UTF-8 std::string because GoogleTest can print it when a check fails.
std::string Utf8(const PString &text)
{
    return WideToUtf8String(text.c_str()).c_str();
}

PString W(const std::string &text)
{
    return Utf8ToWideString(text.c_str());
}

// REFDB_BUILT_DIR comes from the build and is joined to the literal around it, so it has to be
// defined as a string.
std::string Built(const std::string &file)
{
    return std::string(REFDB_BUILT_DIR) + "/" + file;
}

// Opens read-only, so no test can alter the built files. Tests that expect the file to open call
// this without a catch, and a PSqlException then fails them.
void OpenBuilt(PSqlDatabase &db, const std::string &file)
{
    // Encryption type 1, as the core opens them: AES-128 first, then RC4.
    db.Open(W(Built(file)), SQLITE_OPEN_READONLY, PSQL_ENCRYPTION_ANY, ObdiiGetDefaultReferenceDatabasePassPhrase());
}

// The single row of a query as column name -> text.
std::vector<std::string> Column(PSqlDatabase &db, const std::string &sql, const char *column)
{
    // Holds one value per row, in the order the query gives them, and is empty when no row
    // matches. Callers that take at(0) then get an exception, which fails the test, instead of
    // reading past the end.
    std::vector<std::string> values;
    PSqlResultSet rs = db.ExecuteQueryUtf8(sql.c_str());
    while (rs.NextRow())
        values.push_back(Utf8(rs.GetStringByName(W(column))));
    return values;
}

// Splits at commas without trimming spaces. "A,B" gives A and B, an empty text gives no items, and
// "A," gives only A because the loop ends once start reaches the text's size.
std::vector<std::string> SplitList(const std::string &text)
{
    std::vector<std::string> items;
    size_t start = 0;
    while (start < text.size()) {
        size_t comma = text.find(',', start);
        items.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return items;
}

} // namespace

// Checks that each file opens with the pass phrase, carries one master row, and is refused when
// opened otherwise.
TEST(ShippedDatabases, EveryFileOpensEncipheredAndIsCompatible)
{
    for (const char *file : kFiles) {
        SCOPED_TRACE(file);
        PSqlDatabase db;
        // An assertion and not an expectation, since the queries below need an open database.
        ASSERT_NO_THROW(OpenBuilt(db, file));
        EXPECT_EQ(db.ExecuteScalarUtf8("SELECT COMPATIBILITY_LEVEL FROM _OBDII_MASTER_LIST_;"), 1);
        EXPECT_GE(db.ExecuteScalarUtf8("SELECT DATABASE_REVISION FROM _OBDII_MASTER_LIST_;"), 1);
        // The two scalar queries above read a single value, so a second master row would make it
        // unclear which one they saw.
        EXPECT_EQ(db.ExecuteScalarUtf8("SELECT count(*) FROM _OBDII_MASTER_LIST_;"), 1);
        db.Close();

        // The pages are enciphered: without the pass phrase, or with another one, the file is
        // no readable database.
        PSqlDatabase plain;
        // Type 0 with an empty phrase tries the file as a plain database; the next line keeps
        // encryption on but gives a wrong phrase. Both have to throw, and the first would stop
        // throwing if the builder wrote plain pages.
        EXPECT_THROW(plain.Open(W(Built(file)), SQLITE_OPEN_READONLY, 0, u""), PSqlException);
        EXPECT_THROW(plain.Open(W(Built(file)), SQLITE_OPEN_READONLY, 1, u"not the pass phrase"), PSqlException);
    }
}

// Pins the whole definition of one well-known parameter. The value starts at bit 7 of byte 0 and
// is 16 bits long, so it fills two bytes with the high byte first, and the raw number is divided
// by 4: $1AF8 is 6904, which gives 1726 rpm.
TEST(ShippedDatabases, EngineSpeedIsTheJ1979Scaling)
{
    PSqlDatabase db;
    OpenBuilt(db, "pobdii.001");
    PSqlResultSet rs = db.ExecuteQueryUtf8("SELECT * FROM SAE_J1979_PIDS WHERE UNIQUE_ID = 'SAE.RPM';");
    ASSERT_TRUE(rs.NextRow());
    EXPECT_EQ(rs.GetIntByName(u"TYPE"), 100);
    EXPECT_EQ(Utf8(rs.GetStringByName(u"OBDII_TYPE")), "$01");
    EXPECT_EQ(Utf8(rs.GetStringByName(u"PARAMETER_ID")), "$0C");
    EXPECT_EQ(rs.GetIntByName(u"START_BYTE"), 0);
    EXPECT_EQ(rs.GetIntByName(u"START_BIT"), 7);
    EXPECT_EQ(rs.GetIntByName(u"BIT_LENGTH"), 16);
    EXPECT_EQ(Utf8(rs.GetStringByName(u"DATA_TYPE")), "UNM");
    EXPECT_EQ(Utf8(rs.GetStringByName(u"METRIC_UNITS")), "rpm");
    // Only the telling pieces of the script are looked for, so the text around them may change
    // without breaking the test. The script is printed when a piece is missing.
    std::string script = Utf8(rs.GetStringByName(u"CONVERSION_SCRIPT"));
    EXPECT_NE(script.find("Obdii.RawValue.GetBytesAsFloat64()"), std::string::npos) << script;
    EXPECT_NE(script.find("var m = (x/4);"), std::string::npos) << script;
    EXPECT_NE(script.find("Obdii.ScriptStatus = Obdii.Status.Success;"), std::string::npos) << script;
    EXPECT_FALSE(rs.NextRow()) << "SAE.RPM must be unique";
}

TEST(ShippedDatabases, TemperaturesConvertToFahrenheitAndSignedValuesSaySo)
{
    PSqlDatabase db;
    OpenBuilt(db, "pobdii.001");
    // Returns the script of one parameter. An unknown identifier gives no row, and at(0) then
    // throws, so a misspelled name cannot pass as an empty script.
    auto script = [&](const char *id) {
        return Column(db, std::string("SELECT CONVERSION_SCRIPT FROM SAE_J1979_PIDS WHERE UNIQUE_ID = '") + id + "';",
                      "CONVERSION_SCRIPT").at(0);
    };
    // The metric value is the raw byte less 40, and the English one is derived from it: raw 130
    // gives 90 degrees Celsius, and 90*9/5+32 gives 194 degrees Fahrenheit.
    EXPECT_NE(script("SAE.ECT").find("var m = (x-40);"), std::string::npos);
    EXPECT_NE(script("SAE.ECT").find("English = (m*9/5+32)"), std::string::npos);
    EXPECT_NE(script("SAE.EVAP_VP").find("GetBytesAsFloat64Signed()"), std::string::npos);
    // Enumerated values are scaled by the core from ENUM_VALUES, without a script.
    EXPECT_EQ(Column(db, "SELECT * FROM SAE_J1979_PIDS WHERE UNIQUE_ID = 'SAE.FUEL_TYP';", "ENUM_VALUES").at(0).rfind("0=Not available|1=Gasoline|", 0), 0u);
    EXPECT_EQ(script("SAE.FUEL_TYP"), "");
}

// One query does two checks: naming the columns proves that they exist, and the condition picks
// out rows with a type outside 100 to 200 or with an empty identifier or name.
TEST(ShippedDatabases, EveryParameterRowHasEveryColumnTheCoreReads)
{
    PSqlDatabase db;
    OpenBuilt(db, "pobdii.001");
    // A missing column makes the core's read of the whole row fail, so select each one by name.
    const char *columns[] = {"TYPE", "DATA_ID", "UNIQUE_ID", "NAME", "DESCRIPTION", "CATEGORY", "OBDII_TYPE",
                             "PARAMETER_ID", "PID_LENGTH", "START_BYTE", "START_BIT", "BIT_LENGTH", "DATA_TYPE",
                             "ENGLISH_UNITS", "METRIC_UNITS", "ENGLISH_PRECISION", "METRIC_PRECISION", "PRIORITY",
                             "PRESCAN_SCRIPT", "POSTSCAN_SCRIPT", "PRIMARY_VALIDATE_SCRIPT",
                             "SECONDARY_VALIDATE_SCRIPT", "CONVERSION_SCRIPT", "ENUM_VALUES", "ECU_VARIANT"};
    // The names are left unquoted on purpose of the check: SQLite reports an unknown plain name as
    // an error, while it may take an unknown name in double quotes for a string.
    std::string sql = "SELECT ";
    // The pointer comparison finds the last entry, which gets no comma after it, as SQL allows
    // none before FROM.
    for (const char *c : columns)
        sql += std::string(c) + (c == columns[std::size(columns) - 1] ? "" : ", ");
    sql += " FROM SAE_J1979_PIDS WHERE TYPE < 100 OR TYPE > 200 OR UNIQUE_ID = '' OR NAME = '';";
    PSqlResultSet rs = db.ExecuteQueryUtf8(sql.c_str());
    EXPECT_FALSE(rs.NextRow()) << "a parameter row the core would refuse";
    // Lower bounds instead of exact counts let the data grow while still catching a table that
    // lost much of its content. Identifiers outnumber rows in neither case, since one parameter
    // identifier can carry several values.
    EXPECT_GE(db.ExecuteScalarUtf8("SELECT count(*) FROM SAE_J1979_PIDS;"), 150);
    EXPECT_GE(db.ExecuteScalarUtf8("SELECT count(DISTINCT PARAMETER_ID) FROM SAE_J1979_PIDS;"), 100);
}

// Follows the generic system from its own row to the tables it names, then to the vehicle row that
// refers to it and to the trouble-code list.
TEST(ShippedDatabases, GenericDiagnosticSystemCoversEveryLegislatedProtocol)
{
    PSqlDatabase db;
    OpenBuilt(db, "pobdii.001");
    PSqlResultSet rs = db.ExecuteQueryUtf8(
        "SELECT * FROM _DIAGNOSTIC_SYSTEM_MASTER_LIST_ WHERE SYSTEM_ID = 'OBDII_GENERIC';");
    // Ends the test at once if the row is absent, since the reads below need a current row.
    ASSERT_TRUE(rs.NextRow());
    EXPECT_EQ(Utf8(rs.GetStringByName(u"PROTOCOL")), "ALL_OBDII");
    EXPECT_EQ(Utf8(rs.GetStringByName(u"TARGET_ADDRESS")), "FUNC");
    EXPECT_EQ(Utf8(rs.GetStringByName(u"ECU_PING")), "OBDII");
    for (const char *modes : {"READ_DTC_MODES", "PENDING_DTC_MODES", "PERMANENT_DTC_MODES", "CLEAR_DTC_MODES",
                              "ECU_INFO_MODES"})
        EXPECT_EQ(Utf8(rs.GetStringByName(W(modes))), "OBDII") << modes;
    EXPECT_EQ(Utf8(rs.GetStringByName(u"SYSTEM_NAME")), "Generic OBD-II");
    EXPECT_EQ(Utf8(rs.GetStringByName(u"SYSTEM_NAME_de")), "Generisches OBD-II");
    // Every table the system names is in the same file, where the core looks for it.
    for (const char *list : {"PARAMETERS", "MODULE_NAMES", "DTC_DESCRIPTIONS"})
        for (const std::string &table : SplitList(Utf8(rs.GetStringByName(W(list)))))
            EXPECT_TRUE(db.TableExists(W(table))) << list << " names " << table;
    EXPECT_FALSE(rs.NextRow());

    // The generic row brings the system to every vehicle with bit 0 of its flags.
    EXPECT_EQ(Column(db, "SELECT * FROM _VEHICLE_MASTER_LIST_ WHERE (OBDII_KEY = 'OBDII_GENERIC');",
                     "DIAGNOSTIC_SYSTEMS"),
              std::vector<std::string>{"OBDII_GENERIC"});
    // Comparing the whole vector checks the number of rows as well as the value, so a second
    // trouble-code table would fail here.
    EXPECT_EQ(Column(db, "SELECT * FROM _DTC_MASTER_LIST_", "TABLE_NAME"), std::vector<std::string>{"SAE_J2012_DTCS"});
    EXPECT_EQ(Column(db, "SELECT * FROM SAE_J2012_DTCS WHERE DTC = 'P0300'", "MANUFACTURER"),
              std::vector<std::string>{"Generic"});
}

// Repeats the core's lookup in a small form, to check that the order of the rows gives the
// intended name for each address.
TEST(ShippedDatabases, ModuleNamesCoverCanAndLegacyAddresses)
{
    PSqlDatabase db;
    OpenBuilt(db, "pobdii.001");
    // The core walks the rows in order and takes the first range holding the address.
    auto name = [&](unsigned address) {
        // The query has no ORDER BY, so the result depends on the order in which the rows were
        // stored. A range for a single module has to come before a wider one that contains it, or
        // the wider name would win.
        PSqlResultSet rs = db.ExecuteQueryUtf8("SELECT * FROM OBDII_MODULE_NAMES;");
        while (rs.NextRow()) {
            // The bounds are stored as hexadecimal text without a prefix, so "7E8" becomes 0x7E8.
            // Text that does not start with a hexadecimal number makes stoul throw, which fails
            // the test.
            unsigned long lo = std::stoul(Utf8(rs.GetStringByName(u"RANGE_START")), nullptr, 16);
            unsigned long hi = std::stoul(Utf8(rs.GetStringByName(u"RANGE_END")), nullptr, 16);
            if (lo <= address && address <= hi)
                return Utf8(rs.GetStringByName(u"NAME"));
        }
        // Returned when no range holds the address, as for 0xFE below.
        return std::string("Unknown Module");
    };
    EXPECT_EQ(name(0x7E8), "Engine control module");
    EXPECT_EQ(name(0x7E9), "Transmission control module");
    EXPECT_EQ(name(0x7EF), "Emissions-related control module");
    EXPECT_EQ(name(0x10), "Engine control module");
    EXPECT_EQ(name(0x18), "Transmission control module");
    EXPECT_EQ(name(0x28), "Brake control module");
    // A 29-bit CAN identifier whose last byte, 10, is the sender's address; it has to give the
    // same name as the short address 0x10 above.
    EXPECT_EQ(name(0x18DAF110), "Engine control module");
    EXPECT_EQ(name(0xFE), "Unknown Module");
}

// Makes the selections that lead from a year to one vehicle key, and checks that such a vehicle
// does not bring systems of its own.
TEST(ShippedDatabases, VehiclesCanBePickedByYearMakeModel)
{
    PSqlDatabase db;
    OpenBuilt(db, "pobdii.005");
    std::vector<std::string> years = Column(
        db, "SELECT DISTINCT YEAR FROM _VEHICLE_MASTER_LIST_ WHERE YEAR <> '' AND YEAR IS NOT NULL ORDER BY YEAR ASC;",
        "YEAR");
    ASSERT_FALSE(years.empty());
    EXPECT_EQ(years.front(), "1996");
    EXPECT_EQ(years.back(), "2027");
    // 1996 to 2027 inclusive is 2027 - 1996 + 1 = 32 years. With the first and last values fixed
    // above and the values distinct, this count shows that there is no gap. Sorting as text works
    // because the years have four digits.
    EXPECT_EQ(years.size(), 32u);

    std::vector<std::string> keys = Column(db,
                                           "SELECT OBDII_KEY FROM _VEHICLE_MASTER_LIST_ WHERE YEAR = '2015' AND "
                                           "MAKE = 'Ford' AND MODEL = 'F-150' AND TYPE = 'Gasoline';",
                                           "OBDII_KEY");
    // One match exactly: with none, keys[0] below would be read from an empty vector, and with two
    // the choice would be ambiguous.
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0], "VEH_2015_FORD_F_150_GASOLINE");
    // Generic-only vehicles list no systems of their own, so the program reports no enhanced
    // diagnostics and gives them the generic system through the generic row.
    EXPECT_EQ(Column(db, "SELECT * FROM _VEHICLE_MASTER_LIST_ WHERE (OBDII_KEY = '" + keys[0] + "');",
                     "DIAGNOSTIC_SYSTEMS"),
              std::vector<std::string>{""});
    EXPECT_GE(db.ExecuteScalarUtf8("SELECT count(DISTINCT MAKE) FROM _VEHICLE_MASTER_LIST_;"), 30);
    EXPECT_EQ(db.ExecuteScalarUtf8("SELECT count(*) FROM _VEHICLE_MASTER_LIST_ WHERE OBDII_KEY = 'OBDII_GENERIC';"), 0)
        << "the generic row belongs to pobdii.001 only, or its systems would load twice";
}

// ---------------------------------------------------------------------------------------------
// Faulty data

namespace {

const char kMaster[] = "@table _OBDII_MASTER_LIST_\n\nCOMPATIBILITY_LEVEL = 1\nDATABASE_REVISION = 1\n";

const char kSystem[] = "@table _DIAGNOSTIC_SYSTEM_MASTER_LIST_\n"
                       "\n"
                       "SYSTEM_ID = GEN\n"
                       "TARGET_ADDRESS = FUNC\n"
                       "PROTOCOL = ALL_OBDII\n"
                       "PARAMETERS = PIDS\n"
                       "READ_DTC_MODES = OBDII\n"
                       "ECU_PING = OBDII\n";

const char kPids[] = "@table PIDS\n"
                     "@kind parameters\n"
                     "\n"
                     "@defaults\n"
                     "TYPE = 100\n"
                     "OBDII_TYPE = $01\n"
                     "DATA_TYPE = UNM\n"
                     "START_BIT = 7\n"
                     "PRIORITY = 1\n"
                     "\n"
                     "UNIQUE_ID = SAE.RPM\n"
                     "PARAMETER_ID = $0C\n"
                     "PID_LENGTH = 2\n"
                     "BIT_LENGTH = 16\n"
                     "scale = x/4\n"
                     "check = $1AF8 -> 1726\n";

// Builds a database from the good files above with one file replaced or added.
std::string BuildError(const std::string &name, const std::string &text)
{
    // Returns the message of the first fault, or an empty text when the data is accepted. Only
    // DataError is caught; another exception passes through and fails the calling test.
    refdb::Database db;
    db.fileName = "test.db";
    std::vector<std::pair<std::string, std::string>> files = {
        {"master.records", kMaster}, {"pids.records", kPids}, {"system.records", kSystem}};
    bool replaced = false;
    for (auto &file : files)
        if (file.first == name) {
            file.second = text;
            replaced = true;
        }
    // A name that matches none of the three good files is added after them, so its rows are parsed
    // last and can refer to or clash with what is already there.
    if (!replaced)
        files.push_back({name, text});
    try {
        // Validation waits until every file is parsed, because records name tables and systems
        // that other files define.
        for (const auto &file : files)
            refdb::ParseDataFile(db, file.first, file.second);
        refdb::ValidateDatabase(db);
    } catch (const refdb::DataError &e) {
        return e.what();
    }
    return "";
}

// Changes the first occurrence only. If the pattern is absent the good text would go through
// unchanged and the case would test nothing, so that is reported as a failure of its own.
std::string Replace(std::string text, const std::string &from, const std::string &to)
{
    size_t pos = text.find(from);
    EXPECT_NE(pos, std::string::npos) << from;
    if (pos != std::string::npos)
        text.replace(pos, from.size(), to);
    return text;
}

} // namespace

// Covers the accepted path: first a full build with a module table added, then the parsed form of
// the parameter file.
TEST(RefDataBuilder, AcceptsGoodDataAndGeneratesTheConversionScript)
{
    EXPECT_EQ(BuildError("extra.tsv", "@table MODS\n@kind module_names\nRANGE_START\tRANGE_END\tNAME\n7E8\t7E8\tEngine\n"), "");
    refdb::Database db;
    // Parsed without validation, which shows that defaults and the generated script are already in
    // the row after this step.
    refdb::ParseDataFile(db, "pids.records", kPids);
    const refdb::Table *pids = db.FindTable("PIDS");
    ASSERT_TRUE(pids);
    ASSERT_EQ(pids->rows.size(), 1u); // the defaults block is no row
    EXPECT_EQ(pids->Text(pids->rows[0], "OBDII_TYPE"), "$01");
    EXPECT_EQ(pids->Text(pids->rows[0], "CONVERSION_SCRIPT").find("var m = (x/4);") != std::string::npos, true);
    // The origin is the line of the record's first key, not that of the defaults block or the
    // table header.
    EXPECT_EQ(pids->rows[0].origin, "pids.records:11");
}

// Each case spoils one thing in otherwise good data, so that the message can come only from that
// change. The place in the message is part of the check.
TEST(RefDataBuilder, RefusesFaultyDataNamingFileAndLine)
{
    struct Case {
        const char *what, *file;
        std::string text, expected;
    } cases[] = {
        {"line without '='", "pids.records", Replace(kPids, "PID_LENGTH = 2\n", "PID_LENGTH 2\n"),
         "pids.records:13: expected \"KEY = value\""},
        {"unknown column", "pids.records", Replace(kPids, "PID_LENGTH", "PID_LENGHT"),
         "pids.records:13: unknown column PID_LENGHT"},
        {"integer column with text", "pids.records", Replace(kPids, "BIT_LENGTH = 16", "BIT_LENGTH = sixteen"),
         "pids.records:14: column BIT_LENGTH needs a decimal integer"},
        {"wrong worked example", "pids.records", Replace(kPids, "-> 1726", "-> 1727"),
         "pids.records:16: scale \"x/4\" turns $1AF8 into 1726"},
        {"scale with a foreign name", "pids.records", Replace(kPids, "x/4", "rpm/4"),
         "pids.records:15: scale: expression \"rpm/4\""},
        {"value bits past the reply", "pids.records", Replace(kPids, "PID_LENGTH = 2", "PID_LENGTH = 1"),
         "pids.records:11: the value's bits run past PID_LENGTH bytes"},
        {"request kind the core cannot send", "pids.records", Replace(kPids, "$01\n", "$09\n"),
         "pids.records:11: OBDII_TYPE \"$09\""},
        {"unknown protocol", "system.records", Replace(kSystem, "ALL_OBDII", "ALL_OBD2"),
         "system.records:3: unknown PROTOCOL \"ALL_OBD2\""},
        {"missing parameter table", "system.records", Replace(kSystem, "= PIDS", "= PIDZ"),
         "system.records:3: PARAMETERS names table PIDZ, which this database lacks"},
        {"unknown trouble-code mode", "system.records", Replace(kSystem, "= OBDII\nECU", "= OBDII,MODE$99\nECU"),
         "system.records:3: unknown mode \"MODE$99\" in READ_DTC_MODES"},
        {"tsv row with a field missing", "mods.tsv",
         "@table MODS\n@kind module_names\n# ranges\nRANGE_START\tRANGE_END\tNAME\n7E8\t7E8\tEngine\n7E9\t7E9\n",
         "mods.tsv:6: expected 3 tab-separated fields, found 2"},
        {"range not in hex", "mods.tsv", "@table MODS\n@kind module_names\nRANGE_START\tRANGE_END\tNAME\n$7E8\t7E8\tEngine\n",
         "mods.tsv:4: RANGE_START and RANGE_END are hexadecimal digits"},
        {"malformed trouble code", "codes.tsv",
         "@table CODES\n@kind trouble_codes\n@manufacturer Generic\nDTC\tDESCRIPTION\nP0300\tMisfire\np0301\tMisfire 1\n",
         "codes.tsv:6: DTC \"p0301\""},
        {"bad model years", "cars.vehicles", "Ford\tFocus\t2000-1999\n", "cars.vehicles:1: model year range"},
        {"vehicle given twice", "cars.vehicles", "Ford\tFocus\t2000-2004\n\nFord\t\tFocus\t2004\n",
         "cars.vehicles:3: OBDII_KEY VEH_2004_FORD_FOCUS_GASOLINE is already used at cars.vehicles:1"},
        {"vehicle naming an unknown system", "car.records",
         "@table _VEHICLE_MASTER_LIST_\n\nOBDII_KEY = X\nDIAGNOSTIC_SYSTEMS = GEN,OTHER\n",
         "car.records:3: DIAGNOSTIC_SYSTEMS names OTHER"},
        {"incompatible level", "master.records", Replace(kMaster, "LEVEL = 1", "LEVEL = 2"),
         "master.records:3: COMPATIBILITY_LEVEL must be 1"},
    };
    for (const Case &c : cases) {
        // Data that is wrongly accepted gives an empty text, which does not start with the
        // expected message and so fails as well.
        std::string error = BuildError(c.file, c.text);
        // rfind with position 0 can match only at the very start, which makes it a prefix test;
        // the rest of the message may change.
        EXPECT_EQ(error.rfind(c.expected, 0), 0u) << c.what << ": got \"" << error << "\"";
    }
}

// The names are given as UTF-8 bytes: C3 AB is e with diaeresis and becomes E, C5 A0 is S with
// caron and becomes S. A run of other characters becomes one underscore, so the space and bracket
// in "C-Class (W205)" leave a single one. An empty fuel type adds nothing, not even a trailing
// underscore.
TEST(RefDataBuilder, VehicleKeysFoldAccentsAndPunctuation)
{
    EXPECT_EQ(refdb::MakeVehicleKey("2010", "Citro\xC3\xABn", "C4 Picasso", "Diesel"), "VEH_2010_CITROEN_C4_PICASSO_DIESEL");
    EXPECT_EQ(refdb::MakeVehicleKey("2012", "\xC5\xA0koda", "Octavia", ""), "VEH_2012_SKODA_OCTAVIA");
    EXPECT_EQ(refdb::MakeVehicleKey("2020", "Mercedes-Benz", "C-Class (W205)", "Gasoline"),
              "VEH_2020_MERCEDES_BENZ_C_CLASS_W205_GASOLINE");
}

// Runs the real command-line tool twice on the same data directory, first with good data and then
// with a faulty file added, and compares the output file before and after.
TEST(RefDataBuilder, ToolStopsOnAFaultAndLeavesTheOldFileInPlace)
{
    testsupport::TempDir dir;
    // mkdir creates one level at a time, so data has to exist before data/x.db. The directory x.db
    // holds the sources for the database of the same name.
    mkdir(dir.File("data").c_str(), 0755);
    mkdir(dir.File("data/x.db").c_str(), 0755);
    mkdir(dir.File("out").c_str(), 0755);
    ASSERT_TRUE(testsupport::WriteFileBytes(dir.File("data/x.db/master.records"), kMaster));
    // popen reads standard output only, so error output is redirected into it for the message to
    // be checked.
    std::string command = std::string(REFDBBUILD_PATH) + " --data " + dir.File("data") + " --out " + dir.File("out") +
                          " --pass-phrase test x.db 2>&1";
    // Returns the tool's exit code, or -1 when it could not be started or was ended by a signal.
    // The output is read to its end before pclose, so the tool is not cut off while writing.
    auto run = [&](std::string &output) {
        FILE *pipe = popen(command.c_str(), "r");
        char buffer[512];
        output.clear();
        while (pipe && fgets(buffer, sizeof buffer, pipe))
            output += buffer;
        int status = pipe ? pclose(pipe) : -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    std::string output;
    // The first run must succeed, as its file is the reference for the comparison at the end.
    ASSERT_EQ(run(output), 0) << output;
    std::string first = testsupport::ReadFileBytes(dir.File("out/x.db"));
    ASSERT_FALSE(first.empty());

    ASSERT_TRUE(testsupport::WriteFileBytes(dir.File("data/x.db/codes.tsv"),
                                            "@table CODES\n@kind trouble_codes\n@manufacturer G\nDTC\tDESCRIPTION\nP0300\n"));
    EXPECT_EQ(run(output), 1);
    EXPECT_NE(output.find("refdbbuild: error: x.db/codes.tsv:5: expected 2 tab-separated fields"), std::string::npos)
        << output;
    // Compared byte by byte: a file that was emptied, cut short or written again with other
    // content would differ.
    EXPECT_EQ(testsupport::ReadFileBytes(dir.File("out/x.db")), first);
}

// ---------------------------------------------------------------------------------------------
// The core's own reader on the shipped files

TEST(ShippedDatabases, CoreSelectsACatalogueVehicleAndLoadsTheGenericParameters)
{
    // Goes through the core's own steps from a year, make and model to loaded parameters. Both
    // databases are built on the same instance, which collects the selected vehicle, its systems
    // and the parameter list, so the calls have to follow this order.
    ObdiiInstance instance;
    ObdiiDatabase generic(&instance), catalogue(&instance);
    ASSERT_TRUE(generic.Open(W(Built("pobdii.001")), ObdiiGetReferenceDatabasePassPhrase()));
    ASSERT_TRUE(catalogue.Open(W(Built("pobdii.005")), ObdiiGetReferenceDatabasePassPhrase()));

    PString key;
    // 0 means that the key was found. Only the catalogue lists the vehicle; the same question to
    // the generic database below gives an error code.
    ASSERT_EQ(0u, catalogue.GetObdiiKeyForVehicle(u"2015", u"Ford", u"F-150", u"Gasoline", key));
    EXPECT_EQ(W("VEH_2015_FORD_F_150_GASOLINE"), key);
    EXPECT_EQ(53u, generic.GetObdiiKeyForVehicle(u"2015", u"Ford", u"F-150", u"Gasoline", key));

    // Diagnostic type 1 (OBD-II compliant), as the vehicle settings store it; the databases
    // in opening order, as the facade does.
    instance.GetVehicleSelection()->SetVehicle(u"2015", u"Ford", u"F-150", u"Gasoline",
                                               W("VEH_2015_FORD_F_150_GASOLINE"), 1);
    for (ObdiiDatabase *db : {&generic, &catalogue}) {
        EXPECT_TRUE(db->LoadDiagnosticSystems());
        EXPECT_TRUE(db->LoadVehicleInformation());
    }
    ObdiiVehicleSelection &vehicle = *instance.GetVehicleSelection();
    // The catalogue row names no system, so the one counted here comes from the generic row. Two
    // would mean that the system was loaded from both databases.
    ASSERT_EQ(1u, vehicle.GetDiagnosticSystemCount());
    ObdiiDiagnosticSystem *system = vehicle.GetDiagnosticSystem(0);
    EXPECT_EQ(PString(u"OBDII_GENERIC"), system->GetSystemId());
    EXPECT_TRUE(system->IsFunctionalTarget());

    EXPECT_TRUE(generic.LoadParameterSet(system));
    ObdiiPidList &pids = *instance.GetPidList();
    // A second connection counts the rows directly with SQL, so the expected number follows the
    // data and a row dropped while loading shows up as a difference.
    PSqlDatabase sql;
    OpenBuilt(sql, "pobdii.001");
    EXPECT_EQ(static_cast<uint32_t>(sql.ExecuteScalarUtf8("SELECT count(*) FROM SAE_J1979_PIDS;")), pids.GetCount())
        << "every row loads";
    const ObdiiPid *rpm = pids.FindPidByUniqueId(u"SAE.RPM");
    ASSERT_NE(nullptr, rpm);
    // The stored texts "$01" and "$0C" have become numbers by now: request kind 1 and parameter
    // 0x0C.
    EXPECT_EQ(1u, rpm->GetRequestKind());
    EXPECT_EQ(0x0Cu, rpm->GetParameterId());
    EXPECT_EQ(PString(u"SAE"), rpm->GetManufacturer());
    EXPECT_EQ(PString(u"rpm"), rpm->GetMetricUnits());
    EXPECT_FALSE(rpm->GetConversionScript().IsEmpty());

    PString name;
    // Uses the table names that the system brought along, so this also checks that they were
    // loaded with it.
    EXPECT_TRUE(generic.SearchModuleNameTables(0x7E8, system->GetModuleNameTables(), name));
    EXPECT_EQ(PString(u"Engine control module"), name);
    PString description, manufacturer;
    EXPECT_TRUE(generic.LookupTroubleCodeInTable(u"P0420", u"SAE_J2012_DTCS", description, manufacturer));
    EXPECT_EQ(PString(u"Generic"), manufacturer);
}
