#include "brevik/mainframe/profilewindow.h"

#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <chrono>

#include "brevik/pages/contentfit.h"

namespace {

const wxColour kCellColour(255, 255, 255, 255);

int64_t SteadyMilliseconds()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A value as wide as the widest the window shows in practice: it keeps its width while the
// figures change.
const wxString kValueSample = wxS("99999.999");
constexpr int kShownMargins = 10;

// A read-only cell at least of the given size and large enough for the text it must show.
wxTextCtrl *Cell(wxWindow *parent, wxWindowID id, const wxString &text, const wxSize &size,
                 long align, const wxString &widest)
{
    auto *cell = new wxTextCtrl(parent, id, text, wxDefaultPosition, size,
                                wxTE_READONLY | wxBORDER_STATIC | align);
    cell->SetBackgroundColour(kCellColour);
    // The entry's margins grow once it is shown; the estimate made before leaves that room.
    const wxSize needed =
        cell->GetSizeFromTextSize(cell->GetTextExtent(widest)) + wxSize(kShownMargins, 0);
    cell->SetMinSize(AtLeast(size, needed));
    cell->SetSize(AtLeast(size, needed));
    return cell;
}

} // namespace

wxIMPLEMENT_DYNAMIC_CLASS(ProfileWindow, wxFrame);

// clang-format off
wxBEGIN_EVENT_TABLE(ProfileWindow, wxFrame)
    EVT_CLOSE(ProfileWindow::OnClose)
    EVT_TIMER(ProfileWindow::kTimerId, ProfileWindow::OnTimer)
wxEND_EVENT_TABLE()
// clang-format on

ProfileWindow::ProfileWindow() : m_timer(this, kTimerId)
{
    m_lastFrameTime = m_lastTickTime = Now();
}

ProfileWindow::ProfileWindow(wxWindow *parent, wxWindowID id, const wxString &title,
                             const wxPoint &position, const wxSize &size, long style)
    : ProfileWindow()
{
    Create(parent, id, title, position, size, style);
}

bool ProfileWindow::Create(wxWindow *parent, wxWindowID id, const wxString &title,
                           const wxPoint &position, const wxSize &size, long style)
{
    if (!wxFrame::Create(parent, id, title, position, size, style, wxS("frame")))
        return false;
    CreateControls();
    if (GetSizer())
        GetSizer()->SetSizeHints(this);
    Centre(wxBOTH);
    m_timer.Start(kTimerPeriodMs, wxTIMER_CONTINUOUS);
    return true;
}

void ProfileWindow::CreateControls()
{
    auto *top = new wxBoxSizer(wxVERTICAL);
    SetSizer(top);
    auto *grid = new wxFlexGridSizer(0, 2, 0, 0);
    grid->AddGrowableCol(1);
    top->Add(grid, 1, wxEXPAND, 0);

    struct Row {
        wxWindowID labelId;
        const char *label;
        wxWindowID valueId;
        Figure figure;
    };
    const Row rows[] = {
        {kTimePerFrameLabelId, wxTRANSLATE("Time Per Frame:"), kTimePerFrameId, kTimePerFrame},
        {kCalculatedRateLabelId, wxTRANSLATE("Calculated FPS:"), kCalculatedRateId,
         kCalculatedRate},
        {kActualRateLabelId, wxTRANSLATE("Actual FPS:"), kActualRateId, kActualRate},
    };
    for (const Row &row : rows) {
        const wxString label = wxGetTranslation(row.label);
        grid->Add(Cell(this, row.labelId, label, wxSize(85, 15), 0, label), 0,
                  wxALIGN_CENTER_VERTICAL, 0);
        m_fields[row.figure] = Cell(this, row.valueId, wxEmptyString, wxSize(75, 15), wxTE_RIGHT,
                                    kValueSample);
        grid->Add(m_fields[row.figure], 0, wxEXPAND, 0);
    }
}

void ProfileWindow::SetClock(Clock clock)
{
    m_clock = std::move(clock);
    m_lastFrameTime = m_lastTickTime = Now();
}

int64_t ProfileWindow::Now() const
{
    return m_clock ? m_clock() : SteadyMilliseconds();
}

void ProfileWindow::ShowValue(Figure figure, double value)
{
    m_texts[figure] = wxString::Format("%.3f", value);
    // A hidden window costs its owner no text layout per frame; the field repaints itself with
    // the window's next paint.
    if (IsShown() && m_fields[figure])
        m_fields[figure]->ChangeValue(m_texts[figure]);
}

void ProfileWindow::ShowFigures()
{
    for (int figure = 0; figure < kFigureCount; ++figure) {
        if (m_fields[figure] && m_fields[figure]->GetValue() != m_texts[figure])
            m_fields[figure]->ChangeValue(m_texts[figure]);
    }
}

bool ProfileWindow::Show(bool show)
{
    const bool changed = wxFrame::Show(show);
    if (show)
        ShowFigures();
    return changed;
}

void ProfileWindow::CountFrame()
{
    const int64_t now = Now();
    m_frameInterval = now - m_lastFrameTime;
    m_lastFrameTime = now;
    m_timePerFrame = static_cast<double>(m_frameInterval) * 0.001;
    // Two frames within one millisecond imply no rate; the last one stays.
    if (m_frameInterval > 0)
        m_calculatedRate = 1000.0 / static_cast<double>(m_frameInterval);
    m_frameCount += 1.0;
    ShowValue(kTimePerFrame, m_timePerFrame);
    ShowValue(kCalculatedRate, m_calculatedRate);
}

void ProfileWindow::OnTimer(wxTimerEvent &)
{
    const int64_t now = Now();
    const int64_t elapsed = now - m_lastTickTime;
    m_lastTickTime = now;
    const double actualRate =
        elapsed > 0 ? m_frameCount / (static_cast<double>(elapsed) * 0.001) : 0.0;
    m_frameCount = 0.0;
    ShowValue(kActualRate, actualRate);
}

void ProfileWindow::OnClose(wxCloseEvent &event)
{
    // The window lives as long as the main window; closing only hides it.
    if (event.CanVeto())
        event.Veto();
    Hide();
}

wxString ProfileWindow::GetTimePerFrameText() const { return m_texts[kTimePerFrame]; }

wxString ProfileWindow::GetCalculatedRateText() const { return m_texts[kCalculatedRate]; }

wxString ProfileWindow::GetActualRateText() const { return m_texts[kActualRate]; }
