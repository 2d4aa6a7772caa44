/*
 * Builds small reference databases from SQL statements in a temporary directory and checks what
 * ObdiiDatabase reads from them. Select sets a vehicle on the instance and then loads its systems
 * and information; the results land in the instance's vehicle selection and parameter list, not in
 * the database object. Tests of systems and parameters therefore open the file, select a vehicle
 * and only then look at the instance. The remaining tests cover the parsing of enum texts, files
 * that must not open, and trace output that must not contain the pass phrase.
 */
#include "obdii/database/obdiidatabase.h"
#include "obdii/diagnostics/obdiidiagnosticsystem.h"
#include "obdii/obdiiinstance.h"
#include "obdii/obdiitrace.h"
#include "obdii/pids/obdiipid.h"

#include "refdb_support.h"

#include <gtest/gtest.h>

#include <mutex>
#include <vector>

using refdbtest::BuildDatabase;
using refdbtest::ParameterRow;
using refdbtest::ParameterTable;
using refdbtest::Wide;

namespace {

// Arguments are pasted into the statement as they are, by position, so their order must match the
// columns of the system table and a quote in a value must already be doubled.
std::string SystemRow(const std::string &id, int priority, const std::string &parameters,
                      const std::string &nameDe = "", const std::string &dtcTables = "")
{
    // The spaces around 3E00 in the session text are deliberate: the parts must come out trimmed,
    // as 1001, 3E00 and 2000.
    return "INSERT INTO _DIAGNOSTIC_SYSTEM_MASTER_LIST_ VALUES ('" + id + "', 'comment', 'Name " +
           id + "', '" + nameDe + "', 'Maker', " + std::to_string(priority) +
           ", '$7E0', '$7E8', 'ISO15765_11BIT_500', 'PASS($7E8,$7FF)|FLOW($7E0,$7E8)', "
           "'MODNAMES', 'SCAN', '" + parameters + "', '" + dtcTables +
           "', 'MODE03', 'MODE07', 'MODE0A', 'MODE04', 'MODE09', 'PING01', '(1001, 3E00 ,2000)')";
}

// Pasted in the same way as SystemRow: O''Brien is passed with the quote doubled and stored as
// O'Brien. The systems and variants are comma lists, the variables a list separated by bars.
std::string VehicleRow(const std::string &year, const std::string &make,
                       const std::string &model, const std::string &type,
                       const std::string &key, const std::string &vars,
                       const std::string &variants, const std::string &systems)
{
    return "INSERT INTO _VEHICLE_MASTER_LIST_ VALUES ('" + year + "', '" + make + "', '" +
           model + "', '" + type + "', '" + key + "', '" + vars + "', '" + variants + "', '" +
           systems + "')";
}

// Copies the list so that one comparison checks contents, order and duplicates together.
std::vector<std::u16string> ToVector(const PArrayString &list)
{
    std::vector<std::u16string> out;
    for (uint32_t i = 0; i < list.GetCount(); ++i)
        out.emplace_back(list.GetAt(i)->GetData());
    return out;
}

class ReferenceDatabaseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_path = m_dir.File("pobdii.001");
        // The rows are chosen for their edges. Two have no year and must stay out of the year
        // list; one make holds a quote. Stray commas in the Focus of 2005 must add neither a
        // variant nor a system. Parameter types 99 and 201 lie just outside the accepted 100 to
        // 200. One trouble-code table name contains quotes and is real, while another carries a
        // second SQL statement and names no table.
        BuildDatabase(
            m_path,
            {refdbtest::kVehicleTable, refdbtest::kSystemTable, ParameterTable("PIDS_GENERIC"),
             ParameterTable("PIDS_MAKER"),
             VehicleRow("2004", "Ford", "Focus", "2.0L", "FORD_FOCUS_04", "A=1",
                        "", "SYS_LOW"),
             VehicleRow("2005", "Ford", "Focus", "2.0L", "FORD_FOCUS_05",
                        "HEXVAR=$1F|DECVAR=1F|MIN_BUS_IDLE=12.5", "V6,,TURBO",
                        "SYS_HIGH,SYS_LOW,"),
             VehicleRow("2005", "O''Brien", "Coupe", "Base", "OBRIEN_05", "", "", ""),
             VehicleRow("2005", "Ford", "Fiesta", "1.4L", "", "", "", ""),
             VehicleRow("", "Nobody", "None", "None", "EMPTY_YEAR", "", "", ""),
             VehicleRow("2003", "Ghost", "NoRows", "X", "GHOST_03", "", "", ""),
             VehicleRow("", "", "", "", "OBDII_GENERIC", "GENERIC_VAR=7", "",
                        "SYS_GENERIC"),
             SystemRow("SYS_HIGH", 5, "PIDS_MAKER", "Hoch"),
             SystemRow("SYS_LOW", 1, "PIDS_GENERIC,PIDS_MAKER"),
             SystemRow("SYS_GENERIC", 3, "PIDS_GENERIC", "", "DTC_GENERIC"),
             ParameterRow("PIDS_GENERIC", 100, "SAE.RPM"),
             ParameterRow("PIDS_GENERIC", 200, "SAE.VSS", "126", "13"),
             ParameterRow("PIDS_GENERIC", 99, "BAD.LOW"),
             ParameterRow("PIDS_GENERIC", 201, "BAD.HIGH"),
             ParameterRow("PIDS_MAKER", 150, "MAKER.ENUM", "$7E", "$1234", "ENM",
                          "0=Off|1=On|2-$0F=Other\\|more|*=Unknown"),
             ParameterRow("PIDS_MAKER", 150, "MAKER.V6ONLY", "$22", "$10", "UNM", "", "V6"),
             ParameterRow("PIDS_MAKER", 150, "MAKER.NOTV8", "$22", "$11", "UNM", "", "-V8"),
             ParameterRow("PIDS_MAKER", 150, "MAKER.NOTV6", "$22", "$12", "UNM", "", "TURBO,-V6"),
             "CREATE TABLE _DTC_MASTER_LIST_ (TABLE_NAME TEXT, MANUFACTURER_NAME TEXT)",
             "INSERT INTO _DTC_MASTER_LIST_ VALUES ('DTC_GENERIC', 'Generic')",
             "INSERT INTO _DTC_MASTER_LIST_ VALUES ('DTC ''odd'' name', 'Odd')",
             "INSERT INTO _DTC_MASTER_LIST_ VALUES ('DTC_GENERIC; DROP TABLE "
             "_VEHICLE_MASTER_LIST_', 'Evil')",
             "CREATE TABLE DTC_GENERIC (DTC TEXT, DESCRIPTION TEXT, DESCRIPTION_de TEXT, "
             "MANUFACTURER TEXT)",
             "INSERT INTO DTC_GENERIC VALUES ('P0420', 'Catalyst efficiency low', "
             "'Katalysator', 'Generic')",
             "INSERT INTO DTC_GENERIC VALUES ('P0300', 'Misfire detected', '', 'Generic')",
             "CREATE TABLE \"DTC 'odd' name\" (DTC TEXT, DESCRIPTION TEXT, MANUFACTURER TEXT)",
             "INSERT INTO \"DTC 'odd' name\" VALUES ('P0420', 'Odd catalyst', 'Odd')"});
    }

    // Kept out of SetUp so that a test can change the instance first, as the translation test does
    // with the language.
    bool OpenDatabase()
    {
        return m_db.Open(Wide(m_path), ObdiiGetReferenceDatabasePassPhrase());
    }

    // What the facade's vehicle selection does, for one database.
    void Select(const PString &key, uint32_t flags, bool expectSystems = true,
                bool expectInfo = true)
    {
        // Year, make, model and type are dummies that match no row, so everything loaded
        // afterwards is found by the key.
        m_instance.GetVehicleSelection()->SetVehicle(u"y", u"m", u"m", u"t", key, flags);
        EXPECT_EQ(expectSystems, m_db.LoadDiagnosticSystems());
        EXPECT_EQ(expectInfo, m_db.LoadVehicleInformation());
    }

    // The order of these members matters: the database is destroyed first, then the instance it
    // points to, and the directory that holds its file last.
    testsupport::TempDir m_dir;
    std::string m_path;
    ObdiiInstance m_instance;
    ObdiiDatabase m_db{&m_instance};
};

} // namespace

