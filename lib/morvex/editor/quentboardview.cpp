/*
 * Shows the dashboard in the editor and paints the selection outline, handles and cross-hair over
 * it. UpdateSelectionDisplay takes the object selected in the tree and derives the outline, box
 * and handles from it; painting only reads that state, so it has to be called again whenever the
 * selection or its geometry changes. Mouse moves either continue a drag or look for a handle under
 * the pointer, and then ask for a repaint. A timer repaints the view so that the dashes crawl.
 * Outline and box are kept in dashboard units and scaled to the window only when drawn.
 */
#include "morvex/editor/quentboardview.h"

#include <cstdint>
#include <memory>

#include <wx/dcbuffer.h>
#include <wx/graphics.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/mstream.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/zipstrm.h>

#include "morvex/editor/dasheditframe.h"
#include "morvex/editor/dashobjectview.h"
#include "morvex/editor/xyposframe.h"
#include "morvex/model/quentcontainer.h"
#include "morvex/core/quentrenderinfo.h"
#include "morvex/core/quenttypecodes.h"
#include "pgraphics/pgpath.h"

// The size is declared separately because an array of unknown length carries none.
extern const unsigned char g_editorImageArchive[];
extern const uint64_t g_editorImageArchiveSize;

wxIMPLEMENT_DYNAMIC_CLASS(QuentboardView, wxPanel);

namespace {

// Lets unique_ptr release cairo's C objects on every way out of a function.
struct SurfaceCloser {
    void operator()(cairo_surface_t *surface) const { cairo_surface_destroy(surface); }
};
struct ContextCloser {
    void operator()(cairo_t *cr) const { cairo_destroy(cr); }
};
using SurfaceHandle = std::unique_ptr<cairo_surface_t, SurfaceCloser>;
using ContextHandle = std::unique_ptr<cairo_t, ContextCloser>;

const PGColor kDashFirst(0, 0, 0, 208);
const PGColor kDashSecond(255, 255, 255, 208);
constexpr int32_t kDashPeriodMs = 100;

// Gives the cairo context behind a DC, or null if the DC has no graphics context. The pointer is
// borrowed from the graphics context, so it must not be destroyed here.
cairo_t *NativeContext(wxDC &dc)
{
    wxGraphicsContext *gc = dc.GetGraphicsContext();
    return gc ? static_cast<cairo_t *>(gc->GetNativeContext()) : nullptr;
}

// Kinds outlined by their bounding box unless all children are highlighted.
bool IsComposite(int32_t type)
{
    switch (type) {
    case kQuentTypeLayer:
    case kQuentTypeContainer:
    case kQuentTypeNeedle:
    case kQuentTypeCondition:
    case kQuentTypeStateTracker:
    case kQuentTypeStateItem:
        return true;
    default:
        return false;
    }
}

} // namespace

QuentboardView::QuentboardView() = default;

QuentboardView::QuentboardView(wxWindow *parent, wxWindowID id, const wxPoint &position, const wxSize &size,
                               long style)
{
    Create(parent, id, position, size, style);
}

// Stops the timer and gives back a held mouse capture before the window goes. The outlines are
// cairo paths owned by the view, so they need an explicit cairo_path_destroy.
QuentboardView::~QuentboardView()
{
    m_timer.Stop();
    if (HasCapture())
        ReleaseMouse();
    FreeOutline();
    FreeHandles();
    if (m_baselineOutline)
        cairo_path_destroy(m_baselineOutline);
}

