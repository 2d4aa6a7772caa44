/*
 * Builds the drag strip window and runs its timed captures. Create makes the controls, resets the
 * run, shows an empty-handed slip from it and starts the timer. OnStartRun checks that vehicle
 * speed is available, then posts a capture request to the OBD worker and resets the display;
 * OnStopRun posts the request to stop. The figures arrive in milliseconds, miles per hour and
 * feet, and are converted when shown, according to the unit box that IsMetric reads. Changes that
 * affect the size of the contents go through LayOutPage, which keeps the scrolled page in step.
 */
#include "brevik/tools/dragstripframe.h"
#include "brevik/tools/dragstripslipfit.h"

#include <wx/button.h>
#include <wx/html/htmlwin.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "base/core/pclock.h"
#include "brevik/app/obd2thread.h"
#include "brevik/app/obdiirequestevents.h"
#include "brevik/documents/vehiclepidselection.h"
#include "brevik/pages/contentfit.h"
#include "brevik/pages/steadyscrolledwindow.h"
#include "brevik/tools/dragstriprenderpanel.h"
#include "brevik/tools/dragstripslipdocument.h"

namespace {

const char16_t kSpeedPid[] = u"SAE.VSS";
constexpr int kDefaultStagingCount = 10;
constexpr int kMaxStagingCount = 60;
constexpr int kScanModePidLogging = 1;
// Dark blue reads on the panel's grey at over 4.5:1 (pure red read at 3.5:1); red is for the
// red light alone.
const wxColour kStatusColour(0, 0, 160);
// The room between the page's edges and its boxes and views, and between the views.
constexpr int kPageMargin = 5;

// The widest texts the status labels show, so that the layout does not move while they change.
const char *const kStatusSamples[] = {"000000.000 sec", "0000.000 mph", "000000.0 meters",
                                      "0000.000 miles", "0000.0 km/h"};

// Adds a caption and a value label to the sizer and returns the value label, which its parent
// window owns. Both texts come in untranslated, marked with wxTRANSLATE by the caller, and are
// translated here. The minimum width is the widest sample measured in the label's own font, so it
// follows the system's font size.
wxStaticText *AddStatusValue(wxWindow *parent, wxSizer *sizer, const char *label,
                             const char *initial)
{
    sizer->Add(new wxStaticText(parent, wxID_ANY, wxGetTranslation(label)), 0,
               wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 5);
    auto *value = new wxStaticText(parent, wxID_ANY, wxGetTranslation(initial));
    value->SetForegroundColour(kStatusColour);
    int width = 0;
    for (const char *sample : kStatusSamples)
        width = std::max(width, TextWidthIn(value, sample));
    // The -1 leaves the height to the label's best size.
    value->SetMinSize(wxSize(width, -1));
    sizer->Add(value, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    return value;
}

} // namespace

wxIMPLEMENT_CLASS(DragStripFrame, TorvaneChildFrame);

// The Start and Stop buttons are enabled by update events, which wxWidgets sends repeatedly, so no
// handler has to switch them when the connection or capture changes. The timer entry takes any id,
// matching the owner id set in Create.
wxBEGIN_EVENT_TABLE(DragStripFrame, TorvaneChildFrame)
    EVT_BUTTON(DragStripFrame::kStartRunId, DragStripFrame::OnStartRun)
    EVT_UPDATE_UI(DragStripFrame::kStartRunId, DragStripFrame::OnUpdateStartRun)
    EVT_BUTTON(DragStripFrame::kStopRunId, DragStripFrame::OnStopRun)
    EVT_UPDATE_UI(DragStripFrame::kStopRunId, DragStripFrame::OnUpdateStopRun)
    EVT_BUTTON(DragStripFrame::kLoadRunId, DragStripFrame::OnLoadRun)
    EVT_BUTTON(DragStripFrame::kSaveRunId, DragStripFrame::OnSaveRun)
    EVT_BUTTON(DragStripFrame::kPrintTimeSlipId, DragStripFrame::OnPrintTimeSlip)
    EVT_BUTTON(DragStripFrame::kExportId, DragStripFrame::OnExport)
    EVT_RADIOBOX(DragStripFrame::kUnitSystemId, DragStripFrame::OnUnitSystem)
    EVT_TIMER(wxID_ANY, DragStripFrame::OnTimer)
wxEND_EVENT_TABLE()

DragStripFrame::DragStripFrame(wxAuiMDIParentFrame *parent, wxWindowID id, const wxString &title,
                               const wxPoint &position, const wxSize &size, long style)
{
    // Init must come before Create: it clears the control pointers, and run afterwards it would
    // wipe those that CreateControls has set.
    Init();
    Create(parent, id, title, position, size, style);
}

DragStripFrame::~DragStripFrame()
{
    // Stopped before the members and the base window go, so that no tick reaches a frame that is
    // being destroyed.
    m_Timer.Stop();
}

void DragStripFrame::Init()
{
    m_UnitSystemRadio = nullptr;
    m_StagingTimeSpin = nullptr;
    m_TimeText = m_SpeedText = m_DistanceText = nullptr;
    m_HtmlWindow = nullptr;
    m_RenderPanel = nullptr;
}

bool DragStripFrame::Create(wxAuiMDIParentFrame *parent, wxWindowID id, const wxString &title,
                            const wxPoint &position, const wxSize &size, long style)
{
    // The window must exist before CreateControls can give it children, and ResetRun and
    // RefreshTimeSlip come after the controls they may touch. The timer starts last, so its first
    // tick finds a complete page.
    TorvaneChildFrame::Create(parent, id, title, position, size, style);
    CreateControls();
    Centre(wxBOTH);
    ResetRun();
    RefreshTimeSlip();
    m_Timer.SetOwner(this, wxID_ANY);
    m_Timer.Start(kTimerPeriodMs, wxTIMER_CONTINUOUS);
    return true;
}

void DragStripFrame::CreateControls()
{
    // The page scrolls what a small window cannot show: squeezed, the buttons and values were
    // cut and the slip's view left shorter than its own scroll bar.
    auto *frameSizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(frameSizer);
    m_Page = new SteadyScrolledWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                      wxVSCROLL | wxHSCROLL | wxTAB_TRAVERSAL);
    m_Page->SetScrollRate(5, 5);
    frameSizer->Add(m_Page, 1, wxEXPAND);
    wxWindow *page = m_Page;
    auto *top = new wxBoxSizer(wxVERTICAL);