TEST_F(ReferenceDatabaseTest, VehicleListsAreDistinctSortedAndSkipEmptyValues)
{
    ASSERT_TRUE(OpenDatabase());
    // 2005 stands in three rows but is listed once, and the two rows without a year add nothing.
    EXPECT_EQ((std::vector<std::u16string>{u"2003", u"2004", u"2005"}),
              ToVector(m_db.GetYearList()));
    EXPECT_EQ((std::vector<std::u16string>{u"Ford", u"O'Brien"}),
              ToVector(m_db.GetMakeList(u"2005")));
    EXPECT_EQ((std::vector<std::u16string>{u"Coupe"}),
              ToVector(m_db.GetModelList(u"2005", u"O'Brien")));
    EXPECT_EQ((std::vector<std::u16string>{u"Fiesta", u"Focus"}),
              ToVector(m_db.GetModelList(u"2005", u"Ford")));
    EXPECT_EQ((std::vector<std::u16string>{u"Base"}),
              ToVector(m_db.GetTypeList(u"2005", u"O'Brien", u"Coupe")));

    PArrayString years, makes, models, types;
    // Given only a year, the call fills the list of years and the makes of that year; models and
    // types stay empty because no make was chosen.
    EXPECT_EQ(kStatusSuccess, m_db.GetYearMakeModelTypeList(u"2005", u"", u"", years, makes, models, types));
    EXPECT_EQ(3u, years.GetCount());
    EXPECT_EQ(2u, makes.GetCount());
    EXPECT_EQ(0u, models.GetCount());
    EXPECT_EQ(0u, types.GetCount());
}

