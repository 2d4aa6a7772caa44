// The real program on a fleet file that another connection holds locked: started on it, the user
// is told the file is busy, not that it failed with the code of a wrong key; connected while the
// file's write lock is taken, the window keeps answering and the vehicle's record gets its VIN
// and diagnostic time once the lock is gone.
#include "base/sql/psqldatabase.h"
#include "base/sql/psqlexception.h"
#include "obdii/database/obdiirefdbsettings.h"
#include "programroadsupport.h"
#include "support/elmvehicle.h"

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
