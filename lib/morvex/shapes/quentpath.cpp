/*
 * Keeps a free-form path as a list of typed items, each with its own points, and replays them in
 * order into cairo. The meaning of an item's points depends on its type, so drawing and
 * transforming both switch on it. XML stores the items directly, while the property grid works on
 * a converted copy that is turned back into items when read.
 */
#include "morvex/shapes/quentpath.h"

#include <wx/intl.h>
#include <wx/propgrid/propgrid.h>

#include "base/xml/xmlfunctions.h"
#include "morvex/core/quentrenderinfo.h"
#include "morvex/shapes/quentshapegeometry.h"
#include "morvex/core/quenttypecodes.h"
#include "pgraphics/pgpath.h"
#include "morvex/quentproperties/quentpathstructarrayproperty.h"

namespace {

// How many points an item of each type reads; items holding fewer add nothing.
size_t PointsUsed(int32_t type)
{
    switch (type) {
    case QuentPath::kMoveTo:
    case QuentPath::kLineTo:
        return 1;
    case QuentPath::kCurveTo:
        return 3;
    case QuentPath::kArcTo:
        return 5;
    // Closing needs no points, and unknown types also come here; they pass the size check and are
    // then ignored by AddItem.
    default:
        return 0;
    }
}

void AddItem(cairo_t *cr, const QuentPath::Item &item)
{
    const std::vector<PGPoint> &p = item.points;
    // Guards the fixed indexes below. Surplus points are allowed and not drawn.
    if (p.size() < PointsUsed(item.type))
        return;
    switch (item.type) {
    case QuentPath::kMoveTo:
        cairo_move_to(cr, p[0].x, p[0].y);
        break;
    case QuentPath::kLineTo:
        cairo_line_to(cr, p[0].x, p[0].y);
        break;
    case QuentPath::kCurveTo:
        cairo_curve_to(cr, p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y);
        break;
    case QuentPath::kClose:
        cairo_close_path(cr);
        break;
    case QuentPath::kArcTo:
        // An arc packs mixed values into points: radii in the first, rotation in the x of the
        // second, one flag each in the x of the third and fourth, and the end in the fifth. A flag
        // is set from 1.0 up, so 0.5 counts as off.
        PGArcTo(cr, p[0].x, p[0].y, p[1].x, p[2].x >= 1.0, p[3].x >= 1.0, p[4].x, p[4].y);
        break;
    default:
        break;
    }
}

QuentPath::Item MakeItem(int32_t type, std::vector<PGPoint> points)
{
    QuentPath::Item item;
    item.type = type;
    // The list is taken by value and moved in, so a caller that passes a temporary or moves its
    // own pays for no copy of the points.
    item.points = std::move(points);
    return item;
}

// Copies every item and point, so edits in the grid do not touch m_items until ReadGeometryRows
// runs.
QuentPathStructArray ToStructArray(const std::vector<QuentPath::Item> &items)
{
    QuentPathStructArray array;
    for (const QuentPath::Item &item : items) {
        QuentPathStruct entry;
        entry.type = item.type;
        for (const PGPoint &point : item.points)
            entry.points.Add(point);
        array.Add(entry);
    }
    return array;
}

std::vector<QuentPath::Item> FromStructArray(const QuentPathStructArray &array)
{
    std::vector<QuentPath::Item> items;
    items.reserve(array.GetCount());
    // Keeps the order and takes over types and point counts unchecked; AddItem copes with short
    // items later.
    for (uint32_t i = 0; i < array.GetCount(); ++i) {
        const QuentPathStruct &entry = array.Item(i);
        std::vector<PGPoint> points;
        points.reserve(entry.points.GetCount());
        for (uint32_t k = 0; k < entry.points.GetCount(); ++k)
            points.push_back(entry.points.Item(k));
        items.push_back(MakeItem(entry.type, std::move(points)));
    }
    return items;
}

} // namespace

