// The core facade driven as the worker thread drives it: reference databases from the build
// tree, vehicle selection, connections to the demonstration interface and to the ELM32x driver
// on the simulated adapter, and the worker step's link watch on a scripted interface.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/text/pstring.h"
#include "obdii/database/obdiirefdbsettings.h"
#include "obdii/diagnostics/obdiidiagnosticsystem.h"
#include "obdii/interfaces/obdiiauxinput.h"
#include "obdii/interfaces/obdiiinterfaceelm32x.h"
#include "obdii/messages/obdiiprotocol.h"
#include "obdii/obdiiinternalapi.h"
#include "obdii/obdiitrace.h"
#include "obdii/scanmode/obdiiscanmode.h"

#include "base/core/psharedlibrary.h"
#include "base/text/pstringconv.h"
#include "refdb_support.h"
#include "scriptedinterface.h"
#include "support/elmsim.h"
#include "support/elmvehicle.h"
#include "support/fakeplugin.h"
#include "support/tempdir.h"

using testsupport::ElmFault;
using testsupport::ElmSim;

namespace {

using StatusReport = std::pair<uint32_t, uint32_t>;

// The status callback is a plain function with no context argument, so what it receives is kept at
// namespace scope. Each pair is (mask, value) in the order of arrival, which lets tests compare
// whole sequences.
std::vector<StatusReport> g_statusReports;
// What the callback answers. With 1 the reconnect goes ahead, and with 0 the worker step takes it
// as a cancel and closes the connection. A test that sets 0 relies on SetUp to put 1 back for the
// next one.
int g_statusAnswer = 1;
std::vector<std::u16string> g_traceLines;

int RecordConnectionStatus(uint32_t mask, uint32_t value)
{
    g_statusReports.emplace_back(mask, value);
    return g_statusAnswer;
}

// Drops the level and keeps the text, so a test can ask whether a message was traced but not at
// which level.
void RecordTrace(uint32_t, const char16_t *text)
{
    g_traceLines.emplace_back(text);
}

// Matches a substring in any line gathered since SetUp. Nothing clears the lines in between, so a
// hit proves the message appeared at some point of the test, not after a given step.
bool Traced(const char16_t *text)
{
    for (const std::u16string &line : g_traceLines) {
        if (line.find(text) != std::u16string::npos)
            return true;
    }
    return false;
}

PString SharePath(const char *name)
{
    return refdbtest::Wide(std::string(BREVIK_SHARE_DIR) + "/" + name);
}

// Keeps the low byte of each code unit and stops at the first zero. That is exact for ASCII only:
// U+0141 would come out as 0x41, the letter A, so expected texts have to stay within ASCII.
std::string Narrow(const PString &text)
{
    std::string out;
    for (const char16_t *p = text.GetData(); *p; ++p)
        out += static_cast<char>(*p);
    return out;
}

// Keeps order and duplicates, so comparing the result with a literal vector checks the sorting and
// the removal of duplicates as well as the content.
std::vector<std::string> ToVector(const PArrayString &list)
{
    std::vector<std::string> out;
    for (uint32_t i = 0; i < list.GetCount(); ++i)
        out.push_back(Narrow(*list.GetAt(i)));
    return out;
}

// Aux inputs and the Wi-Fi adapter search never leave this machine.
class LoopbackWifiEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        // Every adapter slot is pointed at port 1 on the loopback address, because one slot left
        // alone would still let a search go out to the network.
        for (uint32_t adapter = 0; adapter < kElmWifiAdapterCount; ++adapter) {
            ObdiiInterfaceElm32x::SetWifiAdapterAddress(adapter, u"127.0.0.1");
            ObdiiInterfaceElm32x::SetWifiAdapterPort(adapter, 1);
        }
    }
};

// Registration happens while globals are initialised, before the tests run, and the variable
// exists only to trigger it. Google Test takes ownership of the environment and deletes it, so it
// must not be deleted here.
const testing::Environment *const g_loopbackWifi =
    testing::AddGlobalTestEnvironment(new LoopbackWifiEnvironment);

// The worker's start-up: create, initialise, register, open the four reference databases.
class InternalApiTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The recorders are globals and outlive each fixture object, so they are emptied before
        // Initialize can add anything for this test.
        g_statusReports.clear();
        g_statusAnswer = 1;
        g_traceLines.clear();
        SetObdiiTraceCallback(RecordTrace);
        SetObdiiTraceLevel(3);
        ASSERT_EQ(api.Initialize(u"en"), 0u);
        // The cast removes the signature from the compiler's view. RecordConnectionStatus must
        // keep taking two uint32_t values and returning int, since a mismatch would build and then
        // misbehave when called.
        ASSERT_EQ(api.RegisterCallback(kObdiiCallbackConnectionStatus,
                                       reinterpret_cast<ObdiiCallbackFunction>(
                                           RecordConnectionStatus)),
                  kStatusSuccess);
    }

    void TearDown() override
    {
        // The facade shuts down while the trace callback is still set, so messages from the
        // shutdown are still recorded.
        api.Uninitialize();
        SetObdiiTraceCallback(nullptr);
    }

    // A fatal assertion in a helper like this returns from the helper only, and the calling test
    // carries on. Tests that depend on the outcome check it again themselves.
    void OpenShippedDatabases()
    {
        for (const char *name : {"pobdii.001", "pobdii.002", "pobdii.003", "pobdii.005"})
            ASSERT_EQ(api.OpenDatabase(SharePath(name), ObdiiGetReferenceDatabasePassPhrase()),
                      0u)
                << name;
    }

    // A catalogue vehicle, diagnosed through the generic system (diagnostic type bit 0).
    void SelectGenericVehicle(uint32_t diagnosticType = 1)
    {
        // The key is looked up from the same year, make, model and type that are then selected, so
        // no key is written into the tests. The shipped databases must be open first or the lookup
        // has nothing to search.
        PString key;
        ASSERT_EQ(api.GetObdiiKeyForVehicle(u"2010", u"Buick", u"LaCrosse", u"Gasoline", key), kStatusSuccess);
        ASSERT_FALSE(key.IsEmpty());
        ASSERT_EQ(api.SelectVehicle(u"2010", u"Buick", u"LaCrosse", u"Gasoline", key,
                                    diagnosticType),
                  kStatusSuccess);
    }

    // Google Test builds a new fixture object for each test, so each one starts with its own
    // facade, without databases, vehicle or connection.
    ObdiiInternalAPI api;
};

