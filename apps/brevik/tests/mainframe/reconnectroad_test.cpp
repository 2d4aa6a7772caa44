// Disconnect during a recording and connect again in the real program on the simulated car, as a
// user does it from the menu. The close waits only for the adapter's answers to its own commands
// (every one of them answered), with the status box naming the close while it lasts; it leaves
// the adapter as the first connection found it, so the second connection asks exactly what the
// first asked (no rate search, no repeated attempt) and ends the same way.
#include <memory>
#include <string>
#include <vector>

#include <wx/stattext.h>

#include "brevik/statusdialog/statusdialog.h"
#include "obdii/logfile/logfile.h"
#include "programroadsupport.h"
#include "support/drivemodel.h"
#include "brevik/pages/maincommandids.h"

namespace {

std::vector<std::string> Commands(const std::vector<testsupport::ElmExchange> &exchanges)
{
    std::vector<std::string> commands;
    for (const testsupport::ElmExchange &exchange : exchanges)
        commands.push_back(exchange.command);
    return commands;
}

// What the open asked, up to the VIN read that follows it (which may still be under way when the
// window hears of the connection).
std::vector<std::string> OpenCommands(const std::vector<testsupport::ElmExchange> &exchanges)
{
    std::vector<std::string> commands;
    for (const testsupport::ElmExchange &exchange : exchanges) {
        if (exchange.command.rfind("09", 0) == 0)
            break;
        // A bare carriage return before the first command only wakes the port.
        if (commands.empty() && exchange.command.empty())
            continue;
        commands.push_back(exchange.command);
    }
    return commands;
}

class ReconnectRoadTest : public ProgramRoadTest
{
protected:
    // Members, not locals: the window's handlers still count while the test's end closes it.
    int connected = 0;
    int disconnected = 0;
};

TEST_F(ReconnectRoadTest, TheCloseLeavesTheAdapterAsFoundAndTheNextConnectionGoesAsTheFirst)
{
    sim.SetDrive(std::make_shared<const testsupport::DriveModel>(testsupport::DriveCycle::Loop));
    // The adapter follows the host's serial rate, as a real one does.
    sim.SetCheckHostBaud(true);
    StartProgram();
    frame->Bind(ObdiiConnectedEventType, [this](wxEvent &event) {
        ++connected;
        event.Skip();
    });
    frame->Bind(ObdiiDisconnectedEventType, [this](wxEvent &event) {
        ++disconnected;
        event.Skip();
    });
    frame->Bind(ObdiiPidValidationCompletedEventType, [this](wxEvent &event) {
        ++validations;
        event.Skip();
    });
    StatusDialog *status = frame->GetStatusDialog();
    ASSERT_NE(status, nullptr);

    sim.ClearCommands();
    Command(kConnectId);
    ASSERT_TRUE(WaitFor([&] { return connected > 0; }));
    ASSERT_TRUE(WaitFor([this] { return validations > 0; }));
    const std::vector<std::string> firstOpen = OpenCommands(sim.Exchanges());
    ASSERT_FALSE(firstOpen.empty());
    ASSERT_TRUE(WaitFor([status] { return !status->IsShown(); }));

    Command(MainCommand::kRecordId);
    ASSERT_TRUE(WaitFor([] { return IsRecording() != 0; }));
    ASSERT_TRUE(WaitFor([] { return LogFileGetCurrentFrameIndex() >= 2; }));

    // Disconnect while recording: the box names the close while it lasts.
    std::vector<std::string> boxTexts;
    sim.ClearCommands();
    Command(MainCommand::kDisconnectId);
    ASSERT_TRUE(WaitFor([&] {
        if (status->IsShown())
            boxTexts.push_back(status->GetStatusText()->GetLabel().utf8_string());
        return disconnected > 0;
    }));
    ASSERT_TRUE(WaitFor([status] { return !status->IsShown(); }));
    EXPECT_EQ(IsCaptureActive(), 0);
    for (const std::string &text : boxTexts)
        EXPECT_EQ(text, "Closing OBD-II Connection...");
    // Every command sent from the Disconnect on (the capture's last requests, then the close's)
    // was answered with a prompt: nothing was waited for in vain.
    const std::vector<std::string> sent = sim.Commands();
    const std::vector<std::string> answered = Commands(sim.Exchanges());
    ASSERT_FALSE(sent.empty());
    ASSERT_GE(answered.size(), sent.size());
    EXPECT_EQ(std::vector<std::string>(answered.end() - sent.size(), answered.end()), sent);
    EXPECT_EQ(answered.back(), "ATZ") << "the close ends with the adapter's reset";

    sim.ClearCommands();
    Command(kConnectId);
    ASSERT_TRUE(WaitFor([&] { return connected > 1; }));
    EXPECT_NE(IsObdiiConnected(), 0);
    ASSERT_TRUE(WaitFor([&] { return OpenCommands(sim.Exchanges()).size() < sim.Exchanges().size(); }));
    EXPECT_EQ(OpenCommands(sim.Exchanges()), firstOpen);
    // The log is not this test's to save.
    LogFileClear();
}

} // namespace
