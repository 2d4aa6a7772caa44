// The waits a user feels in the real main window with the real worker on the simulated ELM
// adapter over a pseudo-terminal: the adapter pulled out during a capture (the reconnection
// prompt, its attempt count, where the attempts look for the adapter, Cancel), a connection with
// no vehicle behind the adapter (its box offers Cancel, and Cancel ends it), and SIGTERM during
// such a connection (the program closes without leaving a status box alone on the screen).
// Liveness only: every wait has a generous deadline, no test measures speed (bench/waits_bench
// prints the figures).
#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include <unistd.h>

#include <wx/button.h>
#include <wx/eventfilter.h>
#include <wx/stattext.h>
#include <wx/timer.h>

#include "brevik/documents/configurationdocument.h"
#include "brevik/app/obdiieventtypes.h"
#include "brevik/app/obdiiresultevents.h"
#include "brevik/app/stopsignal.h"
#include "brevik/diagnostics/connectdialog.h"
#include "brevik/documents/currentlogfile.h"
#include "obdii/logfile/logfile.h"
#include "brevik/pages/torvanestatusbar.h"
#include "brevik/statusdialog/statusdialog.h"
#include "brevik/documents/vehiclepidselection.h"
#include "commandworkertestsupport.h"
#include "obdii/obdiistatus.h"
#include "obdii/obdiitrace.h"
#include "support/loopwatchdog.h"
#include "brevik/pages/maincommandids.h"

namespace {

const wxString kReconnectText = wxS("Vehicle connection has been lost. Reconnecting...");
const wxString kOpeningText = wxS("Opening OBD-II Connection...");

// The number after "Attempt " in the dialog's text (the attempt under way); 0 when it names none.
long AttemptsShown(StatusDialog *status)
{
    const wxString text = status->GetStatusText()->GetLabel();
    const wxString label = wxS("Attempt ");
    const int at = text.Find(label);
    long number = 0;
    if (at == wxNOT_FOUND || !text.Mid(at + label.length()).BeforeFirst(wxS('\n')).ToLong(&number))
        return 0;
    return number;
}

wxString ConnectionText(TorvaneFrame *frame)
{
    return frame->GetTorvaneStatusBar()->GetStatusText(TorvaneStatusBar::kConnectionTextField);
}

bool Shows(StatusDialog *status, const wxString &text)
{
    return status->IsShown() && status->GetStatusText()->GetLabel().StartsWith(text);
}

bool OffersCancel(StatusDialog *status)
{
    return status->GetCancelButton()->IsShown() && status->GetCancelButton()->IsEnabled();
}

void PressCancel(StatusDialog *status)
{
    wxCommandEvent cancel(wxEVT_BUTTON, wxID_CANCEL);
    cancel.SetEventObject(status->GetCancelButton());
    status->GetCancelButton()->ProcessWindowEvent(cancel);
}

class WaitsTest : public CommandWorkerTest
{
protected:
    void SetUp() override
    {
        CommandWorkerTest::SetUp();
        // Start-up makes the status dialog, which shows the long waits.
        frame->CreateStatusDialog();
        status = frame->GetStatusDialog();
        ASSERT_NE(status, nullptr);
        frame->Bind(ObdiiConnectedEventType, [this](wxEvent &event) {
            results.push_back(static_cast<ObdiiConnectedEvent &>(event).GetResult());
            event.Skip();
        });
    }

    void Connect(SequenceDialogHook &hook)
    {
        static_cast<void>(hook);
        const size_t before = results.size();
        Command(MainCommand::kConnectId);
        ASSERT_TRUE(WaitFor([&] { return results.size() > before; }));
    }

    // The first line of the console that holds the text, after the given line; empty if none.
    std::string FirstLineWith(const std::string &text, size_t from)
    {
        FlushLogLines();
        for (size_t i = from; i < console.lines.size(); ++i) {
            if (console.lines[i].find(text) != std::string::npos)
                return console.lines[i];
        }
        return std::string();
    }