bool QuentboardView::Create(wxWindow *parent, wxWindowID id, const wxPoint &position, const wxSize &size,
                            long style)
{
    // The picture is painted whole, so nothing clears the window first.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    if (!wxPanel::Create(parent, id, position, size, style, "panel"))
        return false;
    SetSizer(new wxBoxSizer(wxVERTICAL));
    Centre(wxBOTH);
    Bind(wxEVT_SIZE, &QuentboardView::OnSize, this);
    Bind(wxEVT_PAINT, &QuentboardView::OnPaint, this);
    Bind(wxEVT_ERASE_BACKGROUND, &QuentboardView::OnEraseBackground, this);
    Bind(wxEVT_MOTION, &QuentboardView::OnMouseMove, this);
    Bind(wxEVT_LEFT_DOWN, &QuentboardView::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &QuentboardView::OnLeftUp, this);
    Bind(wxEVT_KEY_DOWN, &QuentboardView::OnKey, this);
    Bind(wxEVT_KEY_UP, &QuentboardView::OnKey, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &QuentboardView::OnMouseCaptureLost, this);
    Bind(wxEVT_TIMER, &QuentboardView::OnTimer, this);
    m_timer.SetOwner(this);
    m_timer.Start(kTimerMs);
    return true;
}

// Walks the embedded zip from the start on each call and decodes the first entry with the given
// name as PNG. A name not found and a picture that fails to decode both give wxNullBitmap.
wxBitmap QuentboardView::LoadEditorBitmap(const wxString &name)
{
    wxMemoryInputStream bytes(g_editorImageArchive, static_cast<size_t>(g_editorImageArchiveSize));
    wxZipInputStream zip(bytes);
    for (std::unique_ptr<wxZipEntry> entry(zip.GetNextEntry()); entry; entry.reset(zip.GetNextEntry())) {
        // The internal name is the one stored in the zip, with forward slashes on every platform,
        // so the comparison does not depend on the platform.
        const wxString &stored = entry->GetInternalName();
        if (stored.length() != name.length() || stored != name)
            continue;
        wxImage image;
        // The zip stream stands at the data of the entry just fetched and reports its end as end
        // of file, so the image loader reads this entry alone.
        if (!image.LoadFile(zip, wxBITMAP_TYPE_PNG) || !image.IsOk())
            return wxNullBitmap;
        return wxBitmap(image);
    }
    return wxNullBitmap;
}

DashEditFrame *QuentboardView::GetEditorFrame() const
{
    // Null when the view sits in a parent of another kind; the callers here check for that.
    return dynamic_cast<DashEditFrame *>(GetParent());
}

// Falls back to whenMissing when there is no frame, no menu bar or no such item, so the view also
// works outside the editor. Looking the item up first avoids asking the menu bar about an id it
// does not have.
bool QuentboardView::IsOptionChecked(int id, bool whenMissing) const
{
    DashEditFrame *frame = GetEditorFrame();
    wxMenuBar *bar = frame ? frame->GetMenuBar() : nullptr;
    if (!bar || !bar->FindItem(id))
        return whenMissing;
    return bar->IsChecked(id);
}

bool QuentboardView::AnimatesOutline() const
{
    return IsOptionChecked(kHighlightSelectedId, true) || IsOptionChecked(kHighlightChildrenId, false) ||
           IsOptionChecked(kShowHandlesId, true);
}

// Resetting the pointer makes repeated calls harmless and lets a null test mean that there is no
// outline.
void QuentboardView::FreeOutline()
{
    if (m_outline)
        cairo_path_destroy(m_outline);
    m_outline = nullptr;
}

void QuentboardView::GetSelectionBox(double &x, double &y, double &width, double &height) const
{
    x = m_boxX;
    y = m_boxY;
    width = m_boxWidth;
    height = m_boxHeight;
}

// Maps 100 dashboard units to the full window: at 400 by 300 pixels one unit is 4 pixels across
// and 3 down, before the aspect ratio is applied.
void QuentboardView::ApplyCanvasScale(cairo_t *cr, int width, int height) const
{
    cairo_scale(cr, width * 0.01, height * 0.01);
    m_dashboard.ApplyAspectRatio(cr, width, height);
}

