// Log playback on the GUI thread: Play, Pause and Stop, the idle-driven step against the
// playback clock, frame navigation and the frame slider of the Full Screen Toolbar.
#include <algorithm>
#include <cmath>

#include <wx/aui/auibar.h>
#include <wx/slider.h>
#include <wx/stattext.h>

#include "base/core/pclock.h"
#include "brevik/app/consolelog.h"
#include "brevik/app/globalsettings.h"
#include "brevik/app/obd2thread.h"
#include "brevik/app/obdiirequestevents.h"
#include "brevik/app/torvaneapp.h"
#include "brevik/documents/currentlogfile.h"
#include "brevik/logs/frameslider.h"
#include "brevik/mainframe/torvanefrm.h"
#include "brevik/pages/maincommandids.h"

namespace {

constexpr uint32_t kMultipleFrames = 10;
constexpr int kSliderPagesPerRange = 15;
constexpr uint32_t kDefaultPauseDelayMs = 500;

PString Tr(const char *text)
{
    return PString(wxGetTranslation(text));
}

void LogLine(const char *text)
{
    LogInfo(Tr(text).GetData());
}

double PlaybackSpeedFactor()
{
    GlobalSettings *settings = GetGlobalSettings();
    const double factor = settings ? settings->GetPlaybackSpeedFactor() : 1.0;
    return factor > 0.0 ? factor : 1.0;
}

uint32_t PauseDelayTime()
{
    GlobalSettings *settings = GetGlobalSettings();
    return settings ? settings->GetPauseDelayTime() : kDefaultPauseDelayMs;
}

bool LoopPlayback()
{
    GlobalSettings *settings = GetGlobalSettings();
    return settings && settings->GetLoopPlayback();
}

bool IsLastFrame()
{
    const uint32_t count = CurrentLogFile::GetFrameCount();
    return count > 0 && CurrentLogFile::GetCurrentFrameIndex() + 1 >= count;
}

} // namespace

void TorvaneFrame::SetPlaybackClock(PlaybackClock clock)
{
    m_playbackClock = std::move(clock);
}

int64_t TorvaneFrame::PlaybackNow() const
{
    // Monotonic: a wall-clock change must not jump or stall a running playback.
    return m_playbackClock ? m_playbackClock() : GetMonotonicTimeMs();
}

int64_t TorvaneFrame::PlaybackOffsetFor(int64_t now, uint64_t frameTimeMs, double factor) const
{
    // The playback time is (now - offset) x factor, so the frame's time is reached at once when
    // the offset is its time divided by the factor; rounding up never lands before the frame.
    const double clockTime = std::ceil(static_cast<double>(frameTimeMs) / factor);
    return now - static_cast<int64_t>(clockTime);
}

void TorvaneFrame::StartPlaybackClock()
{
    m_playbackPaused = false;
    const uint64_t frameTime = CurrentLogFile::GetFrameTime(CurrentLogFile::GetCurrentFrameIndex());
    m_playbackClockOffset = PlaybackOffsetFor(PlaybackNow(), frameTime, PlaybackSpeedFactor());
}

void TorvaneFrame::StopPlayback()
{
    LogLine(wxTRANSLATE("Stopping log file playback."));
    m_playbackClockOffset = 0;
    m_playbackActive = false;
    m_playbackPaused = false;
}

void TorvaneFrame::OnPlay(wxCommandEvent &)
{
    if (!m_playbackActive) {
        if (!IsCaptureActive() && CurrentLogFile::GetFrameCount() > 0) {
            LogLine(wxTRANSLATE("Starting log file playback."));
            NotifyPagesCaptureStarting();
            // Play from the last frame starts over.
            if (IsLastFrame()) {
                CurrentLogFile::SetCurrentFrame(0);
                RefreshPages(0);
            }
            m_playbackActive = true;
            StartPlaybackClock();
        }
    } else if (m_playbackPaused) {
        LogLine(wxTRANSLATE("Resuming log file playback."));
        StartPlaybackClock();
    }
    RefreshPages(0);
}

void TorvaneFrame::OnUpdatePlay(wxUpdateUIEvent &event)
{
    event.Enable(!IsCaptureActive() && CurrentLogFile::GetFrameCount() > 0);
    event.Check(m_playbackActive);
}

void TorvaneFrame::OnPause(wxCommandEvent &)
{
    if (m_playbackActive && !m_playbackPaused) {
        LogLine(wxTRANSLATE("Pausing log file playback."));
        m_playbackPaused = true;
    } else if (IsCaptureActive() && !IsCapturePaused()) {
        LogLine(wxTRANSLATE("Pausing OBD-II logging."));
        SetCapturePaused(1);
    } else if (m_playbackActive && m_playbackPaused) {
        LogLine(wxTRANSLATE("Resuming log file playback."));
        StartPlaybackClock();
    } else if (IsCaptureActive() && IsCapturePaused()) {
        LogLine(wxTRANSLATE("Resuming OBD-II logging."));
        SetCapturePaused(0);
    }
}

