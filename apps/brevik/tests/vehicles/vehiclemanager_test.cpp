// The vehicle manager over a real fleet database file: what a selection hands to the worker
// state and posts to the worker's queue (in order), its log line, and the texts it makes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <wx/event.h>

#include "brevik/app/consolelog.h"
#include "brevik/app/globalsettings.h"
#include "brevik/app/obd2thread.h"
#include "brevik/app/obdiirequestevents.h"
#include "brevik/documents/vehiclemanager.h"
#include "obdii/diagnostics/vehiclemoduleinfo.h"
#include "obdii/pids/vehiclepidinfo.h"
#include "obdii/pids/vehiclesettingslist.h"
#include "support/tempdir.h"

namespace {

// Drives a VehicleManager whose database file lies in a temporary directory and looks at what it
// leaves behind. No worker thread runs here: the tests pop the posted requests from the worker's
// queue themselves, read the shared worker state through its getters and take the log lines from
// the log queue. Queue, log and worker state live outside the fixture, so SetUp and TearDown empty
// what would carry over to another test. A typical test stores a vehicle, drains the log or the
// queue, selects the vehicle and then checks the results.
std::string Narrow(const PString &text)
{
    return PString(text).ToWxString().utf8_string();
}

PString Wide(const std::string &text)
{
    return PString(wxString::FromUTF8(text));
}

class VehicleManagerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Requests and log lines left by an earlier test would otherwise be counted as results of
        // this one.
        DrainQueue();
        DrainLog();
        m_settings.Reset(kGlobalSettingsRootName);
        m_manager.SetSettings(&m_settings);
        m_manager.SetVehicleRecords(&m_modules, &m_pidInfo);
        m_manager.SetPagesNotifier([this] { ++m_pageNotices; });
        // A failed assertion in SetUp keeps the test body from running, so no test works on a
        // database that did not open.
        ASSERT_EQ(m_manager.GetFleetDatabase().Open(Wide(m_dir.File("fleet.vdb")),
                                                    kFleetDbOpenCreate | kFleetDbOpenUpgrade),
                  kFleetDbSuccess);
    }
    void TearDown() override
    {
        DrainQueue();
        // The vehicle settings are shared by the whole process; an empty list keeps this test's
        // values from answering queries in a later one.
        SetVehicleSettings(VehicleSettingsList());
    }

    static void DrainQueue()
    {
        while (PopObdiiWorkerRequest()) {
        }
    }
    static void DrainLog()
    {
        OutputLogStringInfo line;
        while (PopLogLine(line)) {
        }
    }
    // Takes the lines out of the log, so a second call returns only what was logged in between.
    static std::vector<std::string> LogLines()
    {
        std::vector<std::string> lines;
        OutputLogStringInfo line;
        while (PopLogLine(line))
            lines.push_back(line.text.utf8_string());
        return lines;
    }
    // Empties the queue into a vector, oldest request first, so that the tests can check the order
    // by index.
    static std::vector<std::unique_ptr<wxEvent>> Requests()
    {
        std::vector<std::unique_ptr<wxEvent>> requests;
        while (auto request = PopObdiiWorkerRequest())
            requests.push_back(std::move(request));
        return requests;
    }

    // Stores a vehicle that differs from the others only in owner and VIN, and returns the key the
    // database gave it. The check is an EXPECT because a gtest ASSERT cannot be used in a function
    // that returns a value.
    uint32_t AddVehicle(const char16_t *owner, const char16_t *vin)
    {
        FleetDatabase &db = m_manager.GetFleetDatabase();
        uint32_t key = 0;
        EXPECT_EQ(db.AddVehicle(key, u"KEY-1", 3, u"2004", u"Ford", u"F-150", u"XLT"),
                  kFleetDbSuccess);
        db.SetOwnerName(key, owner);
        db.SetVin(key, vin);
        return key;
    }

    // The order of these members matters: the manager holds the addresses of the settings and of
    // both records, so they are declared before it and destroyed after it.
    testsupport::TempDir m_dir;
    GlobalSettings m_settings;
    VehicleModuleInfo m_modules;
    VehiclePidInfo m_pidInfo;
    VehicleManager m_manager;
    int m_pageNotices = 0;
};

