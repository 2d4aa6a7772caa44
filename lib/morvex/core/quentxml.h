#pragma once
// The file helpers every dashboard object shares: colours, points, sizes, number lists, point
// lists, path items and colour stops written as new elements under a TinyXML parent and read back
// through a PXml document. Readers take the first element of the name; list readers take every
// child element whatever its name; anything missing reads 0, empty or transparent black.
#include "base/core/parray.h"
#include "base/xml/pxml.h"
#include "morvex/core/quentcolorstop.h"
#include "morvex/core/quentpathstruct.h"
#include "morvex/core/quentpointarray.h"
#include "pgraphics/pgcolor.h"
#include "pgraphics/pggeometry.h"

class TiXmlNode;

void QuentWriteColor(TiXmlNode *parent, const char16_t *name, PGColor color);
PGColor QuentReadColor(PXml &xml, PXmlNode parent, const char16_t *name);
void QuentWritePoint(TiXmlNode *parent, const char16_t *name, PGPoint point);
PGPoint QuentReadPoint(PXml &xml, PXmlNode parent, const char16_t *name);
// A size is stored as "x" (width) and "y" (height).
void QuentWriteSize(TiXmlNode *parent, const char16_t *name, PGSize size);
PGSize QuentReadSize(PXml &xml, PXmlNode parent, const char16_t *name);
void QuentWriteUIntArray(TiXmlNode *parent, const char16_t *name, const PArrayUint32 &values);
PArrayUint32 QuentReadUIntArray(PXml &xml, PXmlNode parent, const char16_t *name);
void QuentWriteDoubleArray(TiXmlNode *parent, const char16_t *name, const PArrayFloat64 &values);
PArrayFloat64 QuentReadDoubleArray(PXml &xml, PXmlNode parent, const char16_t *name);
void QuentWritePointArray(TiXmlNode *parent, const char16_t *name, const wxArrayPGPoint &points);
wxArrayPGPoint QuentReadPointArray(PXml &xml, PXmlNode parent, const char16_t *name);
void QuentWritePathItems(TiXmlNode *parent, const char16_t *name, const QuentPathStructArray &items);
QuentPathStructArray QuentReadPathItems(PXml &xml, PXmlNode parent, const char16_t *name);
void QuentWriteColorStops(TiXmlNode *parent, const char16_t *name, const QuentColorStopArray &stops);
// Appends the stops read to stops. A stop's opacity comes from its "opacity" element alone.
void QuentReadColorStops(PXml &xml, PXmlNode parent, const char16_t *name, QuentColorStopArray &stops);

// The earlier spellings, kept for code written against them.
inline void QuentXmlWriteColor(TiXmlNode *p, const char16_t *n, PGColor c) { QuentWriteColor(p, n, c); }
inline PGColor QuentXmlReadColor(PXml &x, PXmlNode p, const char16_t *n) { return QuentReadColor(x, p, n); }
inline void QuentXmlWritePoint(TiXmlNode *p, const char16_t *n, PGPoint v) { QuentWritePoint(p, n, v); }
inline PGPoint QuentXmlReadPoint(PXml &x, PXmlNode p, const char16_t *n) { return QuentReadPoint(x, p, n); }
inline void QuentXmlWriteDoubleArray(TiXmlNode *p, const char16_t *n, const PArrayFloat64 &v)
{
    QuentWriteDoubleArray(p, n, v);
}
inline PArrayFloat64 QuentXmlReadDoubleArray(PXml &x, PXmlNode p, const char16_t *n)
{
    return QuentReadDoubleArray(x, p, n);
}
inline void QuentXmlWriteColorStops(TiXmlNode *p, const char16_t *n, const QuentColorStopArray &s)
{
    QuentWriteColorStops(p, n, s);
}
inline void QuentXmlReadColorStops(PXml &x, PXmlNode p, const char16_t *n, QuentColorStopArray &s)
{
    QuentReadColorStops(x, p, n, s);
}
