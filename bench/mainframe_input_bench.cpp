// The window's answer to input while a capture floods it: a feeder thread hands the real main
// window 200 frames a second of 20 values each, as the worker does (values into the log, one
// event per frame carrying its values, none while the window has not taken the last), with the
// real Data View in front, for 5 seconds. Every 20 ms an input-like event is posted; printed are the longest and the average wait until the
// window handled it (budget 100 ms), and how far the frame the Data View last showed trailed the
// newest one. Needs a display (xvfb-run).
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/init.h>
#include <wx/timer.h>

#include "benchwindow.h"
#include "brevik/app/capturedframemailbox.h"
#include "brevik/app/obd2thread.h"
#include "brevik/app/obdiiresultevents.h"
#include "brevik/dataviews/dataviewframe.h"
#include "brevik/documents/currentlogfile.h"
#include "brevik/mainframe/torvanefrm.h"
#include "obdii/pids/obdiipidvalue.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kValuesPerFrame = 20;
constexpr int kFramesPerSecond = 200;
constexpr int kSeconds = 5;
constexpr int kProbeMs = 20;
constexpr double kBudgetMs = 100;

std::atomic<uint32_t> g_newest{0};
uint32_t g_shown = 0;

// The real page, noting which frame each refresh showed.
class NotingDataView : public DataViewFrame
{
public:
    using DataViewFrame::DataViewFrame;
    void RefreshDisplay(int flag) override
    {
        DataViewFrame::RefreshDisplay(flag);
        g_shown = CurrentLogFile::GetFrameCount();
    }
};

void Feed(TorvaneFrame *frame, std::atomic<bool> *stop)
{
    const auto period = std::chrono::microseconds(1000000 / kFramesPerSecond);
    auto next = Clock::now();
    uint64_t time = 1000000;
    for (uint32_t index = 0; !*stop; ++index) {
        CurrentLogFile::BeginFrame(time += 5, true);
        CapturedFrame captured;
        for (int i = 0; i < kValuesPerFrame; ++i) {
            ObdiiPidValue value;
            value.m_uniqueId = PString::Format(u"SAE.PID%02d", i);
            value.m_type = kObdiiPidValueNumber;
            value.m_metricValue = value.m_englishValue = (index + i) % 1000;
            CurrentLogFile::AddFramePidValue(value, true);
            captured.values.push_back(value);
        }
        CurrentLogFile::EndFrame();
        g_newest = CurrentLogFile::GetFrameCount();
        // As the worker does: one event for the frame's values, none while one waits.
        captured.frameNumber = static_cast<int32_t>(index);
        if (GetCapturedFrameMailbox().Put(captured))
            wxQueueEvent(frame, new LogFrameCapturedEvent(std::move(captured)));
        next += period;
        std::this_thread::sleep_until(next);
    }
}

class Probe : public wxTimer
{
public:
    explicit Probe(TorvaneFrame *frame) : m_frame(frame) {}
    void Notify() override
    {
        const auto posted = Clock::now();
        const uint32_t newest = g_newest;
        m_frame->CallAfter([this, posted, newest] {
            const double waited =
                std::chrono::duration<double, std::milli>(Clock::now() - posted).count();
            longest = std::max(longest, waited);
            total += waited;
            ++probes;
            const uint32_t trail = newest > g_shown ? newest - g_shown : 0;
            longestTrail = std::max(longestTrail, trail);
            trailTotal += trail;
        });
    }

    double longest = 0;
    double total = 0;
    int probes = 0;
    uint32_t longestTrail = 0;
    double trailTotal = 0;

private:
    TorvaneFrame *m_frame;
};

} // namespace

int main(int, char **argv)
{
    if (!HasBenchDisplay("mainframe_input_bench"))
        return 0;
    if (!StartBenchApplication(argv[0]))
        return 1;
    auto *frame = new TorvaneFrame(nullptr, 10249, wxS("TORVANE"), wxDefaultPosition,
                                   wxSize(1024, 720), wxDEFAULT_FRAME_STYLE);
    frame->Show();
    auto *dataView = new NotingDataView(frame, DataViewFrame::kPageId, wxS("Data View"));
    frame->SetFixedPage(TorvaneFrame::kDataViewPage, dataView);
    frame->ShowPage(dataView);
    CurrentLogFile::Clear();
    SetCaptureMode(kObdiiCaptureRecording);

    wxGUIEventLoop loop;
    std::atomic<bool> stop{false};
    Probe probe(frame);
    wxTimer end;
    end.Bind(wxEVT_TIMER, [&](wxTimerEvent &) {
        stop = true;
        loop.Exit();
    });
    std::thread feeder;
    wxTimer begin;
    begin.Bind(wxEVT_TIMER, [&](wxTimerEvent &) {
        feeder = std::thread(Feed, frame, &stop);
        probe.Start(kProbeMs);
        end.StartOnce(kSeconds * 1000);
    });
    begin.StartOnce(100);
    loop.Run();
    probe.Stop();
    if (feeder.joinable())
        feeder.join();

    const double frameMs = 1000.0 / kFramesPerSecond;
    std::printf("main window fed %d frames/s of %d values for %d s with the Data View in front "
                "(%u frames): longest wait of a posted event %.1f ms, average %.1f ms over %d "
                "probes; budget %.0f ms: %s\n",
                kFramesPerSecond, kValuesPerFrame, kSeconds, g_newest.load(), probe.longest,
                probe.probes ? probe.total / probe.probes : 0.0, probe.probes, kBudgetMs,
                probe.longest <= kBudgetMs ? "within" : "OVER");
    std::printf("shown frame trails the newest by at most %u frames (%.0f ms), %.1f on average\n",
                probe.longestTrail, probe.longestTrail * frameMs,
                probe.probes ? probe.trailTotal / probe.probes : 0.0);

    SetCaptureMode(kObdiiCaptureIdle);
    frame->DestroyPages();
    frame->Destroy();
    for (int i = 0; i < 10; ++i) {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
    }
    CurrentLogFile::Clear();
    wxEntryCleanup();
    return 0;
}
