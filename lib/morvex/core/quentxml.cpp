/*
 * Converts dashboard values to XML and back in pairs: a writer appends a named element to the
 * parent, and its reader finds that element by name and rebuilds the value. The child names are a
 * contract between the two halves, so they must change together. Larger values reuse smaller ones:
 * colour stops go through the colour functions and path items through the point array functions.
 * Writers append without looking for an existing element, so each name should be written once per
 * parent.
 */
#include "morvex/core/quentxml.h"

#include "base/xml/xmlfunctions.h"

void QuentWriteColor(TiXmlNode *parent, const char16_t *name, PGColor color)
{
    TiXmlElement *element = XmlAppendChildElement(parent, name);
    XmlReplaceChildUInt(element, u"red", color.m_red);
    XmlReplaceChildUInt(element, u"green", color.m_green);
    XmlReplaceChildUInt(element, u"blue", color.m_blue);
    XmlReplaceChildUInt(element, u"alpha", color.m_alpha);
}

PGColor QuentReadColor(PXml &xml, PXmlNode parent, const char16_t *name)
{
    PXmlElement element = xml.FindChildElement(parent, name);
    // A missing element gives all four channels as 0, so the caller cannot tell it from a stored
    // colour of zeros.
    PGColor color(0, 0, 0, 0);
    if (!element)
        return color;
    // The casts keep only the low eight bits and do not clamp: a stored 256 becomes 0 and 300
    // becomes 44.
    color.m_red = uint8_t(xml.GetChildUInt32(element, u"red"));
    color.m_green = uint8_t(xml.GetChildUInt32(element, u"green"));
    color.m_blue = uint8_t(xml.GetChildUInt32(element, u"blue"));
    color.m_alpha = uint8_t(xml.GetChildUInt32(element, u"alpha"));
    return color;
}

void QuentWritePoint(TiXmlNode *parent, const char16_t *name, PGPoint point)
{
    TiXmlElement *element = XmlAppendChildElement(parent, name);
    XmlReplaceChildDouble(element, u"x", point.x);
    XmlReplaceChildDouble(element, u"y", point.y);
}

PGPoint QuentReadPoint(PXml &xml, PXmlNode parent, const char16_t *name)
{
    PXmlElement element = xml.FindChildElement(parent, name);
    if (!element)
        return PGPoint{};
    return PGPoint{xml.GetChildDouble(element, u"x"), xml.GetChildDouble(element, u"y")};
}

void QuentWriteDoubleArray(TiXmlNode *parent, const char16_t *name, const PArrayFloat64 &values)
{
    // The element is written even for an empty array, leaving an element with no items.
    TiXmlElement *element = XmlAppendChildElement(parent, name);
    for (uint32_t i = 0; i < values.GetCount(); ++i)
        XmlSetElementDouble(XmlAppendChildElement(element, u"item"), values[i]);
}

PArrayFloat64 QuentReadDoubleArray(PXml &xml, PXmlNode parent, const char16_t *name)
{
    PArrayFloat64 values;
    PXmlElement element = xml.FindChildElement(parent, name);
    // Children are taken in document order and not filtered by name, so any child element becomes
    // a value. Order is the only index the file holds.
    for (PXmlElement item = xml.FirstChildElement(element); item;
         item = xml.NextSiblingElement(element, item))
        values.Add(xml.GetElementDouble(item));
    return values;
}

void QuentWriteColorStops(TiXmlNode *parent, const char16_t *name, const QuentColorStopArray &stops)
{
    TiXmlElement *element = XmlAppendChildElement(parent, name);
    for (uint32_t i = 0; i < stops.GetCount(); ++i) {
        const QuentColorStop &stop = stops.GetAt(i);
        TiXmlElement *item = XmlAppendChildElement(element, u"color_stop");
        XmlReplaceChildDouble(item, u"offset", stop.offset);
        QuentWriteColor(item, u"color", stop.color);
        // The alpha goes out twice, inside the colour and again as the opacity, and the reader
        // lets the opacity win.
        XmlReplaceChildUInt(item, u"opacity", stop.color.m_alpha);
    }
}