TEST_F(ReferenceDatabaseTest, ObdiiKeyLookupQuotesValues)
{
    ASSERT_TRUE(OpenDatabase());
    PString key;
    // The quote is passed undoubled, so the lookup itself has to quote the value.
    EXPECT_EQ(kStatusSuccess, m_db.GetObdiiKeyForVehicle(u"2005", u"O'Brien", u"Coupe", u"Base", key));
    EXPECT_EQ(PString(u"OBRIEN_05"), key);
    EXPECT_EQ(kStatusNotFound, m_db.GetObdiiKeyForVehicle(u"2005", u"Nobody", u"x", u"y", key));
    // A value that would close the quote and add its own condition finds nothing.
    EXPECT_EQ(kStatusNotFound, m_db.GetObdiiKeyForVehicle(u"2005", u"x' OR '1'='1", u"x' OR '1'='1",
                                              u"x' OR '1'='1", key));

    PString year, systems;
    EXPECT_TRUE(m_db.GetVehicleYearForObdiiKey(u"FORD_FOCUS_05", year));
    EXPECT_EQ(PString(u"2005"), year);
    EXPECT_TRUE(m_db.GetDiagnosticSystemStringForObdiiKey(u"FORD_FOCUS_05", systems));
    // The text comes back as stored, with its trailing comma; splitting is left to the loading of
    // the systems, which makes two systems of it.
    EXPECT_EQ(PString(u"SYS_HIGH,SYS_LOW,"), systems);
    EXPECT_FALSE(m_db.GetVehicleYearForObdiiKey(u"NO_SUCH_KEY", year));
}

TEST_F(ReferenceDatabaseTest, SystemsAreSortedByPriorityAndFilledFromTheirRow)
{
    ASSERT_TRUE(OpenDatabase());
    Select(u"FORD_FOCUS_05", 0);
    ObdiiVehicleSelection &vehicle = *m_instance.GetVehicleSelection();
    ASSERT_EQ(2u, vehicle.GetDiagnosticSystemCount());
    // The vehicle's row names SYS_HIGH first, but the smaller priority number goes first, so 1
    // comes before 5.
    EXPECT_EQ(PString(u"SYS_LOW"), vehicle.GetDiagnosticSystem(0)->GetSystemId());
    EXPECT_EQ(PString(u"SYS_HIGH"), vehicle.GetDiagnosticSystem(1)->GetSystemId());

    const ObdiiDiagnosticSystem *system = vehicle.FindDiagnosticSystem(u"SYS_HIGH");
    ASSERT_NE(nullptr, system);
    EXPECT_EQ(nullptr, vehicle.FindDiagnosticSystem(u"sys_high")); // case counts
    EXPECT_EQ(&m_db, system->GetDatabase());
    EXPECT_EQ(5u, system->GetSystemPriority());
    // The row holds the text $7E0, and the dollar sign marks it as hexadecimal.
    EXPECT_EQ(0x7E0u, system->GetTargetAddress());
    EXPECT_EQ(0x7E8u, system->GetResponseAddress());
    // Filters are split at the bar only; the commas inside the parentheses belong to them.
    EXPECT_EQ((std::vector<std::u16string>{u"PASS($7E8,$7FF)", u"FLOW($7E0,$7E8)"}),
              ToVector(system->GetFilters()));
    EXPECT_EQ(PString(u"Name SYS_HIGH"), system->GetSystemName());
    EXPECT_EQ(PString(u"1001"), system->GetSessionInitText());
    EXPECT_EQ(PString(u"3E00"), system->GetSessionKeepAliveText());
    EXPECT_EQ(2000u, system->GetSessionKeepAliveInterval());
}

