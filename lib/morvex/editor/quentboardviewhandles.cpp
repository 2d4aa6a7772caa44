// The canvas's transform control boxes: handles around the selection's box that move and resize
// the selected object with the mouse, previewed while dragging and applied on release (or step
// by step when the author asks for it); Escape takes a drag back.
#include <algorithm>
#include <cmath>
#include <memory>

#include <wx/menu.h>

#include "morvex/editor/dasheditframe.h"
#include "morvex/editor/dashobjectview.h"
#include "morvex/editor/quentboardview.h"
#include "morvex/model/quentcontainer.h"
#include "morvex/core/quentmath.h"
#include "morvex/model/quentobject.h"
#include "morvex/core/quenttypecodes.h"
#include "pgraphics/pgpath.h"

namespace {

// Deleters for the unique_ptr members of Scratch, so that surface and context are released on
// every way out of a method.
struct SurfaceCloser {
    void operator()(cairo_surface_t *surface) const { cairo_surface_destroy(surface); }
};
struct ContextCloser {
    void operator()(cairo_t *cr) const { cairo_destroy(cr); }
};

// Both sizes are in pixels and are converted to dashboard units where they are used. The handles
// are thus built at the same size on screen for any canvas size, and kMinimumPixels is the
// shortest side a resize leaves.
constexpr double kHandlePixels = 7.0;
constexpr double kMinimumPixels = 10.0;

// Bits for the box sides that a handle pulls. A corner combines two of them, and BeginDrag unpacks
// them into the m_drag flags.
enum Edge : unsigned { kLeft = 1, kTop = 2, kRight = 4, kBottom = 8, kMove = 16 };

// What each handle drives, in handle order.
constexpr unsigned kDrives[QuentboardView::kHandleCount] = {
    kLeft | kTop, kTop, kRight | kTop, kLeft, kRight, kLeft | kBottom, kBottom, kRight | kBottom, kMove, 0,
};

// Runs in the same handle order as kDrives. A change to the order must be made in both tables and
// in BuildHandles.
constexpr wxStockCursor kCursors[QuentboardView::kHandleCount] = {
    wxCURSOR_SIZENWSE, wxCURSOR_SIZENS, wxCURSOR_SIZENESW, wxCURSOR_SIZEWE,  wxCURSOR_SIZEWE,
    wxCURSOR_SIZENESW, wxCURSOR_SIZENS, wxCURSOR_SIZENWSE, wxCURSOR_SIZING, wxCURSOR_HAND,
};

bool IsTurnable(const QuentObject &object)
{
    return object.GetTypeCode() == kQuentTypeLayer || object.GetTypeCode() == kQuentTypeContainer;
}

} // namespace

// The context is declared after the surface it draws on and is therefore destroyed first.
struct QuentboardView::Scratch {
    std::unique_ptr<cairo_surface_t, SurfaceCloser> surface;
    std::unique_ptr<cairo_t, ContextCloser> cr;
};

// Nothing is painted on this surface; it only carries the canvas scale for conversions and path
// tests, so one bit per pixel is enough. A client side of 0 counts as 1, which keeps the size
// passed to ApplyCanvasScale positive.
void QuentboardView::MakeScratch(Scratch &scratch) const
{
    const wxSize size = GetClientSize();
    const int width = size.GetWidth() > 0 ? size.GetWidth() : 1;
    const int height = size.GetHeight() > 0 ? size.GetHeight() : 1;
    scratch.surface.reset(cairo_image_surface_create(CAIRO_FORMAT_A1, width, height));
    scratch.cr.reset(cairo_create(scratch.surface.get()));
    ApplyCanvasScale(scratch.cr.get(), width, height);
}

PGPoint QuentboardView::PixelToUnits(const wxPoint &pixel) const
{
    Scratch scratch;
    MakeScratch(scratch);
    double x = pixel.x;
    double y = pixel.y;
    cairo_device_to_user(scratch.cr.get(), &x, &y);
    return PGPoint{x, y};
}