TEST_F(VehicleManagerTest, SelectionSetsTheWorkerStateFirstThenPostsInOrder)
{
    const uint32_t key = AddVehicle(u"Ann Owner", u"1FTEST00000000001");
    FleetDatabase &db = m_manager.GetFleetDatabase();
    db.SetIsoKwpKeepAliveInterval(key, 4000);
    db.SetObdiiResponseTimeout(key, 150);
    db.SetPrimaryEcuAddress(key, 0x7E8);
    db.SetDisableMode09Support(key, true);
    db.SetMinimumBusIdleTime(key, 60);
    db.SetPidStateData(key, u"<pid_state_data/>");
    // A separate record produces the stored text. The fixture's m_modules stays empty until the
    // selection, so its count of 1 below can only come from the database.
    VehicleModuleInfo modules;
    modules.AddEcu(0x7E8, u"ECM", 6);
    db.SetModuleInfo(key, modules.SaveToText());
    VehiclePidInfo pidInfo;
    pidInfo.AddValidatedSystem(u"OBDII_GENERIC");
    db.SetPidInfo(key, pidInfo.SaveToText());
    db.AddVehicleSetting(key, u"Curb Weight", u"lb", u"4800", 0, false);
    DrainLog();

    m_manager.SelectVehicle(key);
    EXPECT_EQ(m_manager.GetSelectedVehicleKey(), key);
    // The settings keep the key as a signed number, in which -1 stands for no selection.
    EXPECT_EQ(m_settings.GetLastSelectedVehicleKey(), static_cast<int32_t>(key));
    EXPECT_EQ(GetKeepAliveInterval(), 4000u);
    EXPECT_EQ(GetObdiiResponseTimeout(), 150u);
    EXPECT_EQ(GetPrimaryEcuAddress(), 0x7E8u);
    EXPECT_TRUE(GetDisableMode09Support());
    EXPECT_EQ(GetMinimumBusIdleTime(), 60u);
    EXPECT_EQ(Narrow(GetPidStateData()), "<pid_state_data/>");
    PString value;
    // Stored as "Curb Weight" in "lb" and asked for in other letter case: both name and unit match
    // without regard to case.
    EXPECT_TRUE(GetVehicleSettingValue(u"curb weight", u"LB", value));
    EXPECT_EQ(Narrow(value), "4800");
    EXPECT_EQ(m_modules.GetEcuCount(), 1u);
    EXPECT_TRUE(m_pidInfo.IsSystemValidated(u"obdii_generic"));
    EXPECT_EQ(m_pageNotices, 1);

    auto requests = Requests();
    // The positions are the point of the test: parameter set, parameter information, parameter
    // list, clearing of private data. A request out of order makes its dynamic_cast give null, and
    // the ASSERT stops the test before the pointer is used.
    ASSERT_EQ(requests.size(), 4u);
    auto *load = dynamic_cast<ObdiiWorkerLoadPidSetEvent *>(requests[0].get());
    ASSERT_NE(load, nullptr);
    EXPECT_EQ(Narrow(load->GetYear()), "2004");
    EXPECT_EQ(Narrow(load->GetType()), "XLT");
    EXPECT_EQ(Narrow(load->GetObdiiKey()), "KEY-1");
    EXPECT_EQ(load->GetDiagnosticType(), 3u);
    auto *changed = dynamic_cast<ObdiiWorkerPidInfoChangedEvent *>(requests[1].get());
    ASSERT_NE(changed, nullptr);
    EXPECT_TRUE(changed->GetApplyXml());
    EXPECT_FALSE(changed->GetApplySelection());
    EXPECT_NE(Narrow(changed->GetPidInfo()).find("OBDII_GENERIC"), std::string::npos);
    EXPECT_NE(dynamic_cast<ObdiiWorkerGetParameterListEvent *>(requests[2].get()), nullptr);
    auto *clear = dynamic_cast<ObdiiWorkerClearPidPrivateDataEvent *>(requests[3].get());
    ASSERT_NE(clear, nullptr);

    // The log names the vehicle and its VIN but never its owner.
    bool found = false;
    // The owner's name is looked for in every line logged since the drain, not just in the
    // selection's own line.
    for (const std::string &line : LogLines()) {
        EXPECT_EQ(line.find("Ann Owner"), std::string::npos) << line;
        if (line.find("Selected vehicle: 2004 Ford F-150 XLT [1FTEST00000000001]") !=
            std::string::npos)
            found = true;
    }
    EXPECT_TRUE(found);
}