TEST_F(ReferenceDatabaseTest, GenericRowsJoinThroughFlagBitZero)
{
    ASSERT_TRUE(OpenDatabase());
    // A vehicle with no rows of its own still gets the generic system and variables.
    Select(u"GHOST_03", 1);
    ObdiiVehicleSelection &vehicle = *m_instance.GetVehicleSelection();
    // GHOST_03 has a row but lists no systems, so the single one found must come from the
    // OBDII_GENERIC row.
    ASSERT_EQ(1u, vehicle.GetDiagnosticSystemCount());
    EXPECT_EQ(PString(u"SYS_GENERIC"), vehicle.GetDiagnosticSystem(0)->GetSystemId());
    uint32_t value = 0;
    EXPECT_TRUE(vehicle.GetVehicleVariableUint32(u"GENERIC_VAR", value));
    EXPECT_EQ(7u, value);

    // Without the flag the generic rows stay out.
    Select(u"FORD_FOCUS_05", 0);
    // The previous Select loaded this variable, so the check also shows that choosing a vehicle
    // drops what the last one left.
    EXPECT_FALSE(vehicle.HasVehicleVariable(u"GENERIC_VAR"));
    EXPECT_EQ(2u, vehicle.GetDiagnosticSystemCount());

    // With it, both rows count: variables of both, the systems of both sorted by priority.
    Select(u"FORD_FOCUS_05", 1);
    // Names of variables are matched without regard to case, unlike the ids of systems.
    EXPECT_TRUE(vehicle.HasVehicleVariable(u"generic_var"));
    EXPECT_TRUE(vehicle.HasVehicleVariable(u"HEXVAR"));
    ASSERT_EQ(3u, vehicle.GetDiagnosticSystemCount());
    // The generic priority 3 falls between the vehicle's own 1 and 5, which shows that the joined
    // list is sorted as a whole and that generic systems are not just appended.
    EXPECT_EQ(1u, vehicle.GetDiagnosticSystem(0)->GetSystemPriority());
    EXPECT_EQ(3u, vehicle.GetDiagnosticSystem(1)->GetSystemPriority());
    EXPECT_EQ(5u, vehicle.GetDiagnosticSystem(2)->GetSystemPriority());
}

TEST_F(ReferenceDatabaseTest, VehicleVariablesAndVariantsAreRead)
{
    ASSERT_TRUE(OpenDatabase());
    Select(u"FORD_FOCUS_05", 0);
    const ObdiiVehicleSelection &vehicle = *m_instance.GetVehicleSelection();
    // Starts at a value no variable has, so the later reset to 0 on a missing name can be seen.
    uint32_t number = 99;
    // $1F is read as hexadecimal, 1 * 16 + 15 = 31. DECVAR holds 1F without the dollar sign, is
    // read as decimal and stops at the F, which gives 1.
    EXPECT_TRUE(vehicle.GetVehicleVariableUint32(u"HEXVAR", number));
    EXPECT_EQ(31u, number);
    EXPECT_TRUE(vehicle.GetVehicleVariableUint32(u"decvar", number));
    EXPECT_EQ(1u, number);
    EXPECT_FALSE(vehicle.GetVehicleVariableUint32(u"MISSING", number));
    EXPECT_EQ(0u, number);
    double real = 0;
    EXPECT_TRUE(vehicle.GetVehicleVariableFloat64(u"MIN_BUS_IDLE", real));
    EXPECT_EQ(12.5, real);
    EXPECT_FALSE(vehicle.GetVehicleVariableFloat64(u"MISSING", real));
    EXPECT_EQ(0.0, real);
    // Filled beforehand, because a miss must also empty the caller's text.
    PString text(u"x");
    EXPECT_FALSE(vehicle.GetVehicleVariableString(u"MISSING", text));
    EXPECT_TRUE(text.IsEmpty());
    // The stored list is V6,,TURBO, and the empty entry between the commas is dropped.
    EXPECT_EQ((std::vector<std::u16string>{u"V6", u"TURBO"}), ToVector(vehicle.GetEcuVariants()));
}

