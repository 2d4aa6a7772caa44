// Stepping through a 100,000-frame log of 20 parameters in a real main window with the data view
// page and the docked Data Control Panel: every step moves the current frame and runs the window's
// page refresh (panel update, data view refill, every page). Printed in refreshes per second
// against the floor of 100. Needs a display (xvfb-run).
#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/init.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "brevik/app/torvaneapp.h"
#include "brevik/dataviews/dataviewframe.h"
#include "brevik/documents/currentlogfile.h"
#include "brevik/mainframe/torvanefrm.h"
#include "obdii/logfile/logfile.h"
#include "obdii/pids/obdiipidvalue.h"
#include "benchwindow.h"

namespace {

// BuildLog stores this many frames, 2,000,000 values with 20 parameters, and Step wraps at the
// same count.
constexpr uint32_t kFrames = 100000;
constexpr int kParameters = 20;
constexpr double kFloorPerSecond = 100.0;

TorvaneFrame *g_frame = nullptr;
uint32_t g_next = 0;

// Values depend on frame and parameter alone, so every run steps through the same log: frame 10,
// parameter 3 holds 8 metric and 16 English. Frame times run from 1000000 to 5999950.
void BuildLog()
{
    LogFileClear();
    LogFileSetStartTime(1000000);
    for (uint32_t frame = 0; frame < kFrames; ++frame) {
        LogFileStartFrame(1000000 + frame * 50ull);
        for (int parameter = 0; parameter < kParameters; ++parameter) {
            ObdiiPidValue value;
            value.m_uniqueId = PString(wxString::Format(wxS("SAE.P%02d"), parameter));
            value.m_type = kObdiiPidValueNumber;
            value.m_metricValue = frame * 0.5 + parameter;
            value.m_englishValue = value.m_metricValue * 2;
            LogFileAddPidValueToFrame(value);
        }
        // Set while the frame is still open, before LogFileEndFrame; frames 0, 1000 and so on to
        // 99000 get it.
        if (frame % 1000 == 0)
            LogFileSetCurrentFramePause();
        LogFileEndFrame();
    }
    for (uint32_t frame = 0; frame < kFrames; frame += 5000)
        CurrentLogFile::AddBookmark(frame, wxS("bookmark"));
}

void Step()
{
    // Counting before use makes frame 1 the first one shown, and the remainder leads from 99999
    // back to 0. The counter is shared, so the timed rounds in main go on where the benchmark
    // stopped.
    g_next = (g_next + 1) % kFrames;
    CurrentLogFile::SetCurrentFrame(g_next);
    g_frame->RefreshPages(0);
}

void BM_StepWithRefresh(benchmark::State &state)
{
    for (auto _ : state)
        Step();
    // Without UseRealTime the rate divides by CPU time, while main measures elapsed time, so the
    // two figures can differ.
    state.counters["refreshes/s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                       benchmark::Counter::kIsRate);
}
BENCHMARK(BM_StepWithRefresh)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    if (!HasBenchDisplay("dataview_step_bench"))
        return 0;
    benchmark::Initialize(&argc, argv);
    if (!StartBenchApplication(argv[0]))
        return 1;

    g_frame = new TorvaneFrame(nullptr, 10249, wxS("TORVANE"), wxDefaultPosition, wxSize(1024, 720),
                               wxDEFAULT_FRAME_STYLE);
    g_frame->Show();
    auto *view = new DataViewFrame(g_frame, DataViewFrame::kPageId, wxS("Data View"));
    g_frame->SetFixedPage(TorvaneFrame::kDataViewPage, view);
    BuildLog();
    // No event loop runs here; work queued by showing the window is handled now, or it could fall
    // into the first timed step.
    for (int i = 0; i < 10; ++i) {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
    }

    benchmark::RunSpecifiedBenchmarks();

    constexpr int kRounds = 500;
    const auto start = std::chrono::steady_clock::now();
    // These 500 rounds meet the floor of 100 per second if they take at most 5 seconds.
    for (int round = 0; round < kRounds; ++round)
        Step();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double rate = kRounds / seconds;
    std::printf("step + refresh over %u frames x %d parameters: %.0f refreshes/s; floor %.0f: %s\n",
                kFrames, kParameters, rate, kFloorPerSecond, rate >= kFloorPerSecond ? "within" : "BELOW");

    g_frame->DestroyPages();
    // Destroy queues a top-level window for deletion; the idle rounds below carry it out before
    // wxEntryCleanup.
    g_frame->Destroy();
    for (int i = 0; i < 10; ++i) {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
    }
    wxEntryCleanup();
    benchmark::Shutdown();
    return 0;
}
