// Disconnect from an adapter that has stopped answering, in the real program on the simulated
// adapter: the close waits only within its own budget for the answers and does not chase one
// that did not come (the port closes after the reset), so the user is not kept waiting.
#include <ostream>
#include <string>
#include <vector>

#include "programroadsupport.h"
#include "brevik/pages/maincommandids.h"

namespace {

using testsupport::ElmFault;

ElmFault Fault(ElmFault::Kind kind, const char *command, unsigned times = 1, unsigned delayMs = 0)
{
    ElmFault fault;
    fault.kind = kind;
    fault.command = command;
    fault.times = times;
    fault.delayMs = delayMs;
    return fault;
}

// The prompt after the reset that comes late is due long after the close's own second, and a
// little after the reset wait of three seconds and one resynchronisation that the close once
// spent: a close that ends first has not waited for it.
constexpr unsigned kLateResetPromptMs = 3500;

struct SilentAdapter {
    const char *name;
    std::vector<ElmFault> faults;
};

void PrintTo(const SilentAdapter &adapter, std::ostream *out)
{
    *out << adapter.name;
}

std::vector<SilentAdapter> SilentAdapters()
{
    return {
        {"NeitherProtocolCloseNorResetAnswered",
         {Fault(ElmFault::Kind::Silent, "ATPC"), Fault(ElmFault::Kind::Silent, "ATZ")}},
        // A clone that drops the line after a reset: the banner, and never a prompt again.
        {"ResetPromptNeverComes", {Fault(ElmFault::Kind::NoPrompt, "ATZ", 0)}},
        // A clone slow to come back from its reset, reading nothing meanwhile.
        {"ResetPromptComesLate", {Fault(ElmFault::Kind::LatePrompt, "ATZ", 1, kLateResetPromptMs)}},
    };
}

class CloseWaitRoadTest : public ProgramRoadTest, public testing::WithParamInterface<SilentAdapter>
{
protected:
    int disconnected = 0;
    unsigned latePromptsAtTheEnd = 0;
};

TEST_P(CloseWaitRoadTest, ADisconnectFromASilentAdapterResetsItWithoutChasingItsAnswers)
{
    // The adapter stays at the rate it was found at, so the close goes straight to the reset.
    Settings().SetDesiredObdiiInterfaceBaudRate(0);
    StartAndConnect();
    for (const ElmFault &fault : GetParam().faults)
        sim.AddFault(fault);
    // The close is over when the window hears of it (the core forgets the link at its start).
    frame->Bind(ObdiiDisconnectedEventType, [this](wxEvent &event) {
        if (++disconnected == 1)
            latePromptsAtTheEnd = sim.State().latePrompts;
        event.Skip();
    });
    sim.ClearCommands();
    Command(MainCommand::kDisconnectId);
    ASSERT_TRUE(WaitFor([this] { return disconnected > 0; }));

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
    // The close did not wait for a prompt that came late.
    EXPECT_EQ(latePromptsAtTheEnd, 0u);
}

INSTANTIATE_TEST_SUITE_P(Adapters, CloseWaitRoadTest, testing::ValuesIn(SilentAdapters()),
                         [](const testing::TestParamInfo<SilentAdapter> &info) {
                             return std::string(info.param.name);
                         });

} // namespace