TEST_F(ReferenceDatabaseTest, VehicleVariableTextsThatMustFailOrPass)
{
    ASSERT_TRUE(OpenDatabase());
    const struct {
        // Each entry needs a name and a value, and parsing ends at the first bad one while keeping
        // those before it: A=1|B fails with one variable added. A bar at the end is allowed, but
        // an empty entry in the middle is an error, so B=2 is not reached in A=1||B=2. An empty
        // text is valid and adds nothing.
        const char16_t *text;
        bool ok;
        uint32_t added;
    } cases[] = {
        {u"", true, 0},          {u"A=1", true, 1},       {u"A=1|", true, 1},
        {u"A=1|B=2", true, 2},   {u"A=1|B", false, 1},    {u"NOEQUALS", false, 0},
        {u"A=1||B=2", false, 1}, {u"=1", false, 0},       {u"A=", false, 0},
        {u"A=x=y", true, 1},
    };
    for (const auto &c : cases) {
        ObdiiVehicleSelection &vehicle = *m_instance.GetVehicleSelection();
        // The counts below are per text, so variables of the previous case must go first.
        vehicle.Clear();
        EXPECT_EQ(c.ok, m_db.ParseVehicleVars(c.text)) << PString(c.text).GetLength();
        EXPECT_EQ(c.added, vehicle.GetVehicleVariableCount());
    }
    PString value;
    // Reads what the last case left behind: A=x=y is split at the first equals sign, and the rest
    // belongs to the value.
    m_instance.GetVehicleSelection()->GetVehicleVariableString(u"A", value);
    EXPECT_EQ(PString(u"x=y"), value);
}

TEST_F(ReferenceDatabaseTest, TranslatedColumnsFallBackToThePlainOne)
{
    // Set before the database is opened and the vehicle loaded, so that the German columns are
    // used from the start.
    m_instance.SetLanguage(u"de");
    ASSERT_TRUE(OpenDatabase());
    Select(u"FORD_FOCUS_05", 1);
    const ObdiiVehicleSelection &vehicle = *m_instance.GetVehicleSelection();
    // SYS_HIGH has a German name. The one of SYS_LOW is empty, so its plain name is used.
    EXPECT_EQ(PString(u"Hoch"), vehicle.FindDiagnosticSystem(u"SYS_HIGH")->GetSystemName());
    EXPECT_EQ(PString(u"Name SYS_LOW"), vehicle.FindDiagnosticSystem(u"SYS_LOW")->GetSystemName());

    PArrayString manufacturers, descriptions, names;
    manufacturers.Add(u"generic");
    EXPECT_TRUE(m_db.LookupTroubleCode(u"P0420", manufacturers, descriptions, names));
    EXPECT_EQ((std::vector<std::u16string>{u"Katalysator"}), ToVector(descriptions));
    // The lists are not cleared between the calls: a lookup appends to them, so the second check
    // expects both texts. P0300 has an empty German description and falls back to the plain one.
    EXPECT_TRUE(m_db.LookupTroubleCode(u"P0300", manufacturers, descriptions, names));
    EXPECT_EQ((std::vector<std::u16string>{u"Katalysator", u"Misfire detected"}),
              ToVector(descriptions));

    // A table without a DESCRIPTION_de column reads DESCRIPTION; a table name with quotes in it
    // is quoted as an identifier.
    PString description, manufacturer;
    EXPECT_TRUE(m_db.LookupTroubleCodeInTable(u"P0420", u"DTC 'odd' name", description,
                                              manufacturer));
    EXPECT_EQ(PString(u"Odd catalyst"), description);
    EXPECT_EQ(PString(u"Odd"), manufacturer);
}

