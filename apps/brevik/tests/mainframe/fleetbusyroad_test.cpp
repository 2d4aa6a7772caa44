// The real program on a fleet file that another connection holds locked: started on it, the user
// is told the file is busy, not that it failed with the code of a wrong key; connected while the
// file's write lock is taken, the window keeps answering and the vehicle's record gets its VIN
// and diagnostic time once the lock is gone; connected while no reader can get into the file, the
// vehicle page shows the stored owner, registration and engine, a dyno pull starts, and the VIN
// search and the pull's specs reach the file once it is free.
#include "base/sql/psqldatabase.h"
#include "base/sql/psqlexception.h"
#include "obdii/database/obdiirefdbsettings.h"
#include "brevik/statusdialog/statusdialog.h"
#include "brevik/tools/dynoframe.h"
#include "brevik/tools/dynovehiclespecs.h"
#include "brevik/vehicles/vehicleinfoframe.h"
#include "programroadsupport.h"
#include "support/elmvehicle.h"

#include <wx/button.h>
#include <wx/evtloop.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <sqlite3.h>

#include <chrono>
#include <thread>

namespace {

// A column of the vehicle's row as the file holds it; empty while the file cannot be read.
std::string StoredField(PSqlDatabase &db, const char *column, uint32_t key)
{
    try {
        PSqlResultSet rows = db.ExecuteQueryUtf8((std::string("SELECT ") + column +
                                                  " FROM VEHICLE_LIST WHERE VEHICLE_KEY = " +
                                                  std::to_string(key) + ";")
                                                     .c_str());
        return rows.NextRow() ? PString(rows.GetFieldText(0)).ToWxString().utf8_string() : std::string();
    } catch (const PSqlException &) {
        return std::string();
    }
}

// Another program's open write transaction on the fleet file, as a disk too busy to commit
// would hold the lock.
void HoldWriteLock(PSqlDatabase &other, const std::string &path)
{
    other.Open(PString(wxString::FromUTF8(path)), SQLITE_OPEN_READWRITE, PSQL_ENCRYPTION_ANY,
               ObdiiGetFleetDatabasePassPhrase());
    other.BeginTransaction(3);
}

// A named setting of the vehicle as the file holds it; empty while the file cannot be read.
std::string StoredSetting(PSqlDatabase &db, const char *name, uint32_t key)
{
    try {
        PSqlResultSet rows = db.ExecuteQueryUtf8((std::string("SELECT SETTING_VALUE FROM VEHICLE_SETTINGS WHERE "
                                                              "VEHICLE_KEY = ") +
                                                  std::to_string(key) + " AND SETTING_NAME = '" + name + "';")
                                                     .c_str());
        return rows.NextRow() ? PString(rows.GetFieldText(0)).ToWxString().utf8_string() : std::string();
    } catch (const PSqlException &) {
        return std::string();
    }
}

} // namespace

TEST_F(ProgramRoadTest, AFleetFileHeldBusyIsReportedAsBusy)
{
    PSqlDatabase other;
    other.Open(PString(wxString::FromUTF8(fleetPath)), SQLITE_OPEN_READWRITE, PSQL_ENCRYPTION_ANY,
               ObdiiGetFleetDatabasePassPhrase());
    other.ExecuteUpdateUtf8("begin exclusive transaction");
    StartProgram([this] { frame->GetVehicleManager().GetFleetDatabase().SetBusyTimeout(50); });
    other.RollbackTransaction();

    ASSERT_FALSE(dialogs.messages.empty());
    EXPECT_NE(dialogs.messages[0].find("busy"), std::string::npos) << dialogs.messages[0];
    EXPECT_NE(dialogs.messages[0].find(fleetPath), std::string::npos) << dialogs.messages[0];
    for (const std::string &message : dialogs.messages)
        EXPECT_EQ(message.find("Error: 101"), std::string::npos) << message;
    EXPECT_FALSE(frame->GetVehicleManager().GetFleetDatabase().IsOpen());
}

TEST_F(ProgramRoadTest, ConnectingWhileTheFleetFileIsWriteLockedKeepsTheWindowTurningAndStoresTheVinLater)
{
    StartProgram();
    ASSERT_TRUE(IsObdiiWorkerRunning());
    const uint32_t key = frame->GetVehicleManager().GetSelectedVehicleKey();
    ASSERT_NE(key, kNoVehicleKey);
    PSqlDatabase other;
    HoldWriteLock(other, fleetPath);
    ConnectAndWaitForValidation();
    // The loop watchdog of the window tests fails the test on a stall of the window thread; a
    // posted call shows the window still answers with the lock held.
    EXPECT_TRUE(Answers());

    // The program already reads what it will store; the file does not have it yet.
    PString vin;
    EXPECT_EQ(frame->GetVehicleManager().GetFleetDatabase().GetVin(key, vin), kFleetDbSuccess);
    EXPECT_EQ(PString(vin).ToWxString().utf8_string(), testsupport::kDefaultVin);
    EXPECT_NE(frame->GetVehicleManager().GetLastDiagnosticTimeText(key), PString(u"Never"));
    EXPECT_EQ(StoredField(other, "VIN", key), "");

    other.RollbackTransaction();
    // The test's own reads give way to the writer's commit rather than wait for it on the
    // window thread.
    other.SetBusyTimeout(0);
    EXPECT_TRUE(WaitFor([&] {
        return StoredField(other, "VIN", key) == testsupport::kDefaultVin &&
               std::atoll(StoredField(other, "LAST_DIAGNOSTIC_TIME", key).c_str()) > 0;
    })) << StoredField(other, "VIN", key);
}

