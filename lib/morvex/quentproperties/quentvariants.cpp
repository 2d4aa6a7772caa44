#include "morvex/quentproperties/quentvariants.h"

#include "morvex/quentmath.h"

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

WX_PG_IMPLEMENT_VARIANT_DATA(PGPoint)
WX_PG_IMPLEMENT_VARIANT_DATA(PGSize)
WX_PG_IMPLEMENT_VARIANT_DATA(PGRect)
WX_PG_IMPLEMENT_VARIANT_DATA(PArrayUint32)
WX_PG_IMPLEMENT_VARIANT_DATA(PArrayFloat64)
