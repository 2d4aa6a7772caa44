// Drawing of a graph in the two layers of every dashboard item: the static layer (backgrounds,
// plot area, grid lines, y axes, titles, units) and the live layer (the axis of frame numbers,
// the plotted lines with their markers, the current values and the highlighter).
#include <algorithm>
#include <cmath>
#include <limits>

#include <cairo.h>
#include <wx/dc.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>
#include <wx/image.h>
#include <wx/intl.h>
#include <wx/scopeguard.h>

#include "base/text/onevalueformat.h"
#include "brevik/app/obd2thread.h"
#include "brevik/app/stalevaluestyle.h"
#include "brevik/dashboards/dimmedtextarea.h"
#include "brevik/dashboards/dashboardparameters.h"
#include "brevik/dashboards/dcpixelsurface.h"
#include "brevik/dashboards/graph.h"
#include "brevik/dashboards/linestamp.h"
#include "brevik/dashboards/pixelmath.h"
#include "brevik/dashboards/textextentcache.h"
#include "base/text/pstring.h"
#include "pgraphics/pgcontrast.h"

namespace {

// Pen widths and marker sizes read from files are kept to what a dialog offers.
constexpr int32_t kLargestPenWidth = 100;
// The highlighter's exclusive-or colour.
constexpr unsigned char kHighlightXor = 224;

int PenWidth(int32_t width)
{
    return std::clamp<int32_t>(width, 0, kLargestPenWidth);
}

int DrawnCount(int32_t count)
{
    return std::clamp<int32_t>(count, 0, Graph::kMaxDrawnCount);
}

wxPenStyle PenStyle(int32_t code)
{
    switch (code) {
    case wxPENSTYLE_SOLID:
    case wxPENSTYLE_DOT:
    case wxPENSTYLE_LONG_DASH:
    case wxPENSTYLE_SHORT_DASH:
    case wxPENSTYLE_DOT_DASH:
    case wxPENSTYLE_BDIAGONAL_HATCH:
    case wxPENSTYLE_CROSSDIAG_HATCH:
    case wxPENSTYLE_FDIAGONAL_HATCH:
    case wxPENSTYLE_CROSS_HATCH:
    case wxPENSTYLE_HORIZONTAL_HATCH:
    case wxPENSTYLE_VERTICAL_HATCH:
        return static_cast<wxPenStyle>(code);
    default:
        return wxPENSTYLE_SOLID;
    }
}

// Exclusive-ors the pixels of the rectangle straight in the device context's surface; false
// (nothing changed) where the pixels cannot be reached so.
bool XorSurfacePixels(wxDC &dc, const wxRect &rect, unsigned char value)
{
    DcPixelSurface surface;
    if (!surface.Find(dc))
        return false;
    const wxRect pixels = surface.Pixels(rect);
    if (pixels.IsEmpty())
        return true;
    cairo_surface_t *target = surface.Surface();
    cairo_surface_flush(target);
    unsigned char *data = cairo_image_surface_get_data(target);
    const ptrdiff_t stride = cairo_image_surface_get_stride(target);
    // A 24-bit pixel is the word 0x00RRGGBB: its colour bytes change, the unused one stays.
    const uint32_t mask = 0x010101u * value;
    for (int y = pixels.y; y <= pixels.GetBottom(); ++y) {
        auto *row = reinterpret_cast<uint32_t *>(data + y * stride);
        for (int x = pixels.x; x <= pixels.GetRight(); ++x)
            row[x] ^= mask;
    }
    cairo_surface_mark_dirty_rectangle(target, pixels.x, pixels.y, pixels.width, pixels.height);
    return true;
}

// The toolkit's exclusive-or drawing clears pixels on GTK 3 device contexts, so the pixels of
// the rectangle are read back, exclusive-ored and written again.
void XorRectangle(wxDC &dc, const wxRect &rect, unsigned char value)
{
    if (rect.width <= 0 || rect.height <= 0)
        return;
    if (XorSurfacePixels(dc, rect, value))
        return;
    wxBitmap pixels(rect.width, rect.height);
    {
        wxMemoryDC memory(pixels);
        memory.Blit(0, 0, rect.width, rect.height, &dc, rect.x, rect.y, wxCOPY, false);
        memory.SelectObject(wxNullBitmap);
    }
    wxImage image = pixels.ConvertToImage();
    unsigned char *data = image.GetData();
    const size_t bytes = static_cast<size_t>(rect.width) * static_cast<size_t>(rect.height) * 3;
    for (size_t i = 0; i < bytes; ++i)
        data[i] ^= value;
    dc.DrawBitmap(wxBitmap(image), rect.x, rect.y, false);
}

// The pixel column of a frame of the log for a plot of the width showing the visible samples.
int64_t ColumnOfFrame(double frame, double visible, int width)
{
    if (!(visible > 0))
        return 0;
    // The same arithmetic as the percentages of the axis, on the frame counted from the log's
    // start.
    const double x = frame / visible * 100 * 0.01 * width;
    constexpr double kFar = 4e18;
    if (!std::isfinite(x))
        return 0;
    return static_cast<int64_t>(std::clamp(x, -kFar, kFar));
}

// Widens one bound of a running range in a single step of whole increments (or exactly to the
// value when the step is 0 or the steps cannot reach it).
double Widened(double bound, double value, double step, bool upward)
{
    if (step <= 0)
        return value;
    const double distance = upward ? value - bound : bound - value;
    const double steps = std::ceil(distance / step);
    const double moved = upward ? bound + steps * step : bound - steps * step;
    if (!std::isfinite(moved) || (upward ? moved < value : moved > value))
        return value;
    return moved;
}

} // namespace

wxRect Graph::GetPlotRect() const
{
    return ScaleRect(m_info.area, m_info.graph_area_percent_rect);
}