TEST_F(ProgramRoadTest, AProgramClosedWhileTheFleetFileIsWriteLockedStoresTheVinBeforeItEnds)
{
    StartProgram();
    ASSERT_TRUE(IsObdiiWorkerRunning());
    const uint32_t key = frame->GetVehicleManager().GetSelectedVehicleKey();
    PSqlDatabase other;
    HoldWriteLock(other, fleetPath);
    ConnectAndWaitForValidation();
    bool destroyed = false;
    frame->Bind(wxEVT_DESTROY, [&destroyed, this](wxWindowDestroyEvent &event) {
        destroyed = destroyed || event.GetEventObject() == frame;
        event.Skip();
    });
    // The lock goes while the close is under way, as a busy disk's commit ends.
    std::thread release([&other] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        other.RollbackTransaction();
    });
    frame->Close(true);
    const bool ended = WaitFor([&destroyed] { return destroyed; });
    // Read at once, through a connection of its own: a close that did not wait would be over
    // before the lock went.
    PSqlDatabase reader;
    reader.Open(PString(wxString::FromUTF8(fleetPath)), SQLITE_OPEN_READONLY, PSQL_ENCRYPTION_ANY,
                ObdiiGetFleetDatabasePassPhrase());
    const std::string vin = StoredField(reader, "VIN", key);
    const std::string time = StoredField(reader, "LAST_DIAGNOSTIC_TIME", key);
    release.join();
    ASSERT_TRUE(ended);
    frame = nullptr;
    EXPECT_EQ(vin, testsupport::kDefaultVin);
    EXPECT_GT(std::atoll(time.c_str()), 0);
}