TEST_F(ReferenceDatabaseTest, TroubleCodeTablesComeFromTheMasterList)
{
    ASSERT_TRUE(OpenDatabase());
    // These names keep the order of their rows, unlike the sorted vehicle lists; sorted, Evil
    // would come first.
    EXPECT_EQ((std::vector<std::u16string>{u"Generic", u"Odd", u"Evil"}),
              ToVector(m_db.GetTroubleCodeManufacturerList()));
    PString table;
    // The stored name is Generic, so manufacturers are matched without regard to case.
    EXPECT_TRUE(m_db.GetTroubleCodeTableForManufacturer(u"GENERIC", table));
    EXPECT_EQ(PString(u"DTC_GENERIC"), table);
    EXPECT_FALSE(m_db.GetTroubleCodeTableForManufacturer(u"Nobody", table));

    PArrayString manufacturers, descriptions, names;
    // The first name has no table and the second leads to a table that does not exist. Neither may
    // stop the search before Generic is reached.
    manufacturers.Add(u"Nobody");
    manufacturers.Add(u"Evil");
    manufacturers.Add(u"Generic");
    EXPECT_TRUE(m_db.LookupTroubleCode(u"P0420", manufacturers, descriptions, names));
    EXPECT_EQ((std::vector<std::u16string>{u"Catalyst efficiency low"}), ToVector(descriptions));
    EXPECT_EQ((std::vector<std::u16string>{u"Generic"}), ToVector(names));
    // The table name that carries SQL of its own named no table and ran nothing.
    EXPECT_EQ(3u, m_db.GetYearList().GetCount());
    // Lookups append, so the text found above is removed before the next call.
    descriptions.RemoveAll();
    EXPECT_FALSE(m_db.LookupTroubleCode(u"P0420' OR '1'='1", manufacturers, descriptions, names));
}

TEST_F(ReferenceDatabaseTest, ParameterRowsBecomeParameters)
{
    ASSERT_TRUE(OpenDatabase());
    Select(u"FORD_FOCUS_05", 0);
    ObdiiDiagnosticSystem *low = m_instance.GetVehicleSelection()->FindDiagnosticSystem(u"SYS_LOW");
    ASSERT_NE(nullptr, low);
    // SYS_LOW names PIDS_GENERIC and then PIDS_MAKER, and the parameters enter the instance's list
    // in that order. The vehicle must be selected before this, as its variants decide which rows
    // apply.
    EXPECT_TRUE(m_db.LoadParameterSet(low));
    ObdiiPidList &list = *m_instance.GetPidList();

    // Types 99 and 201 are refused. The vehicle (V6, TURBO) gets MAKER.V6ONLY; MAKER.NOTV8 lists
    // only an exclusion and so never applies; MAKER.NOTV6 matches TURBO but excludes V6.
    std::vector<std::u16string> ids;
    for (uint32_t i = 0; i < list.GetCount(); ++i)
        ids.emplace_back(list.GetPid(i)->GetUniqueId().GetData());
    EXPECT_EQ((std::vector<std::u16string>{u"SAE.RPM", u"SAE.VSS", u"MAKER.ENUM",
                                           u"MAKER.V6ONLY"}),
              ids);

    const ObdiiPid *rpm = list.FindPidByUniqueId(u"SAE.RPM");
    ASSERT_NE(nullptr, rpm);
    // The cast is needed because GetPidType cannot be called through the const pointer that the
    // search gave.
    EXPECT_EQ(100u, const_cast<ObdiiPid *>(rpm)->GetPidType());
    // The row for SAE.RPM passes only a table, type and id, so the values checked here are the
    // defaults of ParameterRow together with fields of the system.
    EXPECT_EQ(1u, rpm->GetRequestKind());
    EXPECT_EQ(0x0Cu, rpm->GetParameterId());
    EXPECT_EQ(0x7E0u, rpm->GetTargetAddress());
    EXPECT_EQ(PString(u"Maker"), rpm->GetManufacturer());
    EXPECT_EQ(2u, rpm->GetPidLength());
    EXPECT_EQ(16u, rpm->GetBitLength());
    EXPECT_EQ(kObdiiDataTypeUnm, rpm->GetDataType());
    EXPECT_EQ(1u, rpm->GetEnglishPrecision());
    EXPECT_EQ(2u, rpm->GetMetricPrecision());
    EXPECT_FALSE(rpm->GetValidProtocols().IsEmpty());

    const ObdiiPid *vss = list.FindPidByUniqueId(u"SAE.VSS");
    // Stored as plain decimal 126. MAKER.ENUM stores $7E, and 7 * 16 + 14 is 126 as well, so both
    // notations must give the same number.
    EXPECT_EQ(126u, vss->GetRequestKind());
    EXPECT_EQ(13u, vss->GetParameterId());

    const ObdiiPid *enm = list.FindPidByUniqueId(u"MAKER.ENUM");
    EXPECT_EQ(126u, enm->GetRequestKind());
    EXPECT_EQ(0x1234u, enm->GetParameterId());
    // The single values 0 and 1 and the range from 2 to $0F make three entries; the text for * is
    // kept apart as the default and is not counted.
    EXPECT_EQ(3u, enm->GetEnumCount());
    EXPECT_EQ(PString(u"Off"), enm->GetEnumText(0));
    EXPECT_EQ(PString(u"On"), enm->GetEnumText(1));
    // 15 is the upper end of the range, which is included. The bar in the text was escaped in the
    // row, so it did not end the entry.
    EXPECT_EQ(PString(u"Other|more"), enm->GetEnumText(15));
    EXPECT_TRUE(enm->HasEnumDefaultText());
    // One past the range, so the default text applies.
    EXPECT_EQ(PString(u"Unknown"), enm->GetEnumText(16));

    // Table names come from rows: one that is not a table loads nothing and runs nothing.
    EXPECT_EQ(0u, m_db.LoadParametersFromTable(low, u"NO_SUCH_TABLE"));
    EXPECT_EQ(0u, m_db.LoadParametersFromTable(low, u"PIDS_GENERIC; DROP TABLE PIDS_MAKER"));
    // Two of the table's four rows fit the variants V6 and TURBO. They are counted although the
    // same parameters were loaded before, and finding the table at all shows that the DROP text
    // above did not run.
    EXPECT_EQ(2u, m_db.LoadParametersFromTable(low, u"PIDS_MAKER"));
}