// ---------------------------------------------------------------- databases and vehicles

TEST_F(InternalApiTest, OpensShippedDatabasesAndKeepsOnlyThoseThatOpen)
{
    OpenShippedDatabases();
    EXPECT_EQ(api.GetInstance()->GetDatabaseCount(), 4u);

    // The directory is created for this test, so the file asked for cannot exist by chance.
    testsupport::TempDir dir;
    EXPECT_EQ(api.OpenDatabase(refdbtest::Wide(dir.Path() + "/missing.db"),
                               ObdiiGetReferenceDatabasePassPhrase()),
              kStatusDatabaseOpenFailed);
    // The same file opened a moment ago with the right pass phrase, so only the phrase can cause
    // this refusal. The count of 4 afterwards shows that neither failed open left an entry behind.
    EXPECT_EQ(api.OpenDatabase(SharePath("pobdii.001"), u"not the pass phrase"),
              kStatusDatabaseOpenFailed);
    EXPECT_EQ(api.GetInstance()->GetDatabaseCount(), 4u);

    EXPECT_EQ(api.CloseAllDatabases(), kStatusSuccess);
    EXPECT_EQ(api.GetInstance()->GetDatabaseCount(), 0u);
}

TEST_F(InternalApiTest, VehicleListsMergeDatabasesSortedIgnoringCaseWithExactDuplicatesRemoved)
{
    testsupport::TempDir dir;
    const std::string first = dir.Path() + "/first.db";
    const std::string second = dir.Path() + "/second.db";
    refdbtest::BuildDatabase(first, {refdbtest::kVehicleTable,
                                     "INSERT INTO _VEHICLE_MASTER_LIST_ VALUES ('2001', 'audi', "
                                     "'A4', 'Gas', 'K1', '', '', '')",
                                     "INSERT INTO _VEHICLE_MASTER_LIST_ VALUES ('2001', 'BMW', "
                                     "'M3', 'Gas', 'K2', '', '', '')"});
    refdbtest::BuildDatabase(second, {refdbtest::kVehicleTable,
                                      "INSERT INTO _VEHICLE_MASTER_LIST_ VALUES ('1999', 'Audi', "
                                      "'A4', 'Gas', 'K3', '', '', '')",
                                      "INSERT INTO _VEHICLE_MASTER_LIST_ VALUES ('2001', 'BMW', "
                                      "'Z3', 'Gas', 'K4', '', '', '')"});
    ASSERT_EQ(api.OpenDatabase(refdbtest::Wide(first), ObdiiGetReferenceDatabasePassPhrase()), 0u);
    ASSERT_EQ(api.OpenDatabase(refdbtest::Wide(second), ObdiiGetReferenceDatabasePassPhrase()),
              0u);

    PArrayString years, makes, models, types;
    // An entry already in the list must not survive the call; the comparison with exactly 1999 and
    // 2001 below would fail if results were appended.
    years.Add(u"stale");
    ASSERT_EQ(api.GetYearMakeModelTypeList(u"2001", u"BMW", u"M3", u"", years, makes, models,
                                           types),
              kStatusSuccess);
    // 1999 comes from the second file only and is listed although 2001 was asked for, so the
    // chosen year does not narrow the list of years. 2001 is in both files and appears once.
    EXPECT_EQ(ToVector(years), (std::vector<std::string>{"1999", "2001"}));
    // Both spellings stay; "audi" and "BMW" sort by letters, not by code units.
    ASSERT_EQ(makes.GetCount(), 2u);
    // As code units, B is 0x42 and a is 0x61, so a plain comparison would put BMW at index 0.
    // Finding it at index 1 shows that case is ignored.
    EXPECT_EQ(Narrow(*makes.GetAt(1)), "BMW");
    // M3 is only in the first file and Z3 only in the second, so both databases contribute. A4 is
    // missing because its rows belong to another make.
    EXPECT_EQ(ToVector(models), (std::vector<std::string>{"M3", "Z3"}));
    EXPECT_EQ(ToVector(types), (std::vector<std::string>{"Gas"}));

    PString key;
    // The Z3 row is in the second file, so a first database without a match must not end the
    // search.
    EXPECT_EQ(api.GetObdiiKeyForVehicle(u"2001", u"BMW", u"Z3", u"Gas", key), kStatusSuccess);
    EXPECT_EQ(Narrow(key), "K4");
    EXPECT_EQ(api.GetObdiiKeyForVehicle(u"2001", u"BMW", u"X9", u"Gas", key), kStatusNotFound);
}

TEST_F(InternalApiTest, VehicleCheckAnswersByTheFirstDatabaseThatKnowsTheKey)
{
    testsupport::TempDir dir;
    const std::string path = dir.Path() + "/vehicles.db";
    refdbtest::BuildDatabase(path, {refdbtest::kVehicleTable,
                                    "INSERT INTO _VEHICLE_MASTER_LIST_ VALUES ('2001', 'A', 'B', "
                                    "'C', 'WITH', '', '', 'OBDII_GENERIC')",
                                    "INSERT INTO _VEHICLE_MASTER_LIST_ VALUES ('2001', 'A', 'B', "
                                    "'D', 'WITHOUT', '', '', '')"});
    ASSERT_EQ(api.OpenDatabase(refdbtest::Wide(path), ObdiiGetReferenceDatabasePassPhrase()), 0u);
    // The last column decides: the row for WITH names a system there and the row for WITHOUT has
    // an empty text. A known key without systems and an unknown key therefore give two different
    // codes.
    EXPECT_EQ(api.CheckVehicleHasDiagnosticSystems(u"WITH"), kStatusSuccess);
    EXPECT_EQ(api.CheckVehicleHasDiagnosticSystems(u"WITHOUT"), kStatusInvalidDiagnosticSystem);
    EXPECT_EQ(api.CheckVehicleHasDiagnosticSystems(u"NOBODY"), kStatusInvalidVehicle);
}

