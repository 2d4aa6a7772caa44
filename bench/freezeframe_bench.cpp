// Freeze Frame > Read in the real program on the simulated ELM adapter over a pseudo-terminal:
// the moving car (engine and transmission, 2 ms ECU latency) with a stored code and its frame of
// twelve values. Timed from the click until the page has the result: on an adapter that takes the
// response-count digit, on one that answers "?" to it on freeze-frame requests (the first read of
// the connection learns it), and after the codes are cleared (no frame stored). Each is printed
// with the values read and its verdict against the target of 1 s. Needs a display.
// Run by hand: xvfb-run -a build/bench/freezeframe_bench
#include <wx/app.h>
#include <wx/init.h>
#include <wx/modalhook.h>
#include <wx/grid.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "brevik/app/globalsettings.h"
#include "brevik/app/obd2thread.h"
#include "brevik/app/obdiieventtypes.h"
#include "brevik/app/obdiiresultevents.h"
#include "brevik/app/torvaneapp.h"
#include "brevik/diagnostics/connectdialog.h"
#include "brevik/diagnostics/freezeframedataframe.h"
#include "brevik/mainframe/torvanefrm.h"
#include "brevik/documents/vehiclemanager.h"
#include "fleetdb/fleetdatabase.h"
#include "obdii/interfaces/obdiiinterfaceelm32x.h"
#include "support/drivemodel.h"
#include "support/elmsim.h"
#include "benchwindow.h"
#include "support/programbench.h"

namespace {

using namespace benchsupport;

constexpr int kReadFreezeFrameId = 18002;
constexpr double kReadTargetS = 1.0;

// One click of Read and the time until the page has the answer.
void TimeOneRead(TorvaneFrame *frame, FreezeFrameDataFrame *page, int &results, const char *what)
{
    const int before = results;
    wxCommandEvent click(wxEVT_BUTTON, kReadFreezeFrameId);
    click.SetEventObject(page->FindWindow(kReadFreezeFrameId));
    const auto start = Clock::now();
    page->FindWindow(kReadFreezeFrameId)->GetEventHandler()->ProcessEvent(click);
    if (!RunUntil([&] { return results > before; })) {
        std::printf("freeze frame read, %s: no answer within 60 s\n", what);
        return;
    }
    const double seconds = Since(start);
    ProcessEvents();
    wxGrid *grid = page->GetGrid();
    const int rows = grid->GetNumberRows();
    const bool none = rows == 1 && grid->GetCellValue(0, 0).StartsWith(wxS("No freeze frame"));
    std::printf("freeze frame read, %s: %.3f s for %d values%s (target %.1f s: %s)\n", what,
                seconds, none ? 0 : rows, none ? " (no freeze frame stored)" : "", kReadTargetS,
                Verdict(seconds < kReadTargetS));
    (void)frame;
}

void RunReads(testsupport::ElmSim &sim)
{
    UseSimulator(sim);
    TorvaneFrame *frame = StartMainWindow(wxSize(1024, 720));
    if (!Connect(frame)) {
        std::printf("freeze frame read: the connection failed\n");
    } else {
        auto *page = dynamic_cast<FreezeFrameDataFrame *>(
            frame->GetFixedPage(TorvaneFrame::kFreezeFrameDataPage));
        if (page)
            frame->ShowPage(page);
        ProcessEvents();
        int results = 0;
        frame->Bind(wxEventTypeTag<wxEvent>(ObdiiGetFreezeFrameDataEventType),
                    [&results](wxEvent &event) {
                        ++results;
                        event.Skip();
                    });
        if (page) {
            TimeOneRead(frame, page, results, "adapter with the count digit");
            TimeOneRead(frame, page, results, "adapter with the count digit, again");
            sim.SetCountDigitRefusedModes({0x02});
            TimeOneRead(frame, page, results, "adapter refusing the digit, first read");
            TimeOneRead(frame, page, results, "adapter refusing the digit, digit left out");
            sim.SetStoredCodes(0, {});
            TimeOneRead(frame, page, results, "codes cleared");
        } else {
            std::printf("freeze frame read: no Freeze Frame page\n");
        }
    }
    CloseMainWindow(frame);
}

} // namespace

int main(int argc, char **argv)
{
    (void)argc;
    if (!HasBenchDisplay("freezeframe_bench"))
        return 0;
    const std::string base = MakeBenchHome("freezebench");
    if (base.empty())
        return 1;
    if (!StartBenchApplication(argv[0]))
        return 1;
    KeepAdapterSearchLocal();
    SetTurnSleepMs(1);
    PrepareProgramSettings(base);

    testsupport::ElmSim sim;
    sim.SetDrive(std::make_shared<const testsupport::DriveModel>(testsupport::DriveCycle::City));
    if (!sim.Start()) {
        std::printf("freeze frame read: the simulated adapter did not start\n");
        return 1;
    }
    {
        BenchDialogs dialogs(wxID_NO);
        RunReads(sim);
    }
    sim.Stop();
    wxEntryCleanup();
    std::error_code ignored;
    std::filesystem::remove_all(base, ignored);
    return 0;
}
