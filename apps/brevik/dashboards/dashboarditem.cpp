#include "brevik/dashboards/dashboarditem.h"

#include <algorithm>
#include <cmath>

#include <wx/dc.h>
#include <wx/dcmemory.h>
#include <wx/font.h>
#include <wx/graphics.h>

#include "brevik/dashboards/dashboardxml.h"
#include "brevik/dashboards/pixelmath.h"
#include "brevik/dashboards/textextentcache.h"
#include "pgraphics/pgcontrast.h"

namespace {

// The program's own degree factor (3.1415 / 180), kept for the pictures it draws.
constexpr double kDegreeFactor = 0.01745277777777778;
// Measuring pads a text with "0" to at least this many characters at most.
constexpr int kMaxPadDigits = 10;
constexpr int kLargestFontSize = 100;
// A fixed size is drawn as stored up to this many points; a larger one from a file is drawn at
// this size and stays stored as it was.
constexpr int kLargestFixedFontSize = 1000;
// A cached text picture larger than this is not kept.
constexpr int kLargestCachedSide = 8192;

wxFontStyle FontStyle(int32_t code)
{
    if (code == 93)
        return wxFONTSTYLE_ITALIC;
    if (code == 94)
        return wxFONTSTYLE_SLANT;
    return wxFONTSTYLE_NORMAL;
}

wxFontWeight FontWeight(int32_t code)
{
    if (code == 91)
        return wxFONTWEIGHT_LIGHT;
    if (code == 92)
        return wxFONTWEIGHT_BOLD;
    return wxFONTWEIGHT_NORMAL;
}

wxFont MakeFont(int size, const DashboardFont &font)
{
    return wxFont(size, wxFONTFAMILY_DEFAULT, FontStyle(font.fontStyle), FontWeight(font.fontWeight),
                  font.isUnderline, font.faceName);
}

// Draws the text as the device context does. A context that draws through a graphics context
// measures the text again after drawing it, for a bounding box nothing here reads, and measuring
// lays the text out anew: such a context's graphics context draws it alone.
void DrawPlainText(wxDC &dc, const wxString &text, int x, int y)
{
    wxGraphicsContext *gc = dc.GetGraphicsContext();
    if (!gc || text.empty() || text.find(wxS('\n')) != wxString::npos ||
        dc.GetBackgroundMode() != wxBRUSHSTYLE_TRANSPARENT || dc.GetLogicalFunction() != wxCOPY) {
        dc.DrawText(text, x, y);
        return;
    }
    gc->DrawText(text, x, y);
}

// Where a text of the given spare room stands in its area by the area's justification: left (0),
// right (1), top (2), bottom (3), else centred. The sums are made in 64 bits, since areas from
// files can lie anywhere in the 32-bit range.
wxPoint JustifiedOrigin(const DashboardTextArea &area, int left, int top, int64_t spareW,
                        int64_t spareH)
{
    int x = SaturatingInt(left + spareW / 2);
    if (area.horzJustification == 0)
        x = left;
    else if (area.horzJustification == 1)
        x = SaturatingInt(left + spareW);
    int y = SaturatingInt(top + spareH / 2);
    if (area.vertJustification == 2)
        y = top;
    else if (area.vertJustification == 3)
        y = SaturatingInt(top + spareH);
    return wxPoint(x, y);
}

} // namespace

wxFont DashboardItem::TextFont(int size, const DashboardFont &font)
{
    return MakeFont(size, font);
}

void DashboardItem::SetArea(const wxRect &area)
{
    m_area.x = area.x;
    m_area.y = area.y;
    if (area.width != m_area.width || area.height != m_area.height) {
        m_area.width = area.width;
        m_area.height = area.height;
        SetNeedsLayout(true);
    }
}

// --- Drawing ---

void DashboardItem::RenderBackground(wxDC &dc)
{
    if (m_area.width <= 0 || m_area.height <= 0) {
        m_background = wxBitmap();
        return;
    }
    if (m_printing) {
        DrawPrintBackground(dc);
        return;
    }
    wxBitmap picture(m_area.width, m_area.height);
    {
        wxMemoryDC memory(picture);
        memory.SetDeviceOrigin(-m_area.x, -m_area.y);
        DrawBackground(memory);
        dc.Blit(m_area.x, m_area.y, m_area.width, m_area.height, &memory, m_area.x, m_area.y,
                wxCOPY, false);
        memory.SelectObject(wxNullBitmap);
    }
    m_background = picture;
}

