/*
 * Draws a pie slice of an ellipse from a centre, two radii, a start angle and a sweep, both in
 * degrees. The same six numbers are stored as XML, edited as property grid rows and changed by
 * transforms, and the outline is computed from them afresh on every call.
 */
#include "morvex/shapes/quentwedge.h"

#include <cmath>

#include <wx/intl.h>
#include <wx/propgrid/propgrid.h>

#include "base/xml/xmlfunctions.h"
#include "morvex/core/quentrenderinfo.h"
#include "morvex/shapes/quentshapegeometry.h"
#include "morvex/core/quenttypecodes.h"
#include "morvex/core/quentxml.h"
#include "pgraphics/pgpath.h"
#include "morvex/quentproperties/pgpointproperty.h"
#include "morvex/quentproperties/pgsizeproperty.h"
#include "morvex/quentproperties/quentgridrows.h"
#include "morvex/quentproperties/quentfloatproperty.h"

int32_t QuentWedge::GetTypeCode() const
{
    return kQuentTypeWedge;
}

PString QuentWedge::GetDisplayName() const
{
    return PString(wxGetTranslation("Wedge"));
}

// Appends the slice to the context's path without stroking or filling it. Non-finite numbers give
// false before the context is touched, so no partial path is left behind.
bool QuentWedge::AddOutline(const QuentRenderInfo &info)
{
    const double values[] = {m_center.x, m_center.y, m_rx, m_ry, m_angle, m_sweep};
    for (double value : values)
        if (!std::isfinite(value))
            return false;
    cairo_t *cr = info.GetContext();
    const double start = m_angle * kPGRotateDegreesToRadians;
    // An arc whose two ends coincide has no defined direction, so a sweep above 359 stops at
    // 359.99 degrees to keep them apart.
    const double end = (m_sweep > 359.0 ? m_angle + 359.99 : m_angle + m_sweep) * kPGRotateDegreesToRadians;
    const PGPoint s{m_center.x + std::cos(start) * m_rx, m_center.y + std::sin(start) * m_ry};
    const PGPoint e{m_center.x + std::cos(end) * m_rx, m_center.y + std::sin(end) * m_ry};
    cairo_move_to(cr, s.x, s.y);
    // The large-arc flag picks the long way round above 180 degrees. With centre (100,100), radii
    // 50 and 30, angle 0 and sweep 90, the short arc runs from (150,100) to (100,130).
    PGArcTo(cr, m_rx, m_ry, 0.0, m_sweep > 180.0, true, e.x, e.y);
    cairo_line_to(cr, m_center.x, m_center.y);
    cairo_close_path(cr);
    return true;
}

// The matrix moves the centre, while the radii take the separate scale factors; angle and sweep
// stay unchanged here.
void QuentWedge::ApplyTransform(const cairo_matrix_t *matrix, double sx, double sy)
{
    m_center = quentshape::MapPoint(matrix, m_center);
    m_rx *= sx;
    m_ry *= sy;
    QuentShape::ApplyTransform(matrix, sx, sy);
}

void QuentWedge::WriteGeometry(TiXmlNode *properties)
{
    QuentXmlWritePoint(properties, u"center_point", m_center);
    XmlReplaceChildDouble(properties, u"horz_radius", m_rx);
    XmlReplaceChildDouble(properties, u"vert_radius", m_ry);
    XmlReplaceChildDouble(properties, u"angle", m_angle);
    XmlReplaceChildDouble(properties, u"sweep", m_sweep);
}

// The element names must match those in WriteGeometry. Values are taken unchecked, as AddOutline
// rejects non-finite ones.
void QuentWedge::ReadGeometry(PXml &xml, PXmlNode properties)
{
    m_center = QuentXmlReadPoint(xml, properties, u"center_point");
    m_rx = xml.GetChildDouble(properties, u"horz_radius");
    m_ry = xml.GetChildDouble(properties, u"vert_radius");
    m_angle = xml.GetChildDouble(properties, u"angle");
    m_sweep = xml.GetChildDouble(properties, u"sweep");
}

// ReadGeometryRows finds the rows by the untranslated names, so both methods must change together.
// The grid owns the appended properties.
void QuentWedge::AddGeometryRows(wxPropertyGrid *grid) const
{
    grid->Append(new PGPointProperty(wxGetTranslation("Center Point"), "Wedge_CenterPoint", m_center));
    grid->Append(new QuentFloatProperty(wxGetTranslation("Horizontal Radius"), "Wedge_HorizontalRadius", m_rx));
    grid->Append(new QuentFloatProperty(wxGetTranslation("Vertical Radius"), "Wedge_VerticalRadius", m_ry));
    grid->Append(new QuentFloatProperty(wxGetTranslation("Wedge Angle"), "Wedge_Angle", m_angle));
    grid->Append(new QuentFloatProperty(wxGetTranslation("Wedge Sweep"), "Wedge_Sweep", m_sweep));
}

void QuentWedge::ReadGeometryRows(wxPropertyGrid *grid)
{
    m_center = PGPointProperty::Get(grid, "Wedge_CenterPoint");
    m_rx = QuentGridDouble(grid, "Wedge_HorizontalRadius");
    m_ry = QuentGridDouble(grid, "Wedge_VerticalRadius");
    m_angle = QuentGridDouble(grid, "Wedge_Angle");
    m_sweep = QuentGridDouble(grid, "Wedge_Sweep");
}
