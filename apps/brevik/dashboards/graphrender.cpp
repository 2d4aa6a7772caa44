// Drawing of a graph in the two layers of every dashboard item: the static layer (backgrounds,
// plot area, grid lines, y axes, titles, units) and the live layer (the axis of frame numbers,
// the plotted lines with their markers, the current values and the highlighter).
#include <algorithm>
#include <cmath>
#include <limits>

#include <wx/dc.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>
#include <wx/image.h>

#include "base/text/onevalueformat.h"
#include "brevik/dashboards/dashboardparameters.h"
#include "brevik/dashboards/graph.h"
#include "brevik/dashboards/pixelmath.h"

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

// The toolkit's exclusive-or drawing clears pixels on GTK 3 device contexts, so the pixels of
// the rectangle are read back, exclusive-ored and written again.
void XorRectangle(wxDC &dc, const wxRect &rect, unsigned char value)
{
    if (rect.width <= 0 || rect.height <= 0)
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

void Graph::DrawFormatted(wxDC &dc, int areaIndex, double value)
{
    DashboardTextArea *area = TextAreaAt(areaIndex);
    if (!area || !area->active)
        return;
    PString text;
    FormatOneReal(text, PString(area->format).GetData(), value);
    DrawTextArea(dc, text.ToWxString(), *area, m_info.area, m_info.highlight_all_text_areas, true);
}

void Graph::DrawFormatted(wxDC &dc, int areaIndex, const wxString &value)
{
    DashboardTextArea *area = TextAreaAt(areaIndex);
    if (!area || !area->active)
        return;
    PString text;
    FormatOneText(text, PString(area->format).GetData(), PString(value).GetData());
    DrawTextArea(dc, text.ToWxString(), *area, m_info.area, m_info.highlight_all_text_areas, true);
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
    DrawAxis(dc, m_info.x_axis_info);
    for (GraphLine &line : m_info.line2d_parameter_info)
        DrawParameterLine(dc, line);
    for (int i = 0; i < GraphInfo::kParameterCount; ++i) {
        const DashboardParameter *p = LineParameter(m_info.line2d_parameter_info[static_cast<size_t>(i)]);
        if (p)
            DrawFormatted(dc, GraphInfo::kValueArea + i, GetDashboardParameterValue(*p));
    }
    DrawHighlighter(dc);
}

void Graph::DrawGridLines(wxDC &dc, const GraphGridLines &g)
{
    dc.SetPen(wxPen(g.color, PenWidth(g.width), PenStyle(g.style)));
    const wxRect plot = GetPlotRect();
    const int count = DrawnCount(g.count);
    for (int k = 0; k < count; ++k) {
        const double f = (k + 1) * 100.0 / (count + 1);
        if (g.orientation == 0) {
            const int y = SaturatingTrunc(f * plot.height * 0.01 + plot.y);
            dc.DrawLine(plot.x, y, plot.x + plot.width - 1, y);
        } else {
            const int x = SaturatingTrunc(f * plot.width * 0.01 + plot.x);
            dc.DrawLine(x, plot.y, x, plot.y + plot.height - 1);
        }
    }
}

void Graph::DrawAxis(wxDC &dc, GraphAxis &a)
{
    if (!a.active)
        return;
    const wxPen pen(a.large_tick_color, PenWidth(a.large_tick_width), wxPENSTYLE_SOLID);
    dc.SetPen(pen);
    const bool horizontal = a.orientation == 0;
    wxRect percent = m_info.graph_area_percent_rect;
    if (horizontal) {
        percent.y = a.position;
        percent.height = a.size;
    } else {
        percent.x = a.position;
        percent.width = a.size;
    }
    const wxRect strip = ScaleRect(m_info.area, percent);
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
        DrawTextArea(dc, text.ToWxString(), T, strip, m_info.highlight_all_text_areas, first);
    }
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
    ReadLineSamples(*p, n, m_lineSamples);
    CheckRunningRange(a);
    WidenRunningRange(a, m_lineSamples);
    const PlotPoints points = ColumnPoints(a, l.line_width, m_lineSamples, n);

    const wxPen pen(l.line_color, PenWidth(l.line_width), PenStyle(l.line_style));
    const wxRect plot = GetPlotRect();
    dc.SetClippingRegion(plot);
    if (l.draw_lines_between_points && !points.spans.empty())
        FillSpans(dc, l.line_color, points.spans);
    else
        StrokeRuns(dc, pen, l.draw_lines_between_points, points);
    if (l.show_marker) {
        for (const wxPoint &point : points.points)
            DrawMarker(dc, l, point.x, point.y);
    }
    dc.DestroyClippingRegion();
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

void Graph::ReadLineSamples(const DashboardParameter &parameter, unsigned n,
                            std::vector<double> &samples)
{
    const uint32_t start = GetWindowStart(n);
    m_lineStride = 1;
    if (n <= kMaxReadSamples) {
        m_samples.Read(parameter, start, n, samples);
        return;
    }
    // A window wider than any plot has columns (a zoom far out over a long log) is read at an
    // even stride, so that a frame's drawing stays bounded whatever the log's length.
    m_lineStride = static_cast<double>(n) / kMaxReadSamples;
    samples.resize(kMaxReadSamples);
    for (unsigned k = 0; k < kMaxReadSamples; ++k) {
        const auto i = std::min<uint64_t>(static_cast<uint64_t>(k * m_lineStride), n - 1);
        samples[k] = GraphSampleCache::ReadFromLog(parameter, start + static_cast<uint32_t>(i));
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
                                      const std::vector<double> &samples, unsigned n)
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
            addPoint(yOf(samples[at]));
        if (!dense)
            return;
        int top = std::min(yOf(samples[lowAt]), yOf(samples[highAt]));
        int bottom = std::max(yOf(samples[lowAt]), yOf(samples[highAt]));
        if (joined) {
            top = std::min(top, joinY);
            bottom = std::max(bottom, joinY);
        }
        joined = true;
        joinY = yOf(samples[lastAt]);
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
    for (unsigned i = 0; i < n && i < samples.size(); ++i) {
        const double v = samples[i];
        if (!std::isfinite(v)) {
            endSegment();
            continue;
        }
        // Strided samples stand where the frames they were read from do.
        const double frame = m_lineStride == 1 ? i : std::trunc(i * m_lineStride);
        const double xp = visible > 0 ? frame / visible * 100 : 0.0;
        const int dx = SaturatingTrunc(xp * 0.01 * plot.width);
        const int x = reversed ? plot.x + plot.width - dx - 1 : plot.x + dx;
        if (open && x != column)
            closeColumn();
        if (!open) {
            open = true;
            column = x;
            firstAt = lowAt = highAt = i;
        }
        if (v < samples[lowAt])
            lowAt = i;
        if (v > samples[highAt])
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
    const int dx = SaturatingTrunc(GetSampleXPercent(static_cast<unsigned>(c), n) * 0.01 * plot.width);
    const int x = m_info.x_axis_info.direction == 0 ? plot.x + dx : plot.x + plot.width - dx - 1;
    // The line's pixels, pen width wide, from the plot's top to its bottom, inside the plot.
    const int width = std::max(1, PenWidth(m_info.highlight_width));
    wxRect line(x - width / 2, plot.y, width, plot.height);
    XorRectangle(dc, line.Intersect(plot), kHighlightXor);
}