// Rebuilds everything shown about the selection, in a fixed order: outline, box from the outline,
// handles last. The menu options are applied only after the box is measured, because the box needs
// the outline even when highlighting is off. Without an editor frame or tree it leaves the earlier
// state as it is.
void QuentboardView::UpdateSelectionDisplay()
{
    DashEditFrame *frame = GetEditorFrame();
    DashObjectView *tree = frame ? frame->GetObjectView() : nullptr;
    if (!tree)
        return;
    QuentObject *selected = tree->GetSelectedObject();
    // A tick-marks template child stands for its tick marks.
    if (selected && selected->GetParent() && selected->GetParent()->GetTypeCode() == kQuentTypeTickMarks)
        selected = selected->GetParent();
    m_selected = selected;
    FreeOutline();
    m_boxX = m_boxY = m_boxWidth = m_boxHeight = 0;
    m_hasRotationHandle = false;
    m_rotationAngle = 0;
    m_rotationPoint = PGPoint{0, 0};

    const wxSize size = GetClientSize();
    // A window not yet laid out can have size 0; at least one pixel keeps the scale from becoming
    // zero, which cairo treats as an invalid matrix.
    const int width = size.GetWidth() > 0 ? size.GetWidth() : 1;
    const int height = size.GetHeight() > 0 ? size.GetHeight() : 1;
    // The surface is only there to give cairo a context for path work and is never shown, so one
    // bit per pixel is enough.
    SurfaceHandle scratch(cairo_image_surface_create(CAIRO_FORMAT_A1, width, height));
    ContextHandle cr(cairo_create(scratch.get()));
    ApplyCanvasScale(cr.get(), width, height);

    if (selected && selected->GetTypeCode() != kQuentTypeDashboard) {
        QuentRenderInfo info(cr.get(), width, height);
        // The view takes over the returned path and frees it in FreeOutline. The dashboard itself
        // gets no outline.
        m_outline = selected->GetHitPath(info);
        if (m_outline && selected->GetParent()) {
            cairo_matrix_t matrix;
            selected->GetParent()->GetTransform(&matrix, true);
            PGTransformPath(m_outline, &matrix);
        }
    }
    if (m_outline) {
        cairo_new_path(cr.get());
        // With the identity matrix the extents come out in the path's own dashboard units instead
        // of being converted through the canvas scale.
        cairo_identity_matrix(cr.get());
        cairo_append_path(cr.get(), m_outline);
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        cairo_path_extents(cr.get(), &x1, &y1, &x2, &y2);
        m_boxX = x1;
        m_boxY = y1;
        m_boxWidth = x2 - x1;
        m_boxHeight = y2 - y1;
        cairo_new_path(cr.get());
    }
    // Replaces the detailed path with a plain rectangle. The old path can be freed first because
    // its extents are already in the box fields.
    if (m_outline && IsComposite(selected->GetTypeCode()) && !IsOptionChecked(kHighlightChildrenId, false)) {
        FreeOutline();
        cairo_identity_matrix(cr.get());
        cairo_rectangle(cr.get(), m_boxX, m_boxY, m_boxWidth, m_boxHeight);
        m_outline = cairo_copy_path(cr.get());
        cairo_new_path(cr.get());
    }
    if (selected && (selected->GetTypeCode() == kQuentTypeLayer || selected->GetTypeCode() == kQuentTypeContainer)) {
        if (auto *container = dynamic_cast<QuentContainer *>(selected)) {
            m_rotationAngle = container->GetRotationAngle();
            m_rotationPoint = container->GetRotationPoint();
            m_hasRotationHandle = true;
        }
    }
    // A box of zero size is the sign for no box, tested in DrawOverlay and OnTimer. It must be
    // cleared after the composite rectangle above has used it.
    if (!IsOptionChecked(kShowHandlesId, true))
        m_boxX = m_boxY = m_boxWidth = m_boxHeight = 0;
    if (!IsOptionChecked(kHighlightSelectedId, true))
        FreeOutline();
    BuildHandles();
    Refresh(false);
}

void QuentboardView::OnPaint(wxPaintEvent &)
{
    wxBufferedPaintDC dc(this);
    PaintTo(dc);
}

