/*
 * Draws, moves, stores and edits a curved band held as a centre, two radii, an angle, a sweep and
 * a width. AddOutline works out the edges from those members at each call, so no derived value has
 * to be kept up to date. The XML pair and the grid pair each have to agree on their names, or a
 * value is lost on the way back.
 */
#include "morvex/shapes/quentarc.h"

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

int32_t QuentArc::GetTypeCode() const
{
    return kQuentTypeArc;
}

PString QuentArc::GetDisplayName() const
{
    return PString(wxGetTranslation("Arc"));
}

bool QuentArc::AddOutline(const QuentRenderInfo &info)
{
    // One infinite or NaN value gives up the outline before the path is touched.
    const double values[] = {m_center.x, m_center.y, m_rx, m_ry, m_angle, m_sweep, m_width};
    for (double value : values)
        if (!std::isfinite(value))
            return false;
    cairo_t *cr = info.GetContext();
    // Half the width goes to each side of the radii: radius 20 with width 2 gives edges at 21 and
    // 19. Angle 180 with sweep 90 runs from 180 to 270 degrees.
    const double h = m_width / 2;
    const double a1 = m_angle * kPGDegreesToRadians;
    const double a2 = (m_angle + m_sweep) * kPGDegreesToRadians;
    // An edge whose smaller radius is not above zero is left out by the arc itself.
    PGDrawEllipticalArc(cr, m_center.x, m_center.y, m_rx + h, m_ry + h, a1, a2, false);
    // The inner edge runs from a2 back to a1, so both arcs form one loop and closing the path adds
    // the last side.
    PGDrawEllipticalArc(cr, m_center.x, m_center.y, m_rx - h, m_ry - h, a2, a1, true);
    // With both edges left out there is nothing to close. This test counts on the context having
    // no current point on entry.
    if (!cairo_has_current_point(cr))
        return false;
    cairo_close_path(cr);
    return true;
}

void QuentArc::ApplyTransform(const cairo_matrix_t *matrix, double sx, double sy)
{
    m_center = quentshape::MapPoint(matrix, m_center);
    m_rx *= sx;
    m_ry *= sy;
    // One width serves both axes, so it takes the mean scale: sx 2 and sy 4 turn width 2 into 6.
    m_width *= (sx + sy) / 2;
    QuentShape::ApplyTransform(matrix, sx, sy);
}

void QuentArc::WriteGeometry(TiXmlNode *properties)
{
    QuentXmlWritePoint(properties, u"center_point", m_center);
    XmlReplaceChildDouble(properties, u"horz_radius", m_rx);
    XmlReplaceChildDouble(properties, u"vert_radius", m_ry);
    XmlReplaceChildDouble(properties, u"angle", m_angle);
    XmlReplaceChildDouble(properties, u"sweep", m_sweep);
    XmlReplaceChildDouble(properties, u"width", m_width);
}

void QuentArc::ReadGeometry(PXml &xml, PXmlNode properties)
{
    m_center = QuentXmlReadPoint(xml, properties, u"center_point");
    m_rx = xml.GetChildDouble(properties, u"horz_radius");
    m_ry = xml.GetChildDouble(properties, u"vert_radius");
    m_angle = xml.GetChildDouble(properties, u"angle");
    m_sweep = xml.GetChildDouble(properties, u"sweep");
    m_width = xml.GetChildDouble(properties, u"width");
}

void QuentArc::AddGeometryRows(wxPropertyGrid *grid) const
{
    grid->Append(new PGPointProperty(wxGetTranslation("Center Point"), "Arc_CenterPoint", m_center));
    grid->Append(new QuentFloatProperty(wxGetTranslation("Horizontal Radius"), "Arc_HorizontalRadius", m_rx));
    grid->Append(new QuentFloatProperty(wxGetTranslation("Vertical Radius"), "Arc_VerticalRadius", m_ry));
    grid->Append(new QuentFloatProperty(wxGetTranslation("Arc Angle"), "Arc_Angle", m_angle));
    grid->Append(new QuentFloatProperty(wxGetTranslation("Arc Sweep"), "Arc_Sweep", m_sweep));
    grid->Append(new QuentFloatProperty(wxGetTranslation("Arc Width"), "Arc_Width", m_width));
}

void QuentArc::ReadGeometryRows(wxPropertyGrid *grid)
{
    m_center = PGPointProperty::Get(grid, "Arc_CenterPoint");
    m_rx = QuentGridDouble(grid, "Arc_HorizontalRadius");
    m_ry = QuentGridDouble(grid, "Arc_VerticalRadius");
    m_angle = QuentGridDouble(grid, "Arc_Angle");
    m_sweep = QuentGridDouble(grid, "Arc_Sweep");
    m_width = QuentGridDouble(grid, "Arc_Width");
}
