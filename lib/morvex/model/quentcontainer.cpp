/*
 * Places a group of children as one: scaled, shifted, turned about a point and, if wanted, clipped
 * to the first child's outline. AppendPlacement alone defines that order, and Render, GetHitPath,
 * GetTransform, ApplyTransform and NormalizeChildren all build on it, so what is drawn and what is
 * hit stay in step. The children keep their coordinates in the container's own space; only
 * NormalizeChildren writes the placement into them. The setters invalidate after each change.
 */
#include "morvex/model/quentcontainer.h"

#include <cmath>
#include <wx/intl.h>
#include <wx/propgrid/propgrid.h>

#include "base/xml/xmlfunctions.h"
#include "morvex/quentproperties/pgpointproperty.h"
#include "morvex/quentproperties/quentgridrows.h"
#include "morvex/core/quentrenderinfo.h"
#include "morvex/core/quenttypecodes.h"
#include "morvex/core/quentxml.h"
#include "morvex/quentproperties/quentfloatproperty.h"
#include "pgraphics/pgpath.h"

namespace {

// Pi divided by 180, as cairo and the cmath functions take radians: 90 degrees become about
// 1.5708.
constexpr double kRadiansPerDegree = 0.017453292519943295;

// Whether the matrix turns and scales alike in both directions without a mirror, so that a
// placement conjugated by it keeps its angle and scale.
bool IsSimilarity(const cairo_matrix_t *m)
{
    // The length of the first column serves as the yardstick for the tolerance below. The negated
    // test also catches NaN, for which every comparison is false.
    const double size = std::fabs(m->xx) + std::fabs(m->yx);
    if (!(size > 0.0) || !std::isfinite(size))
        return false;
    const double tolerance = 1e-12 * size;
    // A turn with an even scale has xx = yy and xy = -yx. Scale 2 at 90 degrees gives xx = yy = 0,
    // yx = 2, xy = -2 and passes; a mirror with xx = -1, yy = 1 fails, as does a stretch with xx =
    // 2, yy = 1.
    return std::fabs(m->xx - m->yy) <= tolerance && std::fabs(m->xy + m->yx) <= tolerance;
}

} // namespace

// Shared by containers and conditions. Null is refused, so callers need not check first.
bool QuentAcceptsContainedChild(const QuentObject *candidate)
{
    if (!candidate)
        return false;
    const int32_t code = candidate->GetTypeCode();
    return code != kQuentTypeDashboard && code != kQuentTypeLayer && code != kQuentTypeStateItem;
}

int32_t QuentContainer::GetTypeCode() const
{
    return kQuentTypeContainer;
}

PString QuentContainer::GetDisplayName() const
{
    return PString(wxGetTranslation("Container"));
}

wxString QuentContainer::GetPropertyCategory() const
{
    return wxGetTranslation("Container");
}

bool QuentContainer::CanAcceptChild(const QuentObject *candidate) const
{
    return QuentAcceptsContainedChild(candidate);
}

void QuentContainer::SetOffset(double x, double y)
{
    m_offsetX = x;
    m_offsetY = y;
    Invalidate(true);
}

// Positive degrees turn the x axis towards the y axis, as cairo_matrix_rotate does.
void QuentContainer::SetRotationAngle(double degrees)
{
    m_rotationAngle = degrees;
    Invalidate(true);
}

void QuentContainer::SetRotationPoint(PGPoint point)
{
    m_rotationPoint = point;
    Invalidate(true);
}

// Scales about the origin of the container's space, not about the rotation point, so children away
// from the origin also move.
void QuentContainer::SetScale(double x, double y)
{
    m_scaleX = x;
    m_scaleY = y;
    Invalidate(true);
}

void QuentContainer::SetClippingEnabled(bool enabled)
{
    m_enableClipping = enabled;
    Invalidate(true);
}

