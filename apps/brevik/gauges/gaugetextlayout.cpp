#include "brevik/gauges/gaugetextlayout.h"

#include <algorithm>
#include <cmath>

#include "brevik/dashboards/dashboarditemtypes.h"
#include "brevik/gauges/gaugedrawhost.h"
#include "brevik/gauges/gaugeinfo.h"

namespace {

// A text is tried at its box, then at boxes this much smaller each, down to the last.
constexpr double kShrinkStep = 0.92;
constexpr double kSmallestFactor = 0.3;
constexpr double kHopelessFactor = 0.5;
// Texts keep this many pixels from a line's edge and from each other: antialiased edges touch
// one pixel beyond their geometry.
constexpr int kClearance = 1;

// Whether the segment passes through the rectangle (Liang-Barsky clipping, in doubles).
bool SegmentMeetsRect(double x0, double y0, double x1, double y1, double left, double top, double right,
                      double bottom)
{
    double t0 = 0.0;
    double t1 = 1.0;
    const double dx = x1 - x0;
    const double dy = y1 - y0;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x0 - left, right - x0, y0 - top, bottom - y0};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0) {
            if (q[i] < 0.0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0.0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    return true;
}

// The pixels of the area's box in the gauge area.
wxRect BoxPixels(const DashboardTextArea &area, const wxRect &itemArea)
{
    const int left = static_cast<int>(itemArea.width * area.area.x * 0.01 + itemArea.x);
    const int top = static_cast<int>(itemArea.height * area.area.y * 0.01 + itemArea.y);
    const int right = static_cast<int>((area.area.x + area.area.width) * itemArea.width * 0.01 + itemArea.x);
    const int bottom = static_cast<int>((area.area.y + area.area.height) * itemArea.height * 0.01 + itemArea.y);
    return wxRect(left, top, std::max(0, right - left), std::max(0, bottom - top));
}

} // namespace

void GaugeTextLayout::Clear()
{
    m_lines.clear();
    m_texts.clear();
    m_bounds = wxRect();
}

void GaugeTextLayout::AddLine(const wxPoint &from, const wxPoint &to, int width)
{
    m_lines.push_back({from, to, std::max(width, 1)});
}

void GaugeTextLayout::AddPolyline(const wxPoint *points, int count, const wxPoint &offset, int width, bool closed)
{
    for (int i = 1; i < count; ++i)
        AddLine(points[i - 1] + offset, points[i] + offset, width);
    if (closed && count > 2)
        AddLine(points[count - 1] + offset, points[0] + offset, width);
}

void GaugeTextLayout::AddText(const wxRect &rect)
{
    if (rect.width > 0 && rect.height > 0)
        m_texts.push_back(rect);
}

bool GaugeTextLayout::IsClear(const wxRect &rect) const
{
    if (rect.width <= 0 || rect.height <= 0)
        return true;
    if (!m_bounds.IsEmpty() && !m_bounds.Contains(rect))
        return false;
    const wxRect spaced = wxRect(rect).Inflate(kClearance);
    for (const wxRect &text : m_texts) {
        if (spaced.Intersects(text))
            return false;
    }
    for (const Line &line : m_lines) {
        // A pen's half width (its round caps included) and the clearance around the text.
        const double reach = line.width * 0.5 + kClearance;
        if (SegmentMeetsRect(line.from.x, line.from.y, line.to.x, line.to.y, rect.x - reach, rect.y - reach,
                             rect.GetRight() + 1 + reach, rect.GetBottom() + 1 + reach))
            return false;
    }
    return true;
}

void ScaleGaugeTextBox(DashboardTextArea &area, double factor, int32_t horizontal, int32_t vertical)
{
    auto place = [factor](double &start, double &size, int32_t justification, int32_t atStart, int32_t atEnd) {
        const double spare = size * (1.0 - factor);
        if (justification == atEnd)
            start += spare;
        else if (justification != atStart)
            start += spare * 0.5;
        size *= factor;
    };
    place(area.area.x, area.area.width, horizontal, 0, 1);
    place(area.area.y, area.area.height, vertical, 2, 3);
}

