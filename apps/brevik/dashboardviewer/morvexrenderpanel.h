#pragma once
// The drawing surface of the vector dashboard page: a double-buffered panel that draws the page's
// dashboard or skin set, or says that nothing is loaded. In skin-set mode it repaints on its own
// 50 ms timer and passes the mouse and the keyboard on to the skin set.
#include <wx/panel.h>
#include <wx/timer.h>

class MorvexFrame;

class MorvexRenderPanel : public wxPanel
{
public:
    static constexpr int kRepaintInterval = 50;

    MorvexRenderPanel() = default;
    MorvexRenderPanel(wxWindow *parent, wxWindowID id, const wxPoint &position = wxDefaultPosition,
                      const wxSize &size = wxDefaultSize,
                      long style = wxTAB_TRAVERSAL | wxFULL_REPAINT_ON_RESIZE,
                      const wxString &name = wxS("panel"));
    ~MorvexRenderPanel() override;

    // Draws the page's content over the rectangle's width and height (paint, export, print).
    void DrawContents(wxDC &dc, const wxRect &rect);

    // Mouse captures taken and not yet given back.
    int GetCaptureCount() const { return m_captureCount; }
    wxTimer &GetTimer() { return m_timer; }

private:
    MorvexFrame *GetPage() const;
    void DrawNothingLoaded(wxDC &dc, const wxRect &rect);

    void OnPaint(wxPaintEvent &event);
    void OnEraseBackground(wxEraseEvent &event);
    void OnMouseDown(wxMouseEvent &event, int code);
    void OnMouseUp(wxMouseEvent &event, int code);
    void OnLeftDown(wxMouseEvent &event);
    void OnLeftUp(wxMouseEvent &event);
    void OnRightDown(wxMouseEvent &event);
    void OnRightUp(wxMouseEvent &event);
    void OnMotion(wxMouseEvent &event);
    void OnKeyUp(wxKeyEvent &event);
    void OnCaptureLost(wxMouseCaptureLostEvent &event);
    void OnTimer(wxTimerEvent &event);

    wxTimer m_timer;
    int m_captureCount = 0;

    wxDECLARE_DYNAMIC_CLASS(MorvexRenderPanel);
    wxDECLARE_EVENT_TABLE();
};
