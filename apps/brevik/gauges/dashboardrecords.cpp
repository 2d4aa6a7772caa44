/*
 * Converts the shared dashboard records to and from XML elements, in pairs of readers and writers
 * that must agree on element names and nesting. A writer builds its element, fills it and links it
 * to the parent at the end; a reader looks the element up inside its holder and copies the values
 * out. The larger records are put together from the smaller ones: a text area uses the rectangle
 * and font functions, and a font uses the named colour ones.
 */
#include "brevik/gauges/dashboardrecords.h"

#include <cmath>

#include "base/text/pstring.h"
#include "base/text/pstringconv.h"
#include "base/xml/xmlfunctions.h"

namespace {

PString Wide(const wxString &text)
{
    return PString(text);
}

wxString FromWide(const char16_t *text)
{
    return WideToWxString(text);
}

} // namespace

wxColour ReadColorRgb(TiXmlElement *holder)
{
    TiXmlElement *rgb = XmlFindChildElement(holder, u"color_rgb");
    // A missing colour reads as black, the same value the records start with.
    if (!rgb)
        return wxColour(0, 0, 0);
    return wxColour(XmlGetChildByte(rgb, u"red"), XmlGetChildByte(rgb, u"green"),
                    XmlGetChildByte(rgb, u"blue"));
}

void WriteColorRgb(TiXmlElement *parent, const wxColour &colour)
{
    TiXmlElement *rgb = XmlNewElement(u"color_rgb");
    XmlReplaceChildByte(rgb, u"red", colour.Red());
    XmlReplaceChildByte(rgb, u"green", colour.Green());
    XmlReplaceChildByte(rgb, u"blue", colour.Blue());
    // Linked once its children are complete. From then on the parent's tree holds the element, so
    // it is not deleted here.
    XmlLinkChild(parent, rgb);
}

// Goes down two levels: the named element, then the "color_rgb" inside it. A "background_color",
// for example, holds a "color_rgb", which holds red, green and blue.
wxColour ReadNamedColor(TiXmlElement *parent, const char16_t *name)
{
    return ReadColorRgb(XmlFindChildElement(parent, name));
}

void WriteNamedColor(TiXmlElement *parent, const char16_t *name, const wxColour &colour)
{
    TiXmlElement *element = XmlNewElement(name);
    WriteColorRgb(element, colour);
    XmlLinkChild(parent, element);
}

wxRect ReadRect(TiXmlElement *holder)
{
    TiXmlElement *r = XmlFindChildElement(holder, u"rect");
    return wxRect(XmlGetChildInt(r, u"x"), XmlGetChildInt(r, u"y"), XmlGetChildInt(r, u"width"),
                  XmlGetChildInt(r, u"height"));
}

void WriteRect(TiXmlElement *parent, const wxRect &rect)
{
    TiXmlElement *r = XmlNewElement(u"rect");
    // Negative values survive the unsigned form: an x of -5 is stored as 4294967291, and ReadRect,
    // taking the low 32 bits as signed, gets -5 back.
    XmlReplaceChildUInt(r, u"x", static_cast<uint32_t>(rect.x));
    XmlReplaceChildUInt(r, u"y", static_cast<uint32_t>(rect.y));
    XmlReplaceChildUInt(r, u"width", static_cast<uint32_t>(rect.width));
    XmlReplaceChildUInt(r, u"height", static_cast<uint32_t>(rect.height));
    XmlLinkChild(parent, r);
}

void ReadRectDouble(TiXmlElement *holder, DashboardRectDouble &rect)
{
    if (!holder)
        return;
    TiXmlElement *r = XmlFindChildElement(holder, u"rect");
    // Truncation turns 12.7 into 12 and -3.9 into -3. WriteRectDouble stores its values without
    // rounding, so a fraction is dropped only on reading.
    rect.x = std::trunc(XmlGetChildDouble(r, u"x"));
    rect.y = std::trunc(XmlGetChildDouble(r, u"y"));
    rect.width = std::trunc(XmlGetChildDouble(r, u"width"));
    rect.height = std::trunc(XmlGetChildDouble(r, u"height"));
}

void WriteRectDouble(TiXmlElement *parent, const DashboardRectDouble &rect)
{
    TiXmlElement *r = XmlNewElement(u"rect");
    XmlReplaceChildDouble(r, u"x", rect.x);
    XmlReplaceChildDouble(r, u"y", rect.y);
    XmlReplaceChildDouble(r, u"width", rect.width);
    XmlReplaceChildDouble(r, u"height", rect.height);
    XmlLinkChild(parent, r);
}

void ReadParameter(TiXmlElement *holder, DashboardParameter &parameter)
{
    TiXmlElement *p = XmlFindChildElement(holder, u"dashboard_parameter");
    // Without the element the record keeps what the caller had in it, so a new record stays at its
    // defaults.
    if (!p)
        return;
    parameter.uniqueId = FromWide(XmlGetChildText(p, u"unique_id"));
    parameter.unitSystem = XmlGetChildInt(p, u"unit_system");
}