TEST_F(VehicleManagerTest, AnUnknownKeySelectsNothingAndStillFeedsTheWorkerDefaults)
{
    // Fills the table with vehicles so that a key is unknown although the database is not empty;
    // none of the five may get key 7, which is selected below.
    for (int i = 0; i < 5; ++i)
        AddVehicle(u"", u"");
    // The keep-alive interval, the old module and the stale setting stand for a vehicle selected
    // earlier. Without them the checks could not tell values that were reset from values that were
    // never set.
    SetKeepAliveInterval(4500);
    m_modules.AddEcu(0x10, u"old", 1);
    VehicleSettingsList stale;
    stale.SetValue(u"Curb Weight", u"1", u"lb");
    SetVehicleSettings(stale);
    // Leaves in the queue only what SelectVehicle posts, so that the count of four is exact.
    DrainQueue();

    m_manager.SelectVehicle(7);
    EXPECT_EQ(m_manager.GetSelectedVehicleKey(), kNoVehicleKey);
    EXPECT_EQ(m_settings.GetLastSelectedVehicleKey(), -1);
    EXPECT_EQ(GetKeepAliveInterval(), kDefaultKeepAliveIntervalMs);
    EXPECT_EQ(GetObdiiResponseTimeout(), kDefaultObdiiResponseTimeoutMs);
    EXPECT_FALSE(GetDisableMode09Support());
    EXPECT_TRUE(GetPidStateData().IsEmpty());
    EXPECT_EQ(m_modules.GetEcuCount(), 0u);
    PString value;
    EXPECT_FALSE(GetVehicleSettingValueByName(u"Curb Weight", value));
    EXPECT_EQ(m_pageNotices, 1);

    auto requests = Requests();
    // An unknown key posts the same number of requests as a real vehicle, with placeholder texts
    // such as NO_YEAR in the load request and empty parameter information.
    ASSERT_EQ(requests.size(), 4u);
    auto *load = dynamic_cast<ObdiiWorkerLoadPidSetEvent *>(requests[0].get());
    ASSERT_NE(load, nullptr);
    EXPECT_EQ(Narrow(load->GetYear()), "NO_YEAR");
    EXPECT_EQ(Narrow(load->GetObdiiKey()), "NO_OBDII_KEY");
    auto *changed = dynamic_cast<ObdiiWorkerPidInfoChangedEvent *>(requests[1].get());
    ASSERT_NE(changed, nullptr);
    EXPECT_TRUE(changed->GetPidInfo().IsEmpty());
}

TEST_F(VehicleManagerTest, WithoutOwnerAndVinTheLogLineIsTheFourPartsOnly)
{
    const uint32_t key = AddVehicle(u"", u"");
    DrainLog();
    m_manager.SelectVehicle(key);
    bool found = false;
    for (const std::string &line : LogLines()) {
        // Other text may stand before the marker, so the comparison starts at it and runs to the
        // end of the line. This also shows that no empty brackets follow the type when the VIN is
        // missing.
        const size_t at = line.find("Selected vehicle: ");
        if (at != std::string::npos) {
            EXPECT_EQ(line.substr(at), "Selected vehicle: 2004 Ford F-150 XLT");
            found = true;
        }
    }
    EXPECT_TRUE(found);
}

