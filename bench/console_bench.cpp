// The console page's drain: 10,000 lines queued on the console log and moved into the real
// console page in one batch (FlushLogLines, which freezes the page once, appends and styles every
// line and repaints once). Each round starts from an empty page, then one more round lands on a
// page already holding 100,000 lines. Printed against 0.5 s per batch. Needs a display (run under
// xvfb-run -a).
#include <wx/app.h>
#include <wx/init.h>
#include <wx/stc/stc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "brevik/app/consolelog.h"
#include "brevik/app/torvaneapp.h"
#include "brevik/mainframe/consoleframe.h"
#include "brevik/mainframe/torvanefrm.h"
#include "benchwindow.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kBatchLines = 10000;
constexpr int kRounds = 5;
constexpr double kBudgetMs = 500.0;

void ProcessEvents()
{
    for (int i = 0; i < 10; ++i) {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
    }
}

// Queues a batch of info and error lines (the kinds the console shows) and times its drain.
double DrainBatchMs(int round)
{
    for (int i = 0; i < kBatchLines; ++i) {
        const wxString line = wxString::Format(
            wxS("[12:00:00.%03d] <frame n=\"%d\" round=\"%d\">41 0C 1A F8 &amp; more</frame>"), i % 1000,
            i, round);
        QueueLogLine(line, i % 2 == 0, false, i % 2 == 1, false);
    }
    const auto start = Clock::now();
    FlushLogLines();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

} // namespace

int main(int argc, char **argv)
{
    if (!HasBenchDisplay("console_bench"))
        return 0;
    static_cast<void>(argc);
    if (!StartBenchApplication(argv[0]))
        return 1;

    auto *frame = new TorvaneFrame(nullptr, 10249, wxS("TORVANE"), wxDefaultPosition,
                                   wxSize(1000, 700), wxDEFAULT_FRAME_STYLE);
    frame->Show();
    frame->CreatePages();
    auto *console = dynamic_cast<ConsoleFrame *>(frame->GetFixedPage(TorvaneFrame::kConsolePage));
    frame->ShowPage(console);
    ProcessEvents();
    FlushLogLines();

    double best = 1e300;
    double worst = 0;
    double total = 0;
    for (int round = 0; round < kRounds; ++round) {
        console->Clear();
        const double ms = DrainBatchMs(round);
        ProcessEvents();
        best = std::min(best, ms);
        worst = std::max(worst, ms);
        total += ms;
    }
    std::printf("console drain of %d queued lines in one batch: best %.1f ms, mean %.1f ms, worst "
                "%.1f ms; budget %.0f ms: %s\n",
                kBatchLines, best, total / kRounds, worst, kBudgetMs,
                worst <= kBudgetMs ? "within" : "OVER");

    console->Clear();
    for (int round = 0; round < 10; ++round)
        DrainBatchMs(round);
    ProcessEvents();
    const double full = DrainBatchMs(99);
    std::printf("console drain of %d lines onto a page of %d lines: %.1f ms; budget %.0f ms: %s\n",
                kBatchLines, console->GetTextControl()->GetLineCount() - 1 - kBatchLines, full,
                kBudgetMs, full <= kBudgetMs ? "within" : "OVER");

    frame->DestroyPages();
    frame->Destroy();
    ProcessEvents();
    wxEntryCleanup();
    return 0;
}