// Converts a length, not a position: any offset in the canvas matrix is left out, unlike in
// PixelToUnits.
PGPoint QuentboardView::PixelDistanceToUnits(double dx, double dy) const
{
    Scratch scratch;
    MakeScratch(scratch);
    cairo_device_to_user_distance(scratch.cr.get(), &dx, &dy);
    return PGPoint{dx, dy};
}

void QuentboardView::FreeHandles()
{
    for (cairo_path_t *&path : m_handles) {
        if (path)
            cairo_path_destroy(path);
        path = nullptr;
    }
}

// Null stands for an index out of range as well as for an empty slot; GetHandleCentre relies on
// both.
const cairo_path_t *QuentboardView::GetHandlePath(int index) const
{
    return index >= 0 && index < kHandleCount ? m_handles[index] : nullptr;
}

void QuentboardView::BuildHandles()
{
    // The old paths go first, so that an empty selection or a switched-off option leaves no
    // handles to hit.
    FreeHandles();
    // Written as !(side > 0) so that a NaN side is turned away together with zero and negative
    // ones.
    if (!(m_boxWidth > 0) || !(m_boxHeight > 0) || !IsOptionChecked(kShowHandlesId, true))
        return;
    Scratch scratch;
    MakeScratch(scratch);
    cairo_t *cr = scratch.cr.get();
    double dx = kHandlePixels;
    double dy = kHandlePixels;
    cairo_device_to_user_distance(cr, &dx, &dy);
    const double X = m_boxX, Y = m_boxY, W = m_boxWidth, H = m_boxHeight;
    const bool lock = IsOptionChecked(kLockAspectId, true);
    // Each square keeps a gap of one handle to the box. With dx = dy = 1 and a box at (20, 20) of
    // 40 by 20, handle 0 covers 18 to 19 on both axes and handle 7 starts at (61, 41).
    const PGPoint corners[8] = {
        {X - 2 * dx, Y - 2 * dy},         {X + W / 2 - dx / 2, Y - 2 * dy}, {X + W + dx, Y - 2 * dy},
        {X - 2 * dx, Y + H / 2 - dy / 2}, {X + W + dx, Y + H / 2 - dy / 2}, {X - 2 * dx, Y + H + dy},
        {X + W / 2 - dx / 2, Y + H + dy}, {X + W + dx, Y + H + dy},
    };
    for (int i = 0; i < 8; ++i) {
        // These four change only one side, which a locked aspect ratio rules out. Their slots stay
        // null instead of closing up, so the indexes still match kDrives and kCursors.
        const bool middle = i == 1 || i == 3 || i == 4 || i == 6;
        if (middle && lock)
            continue;
        cairo_new_path(cr);
        cairo_rectangle(cr, corners[i].x, corners[i].y, dx, dy);
        m_handles[i] = cairo_copy_path(cr);
    }
    // The move marker stays inside the dashboard, one handle size from its edges.
    double x = X + 2 * dx;
    double y = Y + 2 * dy;
    // With dx = 1, a box at X = -5 gives x = -3, which becomes 1. A box at X = 98 gives x = 100,
    // which becomes 98, so the marker's circle ends at 99.
    if (x < dx)
        x = dx;
    if (x + dx >= 100)
        x = 100 - 2 * dx;
    if (y < dy)
        y = dy;
    if (y + dy >= 100)
        y = 100 - 2 * dy;
    const double cx = x + dx / 2;
    const double cy = y + dy / 2;
    cairo_new_path(cr);
    PGDrawEllipse(cr, cx, cy, dx / 2, dy / 2);
    // Each arm reaches one handle size from the centre: x - dx / 2 lies dx to the left of cx. The
    // arms are bare lines and add no area to the fill that HitTestHandles tests.
    cairo_move_to(cr, cx, cy);
    cairo_line_to(cr, x - dx / 2, cy);
    cairo_move_to(cr, cx, cy);
    cairo_line_to(cr, x + 1.5 * dx, cy);
    cairo_move_to(cr, cx, cy);
    cairo_line_to(cr, cx, y - dy / 2);
    cairo_move_to(cr, cx, cy);
    cairo_line_to(cr, cx, y + 1.5 * dy);
    m_handles[kMoveHandle] = cairo_copy_path(cr);
    cairo_new_path(cr);
    if (!m_hasRotationHandle)
        return;
    // The arm: 200 pixels from the rotation point, turned by the rotation angle.
    double px = m_rotationPoint.x;
    double py = m_rotationPoint.y;
    // The turn is done in pixels and the end converted back. In dashboard units the arm would
    // change its length and slant with the angle wherever the two axes are scaled differently.
    cairo_user_to_device(cr, &px, &py);
    const PGPoint end = QuentRotatePoint(m_rotationAngle, PGPoint{px + 200, py}, PGPoint{px, py});
    double ex = end.x;
    double ey = end.y;
    cairo_device_to_user(cr, &ex, &ey);
    PGDrawEllipse(cr, m_rotationPoint.x, m_rotationPoint.y, dx / 2, dy / 2);
    // Drops the current point, so that an arc in the second ellipse is not joined to the first one
    // by a line.
    cairo_new_sub_path(cr);
    PGDrawEllipse(cr, ex, ey, dx / 2, dy / 2);
    cairo_move_to(cr, m_rotationPoint.x, m_rotationPoint.y);
    cairo_line_to(cr, ex, ey);
    m_handles[kRotateHandle] = cairo_copy_path(cr);
    cairo_new_path(cr);
}

