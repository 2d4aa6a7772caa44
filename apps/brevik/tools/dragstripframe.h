#pragma once
// The "Drag Strip" page: arms and stops a drag-strip run, times it from the live vehicle speed
// alone ("SAE.VSS", English value in mph, metric in km/h), shows the elapsed time, speed and
// distance while it runs, the start tree and the resulting time slip, keeps runs in ".drg" files,
// prints the slip and exports it as an image.
//
// Timing: a 500 ms timer that runs for the page's life steps the tree (countdown, three ambers,
// green) while the worker is in the drag-strip capture; every accepted speed sample moves the
// start, integrates the distance and takes each mark at the first sample at or past it, with that
// sample's time stamp (no interpolation). The quarter mile ends the run.
#include <array>
#include <cstdint>
#include <functional>

#include <wx/image.h>
#include <wx/string.h>
#include <wx/timer.h>

#include "brevik/pages/torvanechildframe.h"
#include "brevik/tools/dragstriptimeslip.h"
#include "obdii/pids/obdiipidvalue.h"
#include "brevik/pages/maincommandids.h"

class wxHtmlWindow;
class wxRadioBox;
class wxScrolledWindow;
class wxSpinCtrl;
class wxStaticText;
class wxUpdateUIEvent;
class DragStripRenderPanel;

class DragStripFrame : public TorvaneChildFrame
{
public:
    enum : wxWindowID
    {
        kPageId = 21018,
        kPrintTimeSlipId = 21000,
        kUnitSystemId = 21001,
        kExportId = 21002,
        kStartRunId = 21019,
        kStopRunId = 21020,
        kLoadRunId = 21021,
        kSaveRunId = 21022,
        kStagingTimeId = 21023,
        kHtmlWindowId = 21024,
        kRenderPanelId = 21025,
    };
    // The capture-relative clock the stage times and the status read (ms since the capture
    // started, low 32 bits).
    using RunClock = std::function<uint32_t()>;
    static constexpr int kTimerPeriodMs = 500;
    static constexpr int kPrintCommandId = MainCommand::kPrintId;
    static constexpr int kImageExportDialogId = 10033;
    static constexpr size_t kMarkCount = 17;

    DragStripFrame(wxAuiMDIParentFrame *parent, wxWindowID id, const wxString &title,
                   const wxPoint &position = wxDefaultPosition, const wxSize &size = wxSize(400, 300),
                   long style = wxDEFAULT_FRAME_STYLE);
    ~DragStripFrame() override;

    bool Create(wxAuiMDIParentFrame *parent, wxWindowID id, const wxString &title,
                const wxPoint &position = wxDefaultPosition, const wxSize &size = wxSize(400, 300),
                long style = wxDEFAULT_FRAME_STYLE);

    void OnLogFramePidCaptured(const ObdiiPidValue &value) override;
    // The end of a capture ends the run's need of every frame.
    void OnLoggingStatus(int status) override;
    bool CanPrint() override { return true; }
    // A new printout of the white time slip that the caller owns.
    wxHtmlPrintout *GetPrintHtml() override;

    void ResetRun();
    void UpdateRun();
    double CalcFeetTravelledBetweenDataPoints();
    void UpdateStatus();
    // Whether the status clock runs: a drag-strip capture between the start and the quarter mile.
    bool IsRunTiming() const;
    void RefreshTimeSlip();
    // The page's scroll range follows what its controls need now, and they are laid out again.
    void LayOutPage();
    // The time slip of slip in the page's unit system.
    wxString BuildTimeSlipHtml(const DragStripTimeSlip &slip, bool whitePage) const;
    bool IsMetric() const;
    // The white time slip rendered whole into width x height pixels at the largest scale that
    // fits it (FitTimeSlip); a size too small for any text grows to the slip.
    wxImage RenderTimeSlipImage(int width, int height);
    // The scale the slip is drawn at in a picture and the size it then takes there (pixels).
    struct TimeSlipFit {
        double scale = 1.0;
        int width = 0;
        int height = 0;
    };
    // The largest scale at which the whole slip, laid out at the picture's width, fits it.
    TimeSlipFit FitTimeSlip(wxDC &dc, int width, int height) const;
    // The fit of the last picture rendered.
    TimeSlipFit GetLastExportFit() const { return m_lastExportFit; }
    // min(width / W, height / H) of the slip's root cell W x H in the HTML window.
    double TimeSlipExportScale(int width, int height) const;

