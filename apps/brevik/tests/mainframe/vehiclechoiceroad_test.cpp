// After a crash the program knows the vehicle: a child process runs the real program, the user
// chooses another vehicle of the fleet and records; the child is killed (SIGKILL, no clean
// exit). The next start opens on the vehicle chosen and its first box offers the recovered
// recording, kept under that vehicle; no first-run greeting comes before it.
#include <csignal>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <wx/evtloop.h>

#include "testchild.h"
#include "brevik/documents/vehiclemanager.h"
#include "brevik/mainframe/torvanefrm.h"
#include "programroadsupport.h"
#include "brevik/pages/maincommandids.h"

namespace {

constexpr const char *kChildVariable = "BREVIK_VEHICLE_CHOICE_CHILD";
constexpr const char *kRecoveredText = " frames of the recording were recovered and kept as \"";

uint32_t AddSecondVehicle(const std::string &path)
{
    FleetDatabase fleet;
    EXPECT_EQ(fleet.Open(PString(wxString::FromUTF8(path)), kFleetDbOpenUpgrade), kFleetDbSuccess);
    uint32_t key = kNoVehicleKey;
    // A second car of the same catalogue model: the same parameters record.
    EXPECT_EQ(fleet.AddVehicle(key, PString(u"VEH_2018_ALFA_ROMEO_STELVIO_GASOLINE"), 1,
                               PString(u"2018"), PString(u"Alfa Romeo"), PString(u"Stelvio"),
                               PString(u"Gasoline")),
              kFleetDbSuccess);
    fleet.Close();
    return key;
}

} // namespace

class VehicleChoiceRoadTest : public ProgramRoadTest
{
};

// The child half: chooses the second vehicle, records, and waits to be killed.
TEST_F(VehicleChoiceRoadTest, ChildChoosesAVehicleAndRecordsUntilKilled)
{
    const char *childMarker = std::getenv(kChildVariable);
    if (!childMarker)
        GTEST_SKIP() << "runs as the kill test's child process";
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    const std::string base(childMarker);
    const uint32_t chosen = AddSecondVehicle(fleetPath);
    // What the Vehicle Manager's Select does with the row the user picked, before the
    // connection as a user chooses the car before connecting to it.
    StartProgram();
    frame->GetVehicleManager().SelectVehicle(chosen);
    ASSERT_EQ(frame->GetVehicleManager().GetSelectedVehicleKey(), chosen);
    frame->Bind(ObdiiPidValidationCompletedEventType, [this](wxEvent &event) {
        ++validations;
        event.Skip();
    });
    Command(kConnectId);
    ASSERT_TRUE(WaitFor([] { return IsObdiiConnected() != 0; }));
    ASSERT_TRUE(WaitFor([this] { return validations > 0; }));
    Command(MainCommand::kRecordId);
    ASSERT_TRUE(WaitFor([] { return IsRecording() != 0 && CurrentLogFile::GetFrameCount() > 20; }));
    // The journal follows the capture within a second: a few seconds more are surely in it.
    const auto recording = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - recording < std::chrono::seconds(3)) {
        ProcessEventsAndIdle();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::ofstream(base + ".new") << chosen << " " << fleetPath << "\n";
    std::rename((base + ".new").c_str(), base.c_str());
    // Killed long before this; the bound keeps an orphan from running for ever.
    const auto started = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - started < std::chrono::seconds(120)) {
        ProcessEventsAndIdle();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

TEST_F(VehicleChoiceRoadTest, KilledAfterChoosingAndRecordingTheNextStartOpensOnTheVehicleAndOffersTheLogFirst)
{
    if (std::getenv(kChildVariable))
        GTEST_SKIP() << "the parent's half";
    const std::string marker = folder.File("child");
    const pid_t child = StartTestChild(kChildVariable, marker,
                                       "VehicleChoiceRoadTest.ChildChoosesAVehicleAndRecordsUntilKilled");
    ASSERT_NE(child, 0);
    uint32_t chosen = kNoVehicleKey;
    std::string childFleet;
    // A liveness bound only: a second program starts, connects and records.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    int status = 0;
    bool recorded = false;
    while (std::chrono::steady_clock::now() < deadline) {
        if (waitpid(child, &status, WNOHANG) == child)
            break;
        std::ifstream in(marker);
        if (in >> chosen >> childFleet) {
            recorded = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    ASSERT_TRUE(recorded) << "the child did not record";

    // The choice is in the stored settings although the child never ended cleanly.
    ASSERT_TRUE(Settings().Load(kGlobalSettingsRootName));
    EXPECT_EQ(Settings().GetLastSelectedVehicleKey(), int32_t(chosen));
    EXPECT_EQ(Settings().GetDatabasePath().ToWxString().utf8_string(), childFleet);
    StartProgram();
    EXPECT_EQ(frame->GetVehicleManager().GetSelectedVehicleKey(), chosen);
    ASSERT_FALSE(dialogs.messages.empty());
    EXPECT_NE(dialogs.messages[0].find(kRecoveredText), std::string::npos)
        << "the first box: " << dialogs.messages[0];
    for (const std::string &text : dialogs.messages)
        EXPECT_EQ(text.find("first time running"), std::string::npos) << text;
    // Kept under the vehicle it was recorded with.
    FleetDatabase &fleet = frame->GetVehicleManager().GetFleetDatabase();
    PArrayUint32 keys;
    ASSERT_EQ(fleet.GetLogFileKeys(keys), kFleetDbSuccess);
    ASSERT_EQ(keys.GetCount(), 1u);
    uint32_t vehicle = 0;
    PString name;
    PString comment;
    uint64_t time = 0;
    uint64_t size = 0;
    ASSERT_EQ(fleet.GetLogFileInfo(keys[0], vehicle, name, time, comment, size), kFleetDbSuccess);
    EXPECT_EQ(vehicle, chosen);
}

// The settings file as the next start would read it.
static MainFrameRect StoredWindowRect()
{
    GlobalSettings stored;
    MainFrameRect rect{-1, -1, -1, -1};
    bool maximized = false;
    bool fullScreen = false;
    if (stored.Load(kGlobalSettingsRootName))
        stored.GetMainFrameWindow(rect, maximized, fullScreen);
    return rect;
}

static PString StoredConfiguration()
{
    GlobalSettings stored;
    return stored.Load(kGlobalSettingsRootName) ? stored.GetDefaultConfigFile() : PString();
}

TEST_F(VehicleChoiceRoadTest, TheWindowsPlaceAndTheConfigurationAreStoredWhenTheyChangeNotOnlyAtExit)
{
    if (std::getenv(kChildVariable))
        GTEST_SKIP() << "the parent's half";
    StartProgram();
    // The display's own events and the program's timers run as the program's loop runs them.
    wxGUIEventLoop loop;
    wxEventLoopActivator active(&loop);
    frame->SetSize(wxRect(40, 50, 900, 640));
    ASSERT_TRUE(WaitFor([] {
        const MainFrameRect rect = StoredWindowRect();
        return rect.width == 900 && rect.height == 640;
    })) << "the new size was not stored while the program ran: " << StoredWindowRect().width
        << "x" << StoredWindowRect().height << ", the window " << frame->GetRect().width << "x"
        << frame->GetRect().height;

    Settings().SetDefaultConfigFile(u"/somewhere/drive.cfg");
    EXPECT_EQ(StoredConfiguration().ToWxString(), "/somewhere/drive.cfg");
    Settings().SetDefaultConfigFile(u"");
}