TEST(ObdiiDatabaseEnum, TextsAndNumbers)
{
    // A text ends at the first bar that is not escaped. Escaped n, t and backslash become a
    // newline, a tab and a backslash, any other escaped character stands for itself, and a lone
    // backslash at the end is kept.
    const struct {
        const char16_t *in;
        const char16_t *text;
        const char16_t *rest;
    } texts[] = {
        {u"On|1=x", u"On", u"1=x"},      {u"a\\|b|c", u"a|b", u"c"},
        {u"l\\nf\\t\\\\", u"l\nf\t\\", u""}, {u"\\q", u"q", u""},
        {u"end\\", u"end\\", u""},
    };
    for (const auto &t : texts) {
        PString rest(t.in);
        // The argument is also an output: the text read and its bar are cut off, so the remainder
        // can be parsed next.
        EXPECT_EQ(PString(t.text), ObdiiDatabase::ReadEnumText(rest));
        EXPECT_EQ(PString(t.rest), rest);
    }
    // The dollar sign selects hexadecimal, so $0F is 15; text without a leading number gives 0.
    EXPECT_EQ(15u, ObdiiDatabase::ParseEnumNumber(u"$0F"));
    EXPECT_EQ(10u, ObdiiDatabase::ParseEnumNumber(u"10"));
    EXPECT_EQ(0u, ObdiiDatabase::ParseEnumNumber(u"abc"));

    // Text without "=" ends the parse instead of spinning on it.
    ObdiiInstance instance;
    ObdiiPid pid(&instance);
    ObdiiDatabase::ParseEnumValues(u"0=Off|garbage without equals", &pid);
    EXPECT_EQ(1u, pid.GetEnumCount());
    // The second parse adds nothing, and it does not remove the entry from the first one either.
    ObdiiDatabase::ParseEnumValues(u"nothing", &pid);
    EXPECT_EQ(1u, pid.GetEnumCount());
}

