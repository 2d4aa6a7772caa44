/*
 * Describes a rectangle by centre and size and derives its corners only when the outline is built.
 * QuentShape drives the drawing, file and grid steps and calls the hooks here for the geometry.
 * Moving or scaling changes the two stored values, so the sides remain parallel to the axes.
 */
#include "morvex/shapes/quentrectangle.h"

#include <wx/intl.h>
#include <wx/propgrid/propgrid.h>

#include "morvex/core/quentrenderinfo.h"
#include "morvex/shapes/quentshapegeometry.h"
#include "morvex/core/quenttypecodes.h"
#include "morvex/core/quentxml.h"
#include "morvex/quentproperties/pgpointproperty.h"
#include "morvex/quentproperties/pgsizeproperty.h"
#include "morvex/quentproperties/quentgridrows.h"

int32_t QuentRectangle::GetTypeCode() const
{
    return kQuentTypeRectangle;
}

PString QuentRectangle::GetDisplayName() const
{
    return PString(wxGetTranslation("Rectangle"));
}

bool QuentRectangle::AddOutline(const QuentRenderInfo &info)
{
    cairo_t *cr = info.GetContext();
    // Half the size is taken off the centre: centre (25, 15) and size 30 by 20 give left 10 and
    // top 5, with the opposite corner at (40, 25).
    const double left = m_center.x - m_size.width / 2;
    const double top = m_center.y - m_size.height / 2;
    cairo_move_to(cr, left, top);
    cairo_line_to(cr, left + m_size.width, top);
    cairo_line_to(cr, left + m_size.width, top + m_size.height);
    cairo_line_to(cr, left, top + m_size.height);
    cairo_close_path(cr);
    return true;
}

void QuentRectangle::ApplyTransform(const cairo_matrix_t *matrix, double sx, double sy)
{
    // A rotation in the matrix moves the centre but does not turn the sides; factors 2 and 0.5
    // make 30 by 20 into 60 by 10.
    m_center = quentshape::MapPoint(matrix, m_center);
    m_size.width *= sx;
    m_size.height *= sy;
    QuentShape::ApplyTransform(matrix, sx, sy);
}

void QuentRectangle::WriteGeometry(TiXmlNode *properties)
{
    QuentXmlWritePoint(properties, u"center_point", m_center);
    // The size travels as a point, x for the width and y for the height; ReadGeometry unpacks it
    // in the same order.
    QuentXmlWritePoint(properties, u"width_and_height", PGPoint{m_size.width, m_size.height});
}

void QuentRectangle::ReadGeometry(PXml &xml, PXmlNode properties)
{
    m_center = QuentXmlReadPoint(xml, properties, u"center_point");
    const PGPoint size = QuentXmlReadPoint(xml, properties, u"width_and_height");
    m_size = PGSize{size.x, size.y};
}

void QuentRectangle::AddGeometryRows(wxPropertyGrid *grid) const
{
    grid->Append(new PGPointProperty(wxGetTranslation("Center Point"), "Rectangle_CenterPoint", m_center));
    grid->Append(new PGSizeProperty(wxGetTranslation("Size"), "Rectangle_Size", m_size));
}

void QuentRectangle::ReadGeometryRows(wxPropertyGrid *grid)
{
    m_center = PGPointProperty::Get(grid, "Rectangle_CenterPoint");
    m_size = PGSizeProperty::Get(grid, "Rectangle_Size");
}

PString QuentRectangle::GetCategoryLabel() const
{
    return PString(wxGetTranslation("Rectangle"));
}