void QuentboardView::PaintTo(wxDC &dc)
{
    const wxSize size = GetClientSize();
    if (size.GetWidth() <= 0 || size.GetHeight() <= 0)
        return;
    if (m_dashboard.IsInvalid()) {
        wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
        // The font size is 3 percent of the mean of width and height, in whole numbers: 400 by 300
        // gives 350 * 3 / 100 = 10 points. A tiny window such as 20 by 10 gives 0, and the default
        // size is kept.
        const int points = (size.GetWidth() + size.GetHeight()) / 2 * 3 / 100;
        if (points > 0)
            font.SetPointSize(points);
        dc.SetFont(font);
        dc.SetTextForeground(wxColour(255, 0, 0));
        dc.SetTextBackground(wxColour(255, 255, 255));
        dc.SetBackgroundMode(wxBRUSHSTYLE_SOLID);
        const wxString notice = wxGetTranslation(" Re-generating dashboard... ");
        const wxSize extent = dc.GetTextExtent(notice);
        dc.DrawText(notice, (size.GetWidth() - extent.GetWidth()) / 2, (size.GetHeight() - extent.GetHeight()) / 2);
    }
    m_dashboard.RenderToDC(dc, size);
    dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    // Whatever the dashboard shows in its corner, the blue time reads on a white backing of its
    // own (8.6:1).
    dc.SetTextForeground(wxColour(0, 0, 255));
    dc.SetTextBackground(wxColour(255, 255, 255));
    dc.SetBackgroundMode(wxBRUSHSTYLE_SOLID);
    dc.DrawText(wxString::Format(wxGetTranslation("Dashboard render time: %u ms"),
                                 static_cast<unsigned>(m_dashboard.GetLastRenderTime())),
                0, 0);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    cairo_t *native = NativeContext(dc);
    if (!native)
        return;
    // Each drawing step is enclosed in save and restore, so that the matrix of the overlay and the
    // difference operator of the cross-hair do not carry over into later drawing.
    cairo_save(native);
    DrawOverlay(native, size.GetWidth(), size.GetHeight());
    cairo_restore(native);
    cairo_save(native);
    DrawCrosshair(m_lastMousePos, &dc);
    cairo_restore(native);
}

void QuentboardView::DrawOverlay(cairo_t *cr, int width, int height)
{
    cairo_identity_matrix(cr);
    ApplyCanvasScale(cr, width, height);
    cairo_new_path(cr);
    if (m_outline)
        cairo_append_path(cr, m_outline);
    // Tests both sides with "or", so a perfectly horizontal or vertical line, whose box has one
    // side of 0, still gets its box.
    if (m_boxWidth != 0 || m_boxHeight != 0)
        cairo_rectangle(cr, m_boxX, m_boxY, m_boxWidth, m_boxHeight);
    PGStrokeAnimatedOutline(cr, width, height, kDashFirst, kDashSecond, kDashPeriodMs);
    cairo_new_path(cr);
    bool any = false;
    // All handles are gathered into one path, so they are filled and stroked in a single pass;
    // empty slots are skipped.
    for (const cairo_path_t *handle : m_handles) {
        if (handle) {
            cairo_append_path(cr, handle);
            any = true;
        }
    }
    if (!any)
        return;
    cairo_set_source_rgb(cr, 1, 1, 1);
    // The preserving fill keeps the path for the dashed stroke that follows.
    cairo_fill_preserve(cr);
    PGStrokeAnimatedOutline(cr, width, height, kDashFirst, kDashSecond, kDashPeriodMs);
    cairo_new_path(cr);
}