int QuentboardView::HitTestHandles(const wxPoint &pixel) const
{
    Scratch scratch;
    MakeScratch(scratch);
    cairo_t *cr = scratch.cr.get();
    double x = pixel.x;
    double y = pixel.y;
    cairo_device_to_user(cr, &x, &y);
    // The lowest index wins where handles overlap: in a tiny box a resize square is found before
    // the move marker, and the marker before the rotation arm.
    for (int i = 0; i < kHandleCount; ++i) {
        if (!m_handles[i])
            continue;
        cairo_new_path(cr);
        cairo_append_path(cr, m_handles[i]);
        if (cairo_in_fill(cr, x, y))
            return i;
    }
    return -1;
}

// Takes the middle of the path's extents in units and converts it to pixels, cutting off
// fractions. For the rotation arm this is the middle of the whole arm, not of one of its ends.
wxPoint QuentboardView::GetHandleCentre(int index) const
{
    const cairo_path_t *path = GetHandlePath(index);
    if (!path)
        return wxPoint(-1, -1);
    Scratch scratch;
    MakeScratch(scratch);
    cairo_t *cr = scratch.cr.get();
    cairo_append_path(cr, path);
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    cairo_path_extents(cr, &x1, &y1, &x2, &y2);
    double x = (x1 + x2) / 2;
    double y = (y1 + y2) / 2;
    cairo_user_to_device(cr, &x, &y);
    return wxPoint(static_cast<int>(x), static_cast<int>(y));
}

// Accepts the -1 of HitTestHandles and shows the arrow for it.
void QuentboardView::SetHandleCursor(int index)
{
    SetCursor(index >= 0 && index < kHandleCount ? wxCursor(kCursors[index]) : wxCursor(wxCURSOR_ARROW));
}

void QuentboardView::OnLeftDown(wxMouseEvent &event)
{
    const int index = HitTestHandles(event.GetPosition());
    if (index >= 0)
        BeginDrag(event.GetPosition(), index);
}

// Records everything the later steps measure from: the pixel pressed, the angle and a copy of the
// selection. Focus is needed for Escape to reach OnKey, and the mouse capture for moves and the
// release to arrive when the pointer leaves the canvas.
void QuentboardView::BeginDrag(const wxPoint &pixel, int index)
{
    m_dragAnchor = pixel;
    m_dragBeginAngle = m_rotationAngle;
    m_activeHandle = index;
    cairo_matrix_init_identity(&m_committed);
    m_dragging = true;
    const unsigned drives = kDrives[index];
    m_dragLeft = (drives & kLeft) != 0;
    m_dragTop = (drives & kTop) != 0;
    m_dragRight = (drives & kRight) != 0;
    m_dragBottom = (drives & kBottom) != 0;
    m_dragMove = (drives & kMove) != 0;
    // The rotation handle pulls no side and has 0 in kDrives, so it is recognised by its index.
    m_dragRotate = index == kRotateHandle;
    SnapshotSelection();
    SetFocus();
    if (!HasCapture())
        CaptureMouse();
}

