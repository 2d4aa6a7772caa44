// Twenty gauges of a classic dashboard (five of each kind, 300 x 225 each) painted through the
// item base's two-layer paint into one picture: the live layer per frame (the cached static
// layer copied, needles, fill and value texts drawn over it), printed in milliseconds per frame
// against the 5 ms a frame may take, and all static layers drawn again after a resize. The
// values move from frame to frame through the log file's current frame. The gauge settings
// dialog's full fill step (every page's controls from the gauge, then the preview), in
// milliseconds against the 100 ms a user may wait after a template load or a reset. Needs a
// display (xvfb-run).
#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/init.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "benchwindow.h"
#include "brevik/documents/currentlogfile.h"
#include "brevik/gauges/gauge.h"
#include "brevik/gauges/gaugesettingsdialog.h"
#include "obdii/logfile/logfile.h"
#include "obdii/pids/obdiipidvalue.h"

namespace {

constexpr int kGauges = 20;
constexpr int kWidth = 300;
constexpr int kHeight = 225;
constexpr double kFrameBudgetMs = 5.0;
constexpr int kFrames = 8;
constexpr double kFillBudgetMs = 100.0;

std::vector<std::unique_ptr<Gauge>> g_gauges;
wxFrame *g_host = nullptr;
std::unique_ptr<GaugeSettingsDialog> g_dialog;
std::unique_ptr<wxBitmap> g_picture;
uint32_t g_frame = 0;

void BuildLog()
{
    LogFileClear();
    LogFileSetStartTime(1000000);
    for (uint32_t frame = 0; frame < kFrames; ++frame) {
        LogFileStartFrame(1000000 + frame * 50ull);
        ObdiiPidValue value;
        value.m_uniqueId = PString(u"SAE.RPM");
        value.m_type = kObdiiPidValueNumber;
        value.m_metricValue = 10.0 + frame * 11.0;
        value.m_englishValue = value.m_metricValue;
        LogFileAddPidValueToFrame(value);
        LogFileEndFrame();
    }
}

void BuildGauges()
{
    for (int i = 0; i < kGauges; ++i) {
        auto gauge = std::make_unique<Gauge>();
        gauge->GetInfo().gaugeType = i % 4;
        gauge->GetInfo().parameterInfo.uniqueId = "SAE.RPM";
        if (gauge->GetInfo().gaugeType == GaugeTypeDigital)
            gauge->GetInfo().textAreas[GaugeTextValue].format = "%s";
        g_gauges.push_back(std::move(gauge));
    }
    g_picture = std::make_unique<wxBitmap>(kWidth * 5, kHeight * 4, 24);
}

void PaintAll(int width)
{
    wxMemoryDC dc(*g_picture);
    for (int i = 0; i < kGauges; ++i) {
        Gauge &gauge = *g_gauges[i];
        gauge.SetArea(wxRect((i % 5) * kWidth, (i / 5) * kHeight, width, kHeight));
        gauge.Draw(dc, false, false, false);
    }
}

void NextFrame()
{
    g_frame = (g_frame + 1) % kFrames;
    CurrentLogFile::SetCurrentFrame(g_frame);
}

void BM_LiveLayers(benchmark::State &state)
{
    PaintAll(kWidth);
    for (auto _ : state) {
        NextFrame();
        PaintAll(kWidth);
    }
}
BENCHMARK(BM_LiveLayers)->Unit(benchmark::kMillisecond);

void BM_StaticLayersAfterResize(benchmark::State &state)
{
    int width = kWidth;
    for (auto _ : state) {
        width = width == kWidth ? kWidth - 1 : kWidth;
        PaintAll(width);
    }
}
BENCHMARK(BM_StaticLayersAfterResize)->Unit(benchmark::kMillisecond);

// The settings dialog on a shown frame, holding a bar gauge whose values the fill step shows.
void BuildDialog()
{
    g_host = new wxFrame(nullptr, wxID_ANY, wxS("gauges_bench"));
    g_host->Show();
    g_dialog = std::make_unique<GaugeSettingsDialog>(g_host);
    Gauge gauge;
    gauge.GetInfo().gaugeType = GaugeTypeBar;
    gauge.GetInfo().parameterInfo.uniqueId = "SAE.RPM";
    g_dialog->SetGauge(gauge);
    g_dialog->Show();
}

// Each round shows another gauge, so every control is written again; the round ends when the
// dialog, its preview included, has painted.
void FillRound(int round)
{
    Gauge gauge = g_dialog->GetGauge();
    gauge.GetInfo().rangeMaximum = 100.0 + round % 2;
    gauge.GetInfo().margin = round % 2;
    gauge.GetInfo().colorBands[0].active = round % 2 == 0;
    g_dialog->SetGauge(gauge);
    g_dialog->Update();
}

void BM_UpdateAllPages(benchmark::State &state)
{
    int round = 0;
    for (auto _ : state)
        FillRound(++round);
}
BENCHMARK(BM_UpdateAllPages)->Unit(benchmark::kMillisecond);

double FillMilliseconds(int rounds)
{
    const auto start = std::chrono::steady_clock::now();
    for (int round = 0; round < rounds; ++round)
        FillRound(round);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
               .count() /
           rounds;
}

double MillisecondsPer(int rounds, bool resize)
{
    int width = kWidth;
    PaintAll(width);
    const auto start = std::chrono::steady_clock::now();
    for (int round = 0; round < rounds; ++round) {
        if (resize)
            width = width == kWidth ? kWidth - 1 : kWidth;
        else
            NextFrame();
        PaintAll(width);
    }
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
               .count() /
           rounds;
}

} // namespace

int main(int argc, char **argv)
{
    if (!HasBenchDisplay("gauges_bench"))
        return 0;
    benchmark::Initialize(&argc, argv);
    if (!StartBenchApplication(argv[0]))
        return 1;
    BuildLog();
    BuildGauges();
    BuildDialog();

    benchmark::RunSpecifiedBenchmarks();

    const double live = MillisecondsPer(200, false);
    const double resized = MillisecondsPer(20, true);
    std::printf("%d gauges, live layers: %.2f ms per frame; budget %.0f ms: %s\n", kGauges, live,
                kFrameBudgetMs, live <= kFrameBudgetMs ? "within" : "OVER");
    std::printf("%d gauges, all static layers after a resize: %.1f ms\n", kGauges, resized);
    const double fill = FillMilliseconds(20);
    std::printf("gauge settings dialog, UpdateAllPages: %.2f ms; budget %.0f ms: %s\n", fill,
                kFillBudgetMs, fill <= kFillBudgetMs ? "within" : "OVER");

    g_dialog.reset();
    g_host->Destroy();

    g_gauges.clear();
    g_picture.reset();
    wxEntryCleanup();
    return 0;
}