void DrawGaugeTextClear(wxDC &dc, const wxString &text, DashboardTextArea &area, GaugeInfo &info,
                        GaugeDrawHost &host, GaugeTextLayout *layout, bool allowAutoSize)
{
    if (!layout || !area.active) {
        host.DrawTextArea(dc, text, area, info.area, info.highlight, allowAutoSize);
        return;
    }
    const DashboardRectDouble own = area.area;
    // Smaller toward the side the area is justified to first; where a line or text lies on that
    // side, toward another side of the same box (one direction changed at a time).
    const int32_t h = area.horzJustification;
    const int32_t v = area.vertJustification;
    const int32_t anchors[][2] = {{h, v}, {h, 2}, {h, 3}, {h, 4}, {0, v}, {1, v}, {4, v}};
    GaugeTextPlace placed = host.PlaceTextArea(dc, text, area, info.area, allowAutoSize);
    bool clear = layout->IsClear(placed.rect);
    for (double factor = kShrinkStep; !clear && factor >= kSmallestFactor; factor *= kShrinkStep) {
        for (const auto &anchor : anchors) {
            area.area = own;
            ScaleGaugeTextBox(area, factor, anchor[0], anchor[1]);
            placed = host.PlaceTextArea(dc, text, area, info.area, allowAutoSize);
            clear = layout->IsClear(placed.rect);
            if (clear)
                break;
        }
    }
    if (!clear) {
        // Nowhere clear: the smallest toward the area's own side.
        area.area = own;
        ScaleGaugeTextBox(area, kSmallestFactor, h, v);
        placed = host.PlaceTextArea(dc, text, area, info.area, allowAutoSize);
    }
    host.DrawTextArea(dc, text, area, info.area, info.highlight, allowAutoSize);
    // A filled box covers what lies under it: later texts keep clear of all of it.
    const bool filled = !area.transparentBackground && !host.IsPrintWhiteBackground();
    if (!text.empty())
        layout->AddText(filled ? BoxPixels(area, info.area) : placed.rect);
    area.area = own;
}

namespace {

void PlaceGaugeTickLabel(DashboardTextArea &area, const GaugeTickLabel &label, double factor, double width,
                         double height)
{
    area.area.width = width * factor;
    area.area.height = height * factor;
    area.area.x = label.centreX - area.area.width * 0.5;
    area.area.y = label.centreY - area.area.height * 0.5;
}

// The labels' rectangles with their boxes at the factor, the first label finding the size the
// others are drawn at; empty when the host cannot tell.
std::vector<wxRect> TickLabelRects(wxDC &dc, const std::vector<GaugeTickLabel> &labels,
                                   const DashboardTextArea &area, const GaugeInfo &info, GaugeDrawHost &host,
                                   double factor)
{
    DashboardTextArea trial = area;
    std::vector<wxRect> rects;
    for (size_t i = 0; i < labels.size(); ++i) {
        PlaceGaugeTickLabel(trial, labels[i], factor, area.area.width, area.area.height);
        const GaugeTextPlace placed = host.PlaceTextArea(dc, labels[i].text, trial, info.area, i == 0);
        if (placed.rect.IsEmpty() && i == 0)
            return {};
        if (i == 0)
            trial.font.fontSize = placed.size;
        rects.push_back(placed.rect);
    }
    return rects;
}

// The one factor for the labels' boxes at which every label, at the size the first one takes,
// is clear of the layout and of the others: 1 when they are clear at their own boxes.
double GaugeTickLabelFactor(wxDC &dc, const std::vector<GaugeTickLabel> &labels, DashboardTextArea &area,
                            const GaugeInfo &info, GaugeDrawHost &host, const GaugeTextLayout &layout)
{
    if (labels.empty() || !area.active)
        return 1.0;
    // A label that meets a line or the bounds even at half its box (one at the edge of the area
    // of a kind that cuts there) cannot be helped: it does not make the others smaller.
    const std::vector<wxRect> smallest = TickLabelRects(dc, labels, area, info, host, kHopelessFactor);
    if (smallest.empty())
        return 1.0;
    std::vector<bool> counted(labels.size());
    for (size_t i = 0; i < labels.size(); ++i)
        counted[i] = layout.IsClear(smallest[i]);
    double factor = 1.0;
    for (; factor >= kSmallestFactor; factor *= kShrinkStep) {
        const std::vector<wxRect> rects = TickLabelRects(dc, labels, area, info, host, factor);
        GaugeTextLayout taken = layout;
        bool clear = true;
        for (size_t i = 0; i < rects.size() && clear; ++i) {
            if (!counted[i])
                continue;
            clear = taken.IsClear(rects[i]);
            taken.AddText(rects[i]);
        }
        if (clear)
            return factor;
    }
    return factor / kShrinkStep;
}

} // namespace

void DrawGaugeTickLabels(wxDC &dc, const std::vector<GaugeTickLabel> &labels, GaugeInfo &info,
                         GaugeDrawHost &host, GaugeTextLayout &layout)
{
    DashboardTextArea &area = info.textAreas[GaugeTextTickLabels];
    const double width = area.area.width;
    const double height = area.area.height;
    const double factor = GaugeTickLabelFactor(dc, labels, area, info, host, layout);
    for (size_t i = 0; i < labels.size(); ++i) {
        // The first label finds the size; the others are drawn at it.
        const bool first = i == 0;
        PlaceGaugeTickLabel(area, labels[i], factor, width, height);
        const GaugeTextPlace placed = host.PlaceTextArea(dc, labels[i].text, area, info.area, first);
        host.DrawTextArea(dc, labels[i].text, area, info.area, info.highlight, first);
        layout.AddText(placed.rect);
    }
    area.area.width = width;
    area.area.height = height;
}