// The drag is computed from this copy each time, never from the last preview, so neither rounding
// nor the minimum size adds up over many mouse moves.
void QuentboardView::SnapshotSelection()
{
    if (m_baselineOutline)
        cairo_path_destroy(m_baselineOutline);
    m_baselineOutline = nullptr;
    Scratch scratch;
    MakeScratch(scratch);
    cairo_t *cr = scratch.cr.get();
    cairo_new_path(cr);
    // With the identity matrix the outline's unit coordinates pass through cairo unscaled. Without
    // an outline the copy is an empty path, not null.
    cairo_identity_matrix(cr);
    if (m_outline)
        cairo_append_path(cr, m_outline);
    m_baselineOutline = cairo_copy_path(cr);
    m_baseX = m_boxX;
    m_baseY = m_boxY;
    m_baseWidth = m_boxWidth;
    m_baseHeight = m_boxHeight;
    m_baselineAngle = m_rotationAngle;
    m_baselineRotationPoint = m_rotationPoint;
}

// Works on the deltas as fractions of the box. For a 40 by 20 box pulled at the bottom right by
// (4, 1), the fractions are 0.1 and 0.05; the larger one wins and the delta becomes (4, 2). A side
// of 0 counts as 1 to avoid a division by zero.
void QuentboardView::LockAspectRatio(double &dx, double &dy) const
{
    // The deltas follow the box's own proportions, so a box keeps them whatever its shape.
    const double w = m_baseWidth > 0 ? m_baseWidth : 1;
    const double h = m_baseHeight > 0 ? m_baseHeight : 1;
    const double rx = dx / w;
    const double ry = dy / h;
    // The signed maximum gives the larger box at the bottom right, but the smaller one at the top
    // left, where a positive delta shrinks.
    if ((m_dragLeft && m_dragTop) || (m_dragRight && m_dragBottom)) {
        const double t = std::max(rx, ry);
        dx = t * w;
        dy = t * h;
    } else if (m_dragRight && m_dragTop) {
        // On this diagonal one axis grows while the other delta is negative, hence the changed
        // sign. For the 40 by 20 box, (4, -1) becomes (4, -2), and both sides grow by a tenth.
        if (rx > -ry)
            dy = -rx * h;
        else if (rx < -ry)
            dx = -ry * w;
    } else if (m_dragLeft && m_dragBottom) {
        if (ry < -rx)
            dy = -rx * h;
        else if (ry > -rx)
            dx = -ry * w;
    } else if (m_dragLeft || m_dragRight) {
        dy = rx * h;
    } else if (m_dragTop || m_dragBottom) {
        dx = ry * w;
    }
}

