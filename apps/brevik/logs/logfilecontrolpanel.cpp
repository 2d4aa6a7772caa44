#include "brevik/logs/logfilecontrolpanel.h"

#include <algorithm>

#include <wx/frame.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/toolbar.h>

#include "base/text/pstring.h"
#include "brevik/app/mainframeaccess.h"
#include "brevik/app/obd2thread.h"
#include "brevik/documents/currentlogfile.h"
#include "brevik/logs/frameslider.h"
#include "brevik/logs/logfilebookmarkwindow.h"
#include "brevik/pages/pagehost.h"
#include "images/imagearchive.h"
#include "brevik/pages/maincommandids.h"

wxBEGIN_EVENT_TABLE(LogFileControlPanel, wxPanel)
    EVT_SIZE(LogFileControlPanel::OnSize)
    EVT_UPDATE_UI(LogFileControlPanel::kPanelId, LogFileControlPanel::OnUpdatePanel)
    EVT_SLIDER(LogFileControlPanel::kFrameSliderId, LogFileControlPanel::OnFrameSliderUpdated)
    EVT_UPDATE_UI(LogFileControlPanel::kFrameSliderId, LogFileControlPanel::OnUpdateFrameSlider)
    EVT_TOOL_ENTER(LogFileControlPanel::kToolBarId, LogFileControlPanel::OnToolEnter)
    EVT_TOOL_ENTER(LogFileControlPanel::kBookmarkToolBarId, LogFileControlPanel::OnToolEnter)
wxEND_EVENT_TABLE()

// The tables below name the main window's commands.
using namespace MainCommand;