void Graph::DrawFormatted(wxDC &dc, int areaIndex, double value, bool stale)
{
    DashboardTextArea *area = TextAreaAt(areaIndex);
    if (!area || !area->active)
        return;
    PString text;
    FormatOneReal(text, PString(area->format).GetData(), value);
    if (!stale) {
        DrawReadableText(dc, text.ToWxString(), *area, m_info.area, m_info.highlight_all_text_areas, true);
        return;
    }
    // The dimmed colour is readable on what is behind it already.
    const DimmedTextArea dimmed(*area, StaleTextColour(area->font.fontColor, BehindText(*area)));
    DrawTextArea(dc, text.ToWxString(), *area, m_info.area, m_info.highlight_all_text_areas, true);
}

void Graph::DrawFormatted(wxDC &dc, int areaIndex, const wxString &value)
{
    DashboardTextArea *area = TextAreaAt(areaIndex);
    if (!area || !area->active)
        return;
    PString text;
    FormatOneText(text, PString(area->format).GetData(), PString(value).GetData());
    DrawReadableText(dc, text.ToWxString(), *area, m_info.area, m_info.highlight_all_text_areas, true);
}

wxColour Graph::BehindText(const DashboardTextArea &area) const
{
    if (IsPrintWhiteBackground())
        return *wxWHITE;
    return area.transparentBackground ? m_info.graph_background_color : area.backgroundColor;
}

void Graph::DrawReadableText(wxDC &dc, const wxString &text, DashboardTextArea &area, const wxRect &itemArea,
                             bool outlineAll, bool allowAutoSize)
{
    const wxColour readable = PGReadableOn(area.font.fontColor, BehindText(area));
    if (readable == area.font.fontColor) {
        DrawTextArea(dc, text, area, itemArea, outlineAll, allowAutoSize);
        return;
    }
    const DimmedTextArea shown(area, readable);
    DrawTextArea(dc, text, area, itemArea, outlineAll, allowAutoSize);
}

void Graph::DrawBackground(wxDC &dc)
{
    if (m_info.graph_type != 0)
        return;
    const bool white = IsPrintWhiteBackground();
    const wxColour background = white ? *wxWHITE : m_info.graph_background_color;
    const wxColour plotColour = white ? *wxWHITE : m_info.graph_area_color;
    const wxColour outline = white ? *wxWHITE : m_info.graph_area_outline_color;

    dc.SetBrush(wxBrush(background));
    dc.SetPen(wxPen(background, 1, wxPENSTYLE_SOLID));
    dc.DrawRectangle(m_info.area);

    const wxRect plot = GetPlotRect();
    dc.SetBrush(wxBrush(plotColour));
    const int outlineWidth = PenWidth(m_info.graph_area_outline_width);
    if (outlineWidth != 0)
        dc.SetPen(wxPen(outline, outlineWidth, wxPENSTYLE_SOLID));
    else
        dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(plot.x, plot.y, plot.width + 1, plot.height + 1);

    DrawGridLines(dc, m_info.horizontal_grid_lines);
    DrawGridLines(dc, m_info.vertical_grid_lines);
    for (GraphLine &line : m_info.line2d_parameter_info)
        DrawAxis(dc, line.y_axis_info);
    for (int i = 0; i < GraphInfo::kParameterCount; ++i) {
        const DashboardParameter *p = LineParameter(m_info.line2d_parameter_info[static_cast<size_t>(i)]);
        // An empty slot has no title or units to show.
        if (!p || p->uniqueId.empty())
            continue;
        DrawFormatted(dc, GraphInfo::kTitleArea + i, GetDashboardParameterTitle(*p));
        DrawFormatted(dc, GraphInfo::kUnitsArea + i, GetDashboardParameterUnits(*p));
    }
}

void Graph::DrawForeground(wxDC &dc)
{
    if (m_info.graph_type != 0)
        return;
    m_samples.StartPass();
    // One source for the whole pass, the frame axis's labels included.
    ChooseSource();
    m_sourceHeld = true;
    wxON_BLOCK_EXIT_SET(m_sourceHeld, false);
    m_xAxisLabelsRight = -1;
    DrawAxis(dc, m_info.x_axis_info);
    DrawXAxisTitle(dc);
    if (!DrawCurvesLayered(dc)) {
        for (GraphLine &line : m_info.line2d_parameter_info)
            DrawParameterLine(dc, line);
    }
    for (int i = 0; i < GraphInfo::kParameterCount; ++i) {
        const DashboardParameter *p = LineParameter(m_info.line2d_parameter_info[static_cast<size_t>(i)]);
        if (!p)
            continue;
        // A value that is not there reads as missing, as on gauges and tables, never as 0.
        double value = 0.0;
        if (p->uniqueId.empty() || ReadShownValue(*p, value)) {
            DrawFormatted(dc, GraphInfo::kValueArea + i, p->uniqueId.empty() ? GetDashboardParameterValue(*p) : value,
                          IsDashboardParameterStale(*p));
            continue;
        }
        DashboardTextArea *area = TextAreaAt(GraphInfo::kValueArea + i);
        if (!area || !area->active)
            continue;
        if (!IsDashboardParameterLogged(*p)) {
            DrawNotScanned(dc, i);
            continue;
        }
        DrawReadableText(dc, wxS("--"), *area, m_info.area, m_info.highlight_all_text_areas, true);
    }
    DrawHighlighter(dc);
}

bool Graph::ReadShownValue(const DashboardParameter &parameter, double &value)
{
    // A stopped curve that stays shows the value at its cursor, its newest sample; the log's
    // current frame no longer holds what was monitored.
    if (m_fromKept && GetCaptureMode() != kObdiiCaptureMonitoring) {
        const double newest = m_kept.Sample(ResolveDashboardParameterUnits(parameter), SourceCurrentFrame());
        if (!std::isfinite(newest))
            return false;
        value = newest;
        return true;
    }
    return ReadDashboardParameterValue(parameter, value);
}