TEST_F(ProgramRoadTest, ConnectingWhileNoReaderGetsIntoTheFleetFileShowsTheVehicleAndStartsAPullWithoutWaiting)
{
    constexpr int kVehicleInfoButtonId = 21542;
    {
        // What the user stored for the vehicle in an earlier run.
        FleetDatabase fleet;
        ASSERT_EQ(fleet.Open(PString(wxString::FromUTF8(fleetPath)), 0), kFleetDbSuccess);
        const uint32_t stored = static_cast<uint32_t>(Settings().GetLastSelectedVehicleKey());
        ASSERT_EQ(fleet.SetOwnerName(stored, PString(u"Ada Driver")), kFleetDbSuccess);
        ASSERT_EQ(fleet.SetRegistration(stored, PString(u"BRV-2018")), kFleetDbSuccess);
        ASSERT_EQ(fleet.SetEngine(stored, PString(u"2.0 Turbo")), kFleetDbSuccess);
    }
    StartProgram();
    ASSERT_TRUE(IsObdiiWorkerRunning());
    const uint32_t key = frame->GetVehicleManager().GetSelectedVehicleKey();
    ASSERT_NE(key, kNoVehicleKey);
    // Another program's commit under way: no connection reads the file until it ends. The loop
    // watchdog fails the test should the window thread wait for it.
    PSqlDatabase other;
    other.Open(PString(wxString::FromUTF8(fleetPath)), SQLITE_OPEN_READWRITE, PSQL_ENCRYPTION_ANY,
               ObdiiGetFleetDatabasePassPhrase());
    other.ExecuteUpdateUtf8("begin exclusive transaction");
    ConnectAndWaitForValidation();
    EXPECT_TRUE(Answers());

    Click(frame->GetFixedPage(TorvaneFrame::kSettingsStartPage), kVehicleInfoButtonId);
    ProcessEventsAndIdle();
    auto *info = FixedPage<VehicleInfoFrame>(TorvaneFrame::kVehicleInfoPage);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(frame->GetActivePage(), info);
    EXPECT_EQ(info->GetField(VehicleInfoFrame::kRegistrationId)->GetValue().utf8_string(), "BRV-2018");
    EXPECT_EQ(info->GetField(VehicleInfoFrame::kEngineId)->GetValue().utf8_string(), "2.0 Turbo");
    EXPECT_EQ(info->GetField(VehicleInfoFrame::kMakeId)->GetValue().utf8_string(), "Alfa Romeo");
    const std::string description =
        frame->GetStatusBar()->GetStatusText(VehicleInfoFrame::kDescriptionField).utf8_string();
    EXPECT_NE(description.find("Ada Driver"), std::string::npos) << description;
    // The connection page writes the connection text at every tick of its timer: into a field
    // of its own, the description stays.
    const auto ticked = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    WaitFor([&ticked] { return std::chrono::steady_clock::now() >= ticked; });
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(VehicleInfoFrame::kDescriptionField).utf8_string(),
              description);
    EXPECT_NE(frame->GetStatusBar()
                  ->GetStatusText(TorvaneStatusBar::kConnectionTextField)
                  .utf8_string()
                  .find("Connected"),
              std::string::npos);

    // A pull begun from the dyno page with the car's data, its status box cancelled as a user
    // who changed their mind would.
    auto *dyno = FixedPage<DynoFrame>(TorvaneFrame::kDynoPage);
    ASSERT_NE(dyno, nullptr);
    frame->ShowPage(dyno);
    ProcessEventsAndIdle();
    dyno->GetTireWidthText()->SetValue("205");
    dyno->GetTireRatioText()->SetValue("55");
    dyno->GetRimDiameterText()->SetValue("16");
    dyno->GetFinalDriveRatioText()->SetValue("5.2374");
    dyno->GetWeightText()->SetValue("2756");
    wxTimer cancel;
    cancel.Bind(wxEVT_TIMER, [this, &cancel](wxTimerEvent &) {
        StatusDialog *status = frame->GetStatusDialog();
        if (!status || !status->IsShown())
            return;
        cancel.Stop();
        wxCommandEvent click(wxEVT_BUTTON, wxID_CANCEL);
        click.SetEventObject(status->GetCancelButton());
        status->GetCancelButton()->ProcessWindowEvent(click);
    });
    cancel.Start(300);
    {
        // The pull's own wait runs the timers through the active event loop, as the program
        // always has one.
        wxGUIEventLoop loop;
        wxEventLoopActivator active(&loop);
        Click(dyno, DynoFrame::ID_BEGIN_PULL);
    }
    cancel.Stop();
    EXPECT_TRUE(Answers());
    // The specs the pull stored are what the page reads back for the vehicle, the file still
    // locked.
    DynoVehicleSpecs specs;
    EXPECT_TRUE(specs.Load(frame->GetVehicleManager().GetFleetDatabase(), key));
    EXPECT_EQ(specs.weightPounds, 2756u);
    EXPECT_EQ(specs.finalDriveRatio.ToWxString().utf8_string(), "5.2374");
    EXPECT_EQ(StoredField(other, "VIN", key), "");

    other.RollbackTransaction();
    other.SetBusyTimeout(0);
    // The VIN search is answered and the VIN stored, and the pull's specs are written.
    EXPECT_TRUE(WaitFor([&] {
        return StoredField(other, "VIN", key) == testsupport::kDefaultVin &&
               StoredSetting(other, "Dyno weight", key) == "2756";
    })) << StoredField(other, "VIN", key) << " / " << StoredSetting(other, "Dyno weight", key);
    PString vin;
    EXPECT_EQ(frame->GetVehicleManager().GetFleetDatabase().GetVin(key, vin), kFleetDbSuccess);
    EXPECT_EQ(vin.ToWxString().utf8_string(), testsupport::kDefaultVin);
}

TEST_F(ProgramRoadTest, RecordingWhileNoReaderGetsIntoTheFleetFileKeepsTheWindowTurning)
{
    constexpr int kRecordId = 10026;
    constexpr int kStopId = 10025;
    constexpr int kVehicleSettingsButtonId = 21541;
    constexpr int kOwnerInfoButtonId = 21543;
    StartAndConnect();
    PSqlDatabase other;
    other.Open(PString(wxString::FromUTF8(fleetPath)), SQLITE_OPEN_READWRITE, PSQL_ENCRYPTION_ANY,
               ObdiiGetFleetDatabasePassPhrase());
    other.ExecuteUpdateUtf8("begin exclusive transaction");
    // The vehicle's pages shown, then a recording made and stopped, all while the file is held.
    const std::pair<int, TorvaneFrame::FixedPage> pages[] = {
        {kVehicleSettingsButtonId, TorvaneFrame::kVehicleSettingsPage},
        {kOwnerInfoButtonId, TorvaneFrame::kOwnerInfoPage},
    };
    for (const auto &[button, slot] : pages) {
        Click(frame->GetFixedPage(TorvaneFrame::kSettingsStartPage), button);
        ProcessEventsAndIdle();
        EXPECT_EQ(frame->GetActivePage(), frame->GetFixedPage(slot)) << button;
    }
    const uint32_t from = CurrentLogFile::GetFrameCount();
    Command(kRecordId);
    ASSERT_TRUE(WaitFor([] { return IsCaptureActive() != 0; }));
    ASSERT_TRUE(WaitFor([from] { return CurrentLogFile::GetFrameCount() >= from + 5; }));
    Command(kStopId);
    ASSERT_TRUE(WaitFor([] { return IsCaptureActive() == 0; }));
    EXPECT_TRUE(Answers());
    other.RollbackTransaction();
}
