// The waits a user feels in the real program on the simulated ELM adapter over a pseudo-terminal:
// the adapter unplugged in the middle of a recording (until the reconnection prompt shows, which
// attempt it names first, which ports the attempts search, and from Cancel to the end of the
// connection), a connection with no vehicle behind the adapter (how long, whether its box offers
// Cancel, and from Cancel to the end), Exit while connected, and SIGTERM during a connection (until
// the program has closed, and how long a status box stood alone without the main window).
// Each wait is printed beside its target. Needs a display.
// Run by hand: xvfb-run -a build/bench/waits_bench
#include <wx/app.h>
#include <wx/button.h>
#include <wx/init.h>
#include <wx/modalhook.h>
#include <wx/stattext.h>
#include <wx/timer.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "brevik/app/consolelog.h"
#include "brevik/app/globalsettings.h"
#include "brevik/app/obd2thread.h"
#include "brevik/app/obdiieventtypes.h"
#include "brevik/app/obdiiresultevents.h"
#include "brevik/app/stopsignal.h"
#include "brevik/app/torvaneapp.h"
#include "brevik/diagnostics/connectdialog.h"
#include "brevik/mainframe/torvanefrm.h"
#include "brevik/statusdialog/statusdialog.h"
#include "brevik/documents/vehiclemanager.h"
#include "brevik/documents/vehiclepidselection.h"
#include "brevik/documents/configurationdocument.h"
#include "fleetdb/fleetdatabase.h"
#include "obdii/interfaces/obdiiinterfaceelm32x.h"
#include "support/elmsim.h"
#include "benchwindow.h"
#include "support/programbench.h"