TEST_F(InternalApiTest, SelectingACatalogueVehicleLoadsTheGenericSystem)
{
    OpenShippedDatabases();
    PArrayString ids, names;
    // No vehicle is selected yet, so this checks that open databases alone are not enough to list
    // systems.
    EXPECT_EQ(api.GetDiagnosticSystemNames(ids, names), kStatusNoVehicleSelected);

    SelectGenericVehicle();
    EXPECT_FALSE(api.GetSelectedVehicleObdiiKey().IsEmpty());
    // Only the system of the selected vehicle may remain, so the list is given an entry that the
    // call has to remove.
    ids.Add(u"stale");
    ASSERT_EQ(api.GetDiagnosticSystemNames(ids, names), kStatusSuccess);
    EXPECT_EQ(ToVector(ids), (std::vector<std::string>{"OBDII_GENERIC"}));
    EXPECT_EQ(ToVector(names), (std::vector<std::string>{"Generic OBD-II"}));
}

TEST_F(InternalApiTest, TroubleCodeManufacturersKeepTheFirstSpellingInDatabaseOrder)
{
    testsupport::TempDir dir;
    const char *dtcMaster = "CREATE TABLE _DTC_MASTER_LIST_ (MANUFACTURER_NAME TEXT, TABLE_NAME TEXT)";
    const std::string first = dir.Path() + "/first.db";
    const std::string second = dir.Path() + "/second.db";
    refdbtest::BuildDatabase(first, {dtcMaster,
                                     "INSERT INTO _DTC_MASTER_LIST_ VALUES ('GM', 'GM_DTCS')",
                                     "INSERT INTO _DTC_MASTER_LIST_ VALUES ('Ford', 'F_DTCS')"});
    refdbtest::BuildDatabase(second, {dtcMaster,
                                      "INSERT INTO _DTC_MASTER_LIST_ VALUES ('gm', 'GM2_DTCS')",
                                      "INSERT INTO _DTC_MASTER_LIST_ VALUES ('Audi', 'A_DTCS')"});
    ASSERT_EQ(api.OpenDatabase(refdbtest::Wide(first), ObdiiGetReferenceDatabasePassPhrase()), 0u);
    ASSERT_EQ(api.OpenDatabase(refdbtest::Wide(second), ObdiiGetReferenceDatabasePassPhrase()),
              0u);
    PArrayString list;
    api.GetTroubleCodeManufacturerList(list);
    std::vector<std::string> got = ToVector(list);
    ASSERT_FALSE(got.empty());
    // GM from the first file and gm from the second count as one manufacturer, and the spelling
    // met first is the one kept.
    EXPECT_EQ(std::count(got.begin(), got.end(), "gm"), 0);
    EXPECT_EQ(std::count(got.begin(), got.end(), "GM"), 1);
    // Not sorted: the databases' order stays.
    auto gm = std::find(got.begin(), got.end(), "GM");
    auto audi = std::find(got.begin(), got.end(), "Audi");
    // An alphabetical list would put Audi ahead of GM. GM comes first because its database was
    // opened first.
    EXPECT_LT(gm, audi);
}

TEST_F(InternalApiTest, TroubleCodeDescriptionRowsEscapeTheDatabaseText)
{
    testsupport::TempDir dir;
    const std::string path = dir.Path() + "/dtcs.db";
    // The manufacturer holds an ampersand and the description angle brackets and double quotes, so
    // one row exercises all the characters the expected HTML escapes.
    refdbtest::BuildDatabase(
        path, {"CREATE TABLE _DTC_MASTER_LIST_ (MANUFACTURER_NAME TEXT, TABLE_NAME TEXT)",
               "INSERT INTO _DTC_MASTER_LIST_ VALUES ('A&B', 'AB_DTCS')",
               "CREATE TABLE AB_DTCS (DTC TEXT, MANUFACTURER TEXT, DESCRIPTION TEXT)",
               "INSERT INTO AB_DTCS VALUES ('P0420', 'A&B', 'Catalyst <Bank 1> \"low\"')"});
    ASSERT_EQ(api.OpenDatabase(refdbtest::Wide(path), ObdiiGetReferenceDatabasePassPhrase()), 0u);
    PArrayString manufacturers;
    // The name is passed as it stands in the database, unescaped. Escaping belongs to the output;
    // an escaped name here would not match the row in the master list.
    manufacturers.Add(u"A&B");
    // The returned text is valid only until the next lookup, so it has to be compared or copied
    // before the function is called again.
    const char16_t *html = api.LookupTroubleCodeDescriptionsHtml(u"P0420", manufacturers);
    EXPECT_EQ(Narrow(PString(html)), "<tr><td><b>A&amp;B</b></td><td>Catalyst &lt;Bank 1&gt; "
                                     "&quot;low&quot;</td></tr>");
    // One buffer, emptied by the next call.
    EXPECT_EQ(Narrow(PString(api.LookupTroubleCodeDescriptionsHtml(u"P0999", manufacturers))), "");
}

// ---------------------------------------------------------------- preconditions

