/*
 * Keeps a polygon as an ordered list of vertices and turns it into a closed cairo outline for
 * QuentShape to fill, stroke and hit-test. The same list is written to XML, read back, and shown
 * in the grid as a single row, with two helpers converting between the vector and the toolkit's
 * array. An empty list is a valid state throughout.
 */
#include "morvex/shapes/quentpolygon.h"

#include <wx/intl.h>
#include <wx/propgrid/propgrid.h>

#include "morvex/core/quentrenderinfo.h"
#include "morvex/shapes/quentshapegeometry.h"
#include "morvex/core/quenttypecodes.h"
#include "morvex/quentproperties/wxarraypgpointproperty.h"

namespace {

wxArrayPGPoint ToPointArray(const std::vector<PGPoint> &points)
{
    wxArrayPGPoint array;
    for (const PGPoint &point : points)
        array.Add(point);
    return array;
}

std::vector<PGPoint> FromPointArray(const wxArrayPGPoint &array)
{
    std::vector<PGPoint> points;
    points.reserve(array.GetCount());
    for (uint32_t i = 0; i < array.GetCount(); ++i)
        points.push_back(array.Item(i));
    return points;
}

} // namespace

// The starting shape is five vertices in drawing order, from (10, 10) over the tip at (15, 5) and
// round to (12, 20).
QuentPolygon::QuentPolygon()
    : m_points{{10.0, 10.0}, {15.0, 5.0}, {20.0, 10.0}, {18.0, 20.0}, {12.0, 20.0}}
{
}

int32_t QuentPolygon::GetTypeCode() const
{
    return kQuentTypePolygon;
}

PString QuentPolygon::GetDisplayName() const
{
    return PString(wxGetTranslation("Polygon"));
}

bool QuentPolygon::AddOutline(const QuentRenderInfo &info)
{
    // Needed before the first vertex is read; returning false makes QuentShape skip the brush and
    // the pen.
    if (m_points.empty())
        return false;
    cairo_t *cr = info.GetContext();
    cairo_move_to(cr, m_points[0].x, m_points[0].y);
    for (size_t i = 1; i < m_points.size(); ++i)
        cairo_line_to(cr, m_points[i].x, m_points[i].y);
    // Adds the edge from the last vertex back to the first, so the list need not repeat its first
    // point.
    cairo_close_path(cr);
    return true;
}

void QuentPolygon::ApplyTransform(const cairo_matrix_t *matrix, double sx, double sy)
{
    // Each vertex goes through the full matrix, so rotation and shear reach the outline; sx and sy
    // serve only the base call.
    for (PGPoint &point : m_points)
        point = quentshape::MapPoint(matrix, point);
    QuentShape::ApplyTransform(matrix, sx, sy);
}

void QuentPolygon::WriteGeometry(TiXmlNode *properties)
{
    quentshape::WritePoints(properties, u"polygon_points", m_points);
}

void QuentPolygon::ReadGeometry(PXml &xml, PXmlNode properties)
{
    m_points = quentshape::ReadPoints(xml, properties, u"polygon_points");
}

void QuentPolygon::AddGeometryRows(wxPropertyGrid *grid) const
{
    grid->Append(new wxArrayPGPointProperty(wxGetTranslation("Points"), "Polygon_Points", ToPointArray(m_points)));
}

// The whole list is replaced: a row without points leaves a polygon that draws only its children.
void QuentPolygon::ReadGeometryRows(wxPropertyGrid *grid)
{
    m_points = FromPointArray(wxArrayPGPointProperty::Get(grid, "Polygon_Points"));
}
