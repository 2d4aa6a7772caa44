// The window thread while the real program records every supported parameter of the simulated
// adapter's driven car (two ECUs, answers at once: latency 0) with one page of every kind open
// (Data View, graphs, gauges, tables and maps, data maps, dyno, drag strip, the vector
// dashboard), the pages taking turns in front for 3 s each on the program's own event loop.
// Printed: the window thread's CPU over the run (target at most 50 % of one core), the worst wait
// of an input-like event posted every 20 ms from another thread (target 100 ms), the time Stop
// takes, the frames recorded and the program's CPU, and per page the window thread's CPU while
// it was in front beside the Data View's (target: none above it by more than 5 points) with the
// worst wait of its turn (its coming to the front included).
// BREVIK_EVERY_PARAMETER_BENCH_SECONDS sets the length (default 60 s; 600 for the ten-minute run),
// BREVIK_EVERY_PARAMETER_BENCH_FRONT the one page kept in front ("Tables & Maps", ...).
// Needs a display. Run by hand:
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/bench/everyparameter_bench
#include <wx/app.h>
#include <wx/aui/auibook.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/evtloop.h>
#include <wx/init.h>
#include <wx/modalhook.h>
#include <wx/timer.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "benchwindow.h"
#include "support/programbench.h"
#include "brevik/app/globalsettings.h"
#include "brevik/app/obd2thread.h"
#include "brevik/app/obdiieventtypes.h"
#include "brevik/app/obdiiresultevents.h"
#include "brevik/app/stopsignal.h"
#include "brevik/app/torvaneapp.h"
#include "brevik/diagnostics/connectdialog.h"
#include "brevik/documents/configurationdocument.h"
#include "brevik/documents/currentlogfile.h"
#include "brevik/documents/vehiclemanager.h"
#include "brevik/documents/vehiclepidselection.h"
#include "brevik/mainframe/torvanefrm.h"
#include "brevik/vehicles/pidconfigframe.h"
#include "fleetdb/fleetdatabase.h"
#include "obdii/interfaces/obdiiinterfaceelm32x.h"
#include "support/drivemodel.h"
#include "support/elmsim.h"

