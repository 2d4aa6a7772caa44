/*
 * Places each bookmark of the current log on the strip and turns mouse positions back into
 * bookmarks. GetMarkerRect is the single source of geometry: painting, the click areas and the
 * check for moved markers build on it, so a change there shifts what is seen and what is hit
 * together. Mouse handlers go through HitTest to get an index, then look up the frame number in
 * the bookmark list and act on that. Draw and RefreshIfChanged share the stored rectangles, which
 * are compared to decide whether a repaint is needed.
 */
#include "brevik/logs/logfilebookmarkwindow.h"

#include <wx/dcbuffer.h>
#include <wx/intl.h>
#include <wx/tooltip.h>

#include <algorithm>

#include "brevik/documents/currentlogfile.h"
#include "brevik/logs/bookmarkactions.h"
#include "brevik/pages/pagehost.h"

wxIMPLEMENT_DYNAMIC_CLASS(LogFileBookmarkWindow, wxWindow);

wxBEGIN_EVENT_TABLE(LogFileBookmarkWindow, wxWindow)
    EVT_SIZE(LogFileBookmarkWindow::OnSize)
    EVT_PAINT(LogFileBookmarkWindow::OnPaint)
    EVT_ERASE_BACKGROUND(LogFileBookmarkWindow::OnEraseBackground)
    EVT_LEFT_DOWN(LogFileBookmarkWindow::OnLeftDown)
    EVT_RIGHT_DOWN(LogFileBookmarkWindow::OnRightDown)
    EVT_MOTION(LogFileBookmarkWindow::OnMouseMove)
    EVT_LEAVE_WINDOW(LogFileBookmarkWindow::OnMouseLeave)
wxEND_EVENT_TABLE()

namespace {

constexpr int kMinimumMarkerWidth = 3;
constexpr int kMinimumHitWidth = 7;

} // namespace

LogFileBookmarkWindow::LogFileBookmarkWindow(wxWindow *parent, wxWindowID id,
                                             const wxPoint &position, const wxSize &size,
                                             long style)
{
    Create(parent, id, position, size, style);
}

bool LogFileBookmarkWindow::Create(wxWindow *parent, wxWindowID id, const wxPoint &position,
                                   const wxSize &size, long style)
{
    if (!wxWindow::Create(parent, id, position, size, style, wxS("panel")))
        return false;
    // Every pixel is painted through the buffer.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    return true;
}

// The marker is centred on the frame's proportional place. With a client width of 202, inner is
// 200; frame 500 of 1000 gives width 3 and offset 100, so x is 100 - 1 + 2 = 101.
wxRect LogFileBookmarkWindow::GetMarkerRect(uint32_t index) const
{
    const wxSize client = GetClientSize();
    const int inner = client.GetWidth() - 2;
    const uint32_t frames = CurrentLogFile::GetFrameCount();
    const PArrayUint32 &bookmarks = CurrentLogFile::GetBookmarkFrames();
    // An index past the end of the list falls back to frame 0 rather than reading outside the
    // array.
    const uint32_t frame = index < bookmarks.GetCount() ? bookmarks[index] : 0;

    int width = kMinimumMarkerWidth;
    int offset = 0;
    // An empty log would divide by zero; it keeps the minimum width and offset 0 instead.
    if (frames > 0) {
        width = std::max(kMinimumMarkerWidth, inner / static_cast<int>(frames));
        // The division is done in double, as an integer one would give 0 for every frame below the
        // count.
        offset = static_cast<int>(static_cast<double>(frame) / frames * inner);
    }
    const int x = offset - width / 2 + 2;
    return wxRect(x, GetClientAreaOrigin().y + 1, width, client.GetHeight() - 2);
}

// Widens evenly to both sides: a marker at x 101, 3 wide, moves left by (7 - 3) / 2 = 2 and takes
// clicks from 99 to 105.
wxRect LogFileBookmarkWindow::GetMarkerHitRect(uint32_t index) const
{
    wxRect area = GetMarkerRect(index);
    if (area.width < kMinimumHitWidth) {
        area.x -= (kMinimumHitWidth - area.width) / 2;
        area.width = kMinimumHitWidth;
    }
    area.y = 0;
    area.height = std::max(GetClientSize().GetHeight(), area.height);
    return area;
}

