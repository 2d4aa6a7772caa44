// The real program started on a fleet file that another connection holds locked: the user is
// told the file is busy, not that it failed with the code of a wrong key.
#include "base/sql/psqldatabase.h"
#include "obdii/database/obdiirefdbsettings.h"
#include "programroadsupport.h"

#include <sqlite3.h>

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