// The rotation point is left out because a turn by 0 about any point changes nothing. Clipping
// counts although it moves nothing, since the short way through Render does not clip. The
// comparisons are exact, so 360 degrees merely takes the longer way.
bool QuentContainer::HasIdentityPlacement() const
{
    return m_offsetX == 0.0 && m_offsetY == 0.0 && m_rotationAngle == 0.0 && m_scaleX == 1.0 &&
           m_scaleY == 1.0 && !m_enableClipping;
}

// Each cairo call acts on a point before the calls above it, so read from the bottom: scale,
// offset, then the turn about the rotation point. With scale 2, offset (10, 0), 90 degrees and
// rotation point (50, 50), the point (25, 25) goes to (50, 50), (60, 50) and at last (50, 60).
// Since the turn comes last, it swings the offset round too.
void QuentContainer::AppendPlacement(cairo_matrix_t *matrix) const
{
    cairo_matrix_translate(matrix, m_rotationPoint.x, m_rotationPoint.y);
    cairo_matrix_rotate(matrix, m_rotationAngle * kRadiansPerDegree);
    cairo_matrix_translate(matrix, -m_rotationPoint.x, -m_rotationPoint.y);
    cairo_matrix_translate(matrix, m_offsetX, m_offsetY);
    cairo_matrix_scale(matrix, m_scaleX, m_scaleY);
}

// Fills the caller's matrix and returns the same pointer. The parent's transform must be there
// first, because AppendPlacement adds this placement on the inner side; with withParents false, or
// no parent, it starts from identity.
cairo_matrix_t *QuentContainer::GetTransform(cairo_matrix_t *out, bool withParents) const
{
    if (withParents && GetParent())
        GetParent()->GetTransform(out, true);
    else
        cairo_matrix_init_identity(out);
    AppendPlacement(out);
    return out;
}

void QuentContainer::Render(const QuentRenderInfo &info)
{
    if (HasIdentityPlacement()) {
        RenderChildren(info, false);
        QuentObject::Render(info);
        return;
    }
    cairo_t *cr = info.GetContext();
    cairo_matrix_t matrix;
    cairo_get_matrix(cr, &matrix);
    // Builds on the context's present matrix, so nested containers add up their placements.
    AppendPlacement(&matrix);
    // A scale of 0 (files without "scale_x") or a number that is none collapses the children to
    // nothing; cairo would put the context into an error state that ends all later drawing.
    cairo_matrix_t inverse = matrix;
    if (cairo_matrix_invert(&inverse) != CAIRO_STATUS_SUCCESS) {
        QuentObject::Render(info);
        return;
    }
    // Pairs with the restore at the end, which takes back both the matrix and the clip for
    // whatever is drawn next.
    cairo_save(cr);
    cairo_set_matrix(cr, &matrix);
    QuentObject *first = GetFirstChild();
    // A missing or hidden first child, or one that returns no outline, leaves the children
    // unclipped.
    if (m_enableClipping && first && first->IsVisible(false)) {
        if (cairo_path_t *outline = first->GetHitPath(info)) {
            // Drops any path left in the context, which would otherwise widen the clip. The
            // outline is in the container's space, so the new matrix has to be set before it is
            // appended.
            cairo_new_path(cr);
            cairo_append_path(cr, outline);
            cairo_clip(cr);
            cairo_path_destroy(outline);
        }
    }
    RenderChildren(info, m_enableClipping);
    // Runs before the restore, so the base class draws inside the placement and the clip.
    QuentObject::Render(info);
    cairo_restore(cr);
}