namespace {


using namespace benchsupport;

constexpr int kRecordId = 10026;
constexpr int kStopId = 10025;
constexpr int kPidConfigButtonId = 21544;
constexpr int kDefaultSeconds = 60;
constexpr int kProbeMs = 20;
constexpr double kCpuTargetPercent = 50;
constexpr double kAnswerTargetMs = 100;
constexpr double kPageSlackPoints = 5;
constexpr double kStopTargetMs = 1000;
constexpr double kTurnSeconds = 3;

double ThreadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

double ProcessCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

void Click(wxWindow *page, wxWindowID id)
{
    wxWindow *button = page->FindWindow(id);
    if (!button)
        return;
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(click);
}

void ShowTab(TorvaneFrame *frame, wxWindow *page)
{
    wxAuiNotebook *notebook = frame->GetNotebook();
    const int index = notebook->GetPageIndex(page);
    if (index != wxNOT_FOUND)
        notebook->SetSelection(static_cast<size_t>(index));
}

// PID Config: "Show Only Supported PIDs", Type "All", Select All, Check.
size_t TickEverySupportedParameter(TorvaneFrame *frame)
{
    TorvaneChildFrame *settings = frame->GetFixedPage(TorvaneFrame::kSettingsStartPage);
    frame->ShowPage(settings);
    Click(settings, kPidConfigButtonId);
    auto *page = dynamic_cast<PidConfigFrame *>(frame->GetFixedPage(TorvaneFrame::kPidConfigPage));
    if (!page || !RunUntil([page] { return !page->GetRows().empty(); }))
        return 0;
    wxCheckBox *supportedOnly = page->GetSupportedOnlyCheckBox();
    if (!supportedOnly->GetValue()) {
        supportedOnly->SetValue(true);
        wxCommandEvent changed(wxEVT_CHECKBOX, supportedOnly->GetId());
        changed.SetEventObject(supportedOnly);
        supportedOnly->GetEventHandler()->ProcessEvent(changed);
    }
    wxComboBox *type = page->GetTypeCombo();
    if (type->SetStringSelection(wxS("All"))) {
        wxCommandEvent chosen(wxEVT_COMBOBOX, type->GetId());
        chosen.SetEventObject(type);
        chosen.SetString(wxS("All"));
        type->GetEventHandler()->ProcessEvent(chosen);
    }
    ProcessEvents();
    Click(page, PidConfigFrame::kSelectAllId);
    Click(page, PidConfigFrame::kCheckId);
    ProcessEvents();
    size_t checked = 0;
    for (const PString &id : page->GetRows())
        checked += GetPidConfiguration()->IsPidSelected(id) ? 1 : 0;
    return checked;
}

struct OpenedPage
{
    const char *name;
    TorvaneChildFrame *page;
};

std::vector<OpenedPage> OpenEveryPageKind(TorvaneFrame *frame)
{
    const struct {
        const char *name;
        TorvaneFrame::FixedPage start;
        int button;
    } opens[] = {
        {"Data View", TorvaneFrame::kDiagnosticsStartPage, 21525},
        {"Graphs", TorvaneFrame::kDashboardsStartPage, 21533},
        {"Gauges", TorvaneFrame::kDashboardsStartPage, 21532},
        {"Tables & Maps", TorvaneFrame::kDashboardsStartPage, 21534},
        {"Data Maps", TorvaneFrame::kDashboardsStartPage, 21500},
        {"Dyno", TorvaneFrame::kPerformanceStartPage, 21512},
        {"Drag Strip", TorvaneFrame::kPerformanceStartPage, 21513},
        {"Vector dashboard", TorvaneFrame::kDashboardsStartPage, 21535},
    };
    std::vector<OpenedPage> pages;
    for (const auto &open : opens) {
        TorvaneChildFrame *start = frame->GetFixedPage(open.start);
        frame->ShowPage(start);
        ProcessEvents();
        Click(start, open.button);
        ProcessEvents();
        TorvaneChildFrame *opened = frame->GetActivePage();
        if (opened && opened != start)
            pages.push_back({open.name, opened});
    }
    return pages;
}

// Posts an input-like event to the window every 20 ms from its own thread and keeps the longest
// wait until the window's loop handled one (a wait still running counts as far as it got). It
// outlives the window, whose pending calls go with it.
class InputProbe
{
public:
    ~InputProbe() { Stop(); }
    void Start(wxEvtHandler *window)
    {
        m_window = window;
        m_thread = std::thread([this] { Run(); });
    }
    void Stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    double TakeWorstMs()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const double worst = m_worstMs;
        m_worstMs = 0;
        return worst;
    }

private:
    void Run()
    {
        Clock::time_point lastPosted = Clock::now();
        while (!m_stop) {
            const Clock::time_point now = Clock::now();
            if (!m_outstanding) {
                m_outstanding = true;
                lastPosted = now;
                m_window->CallAfter([this, now] {
                    Note(std::chrono::duration<double, std::milli>(Clock::now() - now).count());
                    m_outstanding = false;
                });
            } else {
                Note(std::chrono::duration<double, std::milli>(now - lastPosted).count());
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(kProbeMs));
        }
    }
    void Note(double ms)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_worstMs = std::max(m_worstMs, ms);
    }

    wxEvtHandler *m_window = nullptr;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_outstanding{false};
    std::mutex m_mutex;
    double m_worstMs = 0;
};

