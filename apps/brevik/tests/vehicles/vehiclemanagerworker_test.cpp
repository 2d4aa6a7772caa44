// A selection served by the real worker thread and core facade: the vehicle of a real fleet
// database file loads in the core, the worker answers with the vehicle's parameter list, and the
// core's value query for a vehicle setting (what the "Curb weight" constant reads) answers from
// the worker's copy of the vehicle's settings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../app/resultcollector.h"
#include "brevik/app/consolelog.h"
#include "brevik/app/globalsettings.h"
#include "brevik/app/mainframeaccess.h"
#include "brevik/app/obd2thread.h"
#include "brevik/app/obdiievents.h"
#include "brevik/documents/vehiclemanager.h"
#include "obdii/diagnostics/vehiclemoduleinfo.h"
#include "obdii/obdiicallbacks.h"
#include "obdii/pids/vehiclepidinfo.h"
#include "obdii/pids/vehiclesettingslist.h"
#include "support/tempdir.h"

namespace {

// Selects a vehicle while the real worker thread runs and checks what comes back. The worker's
// events go to m_frame, a collector set as the main frame, and reach its event list only when Pump
// is called, so each wait is a PumpUntil loop with a condition. Settings, database folder and main
// frame must be in place before the worker starts, and the worker must have ended before they are
// taken away. The test therefore stops the thread before it examines events and log lines, and
// TearDown stops it if the test left early.
class VehicleManagerWorkerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SetMainFrame(&m_frame);
        m_settings.Reset(kGlobalSettingsRootName);
        Obd2Thread::SetSettings(&m_settings);
        Obd2Thread::SetDatabaseFolder(PString(wxString::FromUTF8(BREVIK_SHARE_DIR)));
        m_manager.SetSettings(&m_settings);
        m_manager.SetVehicleRecords(&m_modules, &m_pidInfo);
        ASSERT_EQ(m_manager.GetFleetDatabase().Open(
                      PString(wxString::FromUTF8(m_dir.File("fleet.vdb"))),
                      kFleetDbOpenCreate | kFleetDbOpenUpgrade),
                  kFleetDbSuccess);
    }
    void TearDown() override
    {
        // A failed ASSERT leaves the test with the worker still running. It has to end here, as
        // the frame and settings it uses are destroyed with the fixture; pumping goes on while
        // waiting.
        if (IsObdiiWorkerRunning()) {
            PostObdiiWorkerRequest(ObdiiWorkerStopThreadEvent());
            PumpUntil([this] { Pump(); }, [] { return !IsObdiiWorkerRunning(); });
        }
        // With the worker gone nobody takes the remaining requests, and they would be served to
        // the worker of a later test.
        while (PopObdiiWorkerRequest()) {
        }
        SetVehicleSettings(VehicleSettingsList());
        // These pointers are shared by the process and would dangle once the fixture is destroyed.
        SetMainFrame(nullptr);
        Obd2Thread::SetSettings(nullptr);
        Obd2Thread::SetDatabaseFolder(PString());
    }
    void Pump()
    {
        m_frame.ProcessQueued();
        OutputLogStringInfo line;
        while (PopLogLine(line))
            m_lines.push_back(line.text.utf8_string());
    }
    size_t Count(wxEventType type) const
    {
        size_t count = 0;
        // The comparison adds 1 for each event of the type and 0 for others.
        for (const auto &event : m_frame.events)
            count += event->GetEventType() == type;
        return count;
    }
    // The text of every status scope the worker opened, in order.
    std::vector<std::string> Scopes() const
    {
        std::vector<std::string> texts;
        for (const auto &event : m_frame.events) {
            // Repeats in a row are taken as one scope: the texts A, A, B, A give A, B, A. Events
            // that end a scope are skipped by GetActive.
            auto *status = dynamic_cast<const ShowStatusDialogEvent *>(event.get());
            if (status && status->GetActive() && (texts.empty() || texts.back() !=
                                                 status->GetScope().m_text.ToWxString().utf8_string()))
                texts.push_back(status->GetScope().m_text.ToWxString().utf8_string());
        }
        return texts;
    }

    testsupport::TempDir m_dir;
    ResultCollector m_frame;
    GlobalSettings m_settings;
    VehicleModuleInfo m_modules;
    VehiclePidInfo m_pidInfo;
    VehicleManager m_manager;
    std::vector<std::string> m_lines;
};

TEST_F(VehicleManagerWorkerTest, TheWorkerLoadsTheVehicleListsItsParametersAndReadsItsSettings)
{
    FleetDatabase &db = m_manager.GetFleetDatabase();
    uint32_t key = 0;
    // Everything is stored before the selection, since that is when the manager reads the vehicle
    // from the database.
    ASSERT_EQ(db.AddVehicle(key, u"", 1, u"2004", u"Ford", u"F-150", u"XLT"), kFleetDbSuccess);
    ASSERT_EQ(db.SetIsoKwpKeepAliveInterval(key, 2500), kFleetDbSuccess);
    ASSERT_EQ(db.AddVehicleSetting(key, u"Curb weight", u"lb", u"4800", 0, false), kFleetDbSuccess);

    StartObdiiWorker();
    ASSERT_TRUE(IsObdiiWorkerRunning());
    m_manager.SelectVehicle(key);
    // The parameter list answers a request posted after the load request, so its arrival means the
    // load has been dealt with.
    ASSERT_TRUE(PumpUntil([this] { Pump(); },
                          [this] { return Count(ObdiiGetParameterListEventType) >= 1; }));
    PostObdiiWorkerRequest(ObdiiWorkerStopThreadEvent());
    ASSERT_TRUE(PumpUntil([this] { Pump(); }, [] { return !IsObdiiWorkerRunning(); }));
    // Picks up what the worker queued between the last pump and its end.
    Pump();

    EXPECT_EQ(GetKeepAliveInterval(), 2500u);
    const std::vector<std::string> scopes = Scopes();
    ASSERT_FALSE(scopes.empty());
    EXPECT_EQ(scopes.front(), "Loading OBD-II Parameter Set...");
    bool loaded = false;
    for (const std::string &line : m_lines)
        loaded |= line.find("Selecting vehicle -- Year: 2004 Make: Ford Model: F-150 Type: XLT") !=
                  std::string::npos;
    EXPECT_TRUE(loaded);
    const ObdiiGetParameterListEvent *list = nullptr;
    for (const auto &event : m_frame.events) {
        // Keeps the first list found; later events are not cast any more.
        if (!list)
            list = dynamic_cast<const ObdiiGetParameterListEvent *>(event.get());
    }
    ASSERT_NE(list, nullptr);
    EXPECT_GT(list->GetCount(), 0);

    // What a script's vehicle-setting read asks the worker for.
    PString unit(u"LB");
    // The query fills these through references; for this setting the answer is expected in text.
    uint32_t kind = 0;
    int64_t integer = 0;
    double number = 0;
    PString text;
    // Called directly on the test's thread after the worker has ended, so the settings must
    // outlast the thread. Name and unit are in other letter case than stored, and the return value
    // 1 means found.
    EXPECT_EQ(ObdiiCallbackQueryValue(12, u"CURB WEIGHT", &unit, kind, integer, number, text), 1);
    EXPECT_EQ(text.ToWxString().utf8_string(), "4800");
}

} // namespace