namespace {

// A value area and a units area side by side at the same height, as "12 %" reads.
bool SideBySide(const DashboardRectDouble &a, const DashboardRectDouble &b)
{
    constexpr double kTouch = 0.5;
    return a.y == b.y && a.height == b.height &&
           (std::abs(a.x + a.width - b.x) < kTouch || std::abs(b.x + b.width - a.x) < kTouch);
}

} // namespace

void Graph::DrawNotScanned(wxDC &dc, int line)
{
    DashboardTextArea *value = TextAreaAt(GraphInfo::kValueArea + line);
    const DashboardTextArea *units = TextAreaAt(GraphInfo::kUnitsArea + line);
    if (!value || !value->active)
        return;
    // "Not scanned" is three times as long as a reading: fitted into the reading's own small
    // area it would shrink to a few pixels. It takes the reading's whole row (the value and the
    // units beside it), centred, as wide as the line's title above it; the units go under it.
    DashboardTextArea row = *value;
    row.cacheValid = false;
    row.cacheBitmap = wxBitmap();
    if (units && units->active && SideBySide(value->area, units->area)) {
        const double left = std::min(value->area.x, units->area.x);
        const double right = std::max(value->area.x + value->area.width, units->area.x + units->area.width);
        row.area.x = left;
        row.area.width = right - left;
        row.horzJustification = 4;
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(IsPrintWhiteBackground() ? *wxWHITE : m_info.graph_background_color));
        dc.DrawRectangle(ScaleRect(m_info.area, row.area));
    }
    DrawReadableText(dc, _("Not scanned"), row, m_info.area, m_info.highlight_all_text_areas, true);
}

void Graph::DrawGridLines(wxDC &dc, const GraphGridLines &g)
{
    const wxPen pen(g.color, PenWidth(g.width), PenStyle(g.style));
    dc.SetPen(pen);
    // Lines of one length and pen: stroked once, laid at each place.
    LineStamp lines(pen);
    const wxRect plot = GetPlotRect();
    const int count = DrawnCount(g.count);
    for (int k = 0; k < count; ++k) {
        const double f = (k + 1) * 100.0 / (count + 1);
        if (g.orientation == 0) {
            const int y = SaturatingTrunc(f * plot.height * 0.01 + plot.y);
            lines.DrawLine(dc, plot.x, y, plot.x + plot.width - 1, y);
        } else {
            const int x = SaturatingTrunc(f * plot.width * 0.01 + plot.x);
            lines.DrawLine(dc, x, plot.y, x, plot.y + plot.height - 1);
        }
    }
}

wxRect Graph::AxisStrip(const GraphAxis &a) const
{
    wxRect percent = m_info.graph_area_percent_rect;
    if (a.orientation == 0) {
        percent.y = a.position;
        percent.height = a.size;
    } else {
        percent.x = a.position;
        percent.width = a.size;
    }
    return ScaleRect(m_info.area, percent);
}

wxString Graph::XAxisTitle()
{
    // The axis counts the log's frames, whatever their timing.
    return _("Frame");
}

wxRect Graph::XAxisTitleRoom(const DashboardTextArea &label) const
{
    const GraphAxis &a = m_info.x_axis_info;
    const wxRect strip = AxisStrip(a);
    const wxRect plot = GetPlotRect();
    const int64_t stripBottom = int64_t(strip.y) + strip.height;
    // A strip over the plot: right of the plot stand the lowest labels of the value axes, and
    // inside it the curves.
    if (strip.width <= 0 || strip.height <= 0 ||
        (stripBottom > plot.y && strip.y < int64_t(plot.y) + plot.height))
        return wxRect();
    // The labels' band across the strip, as the tick labels are placed, kept inside the item.
    const double across = a.order != 0 ? a.tick_label_distance_from_edge
                                       : 100 - a.tick_label_distance_from_edge;
    const double bandTop = strip.y + strip.height * (across - label.area.height * 0.5) * 0.01;
    const double bandBottom = bandTop + strip.height * label.area.height * 0.01;
    const wxRect &item = m_info.area;
    const int top = SaturatingTrunc(std::max<double>(bandTop, item.y));
    const int bottom = SaturatingTrunc(std::min<double>(bandBottom, int64_t(item.y) + item.height));
    // The rightmost label ends at the strip's end when kept inside, else half its width beyond.
    double labelsEnd = strip.x + double(strip.width);
    if (DrawnCount(a.large_tick_count) > 0 && !a.keep_labels_inside_axis_area)
        labelsEnd += strip.width * label.area.width * 0.5 * 0.01;
    // Labels wider than their areas (a wider font) reach further: the title starts after them.
    const int left = std::max(SaturatingTrunc(std::ceil(labelsEnd)) + 1, m_xAxisLabelsRight + 2);
    int right = SaturatingInt(int64_t(item.x) + item.width);
    // The titles, units and values of the lines keep their places.
    for (int i = GraphInfo::kTitleArea; i < GraphInfo::kTextAreaCount; ++i) {
        const DashboardTextArea &other = m_info.text_areas[static_cast<size_t>(i)];
        if (!other.active)
            continue;
        const double x0 = item.x + item.width * other.area.x * 0.01;
        const double x1 = x0 + item.width * other.area.width * 0.01;
        const double y0 = item.y + item.height * other.area.y * 0.01;
        const double y1 = y0 + item.height * other.area.height * 0.01;
        if (y1 <= top || y0 >= bottom || x1 <= left || x0 >= right)
            continue;
        right = SaturatingTrunc(std::max<double>(x0, left));
    }
    if (right <= left || bottom <= top)
        return wxRect();
    return wxRect(left, top, right - left, bottom - top);
}