TEST_F(InternalApiTest, OperationsCheckVehicleThenInterfaceWithTheirCodes)
{
    OpenShippedDatabases();
    // Five bytes are given and the rest of the array is zero. The calls pass a length of 5, so the
    // padding is not part of the message.
    const uint8_t bytes[8] = {0x68, 0x6A, 0xF1, 0x01, 0x00};
    ObdiiMonitorStatus monitors;
    ObdiiO2SensorLocations locations;
    ObdiiO2SensorTestResults results;
    PString text;

    // One operation with the status expected before and after a vehicle is selected. Two equal
    // codes mean that the vehicle makes no difference to the first check that fails.
    struct Case {
        const char *name;
        ObdiiStatus withoutVehicle;
        ObdiiStatus withVehicle;
        std::function<ObdiiStatus()> call;
    };
    // The lambdas capture by reference, so they use the result objects declared above and must not
    // outlive this test. The same table runs twice, and no entry may leave something behind that
    // changes the second pass.
    const std::vector<Case> cases = {
        // Trouble-code reads and clears need the interface first.
        {"ReadTroubleCodes", kStatusInterfaceNotConnected, kStatusInterfaceNotConnected,
         [&] { return api.ReadTroubleCodes(); }},
        {"ReadPendingTroubleCodes", kStatusInterfaceNotConnected, kStatusInterfaceNotConnected,
         [&] { return api.ReadPendingTroubleCodes(); }},
        {"ReadPermanentTroubleCodes", kStatusInterfaceNotConnected, kStatusInterfaceNotConnected,
         [&] { return api.ReadPermanentTroubleCodes(); }},
        {"ClearTroubleCodes", kStatusInterfaceNotConnected, kStatusInterfaceNotConnected,
         [&] { return api.ClearTroubleCodes(); }},
        // The others need the vehicle first; the raw sends then want an open interface.
        {"SendObdiiMessage", kStatusNoVehicleSelected, kStatusInterfaceNotConnected,
         [&] { return api.SendObdiiMessage(5, bytes); }},
        {"SendObdiiMessageJ1979", kStatusNoVehicleSelected, kStatusInterfaceNotConnected,
         [&] { return api.SendObdiiMessageJ1979(1, 0); }},
        {"GetMonitorStatus", kStatusNoVehicleSelected, kStatusInterfaceNotConnected,
         [&] { return api.GetMonitorStatus(monitors); }},
        {"AddAuxInput", kStatusNoVehicleSelected, kStatusUnknownAuxInputType,
         [&] { return api.AddAuxInput(u"COM1", u"aem"); }},
        {"AuxInputImportOpen", kStatusNoVehicleSelected, kStatusUnknownAuxInputType,
         [&] { return api.AuxInputImportOpen(u"COM1", u"none", nullptr); }},
        {"ReadVin", kStatusNoVehicleSelected, kStatusNoResponse, [&] { return api.ReadVin(text); }},
        {"DetectEcuInformation", kStatusNoVehicleSelected, kStatusSuccess,
         [&] { return api.DetectEcuInformation(); }},
        {"GetO2SensorTestResults", kStatusInterfaceNotConnected, kStatusInterfaceNotConnected,
         [&] { return api.GetO2SensorTestResults(1, 1, 1, results); }},
        {"AuxInputImportRead", kStatusNotInitialized, kStatusNotInitialized,
         [&] { return api.AuxInputImportRead(nullptr); }},
        {"AuxInputImportClose", kStatusNotInitialized, kStatusNotInitialized,
         [&] { return api.AuxInputImportClose(); }},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.call(), c.withoutVehicle) << c.name << " without a vehicle";
    // With no import open there is nothing left to read, so the import counts as done, while
    // reading or closing it reports that it was not initialised.
    EXPECT_TRUE(api.AuxInputImportIsDone());
    EXPECT_EQ(api.GetO2SensorLocations(locations), kStatusNoVehicleSelected);

    // There is still no interface in this second pass. Most entries now report that, but ReadVin
    // turns it into no response and DetectEcuInformation into success, so a caller cannot use
    // those two to learn whether a connection exists.
    SelectGenericVehicle();
    for (const Case &c : cases)
        EXPECT_EQ(c.call(), c.withVehicle) << c.name << " with a vehicle";
    // A refused operation is reported through its return value only. The connection callback must
    // stay silent, since no connection changed.
    EXPECT_TRUE(g_statusReports.empty());
}

TEST_F(InternalApiTest, GetTroubleCodePastTheListLeavesEverythingEmpty)
{
    // The outputs start with values that differ from the empty result, so the checks below prove
    // that the failing call cleared them. With no codes read, index 0 is already past the end.
    PString text = u"old", description = u"old";
    uint32_t status = 99;
    EXPECT_EQ(api.GetTroubleCode(0, text, description, status), kStatusIndexOutOfRange);
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_TRUE(description.IsEmpty());
    EXPECT_EQ(status, 0u);
}

// ---------------------------------------------------------------- connections

TEST_F(InternalApiTest, DemonstrationInterfaceOpensWithoutAVehicle)
{
    EXPECT_FALSE(api.IsConnected());
    EXPECT_TRUE(api.GetInterfaceName().IsEmpty());
    EXPECT_EQ(api.GetActiveProtocol(), 0u);

    // The type name is in lower case here and in upper case in the plug-in test, and both open, so
    // case does not matter. Port and system id may be empty for this type.
    ASSERT_EQ(api.OpenConnection(u"dummy", u"", u"", u""), kStatusSuccess);
    EXPECT_TRUE(api.IsConnected());
    EXPECT_EQ(api.GetInstance()->GetPrimaryDiagnosticSystem(), nullptr);
    EXPECT_TRUE(api.GetDataPortName().IsEmpty());
    // The worker step must cope with a connection that has no primary diagnostic system, as here
    // where no vehicle was selected.
    EXPECT_EQ(api.ObdiiWorker(), kStatusSuccess);

    EXPECT_EQ(api.CloseConnection(), 0u);
    EXPECT_FALSE(api.IsConnected());
    // The mask tells which bits of the value count. Opening reports mask 3 with value 1, so bit 0
    // is set and bit 1 clear; the adapter with a vehicle behind it reports 3, both bits set.
    // Closing uses mask 7 and value 0, which clears bit 2 too.
    EXPECT_EQ(g_statusReports, (std::vector<StatusReport>{{3, 1}, {7, 0}}));
}

TEST_F(InternalApiTest, ConnectionFailuresBeforeAnInterfaceExistsReportNothing)
{
    OpenShippedDatabases();
    EXPECT_EQ(api.OpenConnection(u"ELM", u"ELM", u"AUTO", u"OBDII_GENERIC"),
              kStatusNoVehicleSelected);
    // From here on the vehicle check passes, so the next calls reach the later checks: first the
    // diagnostic system, then the interface type.
    SelectGenericVehicle();
    EXPECT_EQ(api.OpenConnection(u"ELM", u"ELM", u"AUTO", u"NO_SUCH_SYSTEM"),
              kStatusInvalidDiagnosticSystem);
    EXPECT_EQ(api.OpenConnection(u"Teleporter", u"X", u"auto", u"OBDII_GENERIC"),
              kStatusInvalidInterfaceType);
    // The unknown type is tried with an automatic port and with a named one, because both ways of
    // choosing a port must end in the same code.
    EXPECT_EQ(api.OpenConnection(u"Teleporter", u"X", u"COM1", u"OBDII_GENERIC"),
              kStatusInvalidInterfaceType);
    EXPECT_FALSE(api.IsConnected());
    EXPECT_TRUE(g_statusReports.empty());
}

