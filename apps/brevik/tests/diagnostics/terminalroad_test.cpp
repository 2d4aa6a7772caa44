// The OBD-II terminal of the real program on the simulated adapter: only the user's own
// exchanges reach its log (never the idle ping's second ECU answer), and a message is logged as
// sent only once the worker sent it.
#include <chrono>

#include <wx/checkbox.h>
#include <wx/stattext.h>
#include <wx/stc/stc.h>
#include <wx/textctrl.h>

#include "brevik/app/consolelog.h"
#include "brevik/diagnostics/obdiiterminalframe.h"
#include "brevik/mainframe/consoleframe.h"
#include "programroadsupport.h"

namespace {

constexpr int kEnableId = 19015;
constexpr int kSendJ1979Id = 19020;
constexpr int kCustomTextId = 19022;
constexpr int kSendCustomId = 19023;

size_t Count(const wxString &text, const wxString &part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != wxString::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

class TerminalRoadTest : public ProgramRoadTest
{
protected:
    size_t PingsSeen() const
    {
        size_t pings = 0;
        for (const std::string &command : sim.Commands()) {
            if (command.rfind("0100", 0) == 0)
                ++pings;
        }
        return pings;
    }
    // Runs the window's events for a while; only for letting things that should not happen
    // have their chance, never as a measure.
    static void RunEventsFor(std::chrono::milliseconds span)
    {
        const auto until = std::chrono::steady_clock::now() + span;
        WaitFor([until] { return std::chrono::steady_clock::now() >= until; });
    }
    wxString Log() const { return page->GetLog()->GetValue(); }

    ObdiiTerminalFrame *page = nullptr;
};

} // namespace

TEST_F(TerminalRoadTest, OnlyTheUsersOwnExchangesReachTheLog)
{
    StartAndConnect();
    page = FixedPage<ObdiiTerminalFrame>(TorvaneFrame::kObdiiTerminalPage);
    ASSERT_NE(page, nullptr);
    frame->ShowPage(page);
    auto *enable = dynamic_cast<wxCheckBox *>(page->FindWindow(kEnableId));
    ASSERT_NE(enable, nullptr);
    enable->SetValue(true);
    wxCommandEvent tick(wxEVT_CHECKBOX, kEnableId);
    tick.SetEventObject(enable);
    tick.SetInt(1);
    enable->GetEventHandler()->ProcessEvent(tick);
    ASSERT_TRUE(WaitFor([] { return IsTerminalActive() != 0; }));
    // The custom message's example is a message of this car's bus (11-bit CAN), not J1850's.
    const wxString hint = page->GetCustomHint()->GetLabel();
    EXPECT_TRUE(hint.Contains(wxS("\"00 00 07 DF 01 00\""))) << hint;
    EXPECT_FALSE(hint.Contains(wxS("68 6A F1"))) << hint;

    // The idle ping asks "01 00"; the engine's answer ends the ping, the transmission's comes
    // after it and answers nobody at the terminal.
    const size_t pingsBefore = PingsSeen();
    ASSERT_TRUE(WaitFor([&] { return PingsSeen() > pingsBefore; }));
    RunEventsFor(std::chrono::milliseconds(1500));
    EXPECT_EQ(Count(Log(), wxS("Received")), 0u) << Log();

    // The user's own "01 00": logged as sent, then both answers.
    Click(page, kSendJ1979Id);
    ASSERT_TRUE(WaitFor([&] { return Count(Log(), wxS("Received OBD-II message:")) >= 2; }))
        << Log();
    const wxString log = Log();
    const size_t sent = log.find(wxS("Sent OBD-II SAE-J1979 message: Mode: $01 Pid: $00"));
    ASSERT_NE(sent, wxString::npos) << log;
    EXPECT_LT(sent, log.find(wxS("Received OBD-II message:")));

    // "01 00" typed as a raw message lacks its header: refused, and never said to be sent.
    auto *custom = dynamic_cast<wxTextCtrl *>(page->FindWindow(kCustomTextId));
    ASSERT_NE(custom, nullptr);
    custom->SetValue(wxS("01 00"));
    Click(page, kSendCustomId);
    ASSERT_TRUE(WaitFor([&] { return Log().Contains(wxS("Failed to send OBD-II message!")); }))
        << Log();
    EXPECT_TRUE(Log().Contains(wxS("Error 206"))) << Log();
    // What is missing, and the message with the header this protocol would use.
    ASSERT_TRUE(WaitFor([&] { return Log().Contains(wxS("starts with its header")); })) << Log();
    EXPECT_TRUE(Log().Contains(wxS("for example 00 00 07 DF 01 00"))) << Log();
    EXPECT_FALSE(Log().Contains(wxS("Sent OBD-II custom message"))) << Log();
    // The hint is given once, in the terminal and in the console alike.
    RunEventsFor(std::chrono::milliseconds(500));
    EXPECT_EQ(Count(Log(), wxS("starts with its header")), 1u) << Log();
    FlushLogLines();
    auto *console = FixedPage<ConsoleFrame>(TorvaneFrame::kConsolePage);
    ASSERT_NE(console, nullptr);
    const wxString shown = console->GetTextControl()->GetText();
    EXPECT_EQ(Count(shown, wxS("starts with its header")), 1u) << shown;

    // The example as the hint gives it is sent and answered.
    custom->SetValue(wxS("00 00 07 DF 01 00"));
    Click(page, kSendCustomId);
    ASSERT_TRUE(WaitFor([&] { return Log().Contains(wxS("Sent OBD-II custom message")); })) << Log();

    // Unticking the terminal says the terminal stopped, not that a logging did.
    FlushLogLines();
    const size_t before = console->GetTextControl()->GetText().length();
    enable->SetValue(false);
    wxCommandEvent untick(wxEVT_CHECKBOX, kEnableId);
    untick.SetEventObject(enable);
    untick.SetInt(0);
    enable->GetEventHandler()->ProcessEvent(untick);
    ASSERT_TRUE(WaitFor([] { return IsTerminalActive() == 0; }));
    ASSERT_TRUE(WaitFor([&] {
        FlushLogLines();
        return console->GetTextControl()->GetText().Mid(before).Contains(wxS("OBD-II terminal stopped."));
    }));
    EXPECT_FALSE(console->GetTextControl()->GetText().Mid(before).Contains(wxS("logging stopped")));
}