void WriteParameter(TiXmlElement *parent, const DashboardParameter &parameter)
{
    TiXmlElement *p = XmlNewElement(u"dashboard_parameter");
    // The temporary PString lives until the call ends, so the pointer from c_str() is valid for
    // the call but must not be kept in a variable.
    XmlReplaceChildText(p, u"unique_id", Wide(parameter.uniqueId).c_str());
    XmlReplaceChildUInt(p, u"unit_system", static_cast<uint32_t>(parameter.unitSystem));
    XmlLinkChild(parent, p);
}

void ReadFont(TiXmlElement *holder, DashboardFont &font)
{
    TiXmlElement *f = XmlFindChildElement(holder, u"dashboard_font");
    // As with the parameter, a missing element leaves the whole font as it was.
    if (!f)
        return;
    font.faceName = FromWide(XmlGetChildText(f, u"face_name"));
    font.fontSize = XmlGetChildInt(f, u"font_size");
    font.fontColor = ReadNamedColor(f, u"font_color");
    font.fontStyle = XmlGetChildInt(f, u"font_style");
    font.fontWeight = XmlGetChildInt(f, u"font_weight");
    font.isUnderline = XmlGetChildBool(f, u"is_underline");
}

void WriteFont(TiXmlElement *parent, const DashboardFont &font)
{
    TiXmlElement *f = XmlNewElement(u"dashboard_font");
    XmlReplaceChildText(f, u"face_name", Wide(font.faceName).c_str());
    XmlReplaceChildUInt(f, u"font_size", static_cast<uint32_t>(font.fontSize));
    WriteNamedColor(f, u"font_color", font.fontColor);
    XmlReplaceChildUInt(f, u"font_style", static_cast<uint32_t>(font.fontStyle));
    XmlReplaceChildUInt(f, u"font_weight", static_cast<uint32_t>(font.fontWeight));
    XmlReplaceChildBool(f, u"is_underline", font.isUnderline);
    XmlLinkChild(parent, f);
}

void ReadTextArea(TiXmlElement *holder, DashboardTextArea &area)
{
    TiXmlElement *t = XmlFindChildElement(holder, u"dashboard_text_area");
    if (!t)
        return;
    area.active = XmlGetChildBool(t, u"active");
    // The rectangle sits in a "rect" inside "area". If "area" is missing, ReadRectDouble gets null
    // and keeps the present rectangle, whereas an "area" without a "rect" sets it to zeros.
    ReadRectDouble(XmlFindChildElement(t, u"area"), area.area);
    area.horzJustification = XmlGetChildInt(t, u"horz_justification");
    area.vertJustification = XmlGetChildInt(t, u"vert_justification");
    area.minDigits = XmlGetChildInt(t, u"min_digits");
    area.format = FromWide(XmlGetChildText(t, u"format"));
    area.transparentBackground = XmlGetChildBool(t, u"transparent_background");
    area.backgroundColor = ReadNamedColor(t, u"background_color");
    area.autoSizeFont = XmlGetChildBool(t, u"auto_size_font");
    area.rotationAngle = XmlGetChildDouble(t, u"rotation_angle");
    ReadFont(XmlFindChildElement(t, u"font_info"), area.font);
    // Highlight has no stored element, so it is cleared here; a record that is read into again
    // would otherwise keep its earlier highlight.
    area.highlight = false;
}

void WriteTextArea(TiXmlElement *parent, const DashboardTextArea &area)
{
    TiXmlElement *t = XmlNewElement(u"dashboard_text_area");
    XmlReplaceChildBool(t, u"active", area.active);
    // WriteRectDouble adds its own "rect" to whatever it is given, so this wrapper supplies the
    // outer level that ReadTextArea looks for. "font_info" does the same around "dashboard_font"
    // below.
    TiXmlElement *rect = XmlNewElement(u"area");
    WriteRectDouble(rect, area.area);
    XmlLinkChild(t, rect);
    XmlReplaceChildUInt(t, u"horz_justification", static_cast<uint32_t>(area.horzJustification));
    XmlReplaceChildUInt(t, u"vert_justification", static_cast<uint32_t>(area.vertJustification));
    XmlReplaceChildUInt(t, u"min_digits", static_cast<uint32_t>(area.minDigits));
    XmlReplaceChildText(t, u"format", Wide(area.format).c_str());
    XmlReplaceChildBool(t, u"transparent_background", area.transparentBackground);
    WriteNamedColor(t, u"background_color", area.backgroundColor);
    XmlReplaceChildBool(t, u"auto_size_font", area.autoSizeFont);
    XmlReplaceChildDouble(t, u"rotation_angle", area.rotationAngle);
    TiXmlElement *font = XmlNewElement(u"font_info");
    WriteFont(font, area.font);
    XmlLinkChild(t, font);
    XmlLinkChild(parent, t);
}