// Builds the whole transform from the press to this pixel. With commit false it is in canvas units
// for the preview; with commit true it is fitted to the selected object's own coordinates.
void QuentboardView::ComputeDragTransform(const wxPoint &pixel, cairo_matrix_t &matrix, double &angle,
                                          bool commit) const
{
    PGPoint delta = PixelDistanceToUnits(pixel.x - m_dragAnchor.x, pixel.y - m_dragAnchor.y);
    const PGPoint at = PixelToUnits(pixel);
    if (IsOptionChecked(kLockAspectId, true) && !m_dragMove && !m_dragRotate)
        LockAspectRatio(delta.x, delta.y);
    const PGPoint minimum = PixelDistanceToUnits(kMinimumPixels, kMinimumPixels);
    double sx = 1, sy = 1, tx = 0, ty = 0;
    const double X = m_baseX, Y = m_baseY, W = m_baseWidth, H = m_baseHeight;
    double dx = delta.x;
    double dy = delta.y;
    if (W > 0 && m_dragLeft) {
        // The translation keeps the right side in place. With X = 20, W = 40 and dx = 10, sx is
        // 0.75 and tx is 15: the left side lands on 30, the right stays at 60. With a minimum of
        // 2, dx = 39 is cut to 38, so the box stops at 58 and cannot turn over.
        sx = (W - dx) / W;
        if (sx * W < minimum.x) {
            sx = minimum.x / W;
            dx = W - minimum.x;
        }
        tx = (1 - sx) * X + dx;
    }
    if (H > 0 && m_dragTop) {
        sy = (H - dy) / H;
        if (sy * H < minimum.y) {
            sy = minimum.y / H;
            dy = H - minimum.y;
        }
        ty = (1 - sy) * Y + dy;
    }
    if (W > 0 && m_dragRight) {
        // Here the left side is the fixed one: X = 20, W = 40 and dx = 10 give sx = 1.25 and tx =
        // -5, so 20 stays 20 and 60 becomes 70.
        sx = dx / W + 1;
        if (sx * W < minimum.x)
            sx = minimum.x / W;
        tx = X - sx * X;
    }
    if (H > 0 && m_dragBottom) {
        sy = dy / H + 1;
        if (sy * H < minimum.y)
            sy = minimum.y / H;
        ty = Y - sy * Y;
    }
    if (m_dragMove) {
        tx = dx;
        ty = dy;
    }
    // The mouse moved in canvas units, but the object takes the shift in its own. Only the
    // distance is converted, and it stays as it is when the object's matrix has no inverse.
    if (commit && m_selected) {
        cairo_matrix_t own;
        m_selected->GetTransform(&own, true);
        if (cairo_matrix_invert(&own) == CAIRO_STATUS_SUCCESS)
            cairo_matrix_transform_distance(&own, &tx, &ty);
    }
    // Each step acts on coordinates before the earlier ones. A turned container scales along its
    // own axes: the scale sits between turning back and turning again about its rotation point.
    const bool turned = commit && m_selected && IsTurnable(*m_selected) && m_baselineAngle != 0;
    const double radians = m_baselineAngle * 0.017453292519943295;
    cairo_matrix_init_translate(&matrix, tx, ty);
    // With sx = sy = 1 the two turns cancel out, so a plain move comes down to the translation
    // alone.
    if (turned) {
        cairo_matrix_translate(&matrix, m_baselineRotationPoint.x, m_baselineRotationPoint.y);
        cairo_matrix_rotate(&matrix, -radians);
        cairo_matrix_translate(&matrix, -m_baselineRotationPoint.x, -m_baselineRotationPoint.y);
    }
    cairo_matrix_scale(&matrix, sx, sy);
    if (turned) {
        cairo_matrix_translate(&matrix, m_baselineRotationPoint.x, m_baselineRotationPoint.y);
        cairo_matrix_rotate(&matrix, radians);
        cairo_matrix_translate(&matrix, -m_baselineRotationPoint.x, -m_baselineRotationPoint.y);
    }
    angle = m_rotationAngle;
    if (m_dragRotate) {
        angle = PGAngleBetweenPoints(at, m_baselineRotationPoint);
        // Shift cuts the angle towards zero to a multiple of 15: 52 becomes 45 and -52 becomes
        // -45.
        if (wxGetKeyState(WXK_SHIFT))
            angle -= std::fmod(angle, 15.0);
    }
}