QuentPath::QuentPath()
{
    // The default drawing is two closed figures: one with a curved side, then a diamond centred on
    // 37.5, 40.
    m_items.push_back(MakeItem(kMoveTo, {{50.0, 30.0}}));
    m_items.push_back(MakeItem(kLineTo, {{70.0, 70.0}}));
    m_items.push_back(MakeItem(kLineTo, {{50.0, 70.0}}));
    m_items.push_back(MakeItem(kCurveTo, {{35.0, 70.0}, {35.0, 50.0}, {50.0, 50.0}}));
    m_items.push_back(MakeItem(kClose, {}));
    m_items.push_back(MakeItem(kMoveTo, {{37.5, 30.0}}));
    m_items.push_back(MakeItem(kLineTo, {{47.5, 40.0}}));
    m_items.push_back(MakeItem(kLineTo, {{37.5, 50.0}}));
    m_items.push_back(MakeItem(kLineTo, {{27.5, 40.0}}));
    m_items.push_back(MakeItem(kClose, {}));
    GetBrush().SetColor(PGColor(0, 0, 255, 255));
}

int32_t QuentPath::GetTypeCode() const
{
    return kQuentTypePath;
}

PString QuentPath::GetDisplayName() const
{
    return PString(wxGetTranslation("Path"));
}

bool QuentPath::AddOutline(const QuentRenderInfo &info)
{
    if (m_items.empty())
        return false;
    cairo_t *cr = info.GetContext();
    // Gives the path a current point, so a list that begins with a line, curve or arc starts from
    // the origin. A leading move simply replaces it.
    cairo_move_to(cr, 0.0, 0.0);
    for (const Item &item : m_items)
        AddItem(cr, item);
    return true;
}

void QuentPath::ApplyTransform(const cairo_matrix_t *matrix, double sx, double sy)
{
    for (Item &item : m_items) {
        // Other types hold plain positions, so all their points are mapped, including any that
        // drawing does not use.
        if (item.type != kArcTo) {
            for (PGPoint &point : item.points)
                point = quentshape::MapPoint(matrix, point);
            continue;
        }
        // An arc's radii move as a distance, its end as a point; rotation and flags stay.
        if (item.points.size() > 0)
            item.points[0] = quentshape::MapDistance(matrix, item.points[0]);
        // Both size tests are needed, since short arc items are kept in the list and can reach
        // this loop.
        if (item.points.size() > 4)
            item.points[4] = quentshape::MapPoint(matrix, item.points[4]);
    }
    QuentShape::ApplyTransform(matrix, sx, sy);
}

void QuentPath::WriteGeometry(TiXmlNode *properties)
{
    TiXmlElement *path = XmlAppendChildElement(properties, u"path");
    // Items are written in list order, which is also the drawing order.
    for (const Item &item : m_items) {
        TiXmlElement *element = XmlAppendChildElement(path, u"path_item");
        // The cast writes a type of -1 as 4294967295; ReadGeometry casts it back to a signed
        // value.
        XmlReplaceChildUInt(element, u"path_type", uint32_t(item.type));
        quentshape::WritePoints(element, u"path_points", item.points);
    }
}

void QuentPath::ReadGeometry(PXml &xml, PXmlNode properties)
{
    // Without this the constructor's default figures would stay in front of the loaded items.
    m_items.clear();
    PXmlElement path = xml.FindChildElement(properties, u"path");
    // Takes the child elements of path in document order, without checking their names.
    for (PXmlElement element = xml.FirstChildElement(path); element;
         element = xml.NextSiblingElement(path, element))
        m_items.push_back(MakeItem(int32_t(xml.GetChildUInt32(element, u"path_type")),
                                   quentshape::ReadPoints(xml, element, u"path_points")));
}

void QuentPath::AddGeometryRows(wxPropertyGrid *grid) const
{
    grid->Append(new QuentPathStructArrayProperty(wxGetTranslation("Path"), "Path_Path", ToStructArray(m_items)));
}

// The whole list is replaced; items holding fewer points than their type uses are kept as typed
// and add nothing when drawn.
void QuentPath::ReadGeometryRows(wxPropertyGrid *grid)
{
    m_items = FromStructArray(QuentPathStructArrayProperty::Get(grid, "Path_Path"));
}
