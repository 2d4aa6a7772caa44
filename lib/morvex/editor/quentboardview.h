#pragma once
// The dashboard editor's canvas: it owns the dashboard being edited, paints it and draws over it
// what the author works on: the selected object's outline and bounding box in crawling dashes, the
// last render time and a cross-hair under the mouse, whose position it reports to the XY window in
// dashboard units. The selection comes from the object tree window.
#include <array>

#include <cairo.h>
#include <wx/bitmap.h>
#include <wx/panel.h>
#include <wx/timer.h>

#include "morvex/quentboard.h"
#include "pgraphics/pggeometry.h"

class QuentObject;
class DashEditFrame;

class QuentboardView : public wxPanel {
public:
    static constexpr int kWindowId = 10004;
    static constexpr int kTimerMs = 50;
    // Options of the editor frame's menu bar, read by id each time.
    static constexpr int kHighlightSelectedId = 10027;
    static constexpr int kHighlightChildrenId = 10007;
    static constexpr int kShowHandlesId = 10035;
    static constexpr int kCommitImmediatelyId = 10008;
    static constexpr int kLockAspectId = 10009;

    QuentboardView();
    QuentboardView(wxWindow *parent, wxWindowID id, const wxPoint &position = wxDefaultPosition,
                   const wxSize &size = wxDefaultSize, long style = wxTAB_TRAVERSAL);
    ~QuentboardView() override;
    bool Create(wxWindow *parent, wxWindowID id, const wxPoint &position = wxDefaultPosition,
                const wxSize &size = wxDefaultSize, long style = wxTAB_TRAVERSAL);

    Quentboard &GetDashboard() { return m_dashboard; }
    // Reads the selection from the object tree and rebuilds outline, box and handles.
    void UpdateSelectionDisplay();
    // Draws the cross-hair through the pixel on the DC, or, without one, moves it there and
    // repaints; either way the position goes to the XY window.
    void DrawCrosshair(const wxPoint &point, wxDC *dc = nullptr);
    // Moves the picture onto the given DC as the paint would (for tests and image exports).
    void PaintTo(wxDC &dc);

    QuentObject *GetSelectedObject() const { return m_selected; }
    const cairo_path_t *GetSelectionOutline() const { return m_outline; }
    void GetSelectionBox(double &x, double &y, double &width, double &height) const;
    bool IsCrosshairShown() const { return m_showCrosshair; }
    wxPoint GetLastMousePosition() const { return m_lastMousePos; }

    // An entry of the editor's built-in image archive; the null bitmap when it is missing or bad.
    static wxBitmap LoadEditorBitmap(const wxString &name);

private:
    DashEditFrame *GetEditorFrame() const;
    bool IsOptionChecked(int id, bool whenMissing) const;
    bool AnimatesOutline() const;
    void FreeOutline();
    void ApplyCanvasScale(cairo_t *cr, int width, int height) const;
    void DrawOverlay(cairo_t *cr, int width, int height);
    void DrawCrosshairLines(cairo_t *cr, const wxPoint &point, int width, int height) const;
    void ReportPosition(const wxPoint &point);

    void OnSize(wxSizeEvent &event);
    void OnPaint(wxPaintEvent &event);
    void OnEraseBackground(wxEraseEvent &) {}
    void OnMouseMove(wxMouseEvent &event);
    void OnTimer(wxTimerEvent &event);

    Quentboard m_dashboard;
    wxPoint m_lastMousePos{-1, -1};
    bool m_showCrosshair = true;
    wxTimer m_timer;
    QuentObject *m_selected = nullptr;
    cairo_path_t *m_outline = nullptr;
    double m_boxX = 0;
    double m_boxY = 0;
    double m_boxWidth = 0;
    double m_boxHeight = 0;
    double m_rotationAngle = 0;
    PGPoint m_rotationPoint{0, 0};
    bool m_hasRotationHandle = false;

    wxDECLARE_DYNAMIC_CLASS_NO_COPY(QuentboardView);
};
