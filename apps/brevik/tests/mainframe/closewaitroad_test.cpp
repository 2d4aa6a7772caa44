// Disconnect from an adapter that has stopped answering, in the real program on the simulated
// adapter: the close waits only within its own budget for the answers and does not chase one
// that did not come (the port closes after the reset), so the user is not kept waiting.
#include <string>
#include <vector>

#include "programroadsupport.h"

namespace {

constexpr int kDisconnectId = 10023;

using CloseWaitRoadTest = ProgramRoadTest;

TEST_F(CloseWaitRoadTest, ADisconnectFromASilentAdapterResetsItWithoutChasingItsAnswers)
{
    // The adapter stays at the rate it was found at, so the close goes straight to the reset.
    Settings().SetDesiredObdiiInterfaceBaudRate(0);
    StartAndConnect();
    // Neither the protocol close nor the reset is answered.
    for (const char *command : {"ATPC", "ATZ"}) {
        testsupport::ElmFault silent;
        silent.kind = testsupport::ElmFault::Kind::Silent;
        silent.command = command;
        sim.AddFault(silent);
    }
    // The close is over when the window hears of it (the core forgets the link at its start).
    int disconnected = 0;
    frame->Bind(ObdiiDisconnectedEventType, [&](wxEvent &event) {
        ++disconnected;
        event.Skip();
    });
    sim.ClearCommands();
    Command(kDisconnectId);
    ASSERT_TRUE(WaitFor([&] { return disconnected > 0; }));

    const std::vector<std::string> commands = sim.Commands();
    std::string seen;
    for (const std::string &command : commands)
        seen += "[" + command + "]";
    // The adapter is still reset on the way out.
    ASSERT_FALSE(commands.empty());
    EXPECT_EQ(commands.back(), "ATZ") << seen;
    // A lone carriage return would ask the adapter again for the answer it did not give.
    for (const std::string &command : commands)
        EXPECT_FALSE(command.empty()) << seen;
}

} // namespace