void Graph::DrawXAxisTitle(wxDC &dc)
{
    m_xAxisTitleRect = wxRect();
    const GraphAxis &a = m_info.x_axis_info;
    DashboardTextArea *label = TextAreaAt(a.text_area_index);
    if (!a.active || a.orientation != 0 || !label || !label->active)
        return;
    const wxRect room = XAxisTitleRoom(*label);
    if (room.IsEmpty())
        return;
    // The tick labels' font and size (as last found), smaller only where the room asks for it.
    const wxString title = XAxisTitle();
    wxCoord w = 0;
    wxCoord h = 0;
    // Below a legible size the toolkit draws text larger than it measures: no title then.
    constexpr int kSmallestTitleSize = 6;
    int size = std::clamp<int32_t>(label->font.fontSize, 0, 100);
    for (; size >= kSmallestTitleSize; --size) {
        const wxSize extent = TextExtentCache::Measure(dc, size, label->font, title);
        w = extent.x;
        h = extent.y;
        // A gap of a third of the text's height keeps it apart from the last label.
        if (w + h / 3 <= room.width && h <= room.height)
            break;
    }
    if (size < kSmallestTitleSize)
        return;
    // On the labels' middle line, left-aligned after the gap.
    const int y = room.y + (room.height - h) / 2;
    DashboardTextArea text = *label;
    text.area = DashboardRectDouble{0, 0, 100, 100};
    text.horzJustification = 0;
    text.vertJustification = 2;
    text.minDigits = 0;
    text.transparentBackground = true;
    text.autoSizeFont = false;
    text.rotationAngle = 0;
    text.cacheValid = false;
    text.font.fontSize = size;
    const wxRect at(room.x + h / 3, y, w, h);
    DrawReadableText(dc, title, text, at, false, false);
    m_xAxisTitleRect = at;
}

void Graph::DrawAxis(wxDC &dc, GraphAxis &a)
{
    if (!a.active)
        return;
    const wxPen pen(a.large_tick_color, PenWidth(a.large_tick_width), wxPENSTYLE_SOLID);
    dc.SetPen(pen);
    const bool horizontal = a.orientation == 0;
    const wxRect strip = AxisStrip(a);
    const int start = horizontal ? strip.x : strip.y;
    const int length = horizontal ? strip.width : strip.height;
    const int end = start + length - 1;
    const int thickness = horizontal ? strip.height : strip.width;
    int base = 0;
    if (horizontal)
        base = a.order == 0 ? strip.y : strip.y + strip.height - 1;
    else
        base = a.order == 0 ? strip.x : strip.x + strip.width - 1;

    if (a.draw_axis_base_line) {
        if (horizontal)
            dc.DrawLine(start, base, end, base);
        else
            dc.DrawLine(base, start, base, end);
    }
    const int tickLength =
        static_cast<int>(static_cast<int64_t>(a.large_tick_length) * thickness / 100);
    const int tip = a.order == 0 ? base + tickLength : base - tickLength;
    const int count = DrawnCount(a.large_tick_count);
    DashboardTextArea *label = TextAreaAt(a.text_area_index);
    for (int i = 0; i < count; ++i) {
        const double t = count < 2 ? 0.0 : static_cast<double>(i) / (count - 1) * 100;
        const int pos = SaturatingTrunc(length * t * 0.01 + start);
        dc.SetPen(pen);
        if (horizontal)
            dc.DrawLine(pos, base, pos, tip);
        else
            dc.DrawLine(base, pos, tip, pos);
        if (!label || !label->active)
            continue;
        DashboardTextArea &T = *label;
        const double along = a.direction != 0 ? 100 - t : t;
        const double across = a.order != 0 ? a.tick_label_distance_from_edge
                                           : 100 - a.tick_label_distance_from_edge;
        const bool first = i == 0;
        const bool last = i == count - 1;
        const bool keep = a.keep_labels_inside_axis_area;
        if (horizontal) {
            T.area.x = along;
            T.area.y = across;
            if (keep && first && a.direction == 0) {
                T.horzJustification = 0;
            } else if (keep && first) {
                T.horzJustification = 1;
                T.area.x -= T.area.width;
            } else if (keep && last && a.direction == 0) {
                T.horzJustification = 1;
                T.area.x -= T.area.width;
            } else if (keep && last) {
                T.horzJustification = 0;
            } else {
                T.horzJustification = 4;
                T.area.x -= T.area.width * 0.5;
            }
            T.area.y -= T.area.height * 0.5;
        } else {
            T.area.x = across - T.area.width * 0.5;
            T.area.y = along;
            if (keep && first && a.direction == 0) {
                T.vertJustification = 2;
            } else if (keep && first) {
                T.vertJustification = 3;
                T.area.y -= T.area.height;
            } else if (keep && last && a.direction == 0) {
                T.vertJustification = 3;
                T.area.y -= T.area.height;
            } else if (keep && last) {
                T.vertJustification = 2;
            } else {
                T.vertJustification = 4;
                T.area.y -= T.area.height * 0.5;
            }
        }
        PString text;
        FormatOneReal(text, PString(T.format).GetData(), GetAxisValueAtPercent(t, a));
        // Labels in their line's colour stay readable on the graph's background: the colour is
        // darkened or lightened for the drawing only, the stored one stays.
        const wxColour given = T.font.fontColor;
        T.font.fontColor = PGReadableOn(given, IsPrintWhiteBackground() ? *wxWHITE : m_info.graph_background_color);
        DrawTextArea(dc, text.ToWxString(), T, strip, m_info.highlight_all_text_areas, first);
        T.font.fontColor = given;
        // The frame axis's title goes right of its labels as the font draws them.
        if (&a == &m_info.x_axis_info && T.rotationAngle == 0) {
            const wxRect drawn = DrawnTextRect(dc, text.ToWxString(), T, strip);
            if (!drawn.IsEmpty())
                m_xAxisLabelsRight = std::max(m_xAxisLabelsRight, drawn.GetRight());
        }
    }
}