    // Stops the capture (the quarter mile calls it too); the event is not used.
    void OnStopRun(wxCommandEvent &event);
    void OnTimer(wxTimerEvent &event);

    // The clock seam: tests hand in a clock of their own (an empty one restores the real one).
    void SetRunClock(RunClock clock);
    wxTimer &GetTimer() { return m_Timer; }

    const DragStripTimeSlip &GetTimeSlip() const { return m_TimeSlip; }
    // A run shown as it was saved: the status line shows the slip's figures.
    void SetTimeSlip(const DragStripTimeSlip &slip);
    uint32_t GetFirstAmberTime() const { return m_FirstAmberTime; }
    uint32_t GetSecondAmberTime() const { return m_SecondAmberTime; }
    uint32_t GetThirdAmberTime() const { return m_ThirdAmberTime; }
    uint32_t GetStartTime() const { return m_StartTime; }
    double GetDistanceTravelledInFeet() const { return m_DistanceTravelledInFeet; }
    const std::array<bool, kMarkCount> &GetMarkReached() const { return m_MarkReached; }
    const ObdiiPidValue &GetCurrentSample() const { return m_CurrentSample; }
    DragStripRenderPanel *GetRenderPanel() const { return m_RenderPanel; }
    wxHtmlWindow *GetHtmlWindow() const { return m_HtmlWindow; }
    wxRadioBox *GetUnitSystemRadio() const { return m_UnitSystemRadio; }
    wxSpinCtrl *GetStagingTimeSpin() const { return m_StagingTimeSpin; }
    wxStaticText *GetTimeText() const { return m_TimeText; }
    wxStaticText *GetSpeedText() const { return m_SpeedText; }
    wxStaticText *GetDistanceText() const { return m_DistanceText; }

private:
    static constexpr double kQuarterMileFeet = 1320.0;
    // The status line's time, speed (mph) and distance (feet).
    void StatusFigures(double &elapsedMs, double &speedMph, double &feet) const;

    void Init();
    void CreateControls();
    uint32_t ClockNow() const;
    // Takes the marks the current sample reaches; true when any was set.
    bool TakeMarks();
    void ShowFinished();

    void OnStartRun(wxCommandEvent &event);
    void OnUpdateStartRun(wxUpdateUIEvent &event);
    void OnUpdateStopRun(wxUpdateUIEvent &event);
    void OnLoadRun(wxCommandEvent &event);
    void OnSaveRun(wxCommandEvent &event);
    void OnPrintTimeSlip(wxCommandEvent &event);
    void OnExport(wxCommandEvent &event);
    void OnUnitSystem(wxCommandEvent &event);

    // Holds the page's controls and scrolls them when the page is smaller than they need.
    wxScrolledWindow *m_Page = nullptr;
    wxRadioBox *m_UnitSystemRadio = nullptr;
    wxSpinCtrl *m_StagingTimeSpin = nullptr;
    wxStaticText *m_TimeText = nullptr;
    wxStaticText *m_SpeedText = nullptr;
    wxStaticText *m_DistanceText = nullptr;
    wxHtmlWindow *m_HtmlWindow = nullptr;
    // The slip window's height the slip was last fitted to.
    int m_slipFittedHeight = -1;
    TimeSlipFit m_lastExportFit;
    DragStripRenderPanel *m_RenderPanel = nullptr;
    wxTimer m_Timer;

    DragStripTimeSlip m_TimeSlip;
    uint32_t m_FirstAmberTime = 0;
    uint32_t m_SecondAmberTime = 0;
    uint32_t m_ThirdAmberTime = 0;
    uint32_t m_StartTime = 0;
    ObdiiPidValue m_PreviousSample;
    ObdiiPidValue m_CurrentSample;
    double m_DistanceTravelledInFeet = 0.0;
    // The status line shows the slip's figures (a finished or a loaded run), not the live run's.
    bool m_ShowSlipResult = false;
    std::array<bool, kMarkCount> m_MarkReached{};
    RunClock m_clock;

    wxDECLARE_CLASS(DragStripFrame);
    wxDECLARE_EVENT_TABLE();
};
