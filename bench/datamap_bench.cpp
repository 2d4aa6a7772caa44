// The data map control in a real window: one page refresh's sample over ten maps (three value
// lookups each, one cell of the shown map redrawn with the cursor moved to it), and a full
// rebuild of a 100 x 100 map. Printed in milliseconds against the ceilings of 5 ms and 100 ms.
// Needs a display (xvfb-run).
#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/init.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>

#include "pwidgets/datamap/pwdatamap.h"

namespace {

constexpr double kSampleCeilingMs = 5.0;
constexpr double kRebuildCeilingMs = 100.0;

PWDataMap *g_maps = nullptr;
std::map<std::u16string, double> g_values;
int g_step = 0;

// The current frame's values as the page's lookup finds them: by unique id in a sorted table.
bool CurrentValue(const PString &uniqueId, int32_t, double *value)
{
    const auto found = g_values.find(std::u16string(uniqueId.GetData()));
    if (found == g_values.end())
        return false;
    *value = found->second;
    return true;
}

void NextFrame()
{
    ++g_step;
    g_values[u"SAE.RPM"] = 700.0 + (g_step * 137) % 6000;
    g_values[u"SAE.LOAD_PCT"] = (g_step * 29) % 100;
    g_values[u"SAE.SPARKADV"] = 10.0 + g_step % 30;
}

PString Labels(int count, int step)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += (i ? "," : "") + std::to_string(i * step);
    return PString(wxString::FromUTF8(text));
}

void Define(PWDataMapInfo &info, int columns, int rows)
{
    info.column_pid = u"SAE.RPM";
    info.row_pid = u"SAE.LOAD_PCT";
    info.cell_pid = u"SAE.SPARKADV";
    info.column_labels = Labels(columns, 6500 / columns);
    info.row_labels = Labels(rows, 100 / rows);
    info.ParseLabels();
    info.ResetStatistics();
}

void BM_RefreshTenMaps(benchmark::State &state)
{
    for (auto _ : state) {
        NextFrame();
        g_maps->AddSample(CurrentValue);
    }
}
BENCHMARK(BM_RefreshTenMaps)->Unit(benchmark::kMicrosecond);

double TimeMs(int rounds, const std::function<void()> &work)
{
    const auto start = std::chrono::steady_clock::now();
    for (int round = 0; round < rounds; ++round)
        work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / rounds;
}

} // namespace

int main(int argc, char **argv)
{
    if (!std::getenv("DISPLAY")) {
        std::printf("datamap_bench: needs a display; run it under xvfb-run -a\n");
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    wxApp::SetInstance(new wxApp);
    int wxArgc = 1;
    char *wxArgv[] = {argv[0], nullptr};
    if (!wxEntryStart(wxArgc, wxArgv))
        return 1;
    wxImage::AddHandler(new wxPNGHandler);

    auto *frame = new wxFrame(nullptr, wxID_ANY, "Data maps", wxPoint(50, 50), wxSize(900, 700));
    g_maps = new PWDataMap(frame, 10419);
    for (uint32_t i = 0; i < PWDataMap::kMapCount; ++i)
        Define(*g_maps->GetMapInfo(i), 14, 11);
    g_maps->UpdateAll();
    frame->Show();
    wxTheApp->ProcessPendingEvents();

    benchmark::RunSpecifiedBenchmarks();

    const double sampleMs = TimeMs(200, [] {
        NextFrame();
        g_maps->AddSample(CurrentValue);
    });
    std::printf("refresh of ten maps (3 lookups each, one cell redrawn): %.3f ms; ceiling %.0f ms: %s\n", sampleMs,
                kSampleCeilingMs, sampleMs <= kSampleCeilingMs ? "within" : "ABOVE");

    Define(*g_maps->GetCurrentMapInfo(), 100, 100);
    for (int i = 0; i < 2000; ++i) {
        NextFrame();
        g_maps->AddSample(CurrentValue);
    }
    const double rebuildMs = TimeMs(5, [] { g_maps->UpdateAll(); });
    std::printf("UpdateAll of a 100 x 100 map: %.1f ms; ceiling %.0f ms: %s\n", rebuildMs, kRebuildCeilingMs,
                rebuildMs <= kRebuildCeilingMs ? "within" : "ABOVE");

    frame->Destroy();
    for (int i = 0; i < 10; ++i) {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
    }
    wxEntryCleanup();
    benchmark::Shutdown();
    return 0;
}