void TorvaneFrame::OnUpdatePause(wxUpdateUIEvent &event)
{
    event.Enable(m_playbackActive || IsRecording() || IsMonitoring());
    event.Check(m_playbackPaused || IsCapturePaused());
}

void TorvaneFrame::OnStop(wxCommandEvent &)
{
    if (IsCaptureActive())
        PostObdiiWorkerRequest(ObdiiWorkerStopLogCaptureEvent());
    else if (m_playbackActive)
        StopPlayback();
    RefreshPages(0);
}

void TorvaneFrame::OnUpdateStop(wxUpdateUIEvent &event)
{
    const bool connected = IsObdiiConnected() != 0;
    const bool frames = CurrentLogFile::GetFrameCount() > 0;
    event.Enable(connected || frames);
    if (connected)
        event.Check(!IsCaptureActive() && !m_playbackActive);
    else
        event.Check(!m_playbackActive && frames);
}

bool TorvaneFrame::StepPlayback()
{
    if (!m_playbackActive || m_playbackPaused)
        return false;
    // A page refresh may run a nested event loop that comes back here.
    if (m_playbackStepping)
        return true;
    m_playbackStepping = true;
    const int64_t now = PlaybackNow();
    const double factor = PlaybackSpeedFactor();
    const uint32_t previous = CurrentLogFile::GetCurrentFrameIndex();
    const double elapsed = static_cast<double>(now - m_playbackClockOffset) * factor;
    const uint64_t target = elapsed > 0.0 ? static_cast<uint64_t>(elapsed) : 0;
    CurrentLogFile::SeekToTime(target);
    if (CurrentLogFile::GetCurrentFrameIndex() != previous) {
        RefreshPages(0);
    } else if (CurrentLogFile::IsPauseFrame(previous) &&
               previous + 1 < CurrentLogFile::GetFrameCount()) {
        // The time the recording stood paused is cut to the pause delay: the next frame plays
        // at once.
        const uint64_t cut = CurrentLogFile::GetFrameTime(previous) + PauseDelayTime();
        if (target >= cut) {
            m_playbackClockOffset =
                PlaybackOffsetFor(now, CurrentLogFile::GetFrameTime(previous + 1), factor);
        }
    }
    const uint32_t count = CurrentLogFile::GetFrameCount();
    if (CurrentLogFile::GetCurrentFrameIndex() + 1 >= count) {
        if (LoopPlayback() && count > 0) {
            CurrentLogFile::SetCurrentFrame(0);
            m_playbackClockOffset = now;
        } else {
            RunCommand(MainCommand::kStopId);
            // A Stop command that is disabled (the log emptied under the playback) must still
            // end it, or every idle event would step it again.
            if (m_playbackActive) {
                StopPlayback();
                RefreshPages(0);
            }
        }
    }
    m_playbackStepping = false;
    return true;
}

void TorvaneFrame::MoveToFrame(uint32_t index, const char *line)
{
    LogLine(line);
    CurrentLogFile::SetCurrentFrame(index);
    RefreshPages(0);
}

void TorvaneFrame::OnMoveToStart(wxCommandEvent &)
{
    MoveToFrame(0, wxTRANSLATE("Moving to first frame of log file."));
}

void TorvaneFrame::OnMoveBackwardMultipleFrames(wxCommandEvent &)
{
    const uint32_t current = CurrentLogFile::GetCurrentFrameIndex();
    MoveToFrame(current - std::min(current, kMultipleFrames),
                wxTRANSLATE("Moving backward multiple frames."));
}

void TorvaneFrame::OnMoveToPreviousFrame(wxCommandEvent &)
{
    const uint32_t current = CurrentLogFile::GetCurrentFrameIndex();
    if (current == 0)
        return;
    MoveToFrame(current - 1, wxTRANSLATE("Moving to previous frame."));
}

void TorvaneFrame::OnMoveToNextFrame(wxCommandEvent &)
{
    const uint32_t current = CurrentLogFile::GetCurrentFrameIndex();
    const uint32_t count = CurrentLogFile::GetFrameCount();
    if (count == 0 || current >= count - 1)
        return;
    MoveToFrame(current + 1, wxTRANSLATE("Moving to next frame."));
}

void TorvaneFrame::OnMoveForwardMultipleFrames(wxCommandEvent &)
{
    // Past the end selects the last frame.
    const uint32_t current = CurrentLogFile::GetCurrentFrameIndex();
    MoveToFrame(current + kMultipleFrames, wxTRANSLATE("Moving forward multiple frames."));
}

void TorvaneFrame::OnMoveToEnd(wxCommandEvent &)
{
    const uint32_t count = CurrentLogFile::GetFrameCount();
    if (count == 0)
        return;
    MoveToFrame(count - 1, wxTRANSLATE("Moving to end of log file."));
}

