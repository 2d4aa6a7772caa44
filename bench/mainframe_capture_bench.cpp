// GUI cost of one captured frame on a real main window: the worker's 20 parameter-value events
// and its frame event queued on the window, then handled as the event loop does (every page
// told of each value and of the frame, the page refresh, the frame handler's own event
// processing). A few real pages that do a small amount of work per notice. Printed against 10%
// of a 50 ms frame (5 ms), the share of a frame the GUI may take. Needs a display (xvfb-run).
#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/init.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "brevik/app/obdiiresultevents.h"
#include "brevik/app/torvaneapp.h"
#include "brevik/pages/torvanechildframe.h"
#include "brevik/mainframe/torvanefrm.h"
#include "benchwindow.h"

namespace {

constexpr int kValuesPerFrame = 20;
constexpr int kFixedPages = 4;
constexpr int kAddedPages = 2;
constexpr double kBudgetMs = 50.0 * 0.10;

// Keeps the latest value of each notice and repaints when shown, as a simple gauge page does.
class SamplePage : public TorvaneChildFrame
{
public:
    SamplePage(TorvaneFrame *parent, const wxString &title)
    {
        Create(parent, wxID_ANY, title, wxDefaultPosition, wxSize(400, 300),
               wxDEFAULT_FRAME_STYLE | wxMINIMIZE);
    }
    void OnLogFramePidCaptured(const ObdiiPidValue &value) override
    {
        m_last = value.m_metricValue;
        ++m_values;
    }
    void OnLogFrameCaptured(uint32_t frame) override { m_frame = frame; }
    void UpdateValues() override { ++m_updates; }
    void RefreshDisplay(int) override
    {
        if (IsShownOnScreen())
            Refresh(false);
    }

private:
    double m_last = 0;
    uint64_t m_values = 0;
    uint64_t m_updates = 0;
    uint32_t m_frame = 0;
};

TorvaneFrame *g_frame = nullptr;
ObdiiPidValue g_values[kValuesPerFrame];
int32_t g_frameNumber = 0;

void OneCapturedFrame()
{
    // As the worker posts them.
    wxEvtHandler *window = g_frame;
    for (const ObdiiPidValue &value : g_values)
        window->AddPendingEvent(LogFramePidCapturedEvent(value));
    window->AddPendingEvent(LogFrameCapturedEvent(g_frameNumber++));
    while (wxTheApp->HasPendingEvents())
        wxTheApp->ProcessPendingEvents();
}

void BM_CapturedFrame(benchmark::State &state)
{
    for (auto _ : state)
        OneCapturedFrame();
    state.counters["values"] = kValuesPerFrame;
    state.counters["pages"] = kFixedPages + kAddedPages;
}
BENCHMARK(BM_CapturedFrame)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    if (!HasBenchDisplay("mainframe_capture_bench"))
        return 0;
    benchmark::Initialize(&argc, argv);
    if (!StartBenchApplication(argv[0]))
        return 1;

    for (int i = 0; i < kValuesPerFrame; ++i) {
        g_values[i].m_uniqueId = PString::Format(u"SAE.PID%02d", i);
        g_values[i].m_metricValue = i * 1.5;
    }
    g_frame = new TorvaneFrame(nullptr, 10249, wxS("TORVANE"), wxDefaultPosition, wxSize(800, 600),
                               wxDEFAULT_FRAME_STYLE);
    g_frame->Show();
    for (int index = 0; index < kFixedPages; ++index) {
        auto *page = new SamplePage(g_frame, wxString::Format(wxS("Page %d"), index + 1));
        g_frame->SetFixedPage(static_cast<TorvaneFrame::FixedPage>(index), page);
    }
    for (int index = 0; index < kAddedPages; ++index) {
        auto *page = new SamplePage(g_frame, wxString::Format(wxS("Dashboard %d"), index + 1));
        g_frame->AddPage(page);
        g_frame->ShowPage(page);
    }
    for (int i = 0; i < 10; ++i) {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
    }

    benchmark::RunSpecifiedBenchmarks();

    constexpr int kRounds = 200;
    const auto start = std::chrono::steady_clock::now();
    for (int round = 0; round < kRounds; ++round)
        OneCapturedFrame();
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count() /
        kRounds;
    std::printf("Captured frame (%d value events, frame event, page refresh, event drain) over %d "
                "pages: %.3f ms per frame; budget %.1f ms (10%% of a 50 ms frame): %s\n",
                kValuesPerFrame, kFixedPages + kAddedPages, ms, kBudgetMs,
                ms <= kBudgetMs ? "within" : "OVER");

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