bool Graph::CurveState::Same(const CurveState &o) const
{
    if (plot != o.plot || visible != o.visible || xDirection != o.xDirection || blocks != o.blocks ||
        wide != o.wide || generation != o.generation || kept != o.kept ||
        keptGeneration != o.keptGeneration)
        return false;
    for (size_t i = 0; i < lines.size(); ++i) {
        const GraphAxis &a = lines[i].y_axis_info;
        const GraphAxis &b = o.lines[i].y_axis_info;
        if (!lines[i].SameSettings(o.lines[i]) || !(parameters[i] == o.parameters[i]) ||
            a.current_minimum != b.current_minimum || a.current_maximum != b.current_maximum)
            return false;
    }
    return true;
}

int64_t Graph::FrameColumn(double frame)
{
    return ColumnOfFrame(frame, GetVisibleSampleCount(), GetPlotRect().width);
}

bool Graph::DrawsFromBlocks(unsigned n)
{
    // The kept curve holds no more than a window: its samples are drawn one by one.
    if (m_fromKept)
        return false;
    const uint64_t perColumn = 64ull * static_cast<uint64_t>(std::max(0, GetPlotRect().width));
    const uint64_t raw = std::max<uint64_t>(
        kMaxReadSamples, std::min<uint64_t>(perColumn, GraphSampleCache::kMaxValuesPerSeries));
    return n > raw;
}

bool Graph::DrawsFromWideBlocks(unsigned n)
{
    const int width = GetPlotRect().width;
    return DrawsFromBlocks(n) && width > 0 &&
           GetVisibleSampleCount() / width >= GraphSampleCache::kWideBlockFrames;
}

Graph::CurveState Graph::CurrentCurveState()
{
    CurveState state;
    state.plot = GetPlotRect();
    state.visible = GetVisibleSampleCount();
    state.xDirection = m_info.x_axis_info.direction;
    state.blocks = DrawsFromBlocks(GetSampleCount());
    state.wide = DrawsFromWideBlocks(GetSampleCount());
    state.generation = m_samples.GetGeneration();
    state.kept = m_fromKept;
    state.keptGeneration = m_kept.GetGeneration();
    state.lines = m_info.line2d_parameter_info;
    for (size_t i = 0; i < state.lines.size(); ++i) {
        // The unit system a following line is drawn in is part of its picture.
        if (const DashboardParameter *p = LineParameter(state.lines[i]))
            state.parameters[i] = ResolveDashboardParameterUnits(*p);
    }
    return state;
}

int Graph::CurveMargin() const
{
    int reach = 1;
    for (const GraphLine &l : m_info.line2d_parameter_info) {
        if (!l.active)
            continue;
        reach = std::max(reach, PenWidth(l.line_width));
        if (l.show_marker)
            reach = std::max(reach, std::clamp<int32_t>(l.marker_size, 0, kLargestPenWidth) + 1);
    }
    // Half the reach, the anti-aliased pixel beyond it and one for rounding.
    return reach / 2 + 3;
}

void Graph::DrawParameterLine(wxDC &dc, GraphLine &l)
{
    if (!l.active)
        return;
    const DashboardParameter *p = LineParameter(l);
    if (!p)
        return;
    GraphAxis &a = l.y_axis_info;
    const unsigned n = GetSampleCount();
    const uint32_t start = WindowStart(n);
    ReadLineSamples(*p, start, start + n, start, start + n, DrawsFromBlocks(n), m_lineSamples);
    CheckRunningRange(a);
    WidenRunningRange(a, m_lineSamples.values);
    wxDCClipper clip(dc, GetPlotRect());
    DrawLinePiece(dc, l, m_lineSamples, start);
}

void Graph::DrawLinePiece(wxDC &dc, const GraphLine &l, const LineSamples &samples,
                          uint32_t start)
{
    const PlotPoints points = ColumnPoints(l.y_axis_info, l.line_width, samples, start);
    const wxPen pen(l.line_color, PenWidth(l.line_width), PenStyle(l.line_style));
    if (l.draw_lines_between_points && !points.spans.empty())
        FillSpans(dc, l.line_color, points.spans);
    else
        StrokeRuns(dc, pen, l.draw_lines_between_points, points);
    if (l.show_marker) {
        for (const wxPoint &point : points.points)
            DrawMarker(dc, l, point.x, point.y);
    }
}

bool Graph::PlanIncrementalPieces(const CurveState &state, uint32_t start, uint32_t end,
                                  std::vector<CurvePiece> &pieces, int &shift)
{
    pieces.clear();
    const uint32_t frames = SourceFrameCount();
    // Frames drawn the same way in the old picture and the new one: present in both windows and
    // unchanged since (the newest frame of a monitoring capture still changes); from summaries,
    // only whole blocks summed in both.
    uint64_t overlapStart = std::max(m_curveStart, start);
    uint64_t overlapEnd = std::min({m_curveEnd, end, m_curveFrameCount > 0 ? m_curveFrameCount - 1 : 0u});
    if (state.blocks) {
        const uint64_t kB =
            state.wide ? GraphSampleCache::kWideBlockFrames : GraphSampleCache::kBlockFrames;
        overlapStart = (overlapStart + kB - 1) / kB * kB;
        overlapEnd = overlapEnd / kB * kB;
    }
    if (frames < m_curveFrameCount || overlapEnd <= overlapStart)
        return false;
    const int width = state.plot.width;
    const int margin = CurveMargin();
    const int64_t base = FrameColumn(start);
    const int64_t delta = base - FrameColumn(m_curveStart);
    if (delta >= width || -delta >= width)
        return false;
    // The columns (counted from the window's first) whose pixels come only from frames of the
    // overlap, and that the old picture held.
    int64_t safeFirst = FrameColumn(overlapStart) - base + 2 + margin;
    int64_t safeLast = FrameColumn(static_cast<double>(overlapEnd - 1)) - base - 2 - margin;
    safeFirst = std::max<int64_t>({safeFirst, 0, -delta});
    safeLast = std::min<int64_t>({safeLast, width - 1, width - 1 - delta});
    if (safeFirst > safeLast)
        return false;
    const double perColumn = state.visible / width;
    auto frameOf = [&](int64_t column) { return static_cast<double>(base + column) * perColumn; };
    const bool reversed = state.xDirection != 0;
    auto addPiece = [&](double from, double to, int64_t first, int64_t last) {
        CurvePiece piece;
        piece.from = static_cast<uint32_t>(std::clamp<double>(std::floor(from), start, end));
        piece.to = static_cast<uint32_t>(std::clamp<double>(std::ceil(to), start, end));
        piece.left = static_cast<int>(reversed ? width - last : first);
        piece.right = static_cast<int>(reversed ? width - first : last);
        if (piece.left < piece.right)
            pieces.push_back(piece);
    };
    // The columns before the safe ones and those after, each with the frames whose lines can
    // reach them.
    addPiece(start, frameOf(safeFirst + margin + 3) + 2, 0, safeFirst);
    addPiece(frameOf(safeLast - margin - 3) - 2, end, safeLast + 1, width);
    shift = static_cast<int>(reversed ? delta : -delta);
    return true;
}

