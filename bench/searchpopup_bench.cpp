// One keystroke in a search control over 5,000 items: the text changes, the popup matches every
// item, lists its matches (the rows' HTML is made as the list shows them) and places itself.
// Printed in milliseconds per keystroke against the ceiling of 100 ms. Then one letter that every
// one of 10,000 items holds, typed into an empty field: the longest event-loop turn it causes,
// against 10 ms, and what the open list costs while nothing changes (CPU time and rows measured
// over 3 s, against none). Needs a display (xvfb-run).
#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/panel.h>
#include <wx/utils.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <cstdlib>
#include <algorithm>

#include "pwidgets/search/pwsearchcontrol.h"
#include "pwidgets/search/pwsearchctrlpopup.h"
#include "support/displayevents.h"

namespace {

constexpr int kItems = 5000;
constexpr double kCeilingMs = 100.0;

PWSearchControl *g_control = nullptr;
bool g_longer = false;

// Parameter-like names: about a third hold "engine", some exactly, some only as separate words.
void FillItems(PWSearchControl *control)
{
    const char *const kinds[] = {"Engine coolant temperature", "Intake air temperature",
                                 "Engine speed", "Vehicle speed", "Fuel & air ratio <bank>",
                                 "Exhaust gas temperature, engine side", "Throttle position"};
    wxArrayString texts;
    wxArrayString keys;
    for (int i = 0; i < kItems; ++i) {
        texts.Add(wxString::Format("%s %d", kinds[i % 7], i));
        keys.Add(wxString::Format("BENCH.P%04d", i));
    }
    control->SetSearchItems(texts, keys);
}

// One keystroke: a letter typed, or taken away again.
void Keystroke()
{
    g_longer = !g_longer;
    if (g_longer)
        g_control->AppendText("i");
    else
        g_control->Remove(g_control->GetLastPosition() - 1, g_control->GetLastPosition());
}

void BM_SearchKeystroke(benchmark::State &state)
{
    for (auto _ : state)
        Keystroke();
    state.counters["rows"] =
        static_cast<double>(g_control->GetPopup()->GetResultCount());
}
BENCHMARK(BM_SearchKeystroke)->Unit(benchmark::kMillisecond);

// The popup's rebuild alone: matching, markup and the one append, without placing or showing.
void BM_PopupRebuild(benchmark::State &state)
{
    PWSearchControlPopup *popup = g_control->GetPopup();
    bool longer = false;
    for (auto _ : state) {
        longer = !longer;
        popup->SetSearchText(longer ? "engi" : "eng", false);
    }
}
BENCHMARK(BM_PopupRebuild)->Unit(benchmark::kMillisecond);

double NowMs()
{
    return std::chrono::duration<double, std::milli>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The longest single turn of the toolkit's loop over the given time, in milliseconds.
double LongestTurnFor(double ms)
{
    double longest = 0;
    const double end = NowMs() + ms;
    while (NowMs() < end) {
        const double start = NowMs();
        testsupport::DispatchDisplayEvents();
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
        longest = std::max(longest, NowMs() - start);
        wxMilliSleep(2);
    }
    return longest;
}

void LetterOverTenThousand(wxWindow *panel)
{
    constexpr int kManyItems = 10000;
    constexpr double kTurnTargetMs = 10.0;
    auto *control = new PWSearchControl(panel, 10503, "", wxPoint(10, 50), wxSize(400, -1));
    wxArrayString texts;
    wxArrayString keys;
    for (int i = 0; i < kManyItems; ++i) {
        texts.Add(wxString::Format("Engine sensor %d", i));
        keys.Add(wxString::Format("BENCH.E%05d", i));
    }
    control->SetSearchItems(texts, keys);
    LongestTurnFor(200);
    // Several rounds: a letter typed, the loop run, the letter taken away.
    double worst = 0;
    for (int round = 0; round < 10; ++round) {
        const double start = NowMs();
        control->WriteText("e");
        const double typed = NowMs() - start;
        worst = std::max({worst, typed, LongestTurnFor(150)});
        if (round + 1 < 10) {
            control->ChangeValue(wxString());
            control->GetPopup()->SetSearchText(wxString(), false);
            control->GetPopup()->Show(false);
            LongestTurnFor(50);
        }
    }
    std::printf("verdict one letter over %d items (%zu rows listed): longest event-loop turn "
                "%.1f ms (target %.0f ms: %s)\n",
                kManyItems, control->GetPopup()->GetResultCount(), worst, kTurnTargetMs,
                worst <= kTurnTargetMs ? "within" : "ABOVE");

    // The open list while nothing changes.
    constexpr double kIdleMs = 3000;
    const size_t measured = control->GetPopup()->GetRowMeasurements();
    const std::clock_t cpuStart = std::clock();
    LongestTurnFor(kIdleMs);
    const double idleCpuMs = 1000.0 * static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    const size_t idleMeasured = control->GetPopup()->GetRowMeasurements() - measured;
    std::printf("verdict open list idle for %.0f s: %zu rows measured (target 0: %s); process CPU "
                "%.0f ms, the loop's own polling included\n",
                kIdleMs / 1000, idleMeasured, idleMeasured == 0 ? "within" : "ABOVE", idleCpuMs);
}

} // namespace

int main(int argc, char **argv)
{
    if (!std::getenv("DISPLAY")) {
        std::printf("searchpopup_bench: needs a display; run it under xvfb-run -a\n");
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    wxApp::SetInstance(new wxApp);
    int wxArgc = 1;
    char *wxArgv[] = {argv[0], nullptr};
    if (!wxEntryStart(wxArgc, wxArgv))
        return 1;

    auto *frame = new wxFrame(nullptr, wxID_ANY, "Search", wxPoint(100, 500), wxSize(480, 120));
    auto *panel = new wxPanel(frame);
    g_control = new PWSearchControl(panel, 10502, "", wxPoint(10, 10), wxSize(400, -1));
    frame->Show();
    FillItems(g_control);
    g_control->SetValue("eng");
    wxTheApp->ProcessPendingEvents();

    benchmark::RunSpecifiedBenchmarks();

    // Wall time is what the user waits; the process's CPU time shows what is ours on a machine
    // that others share.
    constexpr int kRounds = 50;
    const auto start = std::chrono::steady_clock::now();
    const std::clock_t cpuStart = std::clock();
    for (int round = 0; round < kRounds; ++round)
        Keystroke();
    const double cpuMs = 1000.0 * static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC / kRounds;
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() /
        kRounds;
    std::printf("keystroke over %d items (%zu rows listed): %.1f ms (CPU %.1f ms); ceiling %.0f ms: %s\n",
                kItems, g_control->GetPopup()->GetResultCount(), ms, cpuMs, kCeilingMs,
                ms <= kCeilingMs ? "within" : "ABOVE");

    LetterOverTenThousand(panel);

    frame->Destroy();
    for (int i = 0; i < 10; ++i) {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
    }
    wxEntryCleanup();
    benchmark::Shutdown();
    return 0;
}