namespace {

using namespace benchsupport;

constexpr int kConnectId = 10022;
constexpr int kRecordId = 10026;
constexpr double kPromptTargetS = 1.5;
constexpr double kCancelTargetS = 0.5;
constexpr double kExitTargetS = 1.0;

// The console's lines, as the console page would show them.
class LineCollector : public ConsoleLogView
{
public:
    void FreezeConsole() override {}
    void ThawConsole() override {}
    void AppendConsoleLine(const wxString &line, bool, bool, bool, bool) override
    {
        lines.push_back(line.utf8_string());
    }
    std::vector<std::string> lines;
};

LineCollector g_console;
std::vector<std::string> &g_lines = g_console.lines;

void CollectLines() { FlushLogLines(); }

// A started main window whose configured adapter is the simulator.
TorvaneFrame *StartProgram(const testsupport::ElmSim &sim)
{
    UseSimulator(sim);
    TorvaneFrame *frame = StartMainWindow(wxSize(800, 600));
    SetConsoleLogView(&g_console);
    return frame;
}

// The connection, with the parameter selection reset once it stands.
bool ConnectAndReset(TorvaneFrame *frame)
{
    const bool validated = Connect(frame);
    if (IsObdiiConnected() != 0)
        frame->GetConfigurationDocument().GetPidSelection().ResetSelection(true);
    return validated;
}

void CloseProgram(TorvaneFrame *frame) { CloseMainWindow(frame); }

bool ShowsReconnect(StatusDialog *status)
{
    return status && status->IsShown() &&
           status->GetStatusText()->GetLabel().StartsWith(
               wxS("Vehicle connection has been lost. Reconnecting..."));
}

void PressCancel(StatusDialog *status)
{
    wxCommandEvent cancel(wxEVT_BUTTON, wxID_CANCEL);
    cancel.SetEventObject(status->GetCancelButton());
    status->GetCancelButton()->ProcessWindowEvent(cancel);
}

wxString AttemptText(StatusDialog *status)
{
    wxString text = status->GetStatusText()->GetLabel();
    const int at = text.Find(wxS("Attempt"));
    return at == wxNOT_FOUND ? wxString(wxS("(no attempt count)")) : text.Mid(at);
}

void UnpluggedMidRecording()
{
    testsupport::ElmSim sim;
    if (!sim.Start())
        return;
    TorvaneFrame *frame = StartProgram(sim);
    if (!ConnectAndReset(frame)) {
        std::printf("unplugged mid-recording: the connection failed\n");
        CloseProgram(frame);
        return;
    }
    Command(frame, kRecordId);
    RunUntil([] { return IsRecording() != 0; });
    RunUntil([] { return false; }, 1.0);
    CollectLines();
    g_lines.clear();

    testsupport::ElmFault drop;
    drop.kind = testsupport::ElmFault::Kind::DropLink;
    sim.AddFault(drop);
    RunUntil([&sim] { return sim.LinkDropped(); });
    const auto unplugged = Clock::now();
    StatusDialog *status = frame->GetStatusDialog();
    const bool prompted = RunUntil([status] { return ShowsReconnect(status); }, 30);
    const double promptS = Since(unplugged);
    const wxString firstAttempt = prompted ? AttemptText(status) : wxString(wxS("-"));
    std::printf("unplugged mid-recording: reconnection prompt after %.2f s (target %.1f s: %s), "
                "first shown \"%s\"\n",
                promptS, kPromptTargetS, Verdict(prompted && promptS <= kPromptTargetS),
                firstAttempt.utf8_string().c_str());

    // The attempts go on for a while (the driver searches for the adapter from the fifth on);
    // then the user gives up.
    RunUntil([] { return false; }, 6.0);
    const wxString laterAttempt = prompted ? AttemptText(status) : wxString(wxS("-"));
    CollectLines();
    std::string searched;
    for (const std::string &line : g_lines) {
        const size_t at = line.find("Checking ");
        if (at == std::string::npos)
            continue;
        std::string port = line.substr(at + 9);
        while (!port.empty() && (port.back() == '.' || port.back() == '\n' || port.back() == '\r'))
            port.pop_back();
        if (searched.find(port) == std::string::npos)
            searched += (searched.empty() ? "" : ", ") + port;
    }
    std::printf("unplugged mid-recording: 6 s later \"%s\"; ports searched in order: %s "
                "(configured %s)\n",
                laterAttempt.utf8_string().c_str(), searched.empty() ? "none" : searched.c_str(),
                sim.Path().c_str());
    if (prompted) {
        const auto pressed = Clock::now();
        PressCancel(status);
        const bool ended = RunUntil([] { return IsObdiiConnected() == 0; }, 30);
        const double cancelS = Since(pressed);
        std::printf("unplugged mid-recording: Cancel to the end of the connection %.2f s "
                    "(target %.1f s: %s)\n",
                    cancelS, kCancelTargetS, Verdict(ended && cancelS <= kCancelTargetS));
    }
    CloseProgram(frame);
}

// A simulator whose adapter answers but has no vehicle behind it.
void WithoutVehicle(testsupport::ElmSim &sim)
{
    sim.SetEcus({});
}

void ConnectWithoutVehicle(bool cancel)
{
    testsupport::ElmSim sim;
    WithoutVehicle(sim);
    if (!sim.Start())
        return;
    TorvaneFrame *frame = StartProgram(sim);
    bool finished = false;
    frame->Bind(ObdiiConnectedEventType, [&finished](wxEvent &event) {
        finished = true;
        event.Skip();
    });
    StatusDialog *status = frame->GetStatusDialog();
    bool cancelShown = false;
    double boxS = 0;
    Clock::time_point boxSince;
    bool boxOpen = false;
    const auto start = Clock::now();
    Command(frame, kConnectId);
    Clock::time_point pressed;
    bool pressedOnce = false;
    RunUntil([&] {
        const bool open = status && status->IsShown();
        if (open && !boxOpen)
            boxSince = Clock::now();
        if (!open && boxOpen)
            boxS += Since(boxSince);
        boxOpen = open;
        if (open && status->GetCancelButton()->IsShownOnScreen())
            cancelShown = true;
        if (cancel && !pressedOnce && open && cancelShown && Since(start) > 1.0) {
            pressed = Clock::now();
            pressedOnce = true;
            PressCancel(status);
        }
        return finished && !(status && status->IsShown());
    });
    if (boxOpen)
        boxS += Since(boxSince);
    const double totalS = Since(start);
    if (!cancel) {
        std::printf("connect with no vehicle: %.2f s until the failure, box shown %.2f s, "
                    "Cancel %s\n",
                    totalS, boxS, cancelShown ? "offered" : "NOT offered");
    } else if (pressedOnce) {
        const double cancelS = Since(pressed);
        std::printf("connect with no vehicle, Cancel after 1 s: Cancel to the end %.2f s "
                    "(target %.1f s: %s)\n",
                    cancelS, kCancelTargetS, Verdict(cancelS <= kCancelTargetS));
    } else {
        std::printf("connect with no vehicle, Cancel after 1 s: no Cancel to press (%.2f s)\n",
                    totalS);
    }
    CloseProgram(frame);
}

void ExitWhileConnected()
{
    testsupport::ElmSim sim;
    if (!sim.Start())
        return;
    TorvaneFrame *frame = StartProgram(sim);
    if (!ConnectAndReset(frame)) {
        std::printf("exit while connected: the connection failed\n");
        CloseProgram(frame);
        return;
    }
    RunUntil([] { return false; }, 0.5);
    const auto start = Clock::now();
    frame->Close(false);
    RunUntil([] { return wxTopLevelWindows.IsEmpty(); }, 30);
    const double exitS = Since(start);
    std::printf("exit while connected: %.2f s from Exit until the windows are gone "
                "(target %.1f s: %s)\n",
                exitS, kExitTargetS, Verdict(exitS <= kExitTargetS));
    ProcessEvents();
}

void TerminatedDuringConnect()
{
    testsupport::ElmSim sim;
    WithoutVehicle(sim);
    if (!sim.Start())
        return;
    TorvaneFrame *frame = StartProgram(sim);
    StatusDialog *status = frame->GetStatusDialog();
    Command(frame, kConnectId);
    RunUntil([status] { return status && status->IsShown(); }, 10);
    RunUntil([] { return false; }, 0.5);
    const auto start = Clock::now();
    std::raise(SIGTERM);
    // The window's console timer looks for the signal; without the toolkit's own loop running
    // here, its tick is given as the timer gives it.
    wxTimer timer(frame);
    wxTimerEvent tick(timer);
    frame->GetEventHandler()->ProcessEvent(tick);
    double loneS = 0;
    Clock::time_point loneSince;
    bool lone = false;
    const bool closed = RunUntil([&] {
        if (wxTopLevelWindows.IsEmpty())
            return true;
        const bool now = status && !frame->IsShown() && status->IsShown();
        if (now && !lone)
            loneSince = Clock::now();
        if (!now && lone)
            loneS += Since(loneSince);
        lone = now;
        return false;
    }, 30);
    if (lone)
        loneS += Since(loneSince);
    const double exitS = Since(start);
    std::printf("SIGTERM during a connection: %s after %.2f s (target %.1f s: %s); a status box "
                "alone without the main window for %.2f s\n",
                closed ? "closed" : "STILL OPEN", exitS, kExitTargetS,
                Verdict(closed && exitS <= kExitTargetS), loneS);
    ProcessEvents();
}

// Each wait runs in a program of its own (a second start of the program in one process does
// not connect): without an argument the bench runs itself once per wait.
const char *const kScenarios[] = {"unplugged", "exit", "novehicle", "novehicle-cancel", "sigterm"};

int RunEachScenario(char *program)
{
    int failed = 0;
    for (const char *scenario : kScenarios) {
        std::fflush(stdout);
        const std::string command = std::string("'") + program + "' " + scenario;
        if (std::system(command.c_str()) != 0)
            ++failed;
    }
    return failed == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    if (!HasBenchDisplay("waits_bench"))
        return 0;
    if (argc < 2)
        return RunEachScenario(argv[0]);
    const std::string scenario = argv[1];
    const std::string base = MakeBenchHome("waitsbench");
    if (base.empty())
        return 1;
    if (!StartBenchApplication(argv[0]))
        return 1;
    InstallStopSignalHandlers();
    KeepAdapterSearchLocal();
    PrepareProgramSettings(base);

    BenchDialogs dialogs(wxID_NO);
    if (scenario == "unplugged")
        UnpluggedMidRecording();
    else if (scenario == "exit")
        ExitWhileConnected();
    else if (scenario == "novehicle")
        ConnectWithoutVehicle(false);
    else if (scenario == "novehicle-cancel")
        ConnectWithoutVehicle(true);
    else if (scenario == "sigterm")
        TerminatedDuringConnect();

    wxEntryCleanup();
    std::error_code ignored;
    std::filesystem::remove_all(base, ignored);
    return 0;
}
