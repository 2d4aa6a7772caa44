#pragma once
// The bookmark strip above the playback panel's slider: one red marker per bookmark of the current
// log at its frame's place. Resting the mouse on a marker shows its frame and text, a left click
// seeks to it, a right click edits its text. Every paint and mouse event reads the log afresh; the
// strip keeps only where it drew its markers, so that a refresh of the panel repaints it only
// when they move.
#include <wx/window.h>

#include <vector>

class wxDC;

class LogFileBookmarkWindow : public wxWindow
{
public:
    enum : wxWindowID
    {
        kWindowId = 10184,
    };

    // For the toolkit's dynamic creation; Create must follow.
    LogFileBookmarkWindow() = default;
    LogFileBookmarkWindow(wxWindow *parent, wxWindowID id, const wxPoint &position = wxDefaultPosition,
                          const wxSize &size = wxSize(-1, 8),
                          long style = wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE);
    ~LogFileBookmarkWindow() override = default;

    bool Create(wxWindow *parent, wxWindowID id, const wxPoint &position = wxDefaultPosition,
                const wxSize &size = wxSize(-1, 8),
                long style = wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE);

    // The index-th marker's rectangle in client coordinates.
    wxRect GetMarkerRect(uint32_t index) const;
    // The area that takes the index-th marker's clicks: its rectangle, at least 7 px wide around
    // its centre and the strip's whole height, so that a 3-px marker can be hit.
    wxRect GetMarkerHitRect(uint32_t index) const;
    // The first marker whose click area holds the point, or -1.
    int HitTest(const wxPoint &point) const;
    void Draw(wxDC &dc, const wxRect &rect);
    // Asks for a repaint when the markers no longer stand where they were drawn (the log's frame
    // count, its bookmarks or the strip's size changed); true when it asked.
    bool RefreshIfChanged();

private:
    std::vector<wxRect> GetMarkerRects() const;
    void OnSize(wxSizeEvent &event);
    void OnPaint(wxPaintEvent &event);
    void OnEraseBackground(wxEraseEvent &event);
    void OnLeftDown(wxMouseEvent &event);
    void OnRightDown(wxMouseEvent &event);
    void OnMouseMove(wxMouseEvent &event);
    void OnMouseLeave(wxMouseEvent &event);

    // The markers of the last paint, or of the last repaint asked for.
    std::vector<wxRect> m_drawnMarkers;
    bool m_drawn = false;

    wxDECLARE_DYNAMIC_CLASS(LogFileBookmarkWindow);
    wxDECLARE_EVENT_TABLE();
};