    StatusDialog *status = nullptr;
    std::vector<uint32_t> results;
};

TEST_F(WaitsTest, AnUnpluggedAdapterIsPromptedAtOnceCountedHonestlyAndSoughtWhereItWas)
{
    // The port search traces each port it checks.
    const uint32_t traceLevel = GetObdiiTraceLevel();
    SetObdiiTraceLevel(kObdiiTraceError);
    {
        SequenceDialogHook hook({ConnectDialog::kConnectId});
        Connect(hook);
    }
    ASSERT_EQ(results.back(), kStatusSuccess);
    PostObdiiWorkerRequest(ObdiiWorkerDetectSupportedPidsEvent(1, PString()));
    frame->GetConfigurationDocument().GetPidSelection().ResetSelection(true);
    Command(MainCommand::kMonitorId);
    ASSERT_TRUE(WaitFor([] { return IsMonitoring() != 0; }));

    SequenceDialogHook answers({});
    FlushLogLines();
    const size_t linesBefore = console.lines.size();
    testsupport::ElmFault drop;
    drop.kind = testsupport::ElmFault::Kind::DropLink;
    sim.AddFault(drop);
    ASSERT_TRUE(WaitFor([this] { return sim.LinkDropped(); }));

    // The prompt comes without the idle time of the vehicle ping and counts the first attempt as
    // it starts (attempts are a second apart); the status bar says the connection is being
    // re-made, not that it is up.
    ASSERT_TRUE(WaitFor([this] { return Shows(status, kReconnectText); }));
    EXPECT_TRUE(WaitFor([this] { return AttemptsShown(status) >= 1; }))
        << status->GetStatusText()->GetLabel();
    EXPECT_TRUE(OffersCancel(status));
    EXPECT_TRUE(WaitFor([this] { return ConnectionText(frame).StartsWith(wxS("Reconnecting")); }))
        << ConnectionText(frame);

    // Once an attempt has failed, the box counts the next one.
    EXPECT_TRUE(WaitFor([this] { return AttemptsShown(status) >= 2; }));

    // Once the driver gives up the dead port, its search looks first where the adapter was.
    ASSERT_TRUE(WaitFor([&] { return !FirstLineWith("Checking ", linesBefore).empty(); }));
    const std::string checked = FirstLineWith("Checking ", linesBefore);
    EXPECT_NE(checked.find(sim.Path()), std::string::npos) << checked;

    // Cancel ends the reconnection and the connection; the program goes on working: the adapter
    // plugged in again (on a new terminal) connects.
    PressCancel(status);
    ASSERT_TRUE(WaitFor([this] { return IsObdiiConnected() == 0 && !Shows(status, kReconnectText); }));
    EXPECT_EQ(IsCaptureActive(), 0);
    EXPECT_TRUE(WaitFor([this] { return !ConnectionText(frame).StartsWith(wxS("Reconnecting")); }))
        << ConnectionText(frame);
    SetObdiiTraceLevel(traceLevel);
    sim.Stop();
    sim.ClearFaults();
    ASSERT_TRUE(sim.Start());
    UseSimulatedAdapter(Settings(), sim);
    {
        SequenceDialogHook hook({ConnectDialog::kConnectId});
        Connect(hook);
    }
    EXPECT_EQ(results.back(), kStatusSuccess);
    EXPECT_TRUE(WaitFor([] { return IsObdiiConnected() != 0; }));
}

TEST_F(WaitsTest, AFrozenAdapterIsPromptedAsAnUnpluggedOneAndTheRecordingIsKept)
{
    const uint32_t traceLevel = GetObdiiTraceLevel();
    SetObdiiTraceLevel(kObdiiTraceError);
    {
        SequenceDialogHook hook({ConnectDialog::kConnectId});
        Connect(hook);
    }
    ASSERT_EQ(results.back(), kStatusSuccess);
    PostObdiiWorkerRequest(ObdiiWorkerDetectSupportedPidsEvent(1, PString()));
    frame->GetConfigurationDocument().GetPidSelection().ResetSelection(true);
    Command(MainCommand::kRecordId);
    ASSERT_TRUE(WaitFor([] { return IsRecording() != 0; }));
    ASSERT_TRUE(WaitFor([] { return CurrentLogFile::GetFrameCount() >= 5; }));

    // The adapter stays plugged in and reads what it is sent, but answers nothing: no echo, no
    // prompt, no byte.
    SequenceDialogHook answers({});
    testsupport::ElmFault frozen;
    frozen.kind = testsupport::ElmFault::Kind::Silent;
    frozen.times = 0;
    sim.AddFault(frozen);
    const auto frozeAt = std::chrono::steady_clock::now();
    const uint32_t framesBefore = CurrentLogFile::GetFrameCount();

    // The same prompt as for an adapter pulled out, with both lamps red. Generous: the answer
    // is given up a second after its response time-out (300 ms), well before the five seconds
    // the idle vehicle ping would take.
    ASSERT_TRUE(WaitFor([this] { return Shows(status, kReconnectText); }));
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - frozeAt).count();
    std::printf("frozen adapter prompted after %.2f s\n", seconds);
    EXPECT_LT(seconds, 4.5);
    EXPECT_TRUE(OffersCancel(status));
    TorvaneStatusBar *bar = frame->GetTorvaneStatusBar();
    EXPECT_TRUE(WaitFor([bar] { return !bar->IsViruRaraConnected() && !bar->IsVehicleConnected(); }));

