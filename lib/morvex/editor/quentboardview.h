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

#include "morvex/model/quentboard.h"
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

    // The transform control boxes around the selection: eight squares, the move marker and, for
    // layers and containers with a rotation, the rotation arm. Paths are in dashboard units.
    static constexpr int kHandleCount = 10;
    static constexpr int kMoveHandle = 8;
    static constexpr int kRotateHandle = 9;
    void BuildHandles();
    const cairo_path_t *GetHandlePath(int index) const;
    // The handle under the pixel, or -1.
    int HitTestHandles(const wxPoint &pixel) const;
    // The centre of the handle in pixels; (-1, -1) for an empty slot.
    wxPoint GetHandleCentre(int index) const;
    bool IsDragging() const { return m_dragging; }
    int GetActiveHandle() const { return m_activeHandle; }

private:
    DashEditFrame *GetEditorFrame() const;
    bool IsOptionChecked(int id, bool whenMissing) const;
    bool AnimatesOutline() const;
    void FreeOutline();
    void ApplyCanvasScale(cairo_t *cr, int width, int height) const;
    void DrawOverlay(cairo_t *cr, int width, int height);
    void DrawCrosshairLines(cairo_t *cr, const wxPoint &point, int width, int height) const;
    void ReportPosition(const wxPoint &point);

    // A scratch context of the client size scaled like the overlay, for unit conversions.
    struct Scratch;
    void MakeScratch(Scratch &scratch) const;
    PGPoint PixelToUnits(const wxPoint &pixel) const;
    PGPoint PixelDistanceToUnits(double dx, double dy) const;
    void FreeHandles();
    void SetHandleCursor(int index);
    void BeginDrag(const wxPoint &pixel, int index);
    void SnapshotSelection();
    void UpdateDrag(const wxPoint &pixel);
    void ComputeDragTransform(const wxPoint &pixel, cairo_matrix_t &matrix, double &angle, bool commit) const;
    void LockAspectRatio(double &dx, double &dy) const;
    void ApplyDrag(const wxPoint &pixel);
    void ApplyTransformToSelection(const cairo_matrix_t &matrix, double angle);
    void EndDrag();
    void ResetDrag();
    void OnLeftDown(wxMouseEvent &event);
    void OnLeftUp(wxMouseEvent &event);
    void OnKey(wxKeyEvent &event);
    void OnMouseCaptureLost(wxMouseCaptureLostEvent &event);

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

    std::array<cairo_path_t *, kHandleCount> m_handles{};
    cairo_path_t *m_baselineOutline = nullptr;
    double m_baseX = 0;
    double m_baseY = 0;
    double m_baseWidth = 0;
    double m_baseHeight = 0;
    double m_dragBeginAngle = 0;
    double m_baselineAngle = 0;
    PGPoint m_baselineRotationPoint{0, 0};
    wxPoint m_dragAnchor{0, 0};
    cairo_matrix_t m_committed{1, 0, 0, 1, 0, 0};
    int m_activeHandle = -1;
    bool m_dragging = false;
    bool m_dragLeft = false;
    bool m_dragRight = false;
    bool m_dragTop = false;
    bool m_dragBottom = false;
    bool m_dragMove = false;
    bool m_dragRotate = false;

    wxDECLARE_DYNAMIC_CLASS_NO_COPY(QuentboardView);
};