void DashboardItem::DrawPrintBackground(wxDC &dc)
{
    // No frame shows a printout's background (the screen draws its own after a printout), so
    // it is drawn straight onto the page, as onto a new picture of the area: black. Unlike the
    // screen's picture it is not cut at the area: the printout lays the item out so that texts
    // standing outside it (a bar's labels beside it) are printed whole.
    m_background = wxBitmap();
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(*wxBLACK_BRUSH);
    dc.DrawRectangle(m_area);
    DrawBackground(dc);
}

void DashboardItem::Draw(wxDC &dc, bool printing, bool printWhiteBackground, bool printBlackText)
{
    m_printing = printing;
    m_printWhiteBackground = printWhiteBackground;
    m_printBlackText = printBlackText;
    if (printing) {
        SetNeedsLayout(true);
        m_printedTextBounds = wxRect();
        m_printedTextRects.clear();
    }
    // A live layer that keeps asking for a new layout (a range that cannot settle) is drawn a
    // bounded number of times.
    for (int pass = 0; pass < kMaxDrawPasses; ++pass) {
        if (m_needsLayout) {
            RenderBackground(dc);
            SetNeedsLayout(false);
        } else if (m_background.IsOk()) {
            wxMemoryDC memory(m_background);
            dc.Blit(m_area.x, m_area.y, m_background.GetWidth(), m_background.GetHeight(), &memory,
                    0, 0, wxCOPY, false);
        }
        DrawForeground(dc);
        if (!m_needsLayout)
            break;
    }
    m_printing = m_printWhiteBackground = m_printBlackText = false;
    // A printout keeps no background and leaves its text areas at its own sizes: the screen
    // lays its picture out anew, even at the same size.
    if (printing)
        SetNeedsLayout(true);
}

// --- Geometry helpers ---

wxRect DashboardItem::ScaleRect(const wxRect &area, const wxRect &percent)
{
    auto part = [](int64_t whole, int64_t pct) {
        return static_cast<int>(std::clamp<int64_t>(whole * pct / 100, INT32_MIN, INT32_MAX));
    };
    return wxRect(area.x + part(area.width, percent.x), area.y + part(area.height, percent.y),
                  part(area.width, percent.width), part(area.height, percent.height));
}

wxRect DashboardItem::ScaleRect(const wxRect &area, const DashboardRectDouble &pct)
{
    return wxRect(SaturatingTrunc(area.width * pct.x * 0.01 + area.x),
                  SaturatingTrunc(area.height * pct.y * 0.01 + area.y),
                  SaturatingTrunc(area.width * pct.width * 0.01),
                  SaturatingTrunc(area.height * pct.height * 0.01));
}

wxPoint DashboardItem::RotatePoint(double angle, int x, int y, int cx, int cy)
{
    const double a = angle * kDegreeFactor;
    const double dx = x - cx;
    const double dy = y - cy;
    return wxPoint(cx + SaturatingTrunc(std::cos(a) * dx - std::sin(a) * dy),
                   cy + SaturatingTrunc(std::cos(a) * dy + std::sin(a) * dx));
}

// --- Text areas ---

int DashboardItem::ChooseFontSize(wxDC &dc, const wxString &measured, const DashboardTextArea &area,
                                  int maxW, int maxH, bool automatic)
{
    auto measure = [&](int size, wxCoord &w, wxCoord &h) {
        const wxSize extent = TextExtentCache::Measure(dc, size, area.font, measured);
        w = extent.x;
        h = extent.y;
    };
    if (!automatic)
        return static_cast<int>(std::clamp<int32_t>(area.font.fontSize, 0, kLargestFixedFontSize));

    // The search starts one point above the last size found, and never above 101.
    const int start = static_cast<int>(
        std::clamp<int64_t>(static_cast<int64_t>(area.font.fontSize) + 1, 1, kLargestFontSize + 1));
    wxCoord w = 0;
    wxCoord h = 0;
    measure(start, w, h);
    if (w < maxW && h < maxH) {
        for (int size = start;; ++size) {
            if (size >= kLargestFontSize)
                return kLargestFontSize;
            measure(size, w, h);
            if (w > maxW || h > maxH)
                return size - 1;
        }
    }
    for (int size = start; size >= 1;) {
        const int trial = size == 70 ? 68 : size;
        measure(trial, w, h);
        if (w < maxW && h < maxH)
            return trial;
        size = trial - 1;
    }
    return 0;
}

