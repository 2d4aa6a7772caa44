// Cost of the main window's refresh after a change of the current frame (RefreshPages) with the
// 22 fixed pages and two added pages, each a real page of the notebook that does a small amount
// of work per notification, in a real main window. Printed against 10% of one frame at 20 frames
// a second (5 ms), the share of the frame the refresh may take. Needs a display (xvfb-run).
#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/init.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "brevik/app/torvaneapp.h"
#include "brevik/pages/torvanechildframe.h"
#include "brevik/mainframe/torvanefrm.h"
#include "benchwindow.h"

namespace {

constexpr int kFixedPages = 22;
constexpr int kAddedPages = 2;
constexpr double kBudgetMs = 50.0 * 0.10;

// A page that keeps a value up to date and repaints itself when asked, as a simple page does.
class CountingPage : public TorvaneChildFrame
{
public:
    CountingPage(TorvaneFrame *parent, const wxString &title)
    {
        Create(parent, wxID_ANY, title, wxDefaultPosition, wxSize(400, 300),
               wxDEFAULT_FRAME_STYLE | wxMINIMIZE);
    }
    void UpdateValues() override { ++m_updates; }
    void RefreshDisplay(int) override
    {
        if (IsShownOnScreen())
            Refresh(false);
    }

private:
    uint64_t m_updates = 0;
};

TorvaneFrame *g_frame = nullptr;

void BM_RefreshPages(benchmark::State &state)
{
    for (auto _ : state)
        g_frame->RefreshPages(0);
    state.counters["pages"] = kFixedPages + kAddedPages;
}
BENCHMARK(BM_RefreshPages)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    if (!HasBenchDisplay("mainframe_refresh_bench"))
        return 0;
    benchmark::Initialize(&argc, argv);
    if (!StartBenchApplication(argv[0]))
        return 1;

    g_frame = new TorvaneFrame(nullptr, 10249, wxS("TORVANE"), wxDefaultPosition, wxSize(800, 600),
                               wxDEFAULT_FRAME_STYLE);
    g_frame->Show();
    for (int index = 0; index < kFixedPages; ++index) {
        auto *page = new CountingPage(g_frame, wxString::Format(wxS("Page %d"), index + 1));
        g_frame->SetFixedPage(static_cast<TorvaneFrame::FixedPage>(index), page);
        // As after the page factory: the start pages and the console stay as tabs.
        if (index > static_cast<int>(TorvaneFrame::kConsolePage))
            g_frame->ClosePage(page, false);
    }
    for (int index = 0; index < kAddedPages; ++index) {
        auto *page = new CountingPage(g_frame, wxString::Format(wxS("Dashboard %d"), index + 1));
        g_frame->AddPage(page);
        g_frame->ShowPage(page);
    }
    for (int i = 0; i < 10; ++i) {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
    }

    benchmark::RunSpecifiedBenchmarks();

    // One more plain figure, in the units of the budget.
    constexpr int kRounds = 200;
    const auto start = std::chrono::steady_clock::now();
    for (int round = 0; round < kRounds; ++round)
        g_frame->RefreshPages(0);
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count() /
        kRounds;
    std::printf("RefreshPages over %d pages: %.3f ms per call; budget %.1f ms (10%% of a 50 ms "
                "frame): %s\n",
                kFixedPages + kAddedPages, ms, kBudgetMs, ms <= kBudgetMs ? "within" : "OVER");

    g_frame->DestroyPages();
    g_frame->Destroy();
    for (int i = 0; i < 10; ++i) {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
    }
    wxEntryCleanup();
    benchmark::Shutdown();
    return 0;
}