    auto *operations = new wxStaticBoxSizer(wxHORIZONTAL, page, _("Drag Strip Operations"));
    // The table holds the source texts, which wxTRANSLATE marks for the catalogue but returns
    // unchanged. The loop looks up the translation when the button is made.
    const std::pair<wxWindowID, const char *> buttons[] = {
        {kStartRunId, wxTRANSLATE("Start Run")},  {kStopRunId, wxTRANSLATE("Stop Run")},
        {kLoadRunId, wxTRANSLATE("Load Run")},    {kSaveRunId, wxTRANSLATE("Save Run")},
        {kPrintTimeSlipId, wxTRANSLATE("Print Time Slip")}, {kExportId, wxTRANSLATE("Export")},
    };
    for (const auto &button : buttons)
        operations->Add(new wxButton(operations->GetStaticBox(), button.first,
                                     wxGetTranslation(button.second)),
                        0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    // The boxes keep the views' margin from the page's edges: one left edge down the page.
    top->Add(operations, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, kPageMargin);

    auto *settings = new wxBoxSizer(wxHORIZONTAL);
    const wxString units[] = {_("&English"), _("&Metric")};
    // The order of the entries matters: IsMetric takes index 1 as metric, and the selection below
    // starts with English.
    m_UnitSystemRadio = new wxRadioBox(page, kUnitSystemId, _("Unit System"), wxDefaultPosition,
                                       wxDefaultSize, 2, units, 1, wxRA_SPECIFY_ROWS);
    m_UnitSystemRadio->SetSelection(0);
    settings->Add(m_UnitSystemRadio, 0, wxEXPAND | wxRIGHT, 3);

    auto *options = new wxStaticBoxSizer(wxHORIZONTAL, page, _("Drag Strip Options"));
    options->Add(new wxStaticText(options->GetStaticBox(), wxID_ANY, _("Staging Time:")), 0,
                 wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 5);
    // The count runs from 0 to 60 and starts at 10. The text "10" repeats kDefaultStagingCount, so
    // the two must be changed together.
    m_StagingTimeSpin = new wxSpinCtrl(options->GetStaticBox(), kStagingTimeId, wxS("10"),
                                       wxDefaultPosition, wxSize(50, -1), wxSP_ARROW_KEYS, 0,
                                       kMaxStagingCount, kDefaultStagingCount);
    m_StagingTimeSpin->SetMinSize(AtLeast(m_StagingTimeSpin->GetBestSize(), wxSize(50, -1)));
    options->Add(m_StagingTimeSpin, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    settings->Add(options, 0, wxEXPAND | wxRIGHT, 3);

    auto *status = new wxStaticBoxSizer(wxHORIZONTAL, page, _("Drag Strip Status"));
    wxWindow *box = status->GetStaticBox();
    m_TimeText = AddStatusValue(box, status, wxTRANSLATE("Time:"), wxTRANSLATE("0.000 sec"));
    m_SpeedText = AddStatusValue(box, status, wxTRANSLATE("Speed:"), wxTRANSLATE("0.000 mph"));
    m_DistanceText = AddStatusValue(box, status, wxTRANSLATE("Distance:"), wxTRANSLATE("0.000 miles"));
    // The proportion of 1 gives the status box the width that the unit and option boxes leave
    // over.
    settings->Add(status, 1, wxEXPAND);
    top->Add(settings, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, kPageMargin);

    auto *views = new wxBoxSizer(wxHORIZONTAL);
    m_HtmlWindow = new wxHtmlWindow(page, kHtmlWindowId, wxDefaultPosition, wxSize(200, 150),
                                    wxHW_SCROLLBAR_AUTO | wxSUNKEN_BORDER, wxS("htmlWindow"));
    views->Add(m_HtmlWindow, 1, wxEXPAND | wxALL, kPageMargin);
    // The slip is fitted to the room it has: a window that changes height fits it anew.
    m_HtmlWindow->Bind(wxEVT_SIZE, [this](wxSizeEvent &event) {
        // Skip lets the HTML window do its own handling of the size event as well.
        event.Skip();
        const int height = m_HtmlWindow->GetClientSize().y;
        if (height == m_slipFittedHeight)
            return;
        // The height is noted before the refresh is queued. Refitting can lay out the page and
        // raise another size event; with the same height that event ends at the test above, so the
        // two do not chase each other. A change of width alone does not refit the slip.
        m_slipFittedHeight = height;
        // Deferred until the size event is over, since the refresh may resize the very window that
        // is handling it.
        CallAfter(&DragStripFrame::RefreshTimeSlip);
    });
    m_RenderPanel = new DragStripRenderPanel(page, kRenderPanelId, wxDefaultPosition, wxDefaultSize,
                                             wxSUNKEN_BORDER | wxTAB_TRAVERSAL);
    views->Add(m_RenderPanel, 1, wxEXPAND | wxTOP | wxBOTTOM | wxRIGHT, kPageMargin);
    // The views take all the height left below the boxes, and the two share the width equally.
    top->Add(views, 1, wxEXPAND);

    m_Page->SetSizer(top);
}

uint32_t DragStripFrame::ClockNow() const
{
    // A clock given through SetRunClock takes precedence; without one, time counts in milliseconds
    // from the start of the capture. The 32-bit result wraps after about 49 days, far beyond a
    // run.
    if (m_clock)
        return m_clock();
    return static_cast<uint32_t>(GetLocalTimeMs() - GetCaptureStartTime());
}

void DragStripFrame::SetRunClock(RunClock clock)
{
    m_clock = std::move(clock);
}

bool DragStripFrame::IsMetric() const
{
    // Before the radio box exists the answer is false, that is English units.
    return m_UnitSystemRadio && m_UnitSystemRadio->GetSelection() == 1;
}

wxString DragStripFrame::BuildTimeSlipHtml(const DragStripTimeSlip &slip, bool whitePage) const
{
    return BuildDragStripTimeSlipHtml(slip, whitePage, IsMetric());
}

void DragStripFrame::RefreshTimeSlip()
{
    // Fitting the slip can change the view's minimum size. The size is compared before and after,
    // so that the whole page is laid out again only when it did change.
    const wxSize least = m_HtmlWindow->GetMinSize();
    ShowDragStripSlipFitted(m_HtmlWindow, BuildTimeSlipHtml(m_TimeSlip, false));
    if (m_HtmlWindow->GetMinSize() != least)
        LayOutPage();
}

void DragStripFrame::LayOutPage()
{
    // FitInside first sets the scrolled area from what the sizer needs, then Layout places the
    // children in it. The other way round they would be placed for the old area.
    m_Page->FitInside();
    m_Page->Layout();
}

// Shows the current figures in the chosen units. For 12345 ms, 60 mph and 1320 feet the labels
// read 12.345 sec, 60.000 mph and 0.250 miles, or 96.6 km/h and 402.3 meters in metric.
void DragStripFrame::UpdateStatus()
{
    double elapsedMs = 0.0, speedMph = 0.0, feet = 0.0;
    StatusFigures(elapsedMs, speedMph, feet);
    const double speed = IsMetric() ? speedMph * 1.609344 : speedMph;
    if (IsMetric()) {
        m_TimeText->SetLabel(wxString::Format(_("%.3f sec"), elapsedMs * 0.001));
        m_SpeedText->SetLabel(wxString::Format(_("%.1f km/h"), speed));
        m_DistanceText->SetLabel(wxString::Format(_("%.1f meters"), feet * 0.3048));
    } else {
        m_TimeText->SetLabel(wxString::Format(_("%.3f sec"), elapsedMs * 0.001));
        m_SpeedText->SetLabel(wxString::Format(_("%.3f mph"), speed));
        // The factor is 1/5280, feet to miles.
        m_DistanceText->SetLabel(wxString::Format(_("%.3f miles"), feet * 0.0001893939393939394));
    }
    // A static text resizes itself to a new label by default, so the layout restores the width and
    // place the sizer gives it.
    LayOutPage();
}

void DragStripFrame::OnStartRun(wxCommandEvent &)
{
    VehiclePidSelection *selection = GetPidConfiguration();
    // No parameter selection at all is treated like one without vehicle speed. The run is refused
    // here before anything is posted or reset, so the last run stays on show.
    if (!selection || selection->FindPidInfoIndex(PString(kSpeedPid)) < 0) {
        wxMessageDialog box(this,
                            _("The vehicle speed parameter is not supported!\nPlease validate the parameters."),
                            _("Error"), wxOK | wxICON_ERROR | wxCENTRE);
        box.ShowModal();
        return;
    }
    PArrayString pids;
    pids.Add(PString(kSpeedPid));
    // The run is timed from every speed sample until its capture stops, also from frames the
    // window was too busy to show.
    SetWantsEveryFrame(true);
    PostObdiiWorkerRequest(
        ObdiiWorkerStartLogCaptureEvent(kObdiiCaptureDragStripRun, kScanModePidLogging, pids));
    // The staging time goes in as a negative stage: 10 in the spin box gives -10. The red light of
    // an earlier run is cleared along with it.
    m_RenderPanel->SetStage(-m_StagingTimeSpin->GetValue());
    m_RenderPanel->SetRedLight(false);
    // The slip and status are drawn after the reset, so they show the new run and not the figures
    // of the last one.
    ResetRun();
    RefreshTimeSlip();
    UpdateStatus();
}

void DragStripFrame::OnUpdateStartRun(wxUpdateUIEvent &event)
{
    // A capture of any kind blocks the start, not just a drag strip run.
    event.Enable(IsObdiiConnected() != 0 && IsCaptureActive() == 0);
}

void DragStripFrame::OnLoggingStatus(int status)
{
    // Given up when the logging reports its stop, not when Stop Run is pressed, because samples
    // can still arrive between the request and the stop. This also covers a capture that ends
    // without the button.
    if (status == kObdiiLoggingStatusStopped)
        SetWantsEveryFrame(false);
}

// Posts the request and changes nothing here; the end of the run is learned through
// OnLoggingStatus.
void DragStripFrame::OnStopRun(wxCommandEvent &)
{
    PostObdiiWorkerRequest(ObdiiWorkerStopLogCaptureEvent());
}

void DragStripFrame::OnUpdateStopRun(wxUpdateUIEvent &event)
{
    // Enabled during a drag strip capture alone, so this button cannot end a capture started for
    // another purpose.
    event.Enable(GetCaptureMode() == kObdiiCaptureDragStripRun);
}

// Redraws both views from the same run data. The stored figures are not converted, so switching
// back and forth loses no precision and is possible during a run.
void DragStripFrame::OnUnitSystem(wxCommandEvent &)
{
    UpdateStatus();
    RefreshTimeSlip();
}