DashboardItem::TextPlacement DashboardItem::PlaceTextArea(wxDC &dc, const wxString &text,
                                                         const DashboardTextArea &area,
                                                         const wxRect &itemArea, bool allowAutoSize)
{
    const int left = SaturatingTrunc(itemArea.width * area.area.x * 0.01 + itemArea.x);
    const int top = SaturatingTrunc(itemArea.height * area.area.y * 0.01 + itemArea.y);
    const int maxW = SaturatingTrunc(itemArea.width * area.area.width * 0.01);
    const int maxH = SaturatingTrunc(itemArea.height * area.area.height * 0.01);
    wxString measured = text;
    const int pad = std::min<int32_t>(area.minDigits, kMaxPadDigits);
    while (static_cast<int>(measured.length()) < pad)
        measured += wxS("0");
    TextPlacement placed;
    placed.size = ChooseFontSize(dc, measured, area, maxW, maxH, area.autoSizeFont && allowAutoSize);
    if (placed.size == 70)
        placed.size = 68;
    wxSize extent(0, 0);
    if (placed.size > 0)
        extent = TextExtentCache::Measure(dc, placed.size, area.font, text);
    // Areas from files can lie anywhere in the 32-bit range: the sums are made in 64 bits.
    placed.text = wxRect(JustifiedOrigin(area, left, top, int64_t{maxW} - extent.x, int64_t{maxH} - extent.y),
                         extent);
    return placed;
}

void DashboardItem::DrawTextArea(wxDC &dc, const wxString &text, DashboardTextArea &area,
                                 const wxRect &itemArea, bool outlineAll, bool allowAutoSize)
{
    if (!area.active)
        return;
    area.shownText = text;
    const int left = SaturatingTrunc(itemArea.width * area.area.x * 0.01 + itemArea.x);
    const int top = SaturatingTrunc(itemArea.height * area.area.y * 0.01 + itemArea.y);
    if (!m_printing && !m_needsLayout && !area.transparentBackground && area.cacheValid &&
        text == area.cacheText && area.cacheBitmap.IsOk()) {
        wxMemoryDC memory(area.cacheBitmap);
        dc.Blit(left, top, area.cacheRect.width, area.cacheRect.height, &memory, 0, 0, wxCOPY,
                false);
        return;
    }
    dc.SetTextForeground(PrintedTextColour(area.font.fontColor));
    const bool automatic = area.autoSizeFont && allowAutoSize;
    const TextPlacement placed = PlaceTextArea(dc, text, area, itemArea, allowAutoSize);
    const int size = placed.size;
    if (size > 0)
        dc.SetFont(MakeFont(size, area.font));

    if (outlineAll || area.highlight)
        dc.SetPen(wxPen(area.font.fontColor, 1, wxPENSTYLE_SOLID));
    else
        dc.SetPen(*wxTRANSPARENT_PEN);
    if (area.transparentBackground || m_printWhiteBackground)
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
    else
        dc.SetBrush(wxBrush(area.backgroundColor));

    const int right =
        SaturatingTrunc((area.area.width + area.area.x) * itemArea.width * 0.01 + itemArea.x);
    const int bottom =
        SaturatingTrunc((area.area.y + area.area.height) * itemArea.height * 0.01 + itemArea.y);
    const int x = placed.text.x;
    const int y = placed.text.y;
    const int w = placed.text.width;
    const int h = placed.text.height;

    const int64_t areaW = int64_t{right} - left;
    const int64_t areaH = int64_t{bottom} - top;
    const int cx = SaturatingInt(left + areaW / 2);
    const int cy = SaturatingInt(top + areaH / 2);
    if (area.rotationAngle == 0) {
        dc.DrawRectangle(left, top, SaturatingInt(areaW), SaturatingInt(areaH));
    } else {
        wxPoint corners[4] = {RotatePoint(area.rotationAngle, left, top, cx, cy),
                              RotatePoint(area.rotationAngle, right, top, cx, cy),
                              RotatePoint(area.rotationAngle, right, bottom, cx, cy),
                              RotatePoint(area.rotationAngle, left, bottom, cx, cy)};
        dc.DrawPolygon(4, corners);
    }
    if (size == 0)
        return;
    // A found size is remembered for the next search; a fixed one stays as stored (70 as drawn).
    if (automatic || area.font.fontSize == 70)
        area.font.fontSize = size;
    if (m_printing && !text.empty())
        AddPrintedTextRect(wxRect(x, y, w, h), area.rotationAngle, cx, cy);
    if (area.rotationAngle == 0) {
        DrawPlainText(dc, text, x, y);
    } else {
        const wxPoint p = RotatePoint(area.rotationAngle, x, y, cx, cy);
        dc.DrawRotatedText(text, p.x, p.y, -area.rotationAngle);
    }

    const int cw = SaturatingInt(areaW);
    const int ch = SaturatingInt(areaH);
    if (area.transparentBackground || cw <= 0 || ch <= 0 || cw > kLargestCachedSide ||
        ch > kLargestCachedSide) {
        area.cacheValid = false;
        return;
    }
    wxBitmap picture(cw, ch);
    {
        wxMemoryDC memory(picture);
        memory.Blit(0, 0, cw, ch, &dc, left, top, wxCOPY, false);
        memory.SelectObject(wxNullBitmap);
    }
    area.cacheBitmap = picture;
    area.cacheRect = wxRect(left, top, cw, ch);
    area.cacheText = text;
    area.cacheValid = true;
}