// Changes only the outline, box and angle shown on the canvas; the object itself is left alone
// until ApplyDrag.
void QuentboardView::UpdateDrag(const wxPoint &pixel)
{
    cairo_matrix_t matrix;
    double angle = 0;
    ComputeDragTransform(pixel, matrix, angle, false);
    FreeOutline();
    if (m_baselineOutline) {
        Scratch scratch;
        MakeScratch(scratch);
        cairo_t *cr = scratch.cr.get();
        cairo_identity_matrix(cr);
        cairo_new_path(cr);
        cairo_append_path(cr, m_baselineOutline);
        m_outline = cairo_copy_path(cr);
        PGTransformPath(m_outline, &matrix);
    }
    double x = m_baseX, y = m_baseY, w = m_baseWidth, h = m_baseHeight;
    // The corner is transformed as a point and takes the translation; the size is transformed as a
    // distance and does not.
    cairo_matrix_transform_point(&matrix, &x, &y);
    cairo_matrix_transform_distance(&matrix, &w, &h);
    m_boxX = x;
    m_boxY = y;
    m_boxWidth = w;
    m_boxHeight = h;
    if (m_dragRotate)
        m_rotationAngle = angle;
}

void QuentboardView::ApplyDrag(const wxPoint &pixel)
{
    cairo_matrix_t matrix;
    double angle = 0;
    ComputeDragTransform(pixel, matrix, angle, true);
    ApplyTransformToSelection(matrix, angle);
}

// Shared by the release and by Escape. Sending (1, 1) through the matrix as a distance drops the
// translation and, for an unturned matrix, yields the two scale factors.
void QuentboardView::ApplyTransformToSelection(const cairo_matrix_t &matrix, double angle)
{
    double sx = 1;
    double sy = 1;
    cairo_matrix_transform_distance(&matrix, &sx, &sy);
    DashEditFrame *frame = GetEditorFrame();
    if (m_selected) {
        m_selected->ApplyTransform(&matrix, sx, sy);
        if (m_dragRotate && IsTurnable(*m_selected)) {
            if (auto *container = dynamic_cast<QuentContainer *>(m_selected))
                container->SetRotationAngle(angle);
        }
        // A mouse transform is an edit like any other: the file is marked modified.
        if (frame)
            frame->SetModified(true);
        // Told last, when the object already has its new transform and angle.
        if (frame && frame->GetObjectView())
            frame->GetObjectView()->OnSelChanged();
    }
    cairo_matrix_t product;
    // The product applies the earlier steps first and this one after them, so its inverse takes
    // back the whole drag in one go.
    cairo_matrix_multiply(&product, &m_committed, &matrix);
    m_committed = product;
}

void QuentboardView::OnLeftUp(wxMouseEvent &event)
{
    if (!m_dragging)
        return;
    // Must come before EndDrag, which clears the flags ComputeDragTransform reads.
    ApplyDrag(event.GetPosition());
    EndDrag();
}

void QuentboardView::OnKey(wxKeyEvent &event)
{
    if (!m_dragging || event.GetKeyCode() != WXK_ESCAPE)
        return;
    // Only with immediate commits has the object changed during the drag; otherwise dropping the
    // preview is enough. The drag flags must still be set here, because the old angle is put back
    // only while m_dragRotate holds.
    if (IsOptionChecked(kCommitImmediatelyId, false)) {
        cairo_matrix_t inverse = m_committed;
        if (cairo_matrix_invert(&inverse) == CAIRO_STATUS_SUCCESS)
            ApplyTransformToSelection(inverse, m_dragBeginAngle);
    }
    EndDrag();
    // Replaces the previewed outline and box with those of the object.
    UpdateSelectionDisplay();
}

void QuentboardView::EndDrag()
{
    // wxWidgets asserts on a release without capture, hence the check.
    if (m_dragging && HasCapture())
        ReleaseMouse();
    ResetDrag();
}

// Leaves the capture alone, so it also serves OnMouseCaptureLost, where the window no longer holds
// it.
void QuentboardView::ResetDrag()
{
    if (m_baselineOutline)
        cairo_path_destroy(m_baselineOutline);
    m_baselineOutline = nullptr;
    m_activeHandle = -1;
    m_dragging = m_dragLeft = m_dragRight = m_dragTop = m_dragBottom = m_dragMove = m_dragRotate = false;
    m_showCrosshair = true;
    Refresh(false);
}

void QuentboardView::OnMouseCaptureLost(wxMouseCaptureLostEvent &)
{
    ResetDrag();
}