namespace {

// A paused playback may be stepped through by hand; it resumes from the frame chosen.
bool CanMoveBackward(bool playbackRunning)
{
    return !playbackRunning && !IsCaptureActive() && CurrentLogFile::GetCurrentFrameIndex() != 0;
}

bool CanMoveForward(bool playbackRunning)
{
    const uint32_t count = CurrentLogFile::GetFrameCount();
    return !playbackRunning && !IsCaptureActive() && count > 0 &&
           CurrentLogFile::GetCurrentFrameIndex() < count - 1;
}

} // namespace

void TorvaneFrame::OnUpdateMoveToStart(wxUpdateUIEvent &event)
{
    event.Enable(CanMoveBackward(IsLogPlaybackRunning()));
}

void TorvaneFrame::OnUpdateMoveBackwardMultipleFrames(wxUpdateUIEvent &event)
{
    event.Enable(CanMoveBackward(IsLogPlaybackRunning()));
}

void TorvaneFrame::OnUpdateMoveToPreviousFrame(wxUpdateUIEvent &event)
{
    event.Enable(CanMoveBackward(IsLogPlaybackRunning()));
}

void TorvaneFrame::OnUpdateMoveToNextFrame(wxUpdateUIEvent &event)
{
    event.Enable(CanMoveForward(IsLogPlaybackRunning()));
}

void TorvaneFrame::OnUpdateMoveForwardMultipleFrames(wxUpdateUIEvent &event)
{
    event.Enable(CanMoveForward(IsLogPlaybackRunning()));
}

void TorvaneFrame::OnUpdateMoveToEnd(wxUpdateUIEvent &event)
{
    event.Enable(CanMoveForward(IsLogPlaybackRunning()));
}

void TorvaneFrame::OnFrameSlider(wxCommandEvent &)
{
    if (!m_frameSlider)
        return;
    const int value = m_frameSlider->GetValue();
    // Compared with the frame the log stands on, not with the position applied last: after the
    // tools or playback moved the log, dragging back to that position must still seek.
    if (value < 0 || static_cast<uint32_t>(value) == CurrentLogFile::GetCurrentFrameIndex())
        return;
    if (IsLogPlaybackRunning() || IsCaptureActive())
        return;
    m_lastSliderPosition = value;
    CurrentLogFile::SetCurrentFrame(static_cast<uint32_t>(value));
    RefreshPages(0);
}

void TorvaneFrame::OnUpdateFrameSlider(wxUpdateUIEvent &event)
{
    event.Enable(!IsLogPlaybackRunning() && !IsCaptureActive());
}

bool TorvaneFrame::FullScreenToolBarShown()
{
    if (!m_fullScreenToolBar)
        return false;
    const wxAuiPaneInfo &pane = m_auiManager.GetPane(m_fullScreenToolBar);
    return pane.IsOk() && pane.IsShown();
}

void TorvaneFrame::UpdatePlaybackSlider()
{
    // The slider and its last-frame label sit on the full-screen tool bar: out of full screen
    // nobody sees them, and setting them has the toolkit lay the window out again at every
    // refresh of a recording. Full screen brings them up to date as it shows them.
    if (!m_frameSlider || !FullScreenToolBarShown())
        return;
    const uint32_t count = CurrentLogFile::GetFrameCount();
    const int maximum = count > 0 ? static_cast<int>(count - 1) : 0;
    // The toolkit shows an empty range as 0 to 1, so the label, which holds the maximum applied
    // last, tells whether the range changed.
    const wxString label = wxString::Format(wxS("%u "), static_cast<unsigned>(maximum));
    const bool relayout = !m_lastFrameLabel || m_lastFrameLabel->GetLabel() != label;
    // At least one frame a page: a page of none breaks the toolkit's click and drag on a short
    // log.
    SetFrameSlider(*m_frameSlider, maximum,
                   static_cast<int>(CurrentLogFile::GetCurrentFrameIndex()),
                   std::max(static_cast<int>(count) / kSliderPagesPerRange, 1));
    if (m_lastFrameLabel && relayout)
        m_lastFrameLabel->SetLabel(label);
    if (relayout)
        FitLastFrameLabelTool();
}

void TorvaneFrame::FitLastFrameLabelTool()
{
    if (!m_fullScreenToolBar || !m_lastFrameLabel)
        return;
    // The tool bar keeps the size a control had when it was added, however its text grows: the
    // label's tool widens (for good, so nothing moves when a shorter number comes back), and
    // the tool bar lays its tools out again only then, not at every new number.
    wxAuiToolBarItem *tool = m_fullScreenToolBar->FindTool(m_lastFrameLabel->GetId());
    if (!tool)
        return;
    const wxSize needed = m_lastFrameLabel->GetBestSize();
    const wxSize room = tool->GetMinSize();
    if (room.IsFullySpecified() && needed.GetWidth() <= room.GetWidth())
        return;
    tool->SetMinSize(wxSize(std::max(needed.GetWidth(), room.GetWidth()),
                            std::max(needed.GetHeight(), room.GetHeight())));
    m_fullScreenToolBar->Realize();
}
