// The real program monitoring on the simulated adapter when the car stops answering while the
// adapter stays: the reconnection box counts the attempts the program makes, one each, and the
// console tells the same attempts and the same count when the car answers again. The attempts
// are counted against the adapter's own record: each one opens the vehicle bus anew, telling the
// adapter the protocol to try, which nothing else does while the box shows.
#include <algorithm>
#include <string>
#include <vector>

#include <wx/stattext.h>
#include <wx/stc/stc.h>

#include "brevik/app/consolelog.h"
#include "brevik/documents/configurationdocument.h"
#include "brevik/documents/vehiclepidselection.h"
#include "brevik/mainframe/consoleframe.h"
#include "brevik/statusdialog/statusdialog.h"
#include "programroadsupport.h"
#include "support/elmvehicle.h"
#include "brevik/pages/maincommandids.h"

namespace {

const wxString kReconnectText = wxS("Vehicle connection has been lost. Reconnecting...");

long AttemptShown(StatusDialog *status)
{
    const wxString text = status->GetStatusText()->GetLabel();
    const wxString label = wxS("Attempt ");
    const int at = text.Find(label);
    long number = 0;
    if (at == wxNOT_FOUND || !text.Mid(at + label.length()).BeforeFirst(wxS('\n')).ToLong(&number))
        return 0;
    return number;
}

size_t Count(const wxString &text, const wxString &part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != wxString::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

class ReconnectCountRoadTest : public ProgramRoadTest
{
protected:
    wxString ConsoleSince(size_t from)
    {
        FlushLogLines();
        auto *console = FixedPage<ConsoleFrame>(TorvaneFrame::kConsolePage);
        return console ? console->GetTextControl()->GetText().Mid(from) : wxString();
    }
    size_t ConsoleLength()
    {
        FlushLogLines();
        auto *console = FixedPage<ConsoleFrame>(TorvaneFrame::kConsolePage);
        return console ? console->GetTextControl()->GetText().length() : 0;
    }
};

} // namespace

TEST_F(ReconnectCountRoadTest, TheBoxAndTheConsoleCountTheAttemptsTheAdapterSees)
{
    StartAndConnect();
    frame->GetConfigurationDocument().GetPidSelection().ResetSelection(true);
    Command(MainCommand::kMonitorId);
    ASSERT_TRUE(WaitFor([] { return IsMonitoring() != 0; }));
    StatusDialog *status = frame->GetStatusDialog();
    ASSERT_NE(status, nullptr);

    // The car goes quiet; the adapter answers on.
    const size_t consoleBefore = ConsoleLength();
    sim.ClearCommands();
    sim.SetEcus({});
    ASSERT_TRUE(WaitFor([&] { return status->IsShown() && status->GetStatusText()->GetLabel().StartsWith(kReconnectText); }));
    ASSERT_TRUE(WaitFor([&] { return AttemptShown(status) >= 6; }));
    // The car is back; the attempt under way finds it.
    sim.SetEcus(testsupport::DefaultElmEcus());
    ASSERT_TRUE(WaitFor([&] { return ConsoleSince(consoleBefore).Contains(wxS("Vehicle connection is back after")); }));
    const wxString console = ConsoleSince(consoleBefore);
    const long shown = AttemptShown(status);

    // The adapter's own count: each attempt opens the bus anew on the car's protocol, which it
    // is told once an attempt ("ATTP6", "ATSP6").
    size_t seen = 0;
    std::string trail;
    for (const std::string &command : sim.Commands()) {
        if (command.rfind("ATTP", 0) != 0 && command.rfind("ATSP", 0) != 0)
            continue;
        trail += command + " ";
        ++seen;
    }

    const size_t backAt = console.find(wxS("Vehicle connection is back after "));
    long back = 0;
    ASSERT_TRUE(console.Mid(backAt + 33).BeforeFirst(wxS(' ')).ToLong(&back)) << console;
    EXPECT_EQ(back, static_cast<long>(Count(console, wxS("Reconnection attempt ")))) << console;
    EXPECT_GE(back, 6);
    EXPECT_EQ(static_cast<size_t>(back), seen) << trail;
    EXPECT_EQ(shown, back) << "the box's last count";

    Command(MainCommand::kStopId);
    ASSERT_TRUE(WaitFor([] { return IsCaptureActive() == 0; }));
}