// Adds to the caller's array without clearing it, so pass an empty one to get just the stored
// stops.
void QuentReadColorStops(PXml &xml, PXmlNode parent, const char16_t *name, QuentColorStopArray &stops)
{
    PXmlElement element = xml.FindChildElement(parent, name);
    for (PXmlElement item = xml.FirstChildElement(element); item;
         item = xml.NextSiblingElement(element, item)) {
        QuentColorStop stop;
        stop.offset = xml.GetChildDouble(item, u"offset");
        stop.color = QuentReadColor(xml, item, u"color");
        // Must follow the colour read, which sets alpha too. A stop stored with colour alpha 255
        // and opacity 128 ends up with 128.
        stop.color.m_alpha = uint8_t(xml.GetChildUInt32(item, u"opacity"));
        stops.Add(stop);
    }
}

void QuentWriteSize(TiXmlNode *parent, const char16_t *name, PGSize size)
{
    TiXmlElement *element = XmlAppendChildElement(parent, name);
    // Width and height are stored as x and y, the same shape as a point, which lets QuentReadSize
    // go through QuentReadPoint. Renaming them here would break that reader.
    XmlReplaceChildDouble(element, u"x", size.width);
    XmlReplaceChildDouble(element, u"y", size.height);
}

PGSize QuentReadSize(PXml &xml, PXmlNode parent, const char16_t *name)
{
    const PGPoint read = QuentReadPoint(xml, parent, name);
    return PGSize{read.x, read.y};
}

void QuentWriteUIntArray(TiXmlNode *parent, const char16_t *name, const PArrayUint32 &values)
{
    TiXmlElement *element = XmlAppendChildElement(parent, name);
    // Written as unsigned decimal text, matching the base 10 that the reader parses with.
    for (uint32_t i = 0; i < values.GetCount(); ++i)
        XmlAppendChildText(element, u"item", PString::Format(u"%u", values[i]).c_str());
}

PArrayUint32 QuentReadUIntArray(PXml &xml, PXmlNode parent, const char16_t *name)
{
    PArrayUint32 values;
    PXmlElement element = xml.FindChildElement(parent, name);
    for (PXmlElement item = xml.FirstChildElement(element); item;
         item = xml.NextSiblingElement(element, item)) {
        const char16_t *text = xml.GetElementText(item);
        // An item without text still adds a 0, so the values after it keep their positions in the
        // array.
        values.Add(text ? PString(text).ToULong(10) : 0u);
    }
    return values;
}

void QuentWritePointArray(TiXmlNode *parent, const char16_t *name, const wxArrayPGPoint &points)
{
    TiXmlElement *element = XmlAppendChildElement(parent, name);
    for (uint32_t i = 0; i < points.GetCount(); ++i) {
        // The coordinates sit directly in the item, so the reader takes x and y from it without a
        // nested point element.
        TiXmlElement *item = XmlAppendChildElement(element, u"item");
        XmlReplaceChildDouble(item, u"x", points.Item(i).x);
        XmlReplaceChildDouble(item, u"y", points.Item(i).y);
    }
}

wxArrayPGPoint QuentReadPointArray(PXml &xml, PXmlNode parent, const char16_t *name)
{
    wxArrayPGPoint points;
    PXmlElement element = xml.FindChildElement(parent, name);
    for (PXmlElement item = xml.FirstChildElement(element); item;
         item = xml.NextSiblingElement(element, item))
        points.Add(PGPoint{xml.GetChildDouble(item, u"x"), xml.GetChildDouble(item, u"y")});
    return points;
}

void QuentWritePathItems(TiXmlNode *parent, const char16_t *name, const QuentPathStructArray &items)
{
    TiXmlElement *element = XmlAppendChildElement(parent, name);
    for (uint32_t i = 0; i < items.GetCount(); ++i) {
        TiXmlElement *item = XmlAppendChildElement(element, u"path_item");
        // The signed type passes through an unsigned number and the reader casts it back: -1
        // becomes 4294967295 here and -1 again on reading.
        XmlReplaceChildUInt(item, u"path_type", uint32_t(items.Item(i).type));
        QuentWritePointArray(item, u"path_points", items.Item(i).points);
    }
}

QuentPathStructArray QuentReadPathItems(PXml &xml, PXmlNode parent, const char16_t *name)
{
    QuentPathStructArray items;
    PXmlElement element = xml.FindChildElement(parent, name);
    for (PXmlElement item = xml.FirstChildElement(element); item;
         item = xml.NextSiblingElement(element, item)) {
        QuentPathStruct read;
        // The type is kept as read, without a check against the known path types, and the number
        // of points is not compared with it. Code that uses the items has to check both.
        read.type = int32_t(xml.GetChildUInt32(item, u"path_type"));
        read.points = QuentReadPointArray(xml, item, u"path_points");
        items.Add(read);
    }
    return items;
}