TEST_F(InternalApiTest, AFailedOpenLeavesNoInterfaceAndReportsTheLinkDown)
{
    OpenShippedDatabases();
    SelectGenericVehicle();
    // The adapter answers, the vehicle behind it does not.
    ElmSim sim;
    sim.SetEcus({});
    ASSERT_TRUE(sim.Start());
    // Only failure is required here, not a particular code, so the test does not tie down at which
    // step the driver gives up.
    EXPECT_NE(api.OpenConnection(u"ELM", u"ELM", refdbtest::Wide(sim.Path()), u"OBDII_GENERIC"),
              kStatusSuccess);
    EXPECT_FALSE(api.IsConnected());
    EXPECT_EQ(api.GetInstance()->GetPrimaryDiagnosticSystem(), nullptr);
    ASSERT_FALSE(g_statusReports.empty());
    // Only the last report is compared, as the attempt may report other states on its way. Mask 3
    // with value 0 leaves bits 0 and 1 clear, so a listener does not go on showing a link.
    EXPECT_EQ(g_statusReports.back(), StatusReport(3, 0));
}

class ElmConnectionTest : public InternalApiTest
{
protected:
    void Connect()
    {
        // The order matters: the key lookup needs the databases, the system id needs a selected
        // vehicle, and the adapter must be running before its path is opened.
        OpenShippedDatabases();
        SelectGenericVehicle();
        ASSERT_TRUE(sim.Start());
        ASSERT_EQ(api.OpenConnection(u"ELM", u"ELM", refdbtest::Wide(sim.Path()),
                                     u"OBDII_GENERIC"),
                  kStatusSuccess);
    }

    // TearDown shuts the facade down before the fixture's members are destroyed, so the adapter is
    // still there while the driver closes its port.
    ElmSim sim;
};

TEST_F(ElmConnectionTest, ConnectsReadsTheVehicleAndCloses)
{
    Connect();
    // A failed assertion inside Connect does not stop the test, so it is checked again here before
    // anything uses the connection.
    ASSERT_TRUE(api.IsConnected());
    EXPECT_EQ(g_statusReports.back(), StatusReport(3, 3));
    EXPECT_EQ(ObdiiProtocol::GetFormat(api.GetActiveProtocol()), ObdiiProtocol::kFormatCan11Bit);
    EXPECT_EQ(Narrow(api.GetDataPortName()), sim.Path());
    EXPECT_NE(api.GetInstance()->GetPrimaryDiagnosticSystem(), nullptr);

    PString vin;
    ASSERT_EQ(api.ReadVin(vin), 0u);
    EXPECT_EQ(Narrow(vin), testsupport::kDefaultVin);

    ASSERT_EQ(api.ReadTroubleCodes(), kStatusSuccess);
    ASSERT_EQ(api.GetTroubleCodeCount(), 2u);
    std::vector<std::string> codes;
    // The fixed bound is covered by the count asserted above. A description has to be found for
    // each code, which depends on the databases opened in Connect.
    for (uint32_t i = 0; i < 2; ++i) {
        PString text, description;
        uint32_t status = 0;
        ASSERT_EQ(api.GetTroubleCode(i, text, description, status), kStatusSuccess);
        codes.push_back(Narrow(text));
        EXPECT_FALSE(description.IsEmpty()) << Narrow(text);
    }
    // The order in which the codes arrive is not part of the contract, so they are sorted before
    // the comparison.
    std::sort(codes.begin(), codes.end());
    EXPECT_EQ(codes, (std::vector<std::string>{"P0133", "P0300"}));
    EXPECT_EQ(api.ClearTroubleCodes(), kStatusSuccess);

    ObdiiMonitorStatus monitors;
    EXPECT_EQ(api.GetMonitorStatus(monitors), 0u);

    ASSERT_EQ(api.DetectEcuInformation(), kStatusSuccess);
    ASSERT_GE(api.GetModuleCount(), 1u);
    // Reading module 0 relies on the check above that at least one module was detected.
    const uint32_t ecu = api.GetModule(0);
    EXPECT_NE(ecu, 0u);
    EXPECT_GE(api.GetModuleInfoCount(ecu), 1u);
    uint32_t type = 0;
    PString name, value;
    EXPECT_EQ(api.GetModuleInfoValue(ecu, 0, type, name, value), kStatusSuccess);
    // An index past the end of a known module and a module that does not exist give the same
    // status, so a caller cannot tell them apart by it.
    EXPECT_EQ(api.GetModuleInfoValue(ecu, 9999, type, name, value), kStatusModuleInfoValueNotFound);
    EXPECT_EQ(api.GetModuleInfoValue(0x12345, 0, type, name, value), kStatusModuleInfoValueNotFound);

    EXPECT_EQ(api.ObdiiWorker(), kStatusSuccess);
    EXPECT_EQ(api.GetPingFailureCount(), 0u);

    EXPECT_EQ(api.CloseConnection(), 0u);
    EXPECT_FALSE(api.IsConnected());
    EXPECT_EQ(g_statusReports.back(), StatusReport(7, 0));
}

TEST_F(ElmConnectionTest, RawMessagesNeedAHeaderAndADataByteAndFitInAMessage)
{
    Connect();
    ASSERT_TRUE(api.IsConnected());
    sim.ClearCommands();
    // CAN: four header bytes (the 11-bit functional request id) and the data.
    const uint8_t four[] = {0x00, 0x00, 0x07, 0xDF};
    // The four bytes are the header alone, read as 0x000007DF. Without a data byte behind it there
    // is nothing to send.
    EXPECT_EQ(api.SendObdiiMessage(4, four), kStatusMessageTooShort);
    // Six bytes go out: the four of the header, then 0x01 and 0x0C as data.
    const uint8_t five[] = {0x00, 0x00, 0x07, 0xDF, 0x01, 0x0C};
    EXPECT_EQ(api.SendObdiiMessage(6, five), 0u);

    // 4 + 300 bytes: taken modulo 256 it would turn into a short message; it is refused.
    std::vector<uint8_t> tooLong(304, 0x01);
    // The header is made valid so that the length is the only reason left for a refusal. Cut to
    // one byte, 304 would become 48 and could pass as an ordinary message.
    std::copy(four, four + 4, tooLong.begin());
    const size_t before = sim.Commands().size();
    EXPECT_EQ(api.SendObdiiMessage(static_cast<uint32_t>(tooLong.size()), tooLong.data()),
              kStatusCommunicationError);
    // An unchanged command count shows that the message was refused before any part of it reached
    // the adapter.
    EXPECT_EQ(sim.Commands().size(), before);

    EXPECT_EQ(api.SendObdiiMessageJ1979(0x01, 0x0D), 0u);
}

