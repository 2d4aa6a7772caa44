#pragma once
// The dashboard values that the editor's property grid holds in its variants: each under its own
// type name ("PGPoint", "PGSize", ...), with the accessors PGPointRefFromVariant ... and the
// any-value conversions. Points, sizes and rectangles compare near-equal (two units in the last
// place), the number arrays exactly.
#include <wx/propgrid/propgrid.h>

#include "base/core/parray.h"
#include "morvex/core/quentcolorstop.h"
#include "morvex/core/quentpathstruct.h"
#include "morvex/core/quentpointarray.h"
#include "pgraphics/pggeometry.h"

bool operator==(const PGPoint &a, const PGPoint &b);
bool operator==(const PGSize &a, const PGSize &b);
bool operator==(const PGRect &a, const PGRect &b);
// Near-equal points, in the same count.
bool operator==(const wxArrayPGPoint &a, const wxArrayPGPoint &b);
// The same types and point counts item by item, points near-equal.
bool operator==(const QuentPathStructArray &a, const QuentPathStructArray &b);
// Exact: the same offsets and the same four bytes, stop by stop.
bool operator==(const QuentColorStopArray &a, const QuentColorStopArray &b);

WX_PG_DECLARE_VARIANT_DATA(PGPoint)
WX_PG_DECLARE_VARIANT_DATA(PGSize)
WX_PG_DECLARE_VARIANT_DATA(PGRect)
WX_PG_DECLARE_VARIANT_DATA(PArrayUint32)
WX_PG_DECLARE_VARIANT_DATA(PArrayFloat64)
WX_PG_DECLARE_VARIANT_DATA(QuentColorStopArray)
WX_PG_DECLARE_VARIANT_DATA(wxArrayPGPoint)
WX_PG_DECLARE_VARIANT_DATA(QuentPathStructArray)
