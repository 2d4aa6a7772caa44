// Log playback in a real main window: a 100,000-frame log recorded at 20 frames a second played
// at the top speed factor, the playback clock following real time. Prints the frames the
// playback moves through per second and the frames it shows (each one page refresh) per second,
// against the rate the log needs at that factor (20 x the factor). Needs a display (xvfb-run).
// Run by hand: xvfb-run -a build/bench/mainframe_playback_bench
#include <wx/app.h>
#include <wx/init.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "brevik/app/globalsettings.h"
#include "brevik/app/torvaneapp.h"
#include "brevik/documents/currentlogfile.h"
#include "brevik/pages/torvanechildframe.h"
#include "brevik/mainframe/torvanefrm.h"
#include "obdii/logfile/logfile.h"
#include "obdii/pids/obdiipidvalue.h"
#include "benchwindow.h"

namespace {

constexpr uint32_t kFrames = 100000;
constexpr uint64_t kFrameSpacingMs = 50;
constexpr int kValuesPerFrame = 20;
constexpr int kTopSpeedStep = 10;
constexpr int kPages = 6;
constexpr double kRunSeconds = 3.0;

// A page that keeps its values up to date and repaints when asked, as a simple page does.
class CountingPage : public TorvaneChildFrame
{
public:
    CountingPage(TorvaneFrame *parent, const wxString &title)
    {
        Create(parent, wxID_ANY, title, wxDefaultPosition, wxSize(400, 300),
               wxDEFAULT_FRAME_STYLE | wxMINIMIZE);
    }
    void UpdateValues() override
    {
        ObdiiPidValue value;
        CurrentLogFile::GetCurrentFramePidValue(u"BENCH.P0", value);
        ++m_updates;
    }
    void RefreshDisplay(int) override
    {
        if (IsShownOnScreen())
            Refresh(false);
    }

private:
    uint64_t m_updates = 0;
};

void BuildLog()
{
    LogFileClear();
    LogFileSetStartTime(1000000);
    for (uint32_t index = 0; index < kFrames; ++index) {
        LogFileStartFrame(1000000 + index * kFrameSpacingMs);
        for (int pid = 0; pid < kValuesPerFrame; ++pid) {
            ObdiiPidValue value;
            value.m_uniqueId = PString(wxString::Format(wxS("BENCH.P%d"), pid));
            value.m_type = kObdiiPidValueNumber;
            value.m_englishValue = index + pid;
            value.m_metricValue = index + pid;
            LogFileAddPidValueToFrame(value);
        }
        LogFileEndFrame();
    }
    CurrentLogFile::SetCurrentFrame(0);
}

int64_t RealTimeMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

int main(int argc, char **argv)
{
    if (!HasBenchDisplay("mainframe_playback_bench"))
        return 0;
    // Settings of its own: nothing is read from or written to the user's home.
    char folder[] = "/tmp/playbackbenchXXXXXX";
    if (!mkdtemp(folder))
        return 1;
    setenv("HOME", folder, 1);
    static_cast<void>(argc);
    if (!StartBenchApplication(argv[0]))
        return 1;
    GlobalSettings &settings = GetApp()->GetSettings();
    settings.Load(kGlobalSettingsRootName);
    settings.SetPlaybackSpeed(kTopSpeedStep);
    settings.SetLoopPlayback(false);
    const double factor = settings.GetPlaybackSpeedFactor();

    auto *frame = new TorvaneFrame(nullptr, 10249, wxS("TORVANE"), wxDefaultPosition,
                                   wxSize(800, 600), wxDEFAULT_FRAME_STYLE);
    frame->Show();
    for (int index = 0; index < kPages; ++index) {
        auto *page = new CountingPage(frame, wxString::Format(wxS("Page %d"), index + 1));
        frame->SetFixedPage(static_cast<TorvaneFrame::FixedPage>(index), page);
    }
    const auto buildStart = std::chrono::steady_clock::now();
    BuildLog();
    const double buildSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - buildStart).count();
    for (int i = 0; i < 10; ++i) {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
    }

    frame->SetPlaybackClock(&RealTimeMs);
    wxCommandEvent play(wxEVT_MENU, 10024);
    frame->ProcessWindowEvent(play);
    uint64_t steps = 0;
    uint64_t shown = 0;
    const uint32_t first = CurrentLogFile::GetCurrentFrameIndex();
    const auto start = std::chrono::steady_clock::now();
    double seconds = 0.0;
    while (frame->IsLogPlaybackActive() && seconds < kRunSeconds) {
        const uint32_t before = CurrentLogFile::GetCurrentFrameIndex();
        frame->StepPlayback();
        ++steps;
        shown += CurrentLogFile::GetCurrentFrameIndex() != before;
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    const uint32_t passed = CurrentLogFile::GetCurrentFrameIndex() - first;
    const double needed = 1000.0 / kFrameSpacingMs * factor;
    std::printf("log of %u frames, %d values each, built in %.2f s\n", kFrames, kValuesPerFrame,
                buildSeconds);
    // The clock counts whole milliseconds: at most 1000 distinct frames a second can be shown,
    // whatever a step costs.
    std::printf("playback at factor %.3f over %.2f s: %.0f steps/s, %.0f frames passed/s, %.0f "
                "frames shown/s (at most 1000/s on a millisecond clock); needed %.0f frames/s: "
                "%s\n",
                factor, seconds, steps / seconds, passed / seconds, shown / seconds, needed,
                passed / seconds >= needed * 0.99 ? "keeps up" : "FALLS BEHIND");

    frame->DestroyPages();
    frame->Destroy();
    for (int i = 0; i < 10; ++i) {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
    }
    wxEntryCleanup();
    std::filesystem::remove_all(folder);
    return 0;
}
