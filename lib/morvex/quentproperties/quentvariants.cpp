#include "morvex/quentproperties/quentvariants.h"

#include "morvex/core/quentmath.h"

bool operator==(const PGPoint &a, const PGPoint &b)
{
    return QuentDoublesEqual(a.x, b.x) && QuentDoublesEqual(a.y, b.y);
}

bool operator==(const PGSize &a, const PGSize &b)
{
    return QuentDoublesEqual(a.width, b.width) && QuentDoublesEqual(a.height, b.height);
}

bool operator==(const PGRect &a, const PGRect &b)
{
    return QuentDoublesEqual(a.x, b.x) && QuentDoublesEqual(a.y, b.y) &&
           QuentDoublesEqual(a.width, b.width) && QuentDoublesEqual(a.height, b.height);
}

bool operator==(const wxArrayPGPoint &a, const wxArrayPGPoint &b)
{
    if (a.GetCount() != b.GetCount())
        return false;
    for (uint32_t i = 0; i < a.GetCount(); ++i) {
        if (!(a.Item(i) == b.Item(i)))
            return false;
    }
    return true;
}

bool operator==(const QuentPathStructArray &a, const QuentPathStructArray &b)
{
    if (a.GetCount() != b.GetCount())
        return false;
    for (uint32_t i = 0; i < a.GetCount(); ++i) {
        if (a.Item(i).type != b.Item(i).type || !(a.Item(i).points == b.Item(i).points))
            return false;
    }
    return true;
}

bool operator==(const QuentColorStopArray &a, const QuentColorStopArray &b)
{
    if (a.GetCount() != b.GetCount())
        return false;
    for (uint32_t i = 0; i < a.GetCount(); ++i) {
        const QuentColorStop &x = a.GetAt(i);
        const QuentColorStop &y = b.GetAt(i);
        if (x.offset != y.offset || x.color.m_red != y.color.m_red || x.color.m_green != y.color.m_green ||
            x.color.m_blue != y.color.m_blue || x.color.m_alpha != y.color.m_alpha)
            return false;
    }
    return true;
}

WX_PG_IMPLEMENT_VARIANT_DATA(PGPoint)
WX_PG_IMPLEMENT_VARIANT_DATA(PGSize)
WX_PG_IMPLEMENT_VARIANT_DATA(PGRect)
WX_PG_IMPLEMENT_VARIANT_DATA(PArrayUint32)
WX_PG_IMPLEMENT_VARIANT_DATA(PArrayFloat64)
WX_PG_IMPLEMENT_VARIANT_DATA(QuentColorStopArray)
WX_PG_IMPLEMENT_VARIANT_DATA(wxArrayPGPoint)
WX_PG_IMPLEMENT_VARIANT_DATA(QuentPathStructArray)
