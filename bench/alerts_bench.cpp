// The alerts page's evaluation at one page refresh: 20 alerts of 3 conditions each on a frame of
// 20 parameters, labels and colours included, in a real main window. The frames alternate so that
// every item changes its colour at every refresh. Printed in microseconds per refresh against
// the 5 ms a frame may take. Needs a display (xvfb-run).
#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/init.h>

#include <tinyxml.h>

#include <chrono>
#include <cstdio>

#include "brevik/dataviews/alertsframe.h"
#include "brevik/dataviews/alertsxml.h"
#include "brevik/documents/currentlogfile.h"
#include "brevik/mainframe/torvanefrm.h"
#include "obdii/logfile/logfile.h"
#include "obdii/pids/obdiipidvalue.h"
#include "benchwindow.h"

namespace {

constexpr int kAlerts = 20;
constexpr int kConditions = 3;
constexpr int kParameters = 20;
constexpr double kBudgetMicroseconds = 5000.0;

AlertsFrame *g_alerts = nullptr;
uint32_t g_next = 0;

// Both the log and the conditions take their names from here, so they agree; parameter 7 gives
// "SAE.P07".
PString ParameterId(int parameter)
{
    return PString(wxString::Format(wxS("SAE.P%02d"), parameter));
}

// Frame 0 holds 10 and frame 1 holds 90 for each parameter, on either side of the 50 the
// conditions compare with. The English values, 20 and 180, straddle it too, so the outcome flips
// between the frames in either unit system.
void BuildLog()
{
    LogFileClear();
    LogFileSetStartTime(1000000);
    for (uint32_t frame = 0; frame < 2; ++frame) {
        LogFileStartFrame(1000000 + frame * 50ull);
        for (int parameter = 0; parameter < kParameters; ++parameter) {
            ObdiiPidValue value;
            value.m_uniqueId = ParameterId(parameter);
            value.m_type = kObdiiPidValueNumber;
            value.m_metricValue = frame == 0 ? 10.0 : 90.0;
            value.m_englishValue = value.m_metricValue * 2;
            LogFileAddPidValueToFrame(value);
        }
        LogFileEndFrame();
    }
}

void BuildAlerts()
{
    std::vector<StoredAlert> alerts(kAlerts);
    for (int alert = 0; alert < kAlerts; ++alert) {
        alerts[alert].alert.name = PString(wxString::Format(wxS("Alert %d"), alert));
        for (int condition = 0; condition < kConditions; ++condition) {
            ConditionSettings settings;
            // Steps of 7 give an alert three different parameters and spread them over the frame:
            // alert 15 uses 15, 2 and 9.
            settings.pid = ParameterId((alert + condition * 7) % kParameters);
            settings.op = kAlertGreater;
            settings.value = u"50";
            alerts[alert].conditions.push_back(settings);
        }
    }
    TiXmlElement data("alerts_data");
    // LinkEndChild takes ownership of the released element, which is then freed together with
    // data.
    data.LinkEndChild(WriteAlertsList(alerts).release());
    g_alerts->ReadAlertsXml(&data);
}

void Refresh()
{
    // Flips between 0 and 1, so consecutive calls never evaluate the same frame twice; the first
    // call shows frame 1.
    g_next ^= 1;
    CurrentLogFile::SetCurrentFrame(g_next);
    g_alerts->UpdateValues();
}

void BM_EvaluateAlerts(benchmark::State &state)
{
    for (auto _ : state)
        Refresh();
}
BENCHMARK(BM_EvaluateAlerts)->Unit(benchmark::kMicrosecond);

void ProcessEvents()
{
    for (int i = 0; i < 10; ++i) {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
    }
}

} // namespace

int main(int argc, char **argv)
{
    // A missing display ends the run with success, whereas a toolkit that fails to start returns
    // 1.
    if (!HasBenchDisplay("alerts_bench"))
        return 0;
    benchmark::Initialize(&argc, argv);
    if (!StartBenchApplication(argv[0]))
        return 1;

    auto *frame = new TorvaneFrame(nullptr, 10249, wxS("TORVANE"), wxDefaultPosition,
                                   wxSize(1024, 720), wxDEFAULT_FRAME_STYLE);
    frame->Show();
    g_alerts = new AlertsFrame(frame, AlertsFrame::kPageId, wxS("Alerts"));
    frame->SetFixedPage(TorvaneFrame::kAlertsPage, g_alerts);
    BuildLog();
    BuildAlerts();
    // Start-up events are worked off here so that they do not fall into the measured refreshes.
    ProcessEvents();

    benchmark::RunSpecifiedBenchmarks();

    // A separate timed loop supplies the figure for the budget line: 400 ms for 2000 rounds would
    // print 200 us. Going over the budget changes only the printed word, not the exit code.
    constexpr int kRounds = 2000;
    const auto start = std::chrono::steady_clock::now();
    for (int round = 0; round < kRounds; ++round)
        Refresh();
    const double microseconds =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() /
        kRounds;
    std::printf("%d alerts x %d conditions on %d parameters: %.1f us per refresh; budget %.0f us: %s\n",
                kAlerts, kConditions, kParameters, microseconds, kBudgetMicroseconds,
                microseconds <= kBudgetMicroseconds ? "within" : "OVER");

    // The pages go before their main window. Destroy only schedules a top-level window for
    // deletion, so events are processed once more before the toolkit is shut down.
    frame->DestroyPages();
    frame->Destroy();
    ProcessEvents();
    wxEntryCleanup();
    benchmark::Shutdown();
    return 0;
}