namespace {

constexpr int kLabelId = 5105;
constexpr int kToolImageSize = 16;
// The slider's page is a fifteenth of the log, and at least one frame: the toolkit takes a page
// of none for a broken slider when the user clicks or drags it.
constexpr uint32_t kPagesPerLog = 15;

struct ToolEntry {
    int id;
    const char16_t *image;
    wxItemKind kind;
    const char *label;
    const char *shortHelp;
    const char *longHelp;
};

// Id 0 stands for a separator.
const ToolEntry kTools[] = {
    {kMoveToStartId, u"images/media_beginning.png", wxITEM_NORMAL, "Move to Start", "Move to Start (Alt+Home)",
     "Move to the start of the log file"},
    {kMoveBackwardMultipleId, u"images/media_rewind.png", wxITEM_NORMAL, "Move Backward Multiple Frames",
     "Move Backward Multiple Frames (Alt+PgUp)", "Move backward multiple frames in the log file"},
    {kMoveToPreviousId, u"images/media_step_back.png", wxITEM_NORMAL, "Move to Previous Frame",
     "Move to Previous Frame (Alt+Left)", "Move to the previous frame in the log file"},
    {kMonitorId, u"images/bullet_ball_green.png", wxITEM_CHECK, "Monitor", "Monitor (F2)",
     "Starts monitoring real-time data"},
    {kRecordId, u"images/bullet_ball_red.png", wxITEM_CHECK, "Record", "Record (F3)",
     "Starts recording log data to the end of the log file"},
    {kPauseId, u"images/media_pause.png", wxITEM_CHECK, "Pause", "Pause (Ctrl+Space)",
     "Pauses or resumes recording, monitoring, or playback of real-time data"},
    {kPlayId, u"images/media_play_green.png", wxITEM_CHECK, "Play", "Play",
     "Plays back the log data starting from the current frame"},
    // A plain tool: checked while nothing runs, as its menu item is, it would look pressed.
    {kStopId, u"images/media_stop_red.png", wxITEM_NORMAL, "Stop", "Stop (F4)",
     "Stops recording or playback of log data"},
    {kMoveToNextId, u"images/media_step_forward.png", wxITEM_NORMAL, "Move to Next Frame",
     "Move to Next Frame (Alt+Right)", "Move to the next frame in the log file"},
    {kMoveForwardMultipleId, u"images/media_fast_forward.png", wxITEM_NORMAL, "Move Forward Multiple Frames",
     "Move Forward Multiple Frames (Alt+PgDn)", "Moves forward multiple frames in the log file"},
    {kMoveToEndId, u"images/media_end.png", wxITEM_NORMAL, "Move to End", "Move to End (Alt+End)",
     "Move to the end of the log file"},
    {0, nullptr, wxITEM_SEPARATOR, nullptr, nullptr, nullptr},
    {kNewLogFileId, u"images/document_plain_green.png", wxITEM_NORMAL, "New Log File", "New Log File",
     "Creates a new empty log file"},
    {kOpenLogFileId, u"images/folder_green.png", wxITEM_NORMAL, "Open Log File", "Open Log File",
     "Opens an existing log file for playback"},
    {kSaveLogFileId, u"images/disk_green.png", wxITEM_NORMAL, "Save Log File", "Save Log File",
     "Saves the current log file"},
    {0, nullptr, wxITEM_SEPARATOR, nullptr, nullptr, nullptr},
    {kAddBookmarkId, u"images/bookmark_add.png", wxITEM_NORMAL, "Add Bookmark", "Add Bookmark (F6)",
     "Adds a bookmark to the log file"},
    {kExportId, u"images/export1.png", wxITEM_NORMAL, "", "Export", "Exports data from the log file"},
    {kImportId, u"images/import2_16x16.png", wxITEM_NORMAL, "", "Import",
     "Imports logged data from an external source"},
    {kLogFilePropertiesId, u"images/table_view.png", wxITEM_NORMAL, "Properties", "Log File Properties",
     "Shows the current log file's properties"},
};

// Beside the bookmark strip, at the slider's end: the list of the bookmarks. The tool strip
// below has no room left for it in a window 1024 pixels wide.
const ToolEntry kBookmarkTools[] = {
    {kBookmarksId, u"images/bookmarks.png", wxITEM_NORMAL, "Bookmarks", "Bookmarks",
     "Lists the log file's bookmarks to go to, edit or delete them"},
};

wxString Translated(const char *text)
{
    return *text ? wxGetTranslation(wxString::FromUTF8(text)) : wxString();
}

// The widest texts the changing labels usually show: frame numbers up to seven digits, elapsed
// times up to 999 hours. With these widths reserved, the slider and the tool strip stay where
// they are while the numbers change.
const wxChar *const kFrameNumberSample = wxS("0000000");
const wxChar *const kFrameTimeSample = wxS("000:00:00.000");

// Reserves the sample's width (measured once) for a label; a label that outgrows it widens for
// good. The label's own width is the toolkit's, kept since its text last changed. True when the
// label widened.
bool ReserveWidth(wxStaticText *label, int sampleWidth)
{
    const int width = std::max(sampleWidth, label->GetBestSize().x);
    if (width <= label->GetMinSize().x)
        return false;
    label->SetMinSize(wxSize(width, -1));
    return true;
}

// True when the text changed.
bool SetLabelText(wxStaticText *label, const wxString &text)
{
    if (label->GetLabel() == text)
        return false;
    label->SetLabel(text);
    return true;
}

// A missing image gives an empty (fully transparent) tool image.
wxBitmap ToolImage(const char16_t *name)
{
    wxBitmap bitmap = LoadBitmapFromImageArchive(PString(name), wxBITMAP_TYPE_PNG);
    if (bitmap.IsOk())
        return bitmap;
    wxImage empty(kToolImageSize, kToolImageSize);
    empty.InitAlpha();
    for (int y = 0; y < kToolImageSize; ++y) {
        for (int x = 0; x < kToolImageSize; ++x)
            empty.SetAlpha(x, y, 0);
    }
    return wxBitmap(empty);
}

wxToolBar *NewToolBar(wxWindow *parent, wxWindowID id)
{
    auto *toolBar = new wxToolBar(parent, id, wxDefaultPosition, wxDefaultSize,
                                  wxTB_HORIZONTAL | wxTB_FLAT | wxTB_NODIVIDER | wxNO_BORDER);
    toolBar->SetToolBitmapSize(wxSize(kToolImageSize, kToolImageSize));
    return toolBar;
}

template <size_t Count>
void AddTools(wxToolBar *toolBar, const ToolEntry (&tools)[Count])
{
    for (const ToolEntry &tool : tools) {
        if (tool.kind == wxITEM_SEPARATOR) {
            toolBar->AddSeparator();
            continue;
        }
        toolBar->AddTool(tool.id, Translated(tool.label), ToolImage(tool.image), wxNullBitmap,
                         tool.kind, Translated(tool.shortHelp), Translated(tool.longHelp));
    }
    toolBar->Realize();
}

PageHost *MainWindow() { return GetPageHost(); }

// A paused playback may be moved by hand, as with the navigation tools.
bool IsPlaybackRunning()
{
    PageHost *frame = MainWindow();
    return frame && frame->IsLogPlaybackRunning();
}

} // namespace