bool Graph::DrawCurvesLayered(wxDC &dc)
{
    if (IsPrinting())
        return false;
    wxGraphicsContext *target = dc.GetGraphicsContext();
    if (!target || !target->GetNativeContext())
        return false;
    const wxRect plot = GetPlotRect();
    if (plot.width <= 0 || plot.height <= 0)
        return false;
    const unsigned n = GetSampleCount();
    const uint32_t start = WindowStart(n);
    const uint32_t end = start + n;
    auto &lines = m_info.line2d_parameter_info;
    for (GraphLine &l : lines) {
        if (l.active && LineParameter(l))
            CheckRunningRange(l.y_axis_info);
    }
    const CurveState state = CurrentCurveState();
    std::vector<CurvePiece> pieces;
    int shift = 0;
    bool incremental = m_curvesValid && !m_curvesPartial && m_curves.IsOk() &&
                       m_curves.GetSize() == plot.GetSize() && state.Same(m_curveState) &&
                       PlanIncrementalPieces(state, start, end, pieces, shift);
    const bool blocks = state.blocks;
    std::vector<LineSamples> samples;
    m_curvesPartial = false;
    // Every line's samples of every piece; the running ranges take them in, and a range that
    // widens makes the whole picture new.
    for (int round = 0; round < 2; ++round) {
        if (!incremental)
            pieces.assign(1, CurvePiece{start, end, 0, plot.width});
        samples.assign(pieces.size() * lines.size(), LineSamples());
        for (size_t i = 0; i < lines.size(); ++i) {
            const DashboardParameter *p = lines[i].active ? LineParameter(lines[i]) : nullptr;
            if (!p)
                continue;
            for (size_t k = 0; k < pieces.size(); ++k) {
                LineSamples &piece = samples[i * pieces.size() + k];
                ReadLineSamples(*p, start, end, pieces[k].from, pieces[k].to, blocks, piece);
                WidenRunningRange(lines[i].y_axis_info, piece.values);
            }
        }
        if (!incremental || CurrentCurveState().Same(state))
            break;
        incremental = false;
    }
    if (incremental) {
        std::vector<std::pair<int, int>> redrawn;
        for (const CurvePiece &piece : pieces)
            redrawn.emplace_back(piece.left, piece.right);
        m_curves.Shift(shift, redrawn);
    } else if (!m_curves.Create(plot.GetSize())) {
        m_curvesValid = false;
        return false;
    } else {
        ++m_wholeCurveDraws;
    }
    // A painter per piece: the toolkit's device context over a bare graphics context knows no
    // size, so a clipping region once removed would leave it clipped to nothing.
    for (size_t k = 0; k < pieces.size(); ++k) {
        GraphCurveLayer::Painter painter(m_curves, dc, plot.GetTopLeft());
        wxDC &layer = painter.Dc();
        layer.SetClippingRegion(plot.x + pieces[k].left, plot.y, pieces[k].right - pieces[k].left,
                                plot.height);
        for (size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].active && LineParameter(lines[i]))
                DrawLinePiece(layer, lines[i], samples[i * pieces.size() + k], start);
        }
    }
    m_curves.ComposeOnto(dc, plot.GetTopLeft());
    m_curveState = CurrentCurveState();
    m_curvesValid = true;
    m_curveStart = start;
    m_curveEnd = end;
    m_curveFrameCount = SourceFrameCount();
    return true;
}

void Graph::StrokeRuns(wxDC &dc, const wxPen &pen, bool lines, const PlotPoints &points)
{
    dc.SetPen(pen);
    size_t begin = 0;
    for (size_t end : points.segmentEnds) {
        const size_t count = end - begin;
        // One stroke per run of present values; a run of one sample is its dot.
        if (lines && count > 1)
            dc.DrawLines(static_cast<int>(count), &points.points[begin]);
        else
            for (size_t i = begin; i < end; ++i)
                dc.DrawLine(points.points[i], points.points[i]);
        begin = end;
    }
}

void Graph::FillSpans(wxDC &dc, const wxColour &colour, const std::vector<wxRect> &spans)
{
    // Rectangles on whole pixels fill without a stroker's work, as one path where the device
    // context draws through a graphics context.
    if (wxGraphicsContext *gc = dc.GetGraphicsContext()) {
        wxGraphicsPath path = gc->CreatePath();
        for (const wxRect &span : spans)
            path.AddRectangle(span.x, span.y, span.width, span.height);
        gc->SetPen(*wxTRANSPARENT_PEN);
        gc->SetBrush(wxBrush(colour));
        gc->FillPath(path);
        return;
    }
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(colour));
    for (const wxRect &span : spans)
        dc.DrawRectangle(span);
}

