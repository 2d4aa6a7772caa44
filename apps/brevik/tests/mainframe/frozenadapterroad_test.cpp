// The real program recording on the simulated adapter when the adapter freezes: it stays plugged
// in and reads what it is sent but answers nothing (no echo, no prompt, no byte). A user sees
// both lamps go red and the same reconnection box as for an adapter pulled out; Cancel ends the
// connection and every frame recorded before the freeze is still in the log. Liveness only: the
// deadline is generous, the time it took is printed.
#include <chrono>
#include <cstdio>

#include <wx/button.h>
#include <wx/stattext.h>

#include "brevik/documents/currentlogfile.h"
#include "brevik/pages/torvanestatusbar.h"
#include "brevik/statusdialog/statusdialog.h"
#include "brevik/documents/vehiclepidselection.h"
#include "brevik/documents/configurationdocument.h"
#include "obdii/logfile/logfile.h"
#include "programroadsupport.h"

namespace {

constexpr int kRecordId = 10026;
const wxString kReconnectText = wxS("Vehicle connection has been lost. Reconnecting...");

class FrozenAdapterRoadTest : public ProgramRoadTest
{
};

TEST_F(FrozenAdapterRoadTest, LampsGoRedAndTheReconnectionBoxComesWhileTheRecordingStays)
{
    StartAndConnect();
    Command(kRecordId);
    ASSERT_TRUE(WaitFor([] { return IsRecording() != 0; }));
    ASSERT_TRUE(WaitFor([] { return CurrentLogFile::GetFrameCount() >= 5; }));
    StatusDialog *status = frame->GetStatusDialog();
    ASSERT_NE(status, nullptr);
    TorvaneStatusBar *bar = frame->GetTorvaneStatusBar();
    EXPECT_TRUE(bar->IsViruRaraConnected());

    testsupport::ElmFault frozen;
    frozen.kind = testsupport::ElmFault::Kind::Silent;
    frozen.times = 0;
    sim.AddFault(frozen);
    const auto frozeAt = std::chrono::steady_clock::now();
    const uint32_t framesBefore = CurrentLogFile::GetFrameCount();

    auto prompted = [status] {
        return status->IsShown() && status->GetStatusText()->GetLabel().StartsWith(kReconnectText);
    };
    ASSERT_TRUE(WaitFor(prompted));
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - frozeAt).count();
    std::printf("frozen adapter prompted after %.2f s\n", seconds);
    // Generous: its answer is given up a second after the response time-out, where the idle
    // vehicle ping of old took more than five seconds.
    EXPECT_LT(seconds, 4.5);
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
    sim.ClearFaults();
    // The log is not this test's to save.
    LogFileClear();
}

} // namespace