// Works in two ways: without a DC it stores the point and asks for a repaint, with one it draws
// the lines during painting. In both cases a set point is also sent to the position readout; a
// coordinate of -1 means that there is no point.
void QuentboardView::DrawCrosshair(const wxPoint &point, wxDC *dc)
{
    const bool unset = point.x == -1 || point.y == -1;
    if (m_showCrosshair && unset)
        return;
    if (!dc) {
        // The toolkit's window DCs cannot draw in exclusive-or here: the cross-hair is part of
        // the buffered picture, so moving it means repainting.
        m_lastMousePos = point;
        Refresh(false);
    } else if (m_showCrosshair) {
        if (cairo_t *cr = NativeContext(*dc)) {
            const wxSize size = GetClientSize();
            DrawCrosshairLines(cr, point, size.GetWidth(), size.GetHeight());
        }
    }
    if (!unset)
        ReportPosition(point);
}

void QuentboardView::DrawCrosshairLines(cairo_t *cr, const wxPoint &point, int width, int height) const
{
    // Difference against a light grey inverts what lies under the lines, as exclusive-or did.
    cairo_identity_matrix(cr);
    // Each colour channel becomes its distance from 224: white turns into 31 and black into 224,
    // so the lines stand out on both.
    cairo_set_operator(cr, CAIRO_OPERATOR_DIFFERENCE);
    cairo_set_source_rgb(cr, 224 / 255.0, 224 / 255.0, 224 / 255.0);
    cairo_set_line_width(cr, 1.0);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_new_path(cr);
    // The half pixel centres the stroke on a pixel column: at x = 10 a line of width 1 covers
    // exactly 10 to 11.
    cairo_move_to(cr, point.x + 0.5, 0);
    cairo_line_to(cr, point.x + 0.5, height - 1);
    cairo_move_to(cr, 0, point.y + 0.5);
    cairo_line_to(cr, width - 1, point.y + 0.5);
    cairo_stroke(cr);
}

// Converts window pixels to dashboard coordinates and shows them with three decimals; without a
// readout window there is nothing to do.
void QuentboardView::ReportPosition(const wxPoint &point)
{
    DashEditFrame *frame = GetEditorFrame();
    XYPosFrame *readout = frame ? frame->GetXYPosFrame() : nullptr;
    if (!readout)
        return;
    const wxSize size = GetClientSize();
    const PGPoint at = m_dashboard.PixelToDashboard(point.x, point.y, 0, 0, size.GetWidth(), size.GetHeight());
    readout->SetPositionText(wxString::Format("%.3f", at.x), wxString::Format("%.3f", at.y));
}

void QuentboardView::OnSize(wxSizeEvent &event)
{
    // The picture depends on the window size, so it is marked invalid before the repaint is
    // requested. Skipping the event lets other size handlers run too.
    m_dashboard.Invalidate(true);
    Refresh(false);
    event.Skip();
}

void QuentboardView::OnMouseMove(wxMouseEvent &event)
{
    m_lastMousePos = event.GetPosition();
    // Refresh only queues a paint, so the drag and cross-hair state set below is in place by the
    // time the view is drawn.
    Refresh(false);
    if (m_dragging) {
        UpdateDrag(m_lastMousePos);
        // The handles must be rebuilt after UpdateDrag, so that they follow the dragged shape.
        BuildHandles();
        SetHandleCursor(m_activeHandle);
        if (IsOptionChecked(kCommitImmediatelyId, false)) {
            ApplyDrag(m_lastMousePos);
            SnapshotSelection();
            // The change so far has been applied, so the anchor moves to the handle's present
            // centre; with the old anchor the next move would count the same distance again.
            m_dragAnchor = GetHandleCentre(m_activeHandle);
        }
        m_showCrosshair = false;
    } else {
        const int under = HitTestHandles(m_lastMousePos);
        SetHandleCursor(under);
        // A negative result means that no handle is under the pointer; the cross-hair is shown
        // only then.
        m_showCrosshair = under < 0;
    }
    event.Skip();
}

void QuentboardView::OnTimer(wxTimerEvent &)
{
    // The crawling dashes move on this timer; with every highlight off nothing repaints.
    if ((m_outline || m_boxWidth != 0 || m_boxHeight != 0 || m_handles[kMoveHandle]) && AnimatesOutline())
        Refresh(false);
}
