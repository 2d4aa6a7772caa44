#include "morvex/quentshape.h"

#include <wx/intl.h>

#include "morvex/quenttypecodes.h"

namespace {

struct ShapeKind {
    int32_t code;
    const char *name;
    const char16_t *pen;
    const char16_t *brush;
};

const ShapeKind kShapeKinds[] = {
    {kQuentTypeLine, "Line", u"line_pen", u"line_brush"},
    {kQuentTypeEllipse, "Ellipse", u"ellipse_pen", u"ellipse_brush"},
    {kQuentTypeRectangle, "Rectangle", u"rect_pen", u"rect_brush"},
    {kQuentTypeRoundRectangle, "Round Rectangle", u"rect_pen", u"rect_brush"},
    {kQuentTypeArc, "Arc", u"arc_pen", u"arc_brush"},
    {kQuentTypePolygon, "Polygon", u"polygon_pen", u"polygon_brush"},
    {kQuentTypeCurve, "Curve", u"curve_pen", u"curve_brush"},
    {kQuentTypeWedge, "Wedge", u"wedge_pen", u"wedge_brush"},
    {kQuentTypePath, "Path", u"path_pen", u"path_brush"},
    {kQuentTypePicture, "Picture", nullptr, nullptr},
    {kQuentTypeTickMarks, "Tick Marks", nullptr, nullptr},
};

const ShapeKind *KindOf(int32_t code)
{
    for (const ShapeKind &kind : kShapeKinds)
        if (kind.code == code)
            return &kind;
    return nullptr;
}

} // namespace

QuentShape::QuentShape(int32_t typeCode) : m_typeCode(typeCode)
{
}

bool QuentShape::IsShapeCode(int32_t typeCode)
{
    return KindOf(typeCode) != nullptr;
}

PString QuentShape::GetDisplayName() const
{
    const ShapeKind *kind = KindOf(m_typeCode);
    return PString(wxGetTranslation(kind ? kind->name : "Unknown"));
}

void QuentShape::WriteXml(TiXmlNode *properties)
{
    QuentObject::WriteXml(properties);
    const ShapeKind *kind = KindOf(m_typeCode);
    if (!kind || !kind->pen)
        return;
    GetPen().WriteXml(properties, kind->pen);
    GetBrush().WriteXml(properties, kind->brush);
}

void QuentShape::ReadXml(PXml &xml, PXmlNode properties)
{
    QuentObject::ReadXml(xml, properties);
    const ShapeKind *kind = KindOf(m_typeCode);
    if (!kind || !kind->pen)
        return;
    GetPen().ReadXml(xml, properties, kind->pen);
    GetBrush().ReadXml(xml, properties, kind->brush);
}
