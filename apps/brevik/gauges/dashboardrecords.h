#pragma once
// The records that every classic dashboard item shares inside its own settings: the parameter it
// shows, a text area with its font, and their stored elements ("dashboard_parameter",
// "dashboard_font", "dashboard_text_area", "color_rgb", "rect").
#include <cstdint>

#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

class TiXmlElement;

struct DashboardParameter
{
    wxString uniqueId;
    int32_t unitSystem = 0; // nonzero English, 0 Metric

    bool operator==(const DashboardParameter &o) const
    {
        return uniqueId == o.uniqueId && unitSystem == o.unitSystem;
    }
};

struct DashboardFont
{
    wxString faceName; // empty: the toolkit's default face
    int32_t fontSize = 0;
    wxColour fontColor = wxColour(0, 0, 0);
    int32_t fontStyle = 90;  // 90 normal, 93 italic, 94 slanted
    int32_t fontWeight = 90; // 90 normal, 91 light, 92 bold
    bool isUnderline = false;

    bool operator==(const DashboardFont &o) const
    {
        return faceName == o.faceName && fontSize == o.fontSize && fontColor == o.fontColor &&
               fontStyle == o.fontStyle && fontWeight == o.fontWeight &&
               isUnderline == o.isUnderline;
    }
};

// x, y, width, height in hundredths of the item's area.
struct DashboardRectDouble
{
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    bool operator==(const DashboardRectDouble &o) const
    {
        return x == o.x && y == o.y && width == o.width && height == o.height;
    }
};

struct DashboardTextArea
{
    bool active = false;
    DashboardRectDouble area;
    int32_t horzJustification = 4; // 0 left, 1 right, else centre
    int32_t vertJustification = 4; // 2 top, 3 bottom, else centre
    int32_t minDigits = 0;
    wxString format;
    bool transparentBackground = true;
    wxColour backgroundColor = wxColour(0, 0, 0);
    bool autoSizeFont = false;
    bool highlight = false; // never stored
    double rotationAngle = 0;
    DashboardFont font;

    // The drawing cache, never stored.
    bool cacheValid = false;
    wxRect cacheRect;
    wxBitmap cacheBitmap;
    wxString cacheText;

    // The stored settings are equal (highlight and cache left out).
    bool SameSettings(const DashboardTextArea &o) const
    {
        return active == o.active && area == o.area && horzJustification == o.horzJustification &&
               vertJustification == o.vertJustification && minDigits == o.minDigits &&
               format == o.format && transparentBackground == o.transparentBackground &&
               backgroundColor == o.backgroundColor && autoSizeFont == o.autoSizeFont &&
               rotationAngle == o.rotationAngle && font == o.font;
    }
};

// The stored forms. Each reader is given the element that holds the named one; writers append
// theirs as the last child of the element given. Integers are written as the unsigned form of
// their 32 bits and read as the low 32 bits of a signed 64-bit number; colour channels are read
// modulo 256.
wxColour ReadColorRgb(TiXmlElement *holder);
void WriteColorRgb(TiXmlElement *parent, const wxColour &colour);
wxColour ReadNamedColor(TiXmlElement *parent, const char16_t *name);
void WriteNamedColor(TiXmlElement *parent, const char16_t *name, const wxColour &colour);
wxRect ReadRect(TiXmlElement *holder);
void WriteRect(TiXmlElement *parent, const wxRect &rect);
// A missing holder leaves the rectangle alone; a missing "rect" reads as zeros; each value is
// truncated toward zero to a whole number.
void ReadRectDouble(TiXmlElement *holder, DashboardRectDouble &rect);
void WriteRectDouble(TiXmlElement *parent, const DashboardRectDouble &rect);
void ReadParameter(TiXmlElement *holder, DashboardParameter &parameter);
void WriteParameter(TiXmlElement *parent, const DashboardParameter &parameter);
void ReadFont(TiXmlElement *holder, DashboardFont &font);
void WriteFont(TiXmlElement *parent, const DashboardFont &font);
void ReadTextArea(TiXmlElement *holder, DashboardTextArea &area);
void WriteTextArea(TiXmlElement *parent, const DashboardTextArea &area);
