#pragma once
// The file helpers every dashboard object shares: colours, points, lists of doubles and colour
// stops written under a TinyXML parent and read back through a PXml document. Missing parts read 0.
#include "base/core/parray.h"
#include "base/xml/pxml.h"
#include "morvex/quentcolorstop.h"
#include "pgraphics/pgcolor.h"
#include "pgraphics/pggeometry.h"

class TiXmlNode;

void QuentXmlWriteColor(TiXmlNode *parent, const char16_t *name, PGColor color);
PGColor QuentXmlReadColor(PXml &xml, PXmlNode parent, const char16_t *name);
void QuentXmlWritePoint(TiXmlNode *parent, const char16_t *name, PGPoint point);
PGPoint QuentXmlReadPoint(PXml &xml, PXmlNode parent, const char16_t *name);
void QuentXmlWriteDoubleArray(TiXmlNode *parent, const char16_t *name, const PArrayFloat64 &values);
PArrayFloat64 QuentXmlReadDoubleArray(PXml &xml, PXmlNode parent, const char16_t *name);
void QuentXmlWriteColorStops(TiXmlNode *parent, const char16_t *name, const QuentColorStopArray &stops);
void QuentXmlReadColorStops(PXml &xml, PXmlNode parent, const char16_t *name, QuentColorStopArray &stops);