TEST_F(ElmConnectionTest, SelectingAVehicleWithoutTheConnectedSystemCloses)
{
    Connect();
    ASSERT_TRUE(api.IsConnected());
    // Same vehicle: the connection stays and the primary system is the new selection's.
    SelectGenericVehicle();
    EXPECT_TRUE(api.IsConnected());
    // The systems of the old selection are replaced, so the primary system has to be set again
    // from the new one; the connection staying open is not enough.
    ASSERT_NE(api.GetInstance()->GetPrimaryDiagnosticSystem(), nullptr);

    // Without the generic flag the vehicle has no systems at all.
    SelectGenericVehicle(0);
    // With diagnostic type 0 bit 0 is clear and no generic system is loaded. The connected system
    // then has no counterpart in the new selection, so the link is closed.
    EXPECT_FALSE(api.IsConnected());
    EXPECT_EQ(api.GetInstance()->GetPrimaryDiagnosticSystem(), nullptr);
    EXPECT_TRUE(Traced(u"incompatible vehicle"));
    EXPECT_EQ(g_statusReports.back(), StatusReport(7, 0));
}

// A clock running ahead of the real one, so the driver finds the vehicle idle long enough to
// ping it without the test waiting.
class AheadClock : public ObdiiClock
{
public:
    // Real time plus an offset, so time still passes between calls and a test can jump forward by
    // raising the offset.
    int64_t NowMs() override { return ObdiiClock::NowMs() + ahead; }
    int64_t ahead = 0;
};

TEST_F(ElmConnectionTest, ADroppedLinkEndsInTheReconnectPromptAndACloseWhenCancelled)
{
    Connect();
    ASSERT_TRUE(api.IsConnected());
    AheadClock clock;
    // The interface works with the address of this local clock, so the later change of the offset
    // reaches it. The clock has to live as long as the interface uses it; the cancelled reconnect
    // closes the connection before the test body ends.
    api.GetInstance()->GetInterface()->SetClock(&clock);
    clock.ahead = 60000;
    sim.AddFault(ElmFault{ElmFault::Kind::DropLink, "", 1, ""});
    g_statusReports.clear();
    // Answering 0 stands for the user declining the reconnect.
    g_statusAnswer = 0;

    std::vector<ObdiiStatus> results;
    // The limit of three passes keeps the test from looping for ever if the connection never
    // closes. Three results also show that the first two failed pings left it open.
    for (int pass = 0; pass < 3 && api.IsConnected(); ++pass)
        results.push_back(api.ObdiiWorker());
    EXPECT_EQ(results, (std::vector<ObdiiStatus>{kStatusError, kStatusError, kStatusError}));
    EXPECT_TRUE(Traced(u"Ping fail count = 3"));
    EXPECT_TRUE(Traced(u"VEHICLE CONNECTION HAS BEEN LOST! RECONNECTING..."));
    EXPECT_TRUE(Traced(u"User has cancelled reconnect. Closing connection."));
    ASSERT_EQ(g_statusReports.size(), 3u);
    EXPECT_EQ(g_statusReports[0].first, 7u);
    // Bit 2 marks the lost link, and bit 0 tells whether the interface itself still answers. Both
    // 4 and 5 are accepted, because how the adapter appears after the drop is not what is tested.
    EXPECT_TRUE(g_statusReports[0].second == 4 || g_statusReports[0].second == 5);
    // Mask 4 with value 0 takes back bit 2 alone once the reconnect is cancelled. The close that
    // follows reports mask 7 and clears all three bits.
    EXPECT_EQ(g_statusReports[1], StatusReport(4, 0));
    EXPECT_EQ(g_statusReports[2], StatusReport(7, 0));
    EXPECT_FALSE(api.IsConnected());

    // With the interface gone there is nothing to ping, so the step succeeds and the failure count
    // from the lost link is back at 0.
    EXPECT_EQ(api.ObdiiWorker(), kStatusSuccess);
    EXPECT_EQ(api.GetPingFailureCount(), 0u);
}

// ---------------------------------------------------------------- worker step

// A scripted vehicle link whose interface-level answers the test sets.
class WatchedInterface : public ScriptedInterface
{
public:
    ObdiiStatus PingInterface() override
    {
        // This answer is separate from whether the vehicle responds, so a test can have a working
        // interface with a silent vehicle, or neither.
        return interfaceAnswers ? kStatusSuccess : kStatusInterfaceCommFailure;
    }
    ObdiiStatus ReEstablishVehicleCommunications() override
    {
        // Counted before the outcome is decided, so failed attempts count too.
        ++reEstablishCalls;
        // Success alone does not bring the vehicle back. With restoresLink off the call reports
        // success while sends keep failing, which is how a reconnect that does not last is played.
        if (reEstablishStatus == kStatusSuccess && restoresLink)
            SetSendOk(true);
        return reEstablishStatus;
    }
    ObdiiStatus CloseConnection() override { return kStatusSuccess; }
    bool SupportsStandardObdiiMessaging() override { return standardMessaging; }
    void DeviceLoggingWorker() override { ++deviceLoggingCalls; }

    bool interfaceAnswers = true;
    ObdiiStatus reEstablishStatus = kStatusSuccess;
    // A successful re-establishment brings the vehicle back.
    bool restoresLink = true;
    bool standardMessaging = true;
    int reEstablishCalls = 0;
    int deviceLoggingCalls = 0;
};