cairo_path_t *QuentContainer::GetHitPath(const QuentRenderInfo &info)
{
    // The children build their outlines in this container's space on a scratch context, so that
    // the render context keeps its path and matrix; the result is then placed in the parent's.
    cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_A1, 1, 1);
    // Nothing is painted here; the context only collects path data, so a single one-bit pixel is
    // enough.
    cairo_t *gather = cairo_create(surface);
    // A hidden container skips the loop and yields an empty path, not null.
    const bool visible = IsVisible(false);
    for (QuentObject *child = GetFirstChild(); child && visible; child = child->GetNextSibling()) {
        if (!child->IsVisible(false))
            continue;
        if (cairo_path_t *path = child->GetHitPath(info)) {
            // Appending copies the data, so the child's path, owned by this function, can be freed
            // straight after.
            cairo_append_path(gather, path);
            cairo_path_destroy(path);
        }
    }
    // Has to be copied before the context that holds it is destroyed. The caller frees the result
    // with cairo_path_destroy.
    cairo_path_t *combined = cairo_copy_path(gather);
    cairo_destroy(gather);
    cairo_surface_destroy(surface);
    cairo_matrix_t placement;
    cairo_matrix_init_identity(&placement);
    AppendPlacement(&placement);
    // Each container applies only its own placement here, so an outline from a nested one passes
    // through every level exactly once.
    PGTransformPath(combined, &placement);
    return combined;
}

void QuentContainer::ApplyTransform(const cairo_matrix_t *matrix, double sx, double sy)
{
    // Both scales must be equal as well, since an uneven scale does not commute with a turn and
    // the result could not be written with the same angle and scales.
    if (IsSimilarity(matrix) && m_scaleX == m_scaleY) {
        // The placement becomes M·L·M⁻¹, so that the children, which the base moves through M,
        // show where they showed before: same angle and scale, the rotation point moved through
        // M and the offset solved from where the new placement puts the origin.
        cairo_matrix_t local;
        cairo_matrix_init_identity(&local);
        AppendPlacement(&local);
        cairo_matrix_t inverse = *matrix;
        if (cairo_matrix_invert(&inverse) == CAIRO_STATUS_SUCCESS) {
            cairo_matrix_t conjugate;
            // cairo_matrix_multiply applies its second argument first and its third after, so this
            // reads M⁻¹, then the placement, then M. The result may share storage with an input.
            cairo_matrix_multiply(&conjugate, &inverse, &local);
            cairo_matrix_multiply(&conjugate, &conjugate, matrix);
            PGPoint point = m_rotationPoint;
            cairo_matrix_transform_point(matrix, &point.x, &point.y);
            double ox = 0.0, oy = 0.0;
            cairo_matrix_transform_point(&conjugate, &ox, &oy);
            const double a = -m_rotationAngle * kRadiansPerDegree;
            const double dx = ox - point.x, dy = oy - point.y;
            m_rotationPoint = point;
            // Scaling leaves the origin in place, so it lands at point + turn(offset - point);
            // turning back by the angle gives the offset. With 90 degrees about (50, 50), no
            // offset, scale 1 and a move by (100, 0), the origin lands at (200, -100) and the
            // point at (150, 50). The difference (50, -150) turns back to (-150, -50), and the
            // offset stays (0, 0).
            m_offsetX = point.x + std::cos(a) * dx - std::sin(a) * dy;
            m_offsetY = point.y + std::sin(a) * dx + std::cos(a) * dy;
            QuentObject::ApplyTransform(matrix, sx, sy);
            return;
        }
    }
    // For an uneven or mirrored change only the offset follows, by the plain factors: (10, 4) with
    // 2 and 0.5 becomes (20, 2). Angle, scales and rotation point are kept.
    m_offsetX *= sx;
    m_offsetY *= sy;
    QuentObject::ApplyTransform(matrix, sx, sy);
}

// Moves the placement into the children and resets it. The matrix is built once before the loop,
// so all children get the same one, and the fields are cleared only afterwards because the loop
// still passes the scales. With offset (10, 0) and scale 2, a child's point (5, 5) becomes (20,
// 10).
void QuentContainer::NormalizeChildren()
{
    cairo_matrix_t placement;
    cairo_matrix_init_identity(&placement);
    AppendPlacement(&placement);
    for (QuentObject *child = GetFirstChild(); child; child = child->GetNextSibling()) {
        child->ApplyTransform(&placement, m_scaleX, m_scaleY);
        child->Invalidate(true);
    }
    // Without an angle this point has no effect on the picture; it is simply the centre offered
    // for the next turn.
    m_rotationPoint = PGPoint{50.0, 50.0};
    m_offsetX = m_offsetY = 0.0;
    m_rotationAngle = 0.0;
    m_scaleX = m_scaleY = 1.0;
    Invalidate(true);
}