    // Cancel ends the connection; every frame recorded before the adapter froze stays in the log.
    PressCancel(status);
    ASSERT_TRUE(WaitFor([this] { return IsObdiiConnected() == 0 && !Shows(status, kReconnectText); }));
    EXPECT_EQ(IsCaptureActive(), 0);
    EXPECT_GE(CurrentLogFile::GetFrameCount(), framesBefore);
    // The log is not this test's to save.
    LogFileClear();
    sim.ClearFaults();
    SetObdiiTraceLevel(traceLevel);
}

TEST_F(WaitsTest, AConnectionWithNoVehicleOffersCancelAndCancelEndsItWithoutAnErrorBox)
{
    sim.SetEcus({});
    SequenceDialogHook hook({ConnectDialog::kConnectId});
    const size_t before = results.size();
    Command(MainCommand::kConnectId);
    // The search of every protocol takes seconds: its box is up, with Cancel.
    ASSERT_TRUE(WaitFor([&] { return Shows(status, kOpeningText) || results.size() > before; }));
    ASSERT_TRUE(Shows(status, kOpeningText)) << "the connection ended before its box showed";
    EXPECT_TRUE(OffersCancel(status));
    PressCancel(status);
    ASSERT_TRUE(WaitFor([&] { return results.size() > before; }));
    EXPECT_EQ(results.back(), kStatusCancelled);
    EXPECT_EQ(IsObdiiConnected(), 0);
    ASSERT_TRUE(WaitFor([this] { return !status->IsShown(); }));
    // The user asked for the end: no box tells of a failed connection.
    EXPECT_EQ(hook.titles.size(), 1u);

    // The next connection, with the vehicle there, works as before.
    sim.SetEcus(testsupport::DefaultElmEcus());
    SequenceDialogHook again({ConnectDialog::kConnectId});
    Connect(again);
    EXPECT_EQ(results.back(), kStatusSuccess);
}

// Notes whether any event was handled while the status dialog was up and its main window gone.
class LoneBoxWatch : public wxEventFilter
{
public:
    LoneBoxWatch(TorvaneFrame *frame, StatusDialog *status) : m_frame(frame), m_status(status)
    {
        wxEvtHandler::AddFilter(this);
    }
    ~LoneBoxWatch() override { wxEvtHandler::RemoveFilter(this); }
    int FilterEvent(wxEvent &event) override
    {
        const wxEventType type = event.GetEventType();
        const bool looked = type == wxEVT_IDLE || type == wxEVT_TIMER ||
                            type == ShowStatusDialogEventType;
        if (looked && Alive(m_frame) && Alive(m_status) && !m_frame->IsShown() &&
            m_status->IsShown())
            lone = true;
        return Event_Skip;
    }
    bool lone = false;

private:
    // Still a window of the program, not one waiting to be deleted.
    static bool Alive(wxWindow *window)
    {
        return wxTopLevelWindows.Find(window) && !wxPendingDelete.Member(window);
    }

    TorvaneFrame *m_frame;
    StatusDialog *m_status;
};

TEST_F(WaitsTest, SigtermDuringAConnectionClosesTheProgramWithoutALoneBox)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    sim.SetEcus({});
    // The signal's flag stays raised for the rest of the process: the program closes in a child.
    // This process only waits for the child, which runs the program's windows itself.
    const testsupport::LoopWatchdogPause pause("waits for the death test's child");
    EXPECT_EXIT(
        {
            InstallStopSignalHandlers();
            LoneBoxWatch watch(frame, status);
            SequenceDialogHook hook({ConnectDialog::kConnectId});
            Command(MainCommand::kConnectId);
            if (!WaitForWindowEvents([this] { return Shows(status, kOpeningText); }))
                _exit(4);
            std::raise(SIGTERM);
            // The window's console timer looks for the signal: one tick, as its timer gives it.
            wxTimer timer(frame);
            wxTimerEvent tick(timer);
            frame->GetEventHandler()->ProcessEvent(tick);
            const bool closed = WaitForWindowEvents([] {
                return wxTopLevelWindows.IsEmpty() && !IsObdiiWorkerRunning();
            });
            _exit(!closed ? 3 : watch.lone ? 2 : 0);
        },
        testing::ExitedWithCode(0), "");
}

} // namespace