class CountingAuxInput : public ObdiiAuxInput
{
public:
    // The counter belongs to the test, because the instance removes the aux inputs when the
    // connection closes and the counts must still be readable then.
    explicit CountingAuxInput(int *reads, ObdiiStatus status = kStatusSuccess) : m_reads(reads), m_status(status)
    {
    }
    uint32_t GetAuxInputType() override { return 2; }
    ObdiiStatus ReadAndParse() override
    {
        // The read is counted whatever status is returned, so a failing input shows that it was
        // stepped as well.
        ++*m_reads;
        return m_status;
    }

private:
    int *m_reads;
    ObdiiStatus m_status;
};

class WorkerTest : public InternalApiTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first: it initialises the facade and empties the recorders that
        // the rest of this function relies on.
        InternalApiTest::SetUp();
        OpenShippedDatabases();
        SelectGenericVehicle();
        ObdiiInstance *instance = api.GetInstance();
        // The interface is put in place directly and not through OpenConnection, so no connection
        // report is made and the worker tests start with an empty list.
        link = new WatchedInterface();
        link->SetInstance(instance);
        // The facade owns the interface from here on and deletes it when the connection closes.
        instance->SetInterface(link);
        // The system is owned by the vehicle selection and only borrowed here, so the vehicle must
        // be selected before this line.
        instance->SetPrimaryDiagnosticSystem(
            instance->GetVehicleSelection()->FindDiagnosticSystem(u"OBDII_GENERIC"));
        ASSERT_NE(instance->GetPrimaryDiagnosticSystem(), nullptr);
        // The scripted answer to the ping request 01 00. The reply repeats the service with 0x40
        // added, 0x01 becoming 0x41, then the 0x00 that was asked for. It is given only while
        // sends are allowed.
        link->OnRequest({0x01, 0x00}, {{0x7E8, {0x41, 0x00, 0x88, 0x18, 0x00, 0x01}}});
    }

    // One pass after the link was quiet long enough to be pinged.
    ObdiiStatus PassAfterIdle()
    {
        // The scripted clock is moved on by 6 seconds, so the link counts as idle and the pass
        // pings at once without real waiting. Without this the pass could skip the ping and the
        // failure counts would not move.
        link->clock.Advance(6000);
        return api.ObdiiWorker();
    }

    void SetVehicleAnswers(bool answers)
    {
        // A silent vehicle is played by making sends fail, so the ping fails before an answer is
        // looked for.
        link->SetSendOk(answers);
    }

    // Borrowed pointer, owned by the facade. It must not be used after the connection closes.
    WatchedInterface *link = nullptr;
};

TEST_F(WorkerTest, TwoFailedPingsThenAGoodOneNeedNoReconnect)
{
    // Two failures stay below the limit of three, so the counter goes 1, 2 and back to 0 on the
    // good ping, with no report to the callback and no reconnect.
    SetVehicleAnswers(false);
    EXPECT_EQ(PassAfterIdle(), kStatusError);
    EXPECT_EQ(api.GetPingFailureCount(), 1u);
    EXPECT_EQ(PassAfterIdle(), kStatusError);
    EXPECT_EQ(api.GetPingFailureCount(), 2u);
    SetVehicleAnswers(true);
    EXPECT_EQ(PassAfterIdle(), kStatusSuccess);
    EXPECT_EQ(api.GetPingFailureCount(), 0u);
    EXPECT_TRUE(g_statusReports.empty());
    EXPECT_EQ(link->reEstablishCalls, 0);
}

TEST_F(WorkerTest, ThirdFailedPingReconnectsAndAFailedPingAfterThatReconnectsAtOnce)
{
    SetVehicleAnswers(false);
    PassAfterIdle();
    PassAfterIdle();
    // The scripted clock adds up its sleeps, so the start value is kept and only the difference is
    // compared, at least 50 ms during the third pass.
    const int64_t slept = link->clock.slept;
    // The interface still answers (value 5); the user goes on and the re-established link
    // answers the second ping.
    link->interfaceAnswers = true;
    // The pass that repairs the link still returns an error, because its own ping failed. A caller
    // must not read that result as a lost connection.
    EXPECT_EQ(PassAfterIdle(), kStatusError);
    EXPECT_EQ(api.GetPingFailureCount(), 3u);
    EXPECT_GE(link->clock.slept - slept, 50);
    EXPECT_EQ(link->reEstablishCalls, 1);
    // First 5, bits 2 and 0: the link is lost but the interface answers. Then 3, bits 1 and 0: the
    // vehicle is back and bit 2 is cleared.
    EXPECT_EQ(g_statusReports, (std::vector<StatusReport>{{7, 5}, {7, 3}}));

    // Not reset by the reconnection: the next failed ping reconnects again, now with count 4.
    SetVehicleAnswers(false);
    // Now the interface is silent as well, so the report is 4, bit 2 alone. The re-established
    // link does not answer either, so no report of 3 follows.
    link->interfaceAnswers = false;
    link->restoresLink = false;
    g_statusReports.clear();
    EXPECT_EQ(PassAfterIdle(), kStatusError);
    EXPECT_EQ(api.GetPingFailureCount(), 4u);
    EXPECT_EQ(link->reEstablishCalls, 2);
    EXPECT_EQ(g_statusReports, (std::vector<StatusReport>{{7, 4}}));
    // A reconnect that brings nothing back does not close the connection as long as the callback
    // answers 1. The next pass may try again.
    EXPECT_TRUE(api.IsConnected());

    // Only a successful ping sets the count back, here from 4 to 0.
    SetVehicleAnswers(true);
    EXPECT_EQ(PassAfterIdle(), kStatusSuccess);
    EXPECT_EQ(api.GetPingFailureCount(), 0u);
}

TEST_F(WorkerTest, StepsAuxInputsEvenWhenOneFailsAndWithoutAnInterface)
{
    int reads = 0;
    int failingReads = 0;
    ObdiiInstance *instance = api.GetInstance();
    // The failing input is added first, so the count of 1 for the second one proves that an error
    // does not end the loop early.
    instance->AddAuxInput(new CountingAuxInput(&failingReads, 803));
    instance->AddAuxInput(new CountingAuxInput(&reads));
    EXPECT_EQ(api.ObdiiWorker(), kStatusError);
    EXPECT_EQ(failingReads, 1);
    EXPECT_EQ(reads, 1);

    // Closing removes them; with no interface the step has nothing left that can fail.
    api.CloseConnection();
    // Closing the connection deleted the interface, so the pointer is cleared to keep later code
    // from using it.
    link = nullptr;
    EXPECT_EQ(instance->GetAuxInputCount(), 0u);
    EXPECT_EQ(api.ObdiiWorker(), kStatusSuccess);
    EXPECT_EQ(api.GetPingFailureCount(), 0u);
}