TEST(ObdiiDatabaseOpen, RefusesWrongPassPhraseAndIncompatibleFiles)
{
    testsupport::TempDir dir;
    // Each refused file differs from an accepted one in level, revision or master table, and all
    // are built with the right pass phrase, so that difference is the reason for the refusal.
    const struct {
        const char *name;
        int level;
        int revision;
        bool master;
        bool opens;
    } cases[] = {
        {"good", 1, 3, true, true},
        {"level2", 2, 3, true, false},
        {"revision0", 1, 0, true, false},
        {"nomaster", 1, 1, false, false},
    };
    for (const auto &c : cases) {
        const std::string path = dir.File(c.name);
        BuildDatabase(path, {refdbtest::kVehicleTable}, c.level, c.revision, c.master);
        ObdiiInstance instance;
        ObdiiDatabase db(&instance);
        EXPECT_EQ(c.opens, db.Open(Wide(path), ObdiiGetReferenceDatabasePassPhrase())) << c.name;
        if (c.opens) {
            EXPECT_EQ(1, db.GetCompatibilityLevel());
            EXPECT_EQ(3, db.GetDatabaseRevision());
            // No _DTC_MASTER_LIST_: the file still opens, with no trouble-code tables.
            EXPECT_TRUE(db.GetTroubleCodeManufacturerList().IsEmpty());
        }
    }
    ObdiiInstance instance;
    ObdiiDatabase db(&instance);
    // This file opened in the loop above, so the pass phrase alone must be what stops it here.
    EXPECT_FALSE(db.Open(Wide(dir.File("good")), u"not the pass phrase"));
    EXPECT_FALSE(db.Open(Wide(dir.File("missing")), ObdiiGetReferenceDatabasePassPhrase()));
}

namespace {

// Guards the lines that the callbacks add and the test reads at the end. They are global because
// the callbacks are plain functions without state.
std::mutex g_traceLock;
std::vector<std::u16string> g_traced;

void CollectTrace(uint32_t, const char16_t *text)
{
    std::lock_guard<std::mutex> hold(g_traceLock);
    g_traced.emplace_back(text);
}

// Sends verbose output to the same list, so that one search covers both channels.
void CollectVerbose(const char16_t *text)
{
    CollectTrace(0, text);
}

} // namespace

TEST(ObdiiDatabaseOpen, PassPhraseIsASettingAndNeverTraced)
{
    EXPECT_EQ(PString(u"vexum"), PString(ObdiiGetDefaultReferenceDatabasePassPhrase()));
    testsupport::TempDir dir;
    const std::string path = dir.File("db");
    BuildDatabase(path, {refdbtest::kVehicleTable});

    // Both callbacks are in place before the first open, so messages from opening are collected
    // too.
    SetObdiiTraceCallback(&CollectTrace);
    SetObdiiVerbosePrintCallback(&CollectVerbose);
    SetObdiiVerbosePrintEnabled(true);
    SetObdiiTraceLevel(255);
    {
        ObdiiInstance instance;
        ObdiiDatabase db(&instance);
        EXPECT_TRUE(db.Open(Wide(path), ObdiiGetReferenceDatabasePassPhrase()));
        // A failing open is included because its error messages could repeat the phrase they were
        // given.
        EXPECT_FALSE(db.Open(Wide(path), u"wrong phrase"));
    }
    // Another pass phrase in the setting is what the files then need.
    ObdiiSetReferenceDatabasePassPhrase(u"another");
    {
        ObdiiInstance instance;
        ObdiiDatabase db(&instance);
        // The file was built under the earlier phrase and is unchanged, so it must no longer open.
        EXPECT_FALSE(db.Open(Wide(path), ObdiiGetReferenceDatabasePassPhrase()));
    }
    // The setting outlives this test. Without the return to the default, checked next, later tests
    // would build and open files with the other phrase.
    ObdiiSetReferenceDatabasePassPhrase(u"");
    EXPECT_EQ(PString(u"vexum"), ObdiiGetReferenceDatabasePassPhrase());
    // Trace settings are global as well; they are switched off and the callbacks removed before
    // the list is examined, so later tests do not add to it.
    SetObdiiTraceLevel(0);
    SetObdiiVerbosePrintEnabled(false);
    SetObdiiTraceCallback(nullptr);
    SetObdiiVerbosePrintCallback(nullptr);

    std::lock_guard<std::mutex> hold(g_traceLock);
    // With no lines collected the loop below would pass without checking anything.
    ASSERT_FALSE(g_traced.empty());
    for (const std::u16string &line : g_traced) {
        EXPECT_EQ(std::u16string::npos, line.find(u"vexum"));
        EXPECT_EQ(std::u16string::npos, line.find(u"wrong phrase"));
    }
}