void Graph::ReadLineSamples(const DashboardParameter &line, uint32_t start, uint32_t end,
                            uint32_t from, uint32_t to, bool blocks, LineSamples &out)
{
    // Looked up once for the whole window, not once per sample.
    const DashboardParameter parameter = ResolveDashboardParameterUnits(line);
    out.values.clear();
    out.frames.clear();
    from = std::max(from, start);
    to = std::min(to, end);
    if (from >= to)
        return;
    auto rawFrames = [&](uint32_t first, uint32_t last) {
        if (first >= last)
            return;
        const size_t at = out.values.size();
        out.values.resize(at + (last - first));
        out.frames.resize(at + (last - first));
        for (uint32_t f = first; f < last; ++f)
            out.frames[at + (f - first)] = f;
        if (m_fromKept) {
            m_kept.Read(parameter, first, last - first, out.values.data() + at);
            return;
        }
        if (last - first <= GraphSampleCache::kBlockFrames && blocks) {
            const PString id(parameter.uniqueId);
            for (uint32_t f = first; f < last; ++f)
                out.values[at + (f - first)] =
                    GraphSampleCache::ReadFromLog(id, parameter.unitSystem, f);
            return;
        }
        m_samples.Read(parameter, first, last - first, out.values.data() + at);
    };
    if (!blocks) {
        rawFrames(from, to);
        return;
    }
    // Frames before the window's first whole block and after its last summable one are read
    // one by one; the blocks between give their summaries, each standing at its first frame.
    constexpr uint32_t kB = GraphSampleCache::kBlockFrames;
    const uint32_t blockFirst = static_cast<uint32_t>((uint64_t(start) + kB - 1) / kB);
    const uint32_t blockEnd =
        std::max(blockFirst, std::min(end / kB, m_samples.SummableEnd() / kB));
    const uint32_t headEnd = blockEnd > blockFirst ? blockFirst * kB : end;
    const uint32_t tailStart = blockEnd > blockFirst ? blockEnd * kB : end;
    rawFrames(from, std::min(to, headEnd));
    if (blockEnd > blockFirst) {
        const uint32_t b0 = std::max(blockFirst, from / kB);
        const uint32_t b1 =
            std::min<uint32_t>(blockEnd, static_cast<uint32_t>((uint64_t(to) + kB - 1) / kB));
        // Wide blocks where a column holds thousands of frames, blocks on either side of them.
        constexpr uint32_t kW = GraphSampleCache::kWideBlocks;
        const uint32_t w0 = (blockFirst + kW - 1) / kW;
        const uint32_t w1 = std::min(blockEnd / kW, m_samples.SummableEnd() /
                                                        GraphSampleCache::kWideBlockFrames);
        if (!DrawsFromWideBlocks(end - start) || w1 <= w0) {
            AddSummaries(parameter, b0, b1, false, out);
        } else {
            AddSummaries(parameter, b0, std::min(b1, w0 * kW), false, out);
            AddSummaries(parameter, std::max(b0 / kW, w0),
                         std::min<uint32_t>(w1, (b1 + kW - 1) / kW), true, out);
            AddSummaries(parameter, std::max(b0, w1 * kW), b1, false, out);
        }
    }
    rawFrames(std::max(from, tailStart), to);
}

void Graph::AddSummaries(const DashboardParameter &parameter, uint32_t first, uint32_t end,
                         bool wide, LineSamples &out)
{
    if (first >= end)
        return;
    const std::vector<GraphSampleCache::Block> &summary =
        wide ? m_samples.WideBlocks(parameter, first, end) : m_samples.Blocks(parameter, first, end);
    const uint32_t frames =
        wide ? GraphSampleCache::kWideBlockFrames : GraphSampleCache::kBlockFrames;
    constexpr double kGap = std::numeric_limits<double>::quiet_NaN();
    for (uint32_t b = first; b < end && b < summary.size(); ++b) {
        const uint32_t frame = b * frames;
        auto add = [&](double v) {
            out.values.push_back(v);
            out.frames.push_back(frame);
        };
        const GraphSampleCache::Block &block = summary[b];
        if (!(block.flags & GraphSampleCache::Block::kSummed)) {
            // Not summed yet: its first frame stands for it until a later pass.
            m_curvesPartial = true;
            add(GraphSampleCache::ReadFromLog(parameter, frame));
            continue;
        }
        if (!(block.flags & GraphSampleCache::Block::kAny)) {
            add(kGap);
            continue;
        }
        if (block.flags & GraphSampleCache::Block::kGapBefore)
            add(kGap);
        add(block.first);
        const bool lowFirst = block.flags & GraphSampleCache::Block::kLowFirst;
        add(lowFirst ? block.low : block.high);
        add(lowFirst ? block.high : block.low);
        add(block.last);
        if (block.flags & GraphSampleCache::Block::kGapAfter)
            add(kGap);
    }
}

void Graph::WidenRunningRange(GraphAxis &a, const std::vector<double> &samples)
{
    if (!a.auto_adjust_range)
        return;
    double low = std::numeric_limits<double>::infinity();
    double high = -low;
    for (double v : samples) {
        // NaN compares false both ways: a missing sample widens nothing.
        if (v < low)
            low = v;
        if (v > high)
            high = v;
    }
    const double step = std::isfinite(a.auto_adjust_increment)
                            ? std::trunc(std::fabs(a.auto_adjust_increment))
                            : 0.0;
    if (low < a.current_minimum) {
        a.current_minimum = Widened(a.current_minimum, low, step, false);
        SetNeedsLayout(true);
    }
    if (high > a.current_maximum) {
        a.current_maximum = Widened(a.current_maximum, high, step, true);
        SetNeedsLayout(true);
    }
}