TEST_F(VehicleManagerTest, TitlesAndDiagnosticTimes)
{
    const uint32_t key = AddVehicle(u"Ann", u"");
    const uint32_t nobody = AddVehicle(u"", u"");
    EXPECT_EQ(Narrow(m_manager.GetVehicleTitle(key, false)), "2004 Ford F-150 XLT");
    EXPECT_EQ(Narrow(m_manager.GetVehicleTitle(key, true)), "2004 Ford F-150 XLT (Ann)");
    // An empty owner still gets its brackets when the owner is asked for; only an unknown key
    // changes the title altogether.
    EXPECT_EQ(Narrow(m_manager.GetVehicleTitle(nobody, true)), "2004 Ford F-150 XLT ()");
    EXPECT_EQ(Narrow(m_manager.GetVehicleTitle(999, true)), "Invalid Vehicle");
    EXPECT_EQ(Narrow(m_manager.GetVehicleTitle(999, false)), "Invalid Vehicle");

    // A vehicle that was never diagnosed and a key that does not exist give the same text.
    EXPECT_EQ(Narrow(m_manager.GetLastDiagnosticTimeText(key)), "Never");
    EXPECT_EQ(Narrow(m_manager.GetLastDiagnosticTimeText(999)), "Never");
    EXPECT_EQ(m_manager.TouchLastDiagnosticTime(key), kFleetDbSuccess);
    EXPECT_NE(Narrow(m_manager.GetLastDiagnosticTimeText(key)), "Never");

    // The formatted time depends on the time zone, so it is fixed to UTC, and tzset makes the C
    // library take the change. The argument is in milliseconds: 1614870300000 / 1000 = 1614870300
    // seconds, which is 54300 seconds into its day, or 15:05, shown as 03:05 PM. The zone stays
    // set for the rest of the process.
    setenv("TZ", "UTC", 1);
    tzset();
    // 2021-03-04 15:05 UTC
    EXPECT_EQ(Narrow(VehicleManager::FormatDiagnosticTime(1614870300000ull)),
              "Mar 04 2021 03:05 PM");
}

TEST_F(VehicleManagerTest, PidStateIsStoredOnlyForAnExistingSelection)
{
    const uint32_t key = AddVehicle(u"", u"");
    m_manager.SelectVehicle(key);
    // Set after the selection, because selecting a vehicle replaces the shared state with the one
    // stored for it.
    SetPidStateData(u"<pid_state_data>new</pid_state_data>");
    m_manager.SavePidStateData();
    PString stored;
    ASSERT_EQ(m_manager.GetFleetDatabase().GetPidStateData(key, stored), kFleetDbSuccess);
    EXPECT_EQ(Narrow(stored), "<pid_state_data>new</pid_state_data>");

    // With nothing selected the save must write nowhere; the record of the vehicle selected before
    // still holds "new" below.
    m_manager.SelectVehicle(kNoVehicleKey);
    SetPidStateData(u"<pid_state_data>other</pid_state_data>");
    m_manager.SavePidStateData();
    ASSERT_EQ(m_manager.GetFleetDatabase().GetPidStateData(key, stored), kFleetDbSuccess);
    EXPECT_EQ(Narrow(stored), "<pid_state_data>new</pid_state_data>");
}

TEST(VehicleManagerOpenTest, OpensOrCreatesTheFileAndGivesUpOnAnUnreadableOne)
{
    // Needs no fixture, as only opening is tested. The directory is declared first and so outlives
    // both managers.
    testsupport::TempDir dir;
    VehicleManager manager;
    EXPECT_EQ(manager.OpenDatabase(Wide(dir.File("new.vdb"))), kFleetDbSuccess);
    EXPECT_TRUE(manager.GetFleetDatabase().IsOpen());
    manager.GetFleetDatabase().Close();

    // 4096 bytes of "x" are no database, so opening must fail and leave the database closed
    // instead of replacing the file with a new one.
    testsupport::WriteFileBytes(dir.File("junk.vdb"), std::string(4096, 'x'));
    VehicleManager other;
    EXPECT_NE(other.OpenDatabase(Wide(dir.File("junk.vdb"))), kFleetDbSuccess);
    EXPECT_FALSE(other.GetFleetDatabase().IsOpen());
}

} // namespace
