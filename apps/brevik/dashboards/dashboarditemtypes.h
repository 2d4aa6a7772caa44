#pragma once
// The records that every dashboard item kind shares: a parameter it shows, the font of a text
// area, a rectangle in percent, and a text area with its drawing cache.
#include <cstdint>

#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

struct DashboardParameter
{
    wxString uniqueId;
    // Nonzero English, 0 Metric.
    int32_t unitSystem = 0;
    // Shown in the unit system the vehicle's settings give the parameter, not in unitSystem:
    // what a shipped layout's and a newly added item's parameters do until the user picks a
    // unit system for that item. unitSystem is still stored for readers that know only it.
    bool followsVehicle = false;

    // The user's pick of a unit system for this item, kept whatever the vehicle's.
    void ChooseUnitSystem(int32_t system)
    {
        unitSystem = system;
        followsVehicle = false;
    }

    bool operator==(const DashboardParameter &o) const
    {
        return uniqueId == o.uniqueId && unitSystem == o.unitSystem &&
               followsVehicle == o.followsVehicle;
    }
};

struct DashboardFont
{
    // Empty: the toolkit's default face.
    wxString faceName;
    int32_t fontSize = 0;
    wxColour fontColor = wxColour(0, 0, 0);
    // The toolkit's old codes: style 90 normal, 93 italic, 94 slanted; weight 90 normal, 91
    // light, 92 bold.
    int32_t fontStyle = 90;
    int32_t fontWeight = 90;
    bool isUnderline = false;

    bool operator==(const DashboardFont &o) const
    {
        return faceName == o.faceName && fontSize == o.fontSize && fontColor == o.fontColor &&
               fontStyle == o.fontStyle && fontWeight == o.fontWeight &&
               isUnderline == o.isUnderline;
    }
};

// x, y, width, height in percent.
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
    // In percent of the item's area.
    DashboardRectDouble area;
    // 0 left, 1 right, any other value centred.
    int32_t horzJustification = 4;
    // 2 top, 3 bottom, any other value centred.
    int32_t vertJustification = 4;
    int32_t minDigits = 0;
    wxString format;
    bool transparentBackground = true;
    wxColour backgroundColor = wxColour(0, 0, 0);
    bool autoSizeFont = false;
    // Set by a settings dialog to outline the area in its preview; never stored.
    bool highlight = false;
    // Degrees, positive clockwise on screen.
    double rotationAngle = 0;
    DashboardFont font;

    // The drawing cache, never stored.
    bool cacheValid = false;
    wxRect cacheRect;
    wxBitmap cacheBitmap;
    wxString cacheText;
    // The text last drawn in the area, cached or not.
    wxString shownText;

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