wxColour DashboardItem::PrintedTextColour(const wxColour &given) const
{
    if (m_printBlackText)
        return *wxBLACK;
    // Colour text on white paper: a light colour (a gauge's white labels) would vanish, so it is
    // darkened just enough to read, keeping its hue; the stored colour stays.
    if (m_printing && m_printWhiteBackground)
        return PGReadableOn(given, *wxWHITE);
    return given;
}

void DashboardItem::AddPrintedTextRect(const wxRect &rect, double angle, int cx, int cy)
{
    if (rect.width <= 0 || rect.height <= 0)
        return;
    wxRect turned = rect;
    if (angle != 0) {
        // The turned rectangle's corners, as the text and its area are drawn turned.
        const wxPoint corners[4] = {RotatePoint(angle, rect.x, rect.y, cx, cy),
                                    RotatePoint(angle, rect.GetRight() + 1, rect.y, cx, cy),
                                    RotatePoint(angle, rect.GetRight() + 1, rect.GetBottom() + 1, cx, cy),
                                    RotatePoint(angle, rect.x, rect.GetBottom() + 1, cx, cy)};
        int x0 = corners[0].x, x1 = corners[0].x, y0 = corners[0].y, y1 = corners[0].y;
        for (const wxPoint &c : corners) {
            x0 = std::min(x0, c.x);
            x1 = std::max(x1, c.x);
            y0 = std::min(y0, c.y);
            y1 = std::max(y1, c.y);
        }
        turned = wxRect(x0, y0, x1 - x0, y1 - y0);
    }
    m_printedTextBounds = m_printedTextBounds.IsEmpty() ? turned : m_printedTextBounds.Union(turned);
    m_printedTextRects.push_back(turned);
}

wxRect DashboardItem::DrawnTextRect(wxDC &dc, const wxString &text, const DashboardTextArea &area,
                                    const wxRect &itemArea)
{
    int size = static_cast<int>(std::clamp<int32_t>(area.font.fontSize, 0, kLargestFixedFontSize));
    if (size == 70)
        size = 68;
    if (!area.active || size <= 0)
        return wxRect();
    const wxSize extent = TextExtentCache::Measure(dc, size, area.font, text);
    const int left = SaturatingTrunc(itemArea.width * area.area.x * 0.01 + itemArea.x);
    const int top = SaturatingTrunc(itemArea.height * area.area.y * 0.01 + itemArea.y);
    const int64_t spareW = int64_t{SaturatingTrunc(itemArea.width * area.area.width * 0.01)} - extent.x;
    const int64_t spareH = int64_t{SaturatingTrunc(itemArea.height * area.area.height * 0.01)} - extent.y;
    return wxRect(JustifiedOrigin(area, left, top, spareW, spareH), extent);
}