Graph::PlotPoints Graph::ColumnPoints(const GraphAxis &a, int32_t lineWidth,
                                      const LineSamples &samples, uint32_t start)
{
    PlotPoints out;
    const wxRect plot = GetPlotRect();
    const double visible = GetVisibleSampleCount();
    // Where columns hold more than one sample, each column is drawn as the pixel span from its
    // lowest to its highest sample, joined to the previous column's last sample.
    const bool dense = visible > plot.width && plot.width > 0;
    const int penWidth = std::max(1, PenWidth(lineWidth));
    bool joined = false;
    int joinY = 0;
    const bool reversed = m_info.x_axis_info.direction != 0;
    const double height = a.current_maximum - a.current_minimum;
    const std::vector<double> &values = samples.values;
    auto yOf = [&](double v) {
        // A range of no height plots at its start.
        const double yp = height != 0 ? (v - a.current_minimum) / height * 100 : 0.0;
        const int dy = SaturatingTrunc(yp * 0.01 * plot.height);
        return a.direction == 0 ? plot.y + dy : plot.y + plot.height - dy - 1;
    };
    // The samples of one pixel column: the first, the lowest and highest in the order they came,
    // and the last, which keeps every spike and the line's way in and out of the column.
    bool open = false;
    int column = 0;
    size_t firstAt = 0, lowAt = 0, highAt = 0, lastAt = 0;
    auto addPoint = [&out, &column](int y) {
        const wxPoint point(column, y);
        if (out.points.size() > (out.segmentEnds.empty() ? 0 : out.segmentEnds.back()) &&
            out.points.back() == point)
            return;
        out.points.push_back(point);
    };
    auto closeColumn = [&] {
        if (!open)
            return;
        open = false;
        size_t order[4] = {firstAt, std::min(lowAt, highAt), std::max(lowAt, highAt), lastAt};
        for (size_t at : order)
            addPoint(yOf(values[at]));
        if (!dense)
            return;
        int top = std::min(yOf(values[lowAt]), yOf(values[highAt]));
        int bottom = std::max(yOf(values[lowAt]), yOf(values[highAt]));
        if (joined) {
            top = std::min(top, joinY);
            bottom = std::max(bottom, joinY);
        }
        joined = true;
        joinY = yOf(values[lastAt]);
        const int64_t height = int64_t(bottom) - top + penWidth;
        out.spans.emplace_back(column - penWidth / 2, top - penWidth / 2, penWidth,
                               static_cast<int>(std::min<int64_t>(height, INT32_MAX)));
    };
    auto endSegment = [&] {
        closeColumn();
        joined = false;
        if (out.points.size() > (out.segmentEnds.empty() ? 0 : out.segmentEnds.back()))
            out.segmentEnds.push_back(out.points.size());
    };
    // Each sample's column, without the calls of FrameColumn for the plot's size.
    const int64_t base = ColumnOfFrame(start, visible, plot.width);
    int64_t lastFrame = -1;
    int64_t lastDx = 0;
    for (size_t i = 0; i < values.size() && i < samples.frames.size(); ++i) {
        const double v = values[i];
        if (!std::isfinite(v)) {
            endSegment();
            continue;
        }
        // Each sample stands at its frame's column counted from the window's first.
        const int64_t frame = samples.frames[i];
        if (frame != lastFrame) {
            lastDx = ColumnOfFrame(static_cast<double>(frame), visible, plot.width) - base;
            lastFrame = frame;
        }
        const int x = SaturatingInt(reversed ? plot.x + int64_t(plot.width) - lastDx - 1
                                             : plot.x + lastDx);
        if (open && x != column)
            closeColumn();
        if (!open) {
            open = true;
            column = x;
            firstAt = lowAt = highAt = i;
        }
        if (v < values[lowAt])
            lowAt = i;
        if (v > values[highAt])
            highAt = i;
        lastAt = i;
    }
    endSegment();
    return out;
}

void Graph::DrawMarker(wxDC &dc, const GraphLine &l, int x, int y)
{
    if (!l.show_marker)
        return;
    const int s = std::clamp<int32_t>(l.marker_size, 0, kLargestPenWidth);
    const int h = s / 2;
    dc.SetBrush(wxBrush(l.marker_color));
    const wxPen markerPen(l.marker_color, PenWidth(l.line_width), wxPENSTYLE_SOLID);
    switch (l.marker_type) {
    case 0:
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.DrawRectangle(x - h, y - h, s, s);
        break;
    case 1: {
        dc.SetPen(*wxTRANSPARENT_PEN);
        wxPoint points[] = {{x, y - h}, {x - h, y}, {x, y + h}, {x + h, y}};
        dc.DrawPolygon(4, points, 0, 0, wxODDEVEN_RULE);
        break;
    }
    case 2: {
        dc.SetPen(*wxTRANSPARENT_PEN);
        wxPoint points[] = {{x, y - h}, {x - h, y + h}, {x + h, y + h}};
        dc.DrawPolygon(3, points, 0, 0, wxODDEVEN_RULE);
        break;
    }
    case 3:
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.DrawEllipse(x - h, y - h, 2 * h, 2 * h);
        break;
    case 4:
        dc.SetPen(markerPen);
        dc.DrawLine(x - h, y, x + h, y);
        break;
    case 5:
        dc.SetPen(markerPen);
        dc.DrawLine(x, y - h, x, y + h);
        break;
    default:
        break;
    }
}

void Graph::DrawHighlighter(wxDC &dc)
{
    if (!m_info.show_highlighter)
        return;
    const unsigned n = GetSampleCount();
    const int32_t c = GetCursorIndex(n);
    if (c < 0 || static_cast<unsigned>(c) >= n)
        return;
    const wxRect plot = GetPlotRect();
    // The column the lines draw the current frame's sample in.
    const uint32_t start = WindowStart(n);
    const int dx = SaturatingInt(FrameColumn(double(start) + c) - FrameColumn(start));
    const int x = m_info.x_axis_info.direction == 0 ? plot.x + dx : plot.x + plot.width - dx - 1;
    // The line's pixels, pen width wide, from the plot's top to its bottom, inside the plot.
    const int width = std::max(1, PenWidth(m_info.highlight_width));
    wxRect line(x - width / 2, plot.y, width, plot.height);
    XorRectangle(dc, line.Intersect(plot), kHighlightXor);
}
