// The real program recording on the simulated adapter when the adapter freezes: the adapter is
// the simulator as a program of its own, stopped (SIGSTOP) in the middle of the recording, so it
// stays plugged in and answers nothing at all (no echo, no prompt, no byte). A user sees both
// lamps go red and the same reconnection box as for an adapter pulled out, within 2 s of the
// freeze; Cancel ends the connection and every frame recorded before the freeze is still in the
// log.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include <wx/button.h>
#include <wx/stattext.h>

#include "brevik/documents/currentlogfile.h"
#include "brevik/pages/torvanestatusbar.h"
#include "brevik/statusdialog/statusdialog.h"
#include "brevik/documents/vehiclepidselection.h"
#include "brevik/documents/configurationdocument.h"
#include "obdii/logfile/logfile.h"
#include "programroadsupport.h"
#include "brevik/pages/maincommandids.h"

namespace {

const wxString kReconnectText = wxS("Vehicle connection has been lost. Reconnecting...");

extern "C" char **environ;

// The simulated adapter as a child process serving a pseudo-terminal of its own; it is stopped
// and ended with signals, as a frozen and an unplugged adapter are.
class AdapterProcess
{
public:
    AdapterProcess()
    {
        int out[2];
        if (pipe(out) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        char program[] = BREVIK_ELMSIM_PROGRAM;
        char drive[] = "--drive";
        char city[] = "city";
        char *argv[] = {program, drive, city, nullptr};
        if (posix_spawn(&m_pid, program, &actions, nullptr, argv, environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        // "elmsim: serving /dev/pts/N at R baud"
        std::string line;
        char c = 0;
        while (m_pid > 0 && read(out[0], &c, 1) == 1 && c != '\n')
            line += c;
        close(out[0]);
        const std::string lead = "elmsim: serving ";
        const size_t at = line.find(" at ");
        if (line.compare(0, lead.size(), lead) == 0 && at != std::string::npos)
            m_path = line.substr(lead.size(), at - lead.size());
    }
    ~AdapterProcess()
    {
        if (m_pid <= 0)
            return;
        kill(m_pid, SIGCONT);
        kill(m_pid, SIGTERM);
        int status = 0;
        waitpid(m_pid, &status, 0);
    }
    AdapterProcess(const AdapterProcess &) = delete;
    AdapterProcess &operator=(const AdapterProcess &) = delete;

    const std::string &Path() const { return m_path; }
    bool Freeze() { return m_pid > 0 && kill(m_pid, SIGSTOP) == 0; }

private:
    pid_t m_pid = -1;
    std::string m_path;
};

class FrozenAdapterRoadTest : public ProgramRoadTest
{
};

TEST_F(FrozenAdapterRoadTest, LampsGoRedAndTheReconnectionBoxComesWhileTheRecordingStays)
{
    AdapterProcess adapter;
    ASSERT_FALSE(adapter.Path().empty()) << "the simulated adapter's program did not start";
    Settings().SetObdiiInterfacePort(PString(wxString::FromUTF8(adapter.Path())).GetData());
    StartAndConnect();
    Command(MainCommand::kRecordId);
    ASSERT_TRUE(WaitFor([] { return IsRecording() != 0; }));
    ASSERT_TRUE(WaitFor([] { return CurrentLogFile::GetFrameCount() >= 5; }));
    StatusDialog *status = frame->GetStatusDialog();
    ASSERT_NE(status, nullptr);
    TorvaneStatusBar *bar = frame->GetTorvaneStatusBar();
    EXPECT_TRUE(bar->IsViruRaraConnected());

    ASSERT_TRUE(adapter.Freeze());
    const auto frozeAt = std::chrono::steady_clock::now();
    const uint32_t framesBefore = CurrentLogFile::GetFrameCount();

    auto prompted = [status] {
        return status->IsShown() && status->GetStatusText()->GetLabel().StartsWith(kReconnectText);
    };
    ASSERT_TRUE(WaitFor(prompted));
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - frozeAt).count();
    std::printf("frozen adapter prompted after %.2f s\n", seconds);
    // The request in flight is given up a second after the response time-out; the idle vehicle
    // ping of old took more than five seconds.
    EXPECT_LT(seconds, 2.0);
    EXPECT_TRUE(WaitFor([bar] { return !bar->IsViruRaraConnected() && !bar->IsVehicleConnected(); }));

    // The user gives up waiting; the recorded frames stay.
    wxButton *cancel = status->GetCancelButton();
    ASSERT_TRUE(cancel->IsShown() && cancel->IsEnabled());
    wxCommandEvent click(wxEVT_BUTTON, wxID_CANCEL);
    click.SetEventObject(cancel);
    cancel->ProcessWindowEvent(click);
    ASSERT_TRUE(WaitFor([&] { return IsObdiiConnected() == 0 && !prompted(); }));
    EXPECT_EQ(IsCaptureActive(), 0);
    EXPECT_GE(CurrentLogFile::GetFrameCount(), framesBefore);
    // The log is not this test's to save.
    LogFileClear();
}

} // namespace