void QuentContainer::PopulateProperties(wxPropertyGrid *grid)
{
    QuentObject::PopulateProperties(grid);
    grid->Append(new wxPropertyCategory(GetPropertyCategory()));
    grid->Append(new QuentFloatProperty(wxGetTranslation("Offset X"), "Container_OffsetX", m_offsetX));
    grid->Append(new QuentFloatProperty(wxGetTranslation("Offset Y"), "Container_OffsetY", m_offsetY));
    grid->Append(new QuentFloatProperty(wxGetTranslation("Rotation Angle"), "Container_RotationAngle",
                                     m_rotationAngle));
    grid->Append(new PGPointProperty(wxGetTranslation("Rotation Point"), "Container_RotationPoint",
                                     m_rotationPoint));
    grid->Append(new QuentFloatProperty(wxGetTranslation("Scale Factor X"), "Container_ScaleX", m_scaleX));
    grid->Append(new QuentFloatProperty(wxGetTranslation("Scale Factor Y"), "Container_ScaleY", m_scaleY));
    grid->Append(new wxBoolProperty(wxGetTranslation("Clip To First Child"), "Container_EnableClipping",
                                    m_enableClipping));
}

// Finds the rows by the names given in PopulateProperties. It assigns the fields directly, so the
// setters' Invalidate calls do not run here.
void QuentContainer::ApplyProperties(wxPropertyGrid *grid)
{
    QuentObject::ApplyProperties(grid);
    m_offsetX = QuentGridDouble(grid, "Container_OffsetX");
    m_offsetY = QuentGridDouble(grid, "Container_OffsetY");
    m_rotationAngle = QuentGridDouble(grid, "Container_RotationAngle");
    m_rotationPoint = PGPointProperty::Get(grid, "Container_RotationPoint");
    m_scaleX = QuentGridDouble(grid, "Container_ScaleX");
    m_scaleY = QuentGridDouble(grid, "Container_ScaleY");
    m_enableClipping = QuentGridBool(grid, "Container_EnableClipping");
}

void QuentContainer::WriteXml(TiXmlNode *properties)
{
    QuentObject::WriteXml(properties);
    XmlReplaceChildDouble(properties, u"offset_x", m_offsetX);
    XmlReplaceChildDouble(properties, u"offset_y", m_offsetY);
    XmlReplaceChildDouble(properties, u"rotation_angle", m_rotationAngle);
    // Cleared first, so that no point from an earlier save remains beside the new one.
    XmlRemoveChildren(properties, u"rotation_point");
    QuentWritePoint(properties, u"rotation_point", m_rotationPoint);
    XmlReplaceChildDouble(properties, u"scale_x", m_scaleX);
    XmlReplaceChildDouble(properties, u"scale_y", m_scaleY);
    XmlReplaceChildBool(properties, u"enable_clipping", m_enableClipping);
}

void QuentContainer::ReadXml(PXml &xml, PXmlNode properties)
{
    QuentObject::ReadXml(xml, properties);
    m_offsetX = xml.GetChildDouble(properties, u"offset_x");
    m_offsetY = xml.GetChildDouble(properties, u"offset_y");
    m_rotationAngle = xml.GetChildDouble(properties, u"rotation_angle");
    m_rotationPoint = QuentReadPoint(xml, properties, u"rotation_point");
    m_scaleX = xml.GetChildDouble(properties, u"scale_x");
    m_scaleY = xml.GetChildDouble(properties, u"scale_y");
    m_enableClipping = PString(xml.GetChildText(properties, u"enable_clipping")) == u"yes";
    // One call after all fields are read, instead of one per setter.
    Invalidate(true);
}