LogFileControlPanel::LogFileControlPanel(wxWindow *parent, wxWindowID id, const wxPoint &position,
                                         const wxSize &size, long style)
{
    Create(parent, id, position, size, style);
}

bool LogFileControlPanel::Create(wxWindow *parent, wxWindowID id, const wxPoint &position,
                                 const wxSize &size, long style)
{
    if (!wxPanel::Create(parent, id, position, size, style, wxS("panel")))
        return false;
    CreateControls();
    m_showTimer.SetOwner(this);
    Bind(wxEVT_TIMER, [this](wxTimerEvent &) { UpdateFramePosition(); }, m_showTimer.GetId());
    if (GetSizer())
        GetSizer()->Fit(this);
    m_normalBackground = GetBackgroundColour();
    return true;
}

void LogFileControlPanel::CreateControls()
{
    auto *top = new wxBoxSizer(wxVERTICAL);
    SetSizer(top);

    auto *sliderRow = new wxBoxSizer(wxHORIZONTAL);
    top->Add(sliderRow, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 5);
    sliderRow->Add(new wxStaticText(this, kLabelId, wxS("0")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    auto *sliderColumn = new wxBoxSizer(wxVERTICAL);
    sliderRow->Add(sliderColumn, 1, wxALIGN_CENTER_VERTICAL | wxTOP, 5);
    m_bookmarkWindow = new LogFileBookmarkWindow(this, LogFileBookmarkWindow::kWindowId,
                                                 wxDefaultPosition, wxSize(-1, 8),
                                                 wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE);
    sliderColumn->Add(m_bookmarkWindow, 0, wxEXPAND | wxLEFT | wxRIGHT, 14);
    m_frameSlider = new wxSlider(this, kFrameSliderId, 0, 0, 1, wxDefaultPosition, wxDefaultSize,
                                 wxSL_HORIZONTAL);
    sliderColumn->Add(m_frameSlider, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 5);
    m_lastFrameLabel = new wxStaticText(this, kLastFrameLabelId, wxS("0"));
    sliderRow->Add(m_lastFrameLabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_bookmarkToolBar = NewToolBar(this, kBookmarkToolBarId);
    AddTools(m_bookmarkToolBar, kBookmarkTools);
    sliderRow->Add(m_bookmarkToolBar, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);

    auto *toolRow = new wxBoxSizer(wxHORIZONTAL);
    top->Add(toolRow, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 5);
    toolRow->Add(new wxStaticText(this, kLabelId, _("Frame:")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_currentFrameLabel = new wxStaticText(this, kCurrentFrameLabelId, wxS("0"));
    toolRow->Add(m_currentFrameLabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    auto *toolColumn = new wxBoxSizer(wxVERTICAL);
    toolRow->Add(toolColumn, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_toolBar = NewToolBar(this, kToolBarId);
    AddTools(m_toolBar, kTools);
    toolColumn->Add(m_toolBar, 0, wxALIGN_CENTER_HORIZONTAL);
    toolRow->Add(new wxStaticText(this, kLabelId, _("Time:")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_timeLabel = new wxStaticText(this, kTimeLabelId, _("HH:MM:SS.MMM"));
    toolRow->Add(m_timeLabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    ReserveLabelWidths();
}

bool LogFileControlPanel::ReserveLabelWidths()
{
    if (m_frameNumberSampleWidth < 0) {
        m_frameNumberSampleWidth = m_lastFrameLabel->GetTextExtent(kFrameNumberSample).x;
        m_frameTimeSampleWidth = m_timeLabel->GetTextExtent(kFrameTimeSample).x;
    }
    bool widened = ReserveWidth(m_lastFrameLabel, m_frameNumberSampleWidth);
    widened = ReserveWidth(m_currentFrameLabel, m_frameNumberSampleWidth) || widened;
    return ReserveWidth(m_timeLabel, m_frameTimeSampleWidth) || widened;
}

void LogFileControlPanel::UpdateFramePosition()
{
    if (IsRecording() || IsMonitoring()) {
        const auto now = std::chrono::steady_clock::now();
        const auto due = m_lastShown + std::chrono::milliseconds(kCaptureShowIntervalMs);
        if (now < due) {
            if (!m_showTimer.IsRunning())
                m_showTimer.StartOnce(
                    int(std::chrono::ceil<std::chrono::milliseconds>(due - now).count()));
            return;
        }
    }
    ShowFramePosition();
}

void LogFileControlPanel::ShowFramePosition()
{
    m_showTimer.Stop();
    m_lastShown = std::chrono::steady_clock::now();
    const uint32_t count = CurrentLogFile::GetFrameCount();
    const uint32_t last = count > 0 ? count - 1 : 0;
    const uint32_t current = CurrentLogFile::GetCurrentFrameIndex();
    // Called for every refresh of the pages: only what changed is set, and the panel lays out
    // again only when a label outgrew the width kept for it (a label's text changes inside it).
    SetFrameSlider(*m_frameSlider, static_cast<int>(last), static_cast<int>(current),
                   static_cast<int>(std::max<uint32_t>(count / kPagesPerLog, 1)));
    bool changed = SetLabelText(m_lastFrameLabel,
                                wxString::Format(wxS("%u"), static_cast<unsigned>(last)));
    changed = SetLabelText(m_currentFrameLabel,
                           wxString::Format(wxS("%u"), static_cast<unsigned>(current))) ||
              changed;
    changed = SetLabelText(m_timeLabel, CurrentLogFile::FormatFrameTime(current)) || changed;
    m_bookmarkWindow->RefreshIfChanged();
    if (changed && ReserveLabelWidths())
        Layout();
}

void LogFileControlPanel::OnSize(wxSizeEvent &event)
{
    if (m_toolBar)
        m_toolBar->Refresh(false);
    event.Skip();
}

void LogFileControlPanel::OnUpdatePanel(wxUpdateUIEvent &event)
{
    event.Skip();
    wxColour target = m_normalBackground;
    if (IsMonitoring())
        target = wxColour(0, 255, 0, 255);
    else if (IsRecording())
        target = wxColour(255, 0, 0, 255);
    if (GetBackgroundColour() == target)
        return;
    SetBackgroundColour(target);
    // The theme's grey text falls under 4.5:1 on the recording's red; black stands out on both
    // the red and the monitoring green. The theme's own colour comes back with its background.
    const wxColour text = target == m_normalBackground ? wxNullColour : *wxBLACK;
    for (wxWindow *child : GetChildren()) {
        if (dynamic_cast<wxStaticText *>(child))
            child->SetForegroundColour(text);
    }
    Refresh(true);
    // A capture that starts or ends shows where it stands with its colour.
    ShowFramePosition();
}

void LogFileControlPanel::OnFrameSliderUpdated(wxCommandEvent &)
{
    const int position = m_frameSlider->GetValue();
    // Compared with the frame the log stands on, not with the position applied last: after the
    // tools or playback moved the log, dragging back to that position must still seek.
    if (position < 0 || static_cast<uint32_t>(position) == CurrentLogFile::GetCurrentFrameIndex())
        return;
    if (IsPlaybackRunning() || IsCaptureActive())
        return;
    m_lastSliderPosition = position;
    CurrentLogFile::SetCurrentFrame(static_cast<uint32_t>(position));
    if (PageHost *frame = MainWindow())
        frame->RefreshPages(0);
    else
        UpdateFramePosition();
}

void LogFileControlPanel::OnUpdateFrameSlider(wxUpdateUIEvent &event)
{
    event.Enable(!IsPlaybackRunning() && !IsCaptureActive());
}

void LogFileControlPanel::OnToolEnter(wxCommandEvent &event)
{
    auto *frame = dynamic_cast<wxFrame *>(GetParent());
    if (!frame)
        return;
    const int tool = event.GetSelection();
    if (tool == -1) {
        frame->DoGiveHelp(wxEmptyString, false);
        return;
    }
    if (auto *toolBar = dynamic_cast<wxToolBar *>(FindWindow(event.GetId())))
        frame->DoGiveHelp(toolBar->GetToolLongHelp(tool), true);
}
