#include "morvex/quentxml.h"

#include "base/xml/xmlfunctions.h"

void QuentXmlWriteColor(TiXmlNode *parent, const char16_t *name, PGColor color)
{
    TiXmlElement *element = XmlAppendChildElement(parent, name);
    XmlReplaceChildUInt(element, u"red", color.m_red);
    XmlReplaceChildUInt(element, u"green", color.m_green);
    XmlReplaceChildUInt(element, u"blue", color.m_blue);
    XmlReplaceChildUInt(element, u"alpha", color.m_alpha);
}

PGColor QuentXmlReadColor(PXml &xml, PXmlNode parent, const char16_t *name)
{
    PXmlElement element = xml.FindChildElement(parent, name);
    PGColor color(0, 0, 0, 0);
    if (!element)
        return color;
    color.m_red = uint8_t(xml.GetChildUInt32(element, u"red"));
    color.m_green = uint8_t(xml.GetChildUInt32(element, u"green"));
    color.m_blue = uint8_t(xml.GetChildUInt32(element, u"blue"));
    color.m_alpha = uint8_t(xml.GetChildUInt32(element, u"alpha"));
    return color;
}

void QuentXmlWritePoint(TiXmlNode *parent, const char16_t *name, PGPoint point)
{
    TiXmlElement *element = XmlAppendChildElement(parent, name);
    XmlReplaceChildDouble(element, u"x", point.x);
    XmlReplaceChildDouble(element, u"y", point.y);
}

PGPoint QuentXmlReadPoint(PXml &xml, PXmlNode parent, const char16_t *name)
{
    PXmlElement element = xml.FindChildElement(parent, name);
    if (!element)
        return PGPoint{};
    return PGPoint{xml.GetChildDouble(element, u"x"), xml.GetChildDouble(element, u"y")};
}

void QuentXmlWriteDoubleArray(TiXmlNode *parent, const char16_t *name, const PArrayFloat64 &values)
{
    TiXmlElement *element = XmlAppendChildElement(parent, name);
    for (uint32_t i = 0; i < values.GetCount(); ++i)
        XmlSetElementDouble(XmlAppendChildElement(element, u"item"), values[i]);
}

PArrayFloat64 QuentXmlReadDoubleArray(PXml &xml, PXmlNode parent, const char16_t *name)
{
    PArrayFloat64 values;
    PXmlElement element = xml.FindChildElement(parent, name);
    for (PXmlElement item = xml.FirstChildElement(element); item;
         item = xml.NextSiblingElement(element, item))
        values.Add(xml.GetElementDouble(item));
    return values;
}

void QuentXmlWriteColorStops(TiXmlNode *parent, const char16_t *name, const QuentColorStopArray &stops)
{
    TiXmlElement *element = XmlAppendChildElement(parent, name);
    for (uint32_t i = 0; i < stops.GetCount(); ++i) {
        const QuentColorStop &stop = stops.GetAt(i);
        TiXmlElement *item = XmlAppendChildElement(element, u"color_stop");
        XmlReplaceChildDouble(item, u"offset", stop.offset);
        QuentXmlWriteColor(item, u"color", stop.color);
        XmlReplaceChildUInt(item, u"opacity", stop.color.m_alpha);
    }
}

void QuentXmlReadColorStops(PXml &xml, PXmlNode parent, const char16_t *name, QuentColorStopArray &stops)
{
    PXmlElement element = xml.FindChildElement(parent, name);
    for (PXmlElement item = xml.FirstChildElement(element); item;
         item = xml.NextSiblingElement(element, item)) {
        QuentColorStop stop;
        stop.offset = xml.GetChildDouble(item, u"offset");
        stop.color = QuentXmlReadColor(xml, item, u"color");
        stop.color.m_alpha = uint8_t(xml.GetChildUInt32(item, u"opacity"));
        stops.Add(stop);
    }
}
