/*
 * Draws an ellipse from a centre and two radii, and carries those three values through transforms,
 * XML and the property grid. The outline is built afresh from the members at each call, so a
 * change needs no further update step. Reading replaces all three values, whether they come from a
 * file or from the grid.
 */
#include "morvex/shapes/quentellipse.h"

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

int32_t QuentEllipse::GetTypeCode() const
{
    return kQuentTypeEllipse;
}

PString QuentEllipse::GetDisplayName() const
{
    return PString(wxGetTranslation("Ellipse"));
}

// Stores both radii as given, with no range check.
void QuentEllipse::SetRadii(double rx, double ry)
{
    m_rx = rx;
    m_ry = ry;
}

bool QuentEllipse::AddOutline(const QuentRenderInfo &info)
{
    // Unlike the arc, the ellipse passes its values on untested and reports an outline in every
    // case.
    PGDrawEllipse(info.GetContext(), m_center.x, m_center.y, m_rx, m_ry);
    return true;
}

void QuentEllipse::ApplyTransform(const cairo_matrix_t *matrix, double sx, double sy)
{
    // The centre goes through the full matrix, while the radii take only the axis scales: radii 20
    // and 20 with sx 2 and sy 0.5 become 40 and 10.
    m_center = quentshape::MapPoint(matrix, m_center);
    m_rx *= sx;
    m_ry *= sy;
    QuentShape::ApplyTransform(matrix, sx, sy);
}

void QuentEllipse::WriteGeometry(TiXmlNode *properties)
{
    QuentXmlWritePoint(properties, u"center_point", m_center);
    XmlReplaceChildDouble(properties, u"horz_radius", m_rx);
    XmlReplaceChildDouble(properties, u"vert_radius", m_ry);
}

void QuentEllipse::ReadGeometry(PXml &xml, PXmlNode properties)
{
    // The element names have to match those in WriteGeometry.
    m_center = QuentXmlReadPoint(xml, properties, u"center_point");
    m_rx = xml.GetChildDouble(properties, u"horz_radius");
    m_ry = xml.GetChildDouble(properties, u"vert_radius");
}

void QuentEllipse::AddGeometryRows(wxPropertyGrid *grid) const
{
    grid->Append(new PGPointProperty(wxGetTranslation("Center Point"), "Ellipse_CenterPoint", m_center));
    grid->Append(new QuentFloatProperty(wxGetTranslation("Horizontal Radius"), "Ellipse_HorizontalRadius", m_rx));
    grid->Append(new QuentFloatProperty(wxGetTranslation("Vertical Radius"), "Ellipse_VerticalRadius", m_ry));
}

void QuentEllipse::ReadGeometryRows(wxPropertyGrid *grid)
{
    // Looks the rows up by the names given in AddGeometryRows, so those rows must be in the grid
    // first.
    m_center = PGPointProperty::Get(grid, "Ellipse_CenterPoint");
    m_rx = QuentGridDouble(grid, "Ellipse_HorizontalRadius");
    m_ry = QuentGridDouble(grid, "Ellipse_VerticalRadius");
}