// --- XML elements ---

wxColour DashboardItem::ReadColorRgb(TiXmlElement *holder)
{
    TiXmlElement *rgb = dashxml::Find(holder, u"color_rgb");
    if (!rgb)
        return wxColour(0, 0, 0, 255);
    return wxColour(static_cast<unsigned char>(dashxml::GetInt(rgb, u"red")),
                    static_cast<unsigned char>(dashxml::GetInt(rgb, u"green")),
                    static_cast<unsigned char>(dashxml::GetInt(rgb, u"blue")), 255);
}

void DashboardItem::WriteColorRgb(TiXmlElement *parent, const wxColour &colour)
{
    TiXmlElement *rgb = XmlAppendChildElement(parent, u"color_rgb");
    dashxml::AppendInt(rgb, u"red", colour.Red());
    dashxml::AppendInt(rgb, u"green", colour.Green());
    dashxml::AppendInt(rgb, u"blue", colour.Blue());
}

wxColour DashboardItem::ReadNamedColor(TiXmlElement *parent, const char16_t *name)
{
    return ReadColorRgb(dashxml::Find(parent, name));
}

void DashboardItem::WriteNamedColor(TiXmlElement *parent, const char16_t *name,
                                    const wxColour &colour)
{
    WriteColorRgb(XmlAppendChildElement(parent, name), colour);
}

wxRect DashboardItem::ReadRect(TiXmlElement *holder)
{
    TiXmlElement *rect = dashxml::Find(holder, u"rect");
    if (!rect)
        return wxRect(0, 0, 0, 0);
    return wxRect(dashxml::GetInt(rect, u"x"), dashxml::GetInt(rect, u"y"),
                  dashxml::GetInt(rect, u"width"), dashxml::GetInt(rect, u"height"));
}

void DashboardItem::WriteRect(TiXmlElement *parent, const wxRect &r)
{
    TiXmlElement *rect = XmlAppendChildElement(parent, u"rect");
    dashxml::AppendInt(rect, u"x", r.x);
    dashxml::AppendInt(rect, u"y", r.y);
    dashxml::AppendInt(rect, u"width", r.width);
    dashxml::AppendInt(rect, u"height", r.height);
}

void DashboardItem::ReadRectDouble(TiXmlElement *holder, DashboardRectDouble &r)
{
    if (!holder)
        return;
    TiXmlElement *rect = dashxml::Find(holder, u"rect");
    if (!rect) {
        r = DashboardRectDouble();
        return;
    }
    // The decimal form is read back as whole numbers (12.5 becomes 12); what does not fit a
    // whole number of 32 bits saturates, and what is not a number is 0.
    r.x = SaturatingTrunc(dashxml::GetDouble(rect, u"x"));
    r.y = SaturatingTrunc(dashxml::GetDouble(rect, u"y"));
    r.width = SaturatingTrunc(dashxml::GetDouble(rect, u"width"));
    r.height = SaturatingTrunc(dashxml::GetDouble(rect, u"height"));
}

void DashboardItem::WriteRectDouble(TiXmlElement *parent, const DashboardRectDouble &r)
{
    TiXmlElement *rect = XmlAppendChildElement(parent, u"rect");
    dashxml::AppendDouble(rect, u"x", r.x);
    dashxml::AppendDouble(rect, u"y", r.y);
    dashxml::AppendDouble(rect, u"width", r.width);
    dashxml::AppendDouble(rect, u"height", r.height);
}