int LogFileBookmarkWindow::HitTest(const wxPoint &point) const
{
    const uint32_t count = CurrentLogFile::GetBookmarkFrames().GetCount();
    for (uint32_t index = 0; index < count; ++index) {
        if (GetMarkerHitRect(index).Contains(point))
            return static_cast<int>(index);
    }
    return -1;
}

std::vector<wxRect> LogFileBookmarkWindow::GetMarkerRects() const
{
    std::vector<wxRect> rects;
    const uint32_t count = CurrentLogFile::GetBookmarkFrames().GetCount();
    rects.reserve(count);
    for (uint32_t index = 0; index < count; ++index)
        rects.push_back(GetMarkerRect(index));
    return rects;
}

bool LogFileBookmarkWindow::RefreshIfChanged()
{
    std::vector<wxRect> markers = GetMarkerRects();
    // Without m_drawn, a strip never painted and a log without bookmarks would compare equal, both
    // lists being empty.
    if (m_drawn && markers == m_drawnMarkers)
        return false;
    // Stored before the paint arrives, so further calls until then don't ask again for the same
    // markers.
    m_drawnMarkers = std::move(markers);
    m_drawn = true;
    Refresh(false);
    return true;
}

void LogFileBookmarkWindow::Draw(wxDC &dc, const wxRect &rect)
{
    // Paints caused by a resize or an uncovered window renew the stored rectangles too.
    m_drawnMarkers = GetMarkerRects();
    m_drawn = true;
    // The drawing reaches dc when this buffer is destroyed at the end of the method.
    wxBufferedDC buffered(&dc, rect.GetSize());
    buffered.SetPen(*wxBLACK_PEN);
    buffered.SetBrush(*wxWHITE_BRUSH);
    buffered.DrawRectangle(rect);
    // Last to first, so the earlier of two overlapping markers lies on top, as the hit test
    // takes it.
    buffered.SetPen(wxPen(wxColour(0, 0, 255), 1, wxPENSTYLE_SOLID));
    buffered.SetBrush(*wxRED_BRUSH);
    // Counting down to 1 and using index - 1 keeps the unsigned index from wrapping; an empty list
    // draws no marker.
    for (uint32_t index = CurrentLogFile::GetBookmarkFrames().GetCount(); index > 0; --index)
        buffered.DrawRectangle(GetMarkerRect(index - 1));
}

void LogFileBookmarkWindow::OnSize(wxSizeEvent &event)
{
    Refresh(false);
    event.Skip();
}

void LogFileBookmarkWindow::OnPaint(wxPaintEvent &)
{
    wxPaintDC dc(this);
    Draw(dc, wxRect(GetClientAreaOrigin(), GetClientSize()));
}

// Left empty so that the background isn't erased before a paint, which would flicker.
void LogFileBookmarkWindow::OnEraseBackground(wxEraseEvent &) {}

void LogFileBookmarkWindow::OnLeftDown(wxMouseEvent &event)
{
    const int index = HitTest(event.GetPosition());
    if (index < 0)
        return;
    BookmarkActions::GoTo(CurrentLogFile::GetBookmarkFrames()[static_cast<uint32_t>(index)]);
}

void LogFileBookmarkWindow::OnRightDown(wxMouseEvent &event)
{
    const int index = HitTest(event.GetPosition());
    if (index < 0)
        return;
    const uint32_t bookmark = CurrentLogFile::GetBookmarkFrames()[static_cast<uint32_t>(index)];
    // A tip left showing would stay above the editor.
    UnsetToolTip();
    BookmarkActions::EditText(GetHostFrame(GetPageHost()), bookmark);
}

void LogFileBookmarkWindow::OnMouseLeave(wxMouseEvent &event)
{
    UnsetToolTip();
    event.Skip();
}

void LogFileBookmarkWindow::OnMouseMove(wxMouseEvent &event)
{
    const int index = HitTest(event.GetPosition());
    if (index < 0) {
        UnsetToolTip();
    } else {
        const uint32_t bookmark = CurrentLogFile::GetBookmarkFrames()[static_cast<uint32_t>(index)];
        SetToolTip(wxString::Format(_("Frame %u\n%s"), static_cast<unsigned>(bookmark),
                                    CurrentLogFile::GetBookmarkText(bookmark)));
        // The delay is a static setting of wxToolTip, not one of this window alone.
        wxToolTip::SetDelay(0);
    }
    Refresh(false);
    event.Skip();
}
