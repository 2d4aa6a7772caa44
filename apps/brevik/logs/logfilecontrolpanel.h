#pragma once
// The Data Control Panel, docked at the bottom of the main window: a slider over the frames of the
// current log with the bookmark strip above it and the Bookmarks tool at its end, the first, last
// and current frame and the current frame's time, and a tool bar of capture, playback, navigation
// and log-file commands. The tools
// carry the main window's command ids, so their clicks and their enabling are the main window's;
// the panel itself seeks with the slider, enables it, colours itself by the capture state and
// shows its tools' long help in the frame's status bar.
#include <chrono>

#include <wx/panel.h>
#include <wx/timer.h>

class wxSlider;
class wxStaticText;
class wxToolBar;
class LogFileBookmarkWindow;

class LogFileControlPanel : public wxPanel
{
public:
    enum : wxWindowID
    {
        kPanelId = 10038,
        kFrameSliderId = 10039,
        kLastFrameLabelId = 10040,
        kCurrentFrameLabelId = 10041,
        kToolBarId = 10042,
        kTimeLabelId = 10047,
        kBookmarkToolBarId = 10045,
    };

    LogFileControlPanel(wxWindow *parent, wxWindowID id, const wxPoint &position,
                        const wxSize &size, long style);
    ~LogFileControlPanel() override = default;

    bool Create(wxWindow *parent, wxWindowID id, const wxPoint &position, const wxSize &size,
                long style);

    // Brings the slider, the labels and the bookmark strip to the current frame of the log; while
    // recording or monitoring, at most every kCaptureShowIntervalMs (a later call's position is
    // shown then). A bulk import's last position shows at once.
    void UpdateFramePosition();
    // A recording's frame count and time change with every frame, and each showing sizes the
    // labels and the slider again, which lays the main window out again: a few times a second
    // is as often as anyone reads them.
    static constexpr int kCaptureShowIntervalMs = 250;

    LogFileBookmarkWindow *GetBookmarkWindow() const { return m_bookmarkWindow; }
    wxSlider *GetFrameSlider() const { return m_frameSlider; }
    wxStaticText *GetLastFrameLabel() const { return m_lastFrameLabel; }
    wxStaticText *GetCurrentFrameLabel() const { return m_currentFrameLabel; }
    wxToolBar *GetToolBar() const { return m_toolBar; }
    // The one tool beside the bookmark strip: the list of the bookmarks.
    wxToolBar *GetBookmarkToolBar() const { return m_bookmarkToolBar; }
    wxStaticText *GetTimeLabel() const { return m_timeLabel; }
    const wxColour &GetNormalBackgroundColour() const { return m_normalBackground; }

private:
    void CreateControls();
    // Fixed widths for the changing labels, so that nothing beside them moves; true when a label
    // widened.
    bool ReserveLabelWidths();
    void OnSize(wxSizeEvent &event);
    void OnUpdatePanel(wxUpdateUIEvent &event);
    void OnFrameSliderUpdated(wxCommandEvent &event);
    void OnUpdateFrameSlider(wxUpdateUIEvent &event);
    void OnToolEnter(wxCommandEvent &event);
    // The position now, whatever the time since it was last shown.
    void ShowFramePosition();

    LogFileBookmarkWindow *m_bookmarkWindow = nullptr;
    wxSlider *m_frameSlider = nullptr;
    wxStaticText *m_lastFrameLabel = nullptr;
    wxStaticText *m_currentFrameLabel = nullptr;
    wxToolBar *m_toolBar = nullptr;
    wxToolBar *m_bookmarkToolBar = nullptr;
    wxStaticText *m_timeLabel = nullptr;
    int32_t m_lastSliderPosition = 0;
    // The widths of the samples the labels keep room for; measured at the first reserve.
    int m_frameNumberSampleWidth = -1;
    int m_frameTimeSampleWidth = -1;
    wxColour m_normalBackground;
    // When the position was last shown; the timer shows the position a paced call put off.
    std::chrono::steady_clock::time_point m_lastShown;
    wxTimer m_showTimer;

    wxDECLARE_EVENT_TABLE();
};
