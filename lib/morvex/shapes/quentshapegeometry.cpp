/*
 * Holds stateless helpers for placing points relative to a segment, sending points and distances
 * through a cairo matrix, taking a path off a context, and storing point lists in XML.
 */
#include "morvex/shapes/quentshapegeometry.h"

#include <cmath>

#include "base/xml/xmlfunctions.h"

namespace quentshape {

PGPoint PointAtPercent(PGPoint p, PGPoint q, double percent)
{
    // With p (0, 0), q (10, 20) and 25 per cent, c is 0.25 and the result (2.5, 5).
    const double c = percent * 0.01;
    return PGPoint{p.x + c * (q.x - p.x), p.y + c * (q.y - p.y)};
}

PGPoint OffsetEndPoint(PGPoint start, PGPoint end, double distance, bool leftSide)
{
    const double dx = end.x - start.x;
    const double dy = end.y - start.y;
    double length = std::hypot(dx, dy);
    // Avoids dividing zero by zero when the points coincide; dx and dy are zero then, so the end
    // point comes back unmoved.
    if (length == 0.0)
        length = 1e-8;
    // Travel from (0, 0) to (10, 0) with distance 2 gives the offset (0, -2), so the left side is
    // (10, -2) and the right side (10, 2).
    const double ux = dy / length * distance;
    const double uy = -dx / length * distance;
    return leftSide ? PGPoint{end.x + ux, end.y + uy} : PGPoint{end.x - ux, end.y - uy};
}

PGPoint MapPoint(const cairo_matrix_t *matrix, PGPoint point)
{
    cairo_matrix_transform_point(matrix, &point.x, &point.y);
    return point;
}

PGPoint MapDistance(const cairo_matrix_t *matrix, PGPoint distance)
{
    // Unlike MapPoint this ignores the matrix's translation, as suits a width or an offset.
    cairo_matrix_transform_distance(matrix, &distance.x, &distance.y);
    return distance;
}

cairo_path_t *TakePath(cairo_t *cr)
{
    cairo_path_t *path = cairo_copy_path(cr);
    cairo_new_path(cr);
    return path;
}

void WritePoints(TiXmlNode *parent, const char16_t *name, const std::vector<PGPoint> &points)
{
    TiXmlElement *element = XmlAppendChildElement(parent, name);
    for (const PGPoint &point : points) {
        TiXmlElement *item = XmlAppendChildElement(element, u"item");
        XmlReplaceChildDouble(item, u"x", point.x);
        XmlReplaceChildDouble(item, u"y", point.y);
    }
}

std::vector<PGPoint> ReadPoints(PXml &xml, PXmlNode parent, const char16_t *name)
{
    std::vector<PGPoint> points;
    PXmlElement element = xml.FindChildElement(parent, name);
    // Children are taken in file order whatever their element name, and an element without
    // children gives an empty list.
    for (PXmlElement item = xml.FirstChildElement(element); item;
         item = xml.NextSiblingElement(element, item))
        points.push_back(PGPoint{xml.GetChildDouble(item, u"x"), xml.GetChildDouble(item, u"y")});
    return points;
}

} // namespace quentshape
