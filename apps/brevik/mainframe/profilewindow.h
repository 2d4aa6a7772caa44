#pragma once
// A small floating tool window that measures how fast the main window refreshes its pages: the
// time the last refresh took, the rate that time implies and the rate reached over the last
// second. The main window counts one frame after every refresh of all its pages; the window only
// shows the figures, and closing it hides it. While hidden it only keeps the figures' texts, and
// its fields take them when it is shown again.
#include <wx/frame.h>
#include <wx/timer.h>

#include <cstdint>
#include <functional>

class wxTextCtrl;

class ProfileWindow : public wxFrame
{
public:
    static constexpr wxWindowID kTimerId = 90;
    static constexpr int kTimerPeriodMs = 1000;
    static constexpr wxWindowID kTimePerFrameLabelId = 10094;
    static constexpr wxWindowID kCalculatedRateLabelId = 10000;
    static constexpr wxWindowID kActualRateLabelId = 10001;
    static constexpr wxWindowID kTimePerFrameId = 10247;
    static constexpr wxWindowID kCalculatedRateId = 10248;
    static constexpr wxWindowID kActualRateId = 10264;

    // Milliseconds of a monotonic clock.
    using Clock = std::function<int64_t()>;

    ProfileWindow();
    ProfileWindow(wxWindow *parent, wxWindowID id, const wxString &title,
                  const wxPoint &position = wxDefaultPosition, const wxSize &size = wxDefaultSize,
                  long style = wxCAPTION | wxCLOSE_BOX | wxMINIMIZE_BOX | wxFRAME_FLOAT_ON_PARENT |
                               wxFRAME_TOOL_WINDOW);

    bool Create(wxWindow *parent, wxWindowID id, const wxString &title,
                const wxPoint &position = wxDefaultPosition, const wxSize &size = wxDefaultSize,
                long style = wxCAPTION | wxCLOSE_BOX | wxMINIMIZE_BOX | wxFRAME_FLOAT_ON_PARENT |
                             wxFRAME_TOOL_WINDOW);

    // Shown, the fields show the newest figures.
    bool Show(bool show = true) override;

    // One refresh of all pages has ended.
    void CountFrame();

    // Tests replace the clock; null restores the default. Both clock members restart from it.
    void SetClock(Clock clock);

    wxTimer &GetTimer() { return m_timer; }
    wxString GetTimePerFrameText() const;
    wxString GetCalculatedRateText() const;
    wxString GetActualRateText() const;

private:
    void CreateControls();
    int64_t Now() const;
    enum Figure
    {
        kTimePerFrame,
        kCalculatedRate,
        kActualRate,
        kFigureCount
    };
    void ShowValue(Figure figure, double value);
    void ShowFigures();
    void OnClose(wxCloseEvent &event);
    void OnTimer(wxTimerEvent &event);

    wxTextCtrl *m_fields[kFigureCount] = {};
    wxString m_texts[kFigureCount];
    wxTimer m_timer;
    Clock m_clock;
    int64_t m_lastFrameTime = 0;
    int64_t m_lastTickTime = 0;
    int64_t m_frameInterval = 0;
    double m_timePerFrame = 0.0;
    double m_calculatedRate = 0.0;
    double m_frameCount = 0.0;

    wxDECLARE_DYNAMIC_CLASS(ProfileWindow);
    wxDECLARE_EVENT_TABLE();
};