TEST_F(WorkerTest, DeviceLoggingRunsOnlyDuringACaptureOnAnInterfaceWithoutStandardMessaging)
{
    link->standardMessaging = false;
    // Without a scan mode there is no capture, so missing standard messaging alone must not start
    // device logging.
    api.ObdiiWorker();
    EXPECT_EQ(link->deviceLoggingCalls, 0);

    // Installing a scan mode is what makes a capture active. The instance takes ownership, and
    // each pass then calls the logging worker once, giving 2 after two passes.
    api.GetInstance()->SetScanMode(std::make_unique<ObdiiScanMode>(api.GetInstance()));
    api.ObdiiWorker();
    api.ObdiiWorker();
    EXPECT_EQ(link->deviceLoggingCalls, 2);

    // The capture is still active, so the unchanged count of 2 comes from the standard messaging
    // alone.
    link->standardMessaging = true;
    api.ObdiiWorker();
    EXPECT_EQ(link->deviceLoggingCalls, 2);
    // The scan mode was built with a pointer to the instance, so it is removed while the instance
    // is still fully alive.
    api.GetInstance()->SetScanMode(nullptr);
}

// ---------------------------------------------------------------- plug-ins

#ifdef FAKEPLUGIN_PATH
class PluginFacadeTest : public InternalApiTest
{
protected:
    void SetUp() override
    {
        InternalApiTest::SetUp();
        // The test's own handle on the library shares the fake's state with the facade's.
        ASSERT_TRUE(control.Load(Utf8ToWideString(FAKEPLUGIN_PATH)));
        // The functions are looked up by name at run time, so a wrong name shows up as a null
        // pointer and not as a link error. All three are checked before the first call.
        reset = reinterpret_cast<FakePluginResetFunc>(control.GetSymbol("FakePlugin_Reset"));
        setFailure =
            reinterpret_cast<FakePluginSetFailureFunc>(control.GetSymbol("FakePlugin_SetFailure"));
        journal =
            reinterpret_cast<FakePluginGetJournalFunc>(control.GetSymbol("FakePlugin_GetJournal"));
        ASSERT_TRUE(reset && setFailure && journal);
        // The fake's state belongs to the loaded library and not to this fixture, so calls and
        // failures left by an earlier test are wiped first.
        reset();
    }

    bool Called(const char *exportName) const
    {
        // The journal is one text that grows until the next reset, so this tells that an export
        // was called at least once since then, not how often or when.
        return std::string(journal()).find(exportName) != std::string::npos;
    }

    // This handle also keeps the library loaded after the facade unloads the plug-in, so the
    // journal and the function pointers stay usable.
    PSharedLibrary control;
    FakePluginResetFunc reset = nullptr;
    FakePluginSetFailureFunc setFailure = nullptr;
    FakePluginGetJournalFunc journal = nullptr;
};

TEST_F(PluginFacadeTest, LoadsOncePerPathAndFollowsTheConnectionAndTheWorker)
{
    const PString path = Utf8ToWideString(FAKEPLUGIN_PATH);
    ASSERT_EQ(api.LoadPlugin(path), 0u);
    std::string upper = FAKEPLUGIN_PATH;
    // The upper-case path need not exist on a file system that respects case. The answer that it
    // is already loaded therefore has to come from comparing paths, before any attempt to load.
    std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
    EXPECT_EQ(api.LoadPlugin(Utf8ToWideString(upper.c_str())), kStatusPluginAlreadyLoaded);

    PArrayString paths, names;
    ASSERT_EQ(api.GetPluginList(paths, names), 0u);
    ASSERT_EQ(paths.GetCount(), 1u);
    // The list gives back the path in the spelling used for loading, not the upper-case form tried
    // afterwards.
    EXPECT_TRUE(*paths.GetAt(0) == path);
    EXPECT_FALSE(names.GetAt(0)->IsEmpty());

    ASSERT_EQ(api.OpenConnection(u"DUMMY", u"", u"", u""), kStatusSuccess);
    EXPECT_TRUE(Called("Plugin_OpenConnection"));
    EXPECT_EQ(api.ObdiiWorker(), kStatusSuccess);
    EXPECT_TRUE(Called("Plugin_Worker"));
    // The plug-in's own code 7 does not come through; the worker step reports kStatusError. The
    // failure is set back to 0 before the close so that it affects this one pass only.
    setFailure("Plugin_Worker", 7);
    EXPECT_EQ(api.ObdiiWorker(), kStatusError);
    setFailure("Plugin_Worker", 0);
    ASSERT_EQ(api.CloseConnection(), 0u);
    EXPECT_TRUE(Called("Plugin_CloseConnection"));

    // Without the application's settings callbacks the fake's dialog fails; it did run.
    EXPECT_NE(api.ShowPluginSettingsDialog(path), kStatusPluginNotLoaded);
    EXPECT_TRUE(Called("Plugin_DisplaySettingsDialog"));
    // Unloading ignores case like loading does. The second call uses the original spelling and
    // finds nothing, so there was one entry for both.
    EXPECT_EQ(api.UnloadPlugin(Utf8ToWideString(upper.c_str())), 0u);
    EXPECT_EQ(api.UnloadPlugin(path), kStatusPluginNotLoaded);
    EXPECT_EQ(api.ShowPluginSettingsDialog(path), kStatusPluginNotLoaded);
    ASSERT_EQ(api.GetPluginList(paths, names), 0u);
    EXPECT_EQ(paths.GetCount(), 0u);
}

TEST_F(PluginFacadeTest, AFailedLoadKeepsNothing)
{
    EXPECT_EQ(api.LoadPlugin(u"/nonexistent/plugin.so"), kStatusPluginLoadFailed);
    PArrayString paths, names;
    // The list must be empty after the failure, so a later load of the same path would not be
    // turned away as already loaded.
    api.GetPluginList(paths, names);
    EXPECT_EQ(paths.GetCount(), 0u);
}
#endif

} // namespace