int RunBench(TorvaneFrame *frame, InputProbe &probe)
{
    if (!Connect(frame)) {
        std::printf("every parameter: the connection failed\n");
        return 1;
    }
    const size_t ticked = TickEverySupportedParameter(frame);
    std::vector<OpenedPage> pages = OpenEveryPageKind(frame);
    // BREVIK_EVERY_PARAMETER_BENCH_FRONT names the one page kept in front (all stay open).
    std::vector<OpenedPage> shown = pages;
    if (const char *front = std::getenv("BREVIK_EVERY_PARAMETER_BENCH_FRONT")) {
        shown.clear();
        for (const OpenedPage &page : pages) {
            if (std::string(page.name) == front)
                shown.push_back(page);
        }
        if (shown.empty())
            shown = pages;
    }
    std::printf("every parameter: %zu parameters ticked, %zu pages open\n", ticked, pages.size());

    const char *text = std::getenv("BREVIK_EVERY_PARAMETER_BENCH_SECONDS");
    const int seconds = text && std::atoi(text) > 0 ? std::atoi(text) : kDefaultSeconds;
    Command(frame, kRecordId);
    RunUntil([] { return IsRecording() != 0 && CurrentLogFile::GetFrameCount() > 2; });
    // The pages fill first (graphs' histories, maps' cells).
    RunUntil([] { return false; }, 3.0);

    probe.Start(frame);
    probe.TakeWorstMs();
    std::map<std::string, std::pair<double, double>> perPage; // window CPU s, wall s
    // The worst answer while the page was in front, its coming to the front included.
    std::map<std::string, double> worstPerPage;
    double worstMs = 0;
    const uint32_t framesFrom = CurrentLogFile::GetFrameCount();
    const double cpuFrom = ThreadCpuSeconds();
    const double processFrom = ProcessCpuSeconds();
    const Clock::time_point start = Clock::now();
    // The program's own event loop runs the recording, as it does for a user; a timer puts the
    // next page in front every few seconds and ends the loop at the end.
    wxGUIEventLoop loop;
    size_t turn = 0;
    double turnCpu = ThreadCpuSeconds();
    Clock::time_point turnStart = Clock::now();
    wxTimer turns;
    auto nextTurn = [&] {
        if (turn > 0) {
            const std::string name = shown[(turn - 1) % shown.size()].name;
            auto &slot = perPage[name];
            slot.first += ThreadCpuSeconds() - turnCpu;
            slot.second += Since(turnStart);
            const double worst = probe.TakeWorstMs();
            worstMs = std::max(worstMs, worst);
            worstPerPage[name] = std::max(worstPerPage[name], worst);
        }
        if (Since(start) >= seconds) {
            turns.Stop();
            loop.Exit();
            return;
        }
        ShowTab(frame, shown[turn++ % shown.size()].page);
        turnCpu = ThreadCpuSeconds();
        turnStart = Clock::now();
    };
    turns.Bind(wxEVT_TIMER, [&](wxTimerEvent &) { nextTurn(); });
    nextTurn();
    turns.Start(static_cast<int>(kTurnSeconds * 1000));
    loop.Run();
    const double wallS = Since(start);
    const double cpuPercent = (ThreadCpuSeconds() - cpuFrom) / wallS * 100;
    const double processPercent = (ProcessCpuSeconds() - processFrom) / wallS * 100;
    worstMs = std::max(worstMs, probe.TakeWorstMs());
    probe.Stop();
    const uint32_t frames = CurrentLogFile::GetFrameCount() - framesFrom;

    const Clock::time_point stopAt = Clock::now();
    Command(frame, kStopId);
    RunUntil([] { return IsCaptureActive() == 0; }, 30);
    const double stopMs = Since(stopAt) * 1000;

    std::printf("every parameter: %u frames in %.0f s (%.1f a second); the program used %.0f %% "
                "of one core\n",
                frames, wallS, frames / wallS, processPercent);
    std::printf("every parameter: window thread %.1f %% of one core (target at most %.0f %%: %s)\n",
                cpuPercent, kCpuTargetPercent, Verdict(cpuPercent <= kCpuTargetPercent));
    std::printf("every parameter: worst input answer %.1f ms (target %.0f ms: %s)\n", worstMs,
                kAnswerTargetMs, Verdict(worstMs <= kAnswerTargetMs));
    std::printf("every parameter: Stop ended the recording after %.0f ms (target %.0f ms: %s)\n",
                stopMs, kStopTargetMs, Verdict(stopMs <= kStopTargetMs));
    const auto dataView = perPage.find("Data View");
    const double dataViewPercent = dataView != perPage.end() && dataView->second.second > 0
                                       ? dataView->second.first / dataView->second.second * 100
                                       : 0;
    for (const auto &[name, figures] : perPage) {
        const double percent = figures.second > 0 ? figures.first / figures.second * 100 : 0;
        std::printf("every parameter: window thread with %s in front %.1f %% (Data View %.1f %%, "
                    "target at most %.0f points above it: %s); worst answer %.1f ms\n",
                    name.c_str(), percent, dataViewPercent, kPageSlackPoints,
                    Verdict(percent <= dataViewPercent + kPageSlackPoints), worstPerPage[name]);
    }
    return 0;
}

} // namespace

int main(int, char **argv)
{
    if (!HasBenchDisplay("everyparameter_bench"))
        return 0;
    const std::string base = MakeBenchHome("everyparameterbench");
    if (base.empty())
        return 1;
    if (!StartBenchApplication(argv[0]))
        return 1;
    InstallStopSignalHandlers();
    KeepAdapterSearchLocal();
    int result = 1;
    {
        testsupport::ElmSim sim;
        sim.SetEcuLatencyMs(0);
        sim.SetDrive(std::make_shared<const testsupport::DriveModel>(testsupport::DriveCycle::Loop));
        if (sim.Start()) {
            PrepareProgramSettings(base);
            UseSimulator(sim);
            BenchDialogs dialogs(wxID_OK);
            InputProbe probe;
            TorvaneFrame *frame = StartMainWindow(wxSize(1024, 720));
            result = RunBench(frame, probe);
            CloseMainWindow(frame);
        }
    }
    wxEntryCleanup();
    std::error_code ignored;
    std::filesystem::remove_all(base, ignored);
    return result;
}