void DashboardItem::ReadFont(TiXmlElement *holder, DashboardFont &font)
{
    TiXmlElement *e = dashxml::Find(holder, u"dashboard_font");
    if (!e)
        return;
    font.faceName = dashxml::GetText(e, u"face_name");
    font.fontSize = dashxml::GetInt(e, u"font_size");
    font.fontColor = ReadNamedColor(e, u"font_color");
    font.fontStyle = dashxml::GetInt(e, u"font_style");
    font.fontWeight = dashxml::GetInt(e, u"font_weight");
    font.isUnderline = dashxml::GetBool(e, u"is_underline");
}

void DashboardItem::WriteFont(TiXmlElement *parent, const DashboardFont &font)
{
    TiXmlElement *e = XmlAppendChildElement(parent, u"dashboard_font");
    dashxml::AppendText(e, u"face_name", font.faceName);
    dashxml::AppendInt(e, u"font_size", font.fontSize);
    WriteNamedColor(e, u"font_color", font.fontColor);
    dashxml::AppendInt(e, u"font_style", font.fontStyle);
    dashxml::AppendInt(e, u"font_weight", font.fontWeight);
    dashxml::AppendBool(e, u"is_underline", font.isUnderline);
}

void DashboardItem::ReadParameter(TiXmlElement *holder, DashboardParameter &parameter)
{
    TiXmlElement *e = dashxml::Find(holder, u"dashboard_parameter");
    if (!e)
        return;
    parameter.uniqueId = dashxml::GetText(e, u"unique_id");
    parameter.unitSystem = dashxml::GetInt(e, u"unit_system");
    // Files written before items could follow the vehicle hold only chosen unit systems.
    parameter.followsVehicle = dashxml::GetBool(e, u"follow_vehicle_units");
}

void DashboardItem::WriteParameter(TiXmlElement *parent, const DashboardParameter &parameter)
{
    TiXmlElement *e = XmlAppendChildElement(parent, u"dashboard_parameter");
    dashxml::AppendText(e, u"unique_id", parameter.uniqueId);
    dashxml::AppendInt(e, u"unit_system", parameter.unitSystem);
    // Only a following item carries the mark, so an item with a chosen unit system is written
    // as before.
    if (parameter.followsVehicle)
        dashxml::AppendBool(e, u"follow_vehicle_units", true);
}

void DashboardItem::ReadTextArea(TiXmlElement *holder, DashboardTextArea &area)
{
    TiXmlElement *e = dashxml::Find(holder, u"dashboard_text_area");
    if (!e)
        return;
    area.active = dashxml::GetBool(e, u"active");
    ReadRectDouble(dashxml::Find(e, u"area"), area.area);
    area.horzJustification = dashxml::GetInt(e, u"horz_justification");
    area.vertJustification = dashxml::GetInt(e, u"vert_justification");
    area.minDigits = dashxml::GetInt(e, u"min_digits");
    area.format = dashxml::GetText(e, u"format");
    area.transparentBackground = dashxml::GetBool(e, u"transparent_background");
    area.backgroundColor = ReadNamedColor(e, u"background_color");
    area.autoSizeFont = dashxml::GetBool(e, u"auto_size_font");
    area.rotationAngle = dashxml::GetDouble(e, u"rotation_angle");
    ReadFont(dashxml::Find(e, u"font_info"), area.font);
    area.highlight = false;
}

void DashboardItem::WriteTextArea(TiXmlElement *parent, const DashboardTextArea &area)
{
    TiXmlElement *e = XmlAppendChildElement(parent, u"dashboard_text_area");
    dashxml::AppendBool(e, u"active", area.active);
    WriteRectDouble(XmlAppendChildElement(e, u"area"), area.area);
    dashxml::AppendInt(e, u"horz_justification", area.horzJustification);
    dashxml::AppendInt(e, u"vert_justification", area.vertJustification);
    dashxml::AppendInt(e, u"min_digits", area.minDigits);
    dashxml::AppendText(e, u"format", area.format);
    dashxml::AppendBool(e, u"transparent_background", area.transparentBackground);
    WriteNamedColor(e, u"background_color", area.backgroundColor);
    dashxml::AppendBool(e, u"auto_size_font", area.autoSizeFont);
    dashxml::AppendDouble(e, u"rotation_angle", area.rotationAngle);
    WriteFont(XmlAppendChildElement(e, u"font_info"), area.font);
}
