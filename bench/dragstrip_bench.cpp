// The drag strip in a real main window: the start tree painted at 400 x 300 and 1600 x 1200
// (the cached unlit tree, the lit rows and the countdown over it), and one accepted speed sample
// of a timed run with the status and time-slip refresh it brings. Printed in ms against 5 ms.
// Needs a display (xvfb-run).
#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>

#include <chrono>
#include <cstdio>
#include <functional>

#include "brevik/app/obd2thread.h"
#include "brevik/mainframe/torvanefrm.h"
#include "brevik/tools/dragstripframe.h"
#include "brevik/tools/dragstriprenderpanel.h"
#include "obdii/pids/obdiipidvalue.h"
#include "benchwindow.h"

namespace {

constexpr double kCeilingMs = 5.0;

TorvaneFrame *g_frame = nullptr;
DragStripFrame *g_page = nullptr;
wxFrame *g_treeFrame = nullptr;
DragStripRenderPanel *g_tree = nullptr;
uint32_t g_stamp = 1000;

void Settle()
{
    for (int i = 0; i < 10; ++i) {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
    }
}

void SizeTree(int width, int height)
{
    g_treeFrame->SetClientSize(width, height);
    g_tree->SetSize(0, 0, width, height);
    Settle();
}

void PaintTree()
{
    static int stage = -3;
    stage = stage >= 4 ? -3 : stage + 1;
    g_tree->SetStage(stage);
    g_tree->SetRedLight(stage == 4);
    benchmark::DoNotOptimize(g_tree->RenderImage());
}

// A new run from rest at the green light (the tree stays green).
void RestartRun()
{
    g_page->ResetRun();
    ObdiiPidValue rest;
    rest.m_uniqueId = u"SAE.VSS";
    rest.m_timestamp = g_stamp;
    g_page->OnLogFramePidCaptured(rest);
}

// A car at 90 mph: each sample 100 ms after the last, every sample a new one; the run starts
// again before the quarter mile would end it.
void OneSample()
{
    if (g_page->GetDistanceTravelledInFeet() > 1200.0)
        RestartRun();
    ObdiiPidValue value;
    value.m_uniqueId = u"SAE.VSS";
    value.m_type = kObdiiPidValueNumber;
    value.m_englishValue = 90.0;
    value.m_metricValue = 144.84;
    g_stamp += 100;
    value.m_timestamp = g_stamp;
    g_page->OnLogFramePidCaptured(value);
    g_page->RefreshTimeSlip();
}

void BM_TreePaint(benchmark::State &state)
{
    SizeTree(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state)
        PaintTree();
}
BENCHMARK(BM_TreePaint)->Args({400, 300})->Args({1600, 1200})->Unit(benchmark::kMillisecond);

void BM_AcceptedSample(benchmark::State &state)
{
    for (auto _ : state)
        OneSample();
}
BENCHMARK(BM_AcceptedSample)->Unit(benchmark::kMillisecond);

double MeanMs(int rounds, const std::function<void()> &work)
{
    const auto start = std::chrono::steady_clock::now();
    for (int round = 0; round < rounds; ++round)
        work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() /
           rounds;
}

void Report(const char *what, double ms)
{
    std::printf("%s: %.3f ms; ceiling %.0f ms: %s\n", what, ms, kCeilingMs,
                ms <= kCeilingMs ? "within" : "ABOVE");
}

} // namespace

int main(int argc, char **argv)
{
    if (!HasBenchDisplay("dragstrip_bench"))
        return 0;
    benchmark::Initialize(&argc, argv);
    if (!StartBenchApplication(argv[0]))
        return 1;

    g_frame = new TorvaneFrame(nullptr, 10249, wxS("TORVANE"), wxDefaultPosition, wxSize(1024, 720),
                               wxDEFAULT_FRAME_STYLE);
    g_frame->Show();
    g_page = new DragStripFrame(g_frame, DragStripFrame::kPageId, wxS("Drag Strip"));
    g_frame->SetFixedPage(TorvaneFrame::kDragStripPage, g_page);
    g_frame->ShowPage(g_page);
    g_page->GetTimer().Stop();
    g_page->SetRunClock([] { return g_stamp; });
    g_treeFrame = new wxFrame(nullptr, wxID_ANY, wxS("Tree"));
    g_tree = new DragStripRenderPanel(g_treeFrame, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE);
    g_treeFrame->Show();
    Settle();

    // A timed run at green: the tree lit, the car past the rest sample, the marks to come.
    SetCaptureMode(kObdiiCaptureDragStripRun);
    g_page->GetRenderPanel()->SetStage(DragStripRenderPanel::kStageGreen);
    RestartRun();

    benchmark::RunSpecifiedBenchmarks();

    SizeTree(400, 300);
    Report("tree paint 400 x 300", MeanMs(200, PaintTree));
    SizeTree(1600, 1200);
    Report("tree paint 1600 x 1200", MeanMs(50, PaintTree));
    Report("accepted sample with status and slip refresh", MeanMs(200, OneSample));

    SetCaptureMode(kObdiiCaptureIdle);
    while (PopObdiiWorkerRequest()) {
    }
    g_treeFrame->Destroy();
    g_frame->DestroyPages();
    g_frame->Destroy();
    Settle();
    wxEntryCleanup();
    benchmark::Shutdown();
    return 0;
}
