/*
 * Works out which frames a graph shows, where each sample stands and what value it has, and
 * carries the graph's settings to and from XML. Samples come from the log or from the curve kept
 * during monitoring; OnCapturedValue and OnCapturedFrame feed that curve, and DrawsKeptCurve
 * decides when it is shown. GetSampleCount chooses the source and returns n, and the cursor,
 * positions and values asked for afterwards take that same n, because the window's start depends
 * on it. The settings live in m_info, where slot and text area indexes stay as stored and are
 * checked when used.
 */
#include "brevik/dashboards/graph.h"

#include <algorithm>
#include <cmath>

#include <wx/intl.h>

#include "brevik/app/obd2thread.h"
#include "brevik/dashboards/dashboardparameters.h"
#include "brevik/dashboards/dashboardxml.h"
#include "brevik/dashboards/pixelmath.h"
#include "brevik/documents/currentlogfile.h"
#include "brevik/documents/vehiclepidselection.h"
#include "obdii/pids/obdiipidinforecord.h"
#include "obdii/pids/obdiipidvalue.h"

namespace {

// Indexed("parameter_info_", 3) gives u"parameter_info_3". Each char is widened on its own, which
// is right for ASCII prefixes only. Callers pass c_str() of the returned temporary, which lives
// until the end of the full expression.
std::u16string Indexed(const char *prefix, int index)
{
    std::string name = std::string(prefix) + std::to_string(index);
    return std::u16string(name.begin(), name.end());
}

} // namespace

Graph::Graph()
{
    SetKind(kGraph);
}

// The text areas' caches are dropped whatever the flag says, so a call with false invalidates them
// too.
void Graph::SetNeedsLayout(bool needsLayout)
{
    for (DashboardTextArea &area : m_info.text_areas)
        area.cacheValid = false;
    DashboardItem::SetNeedsLayout(needsLayout);
}

void Graph::SetArea(const wxRect &area)
{
    DashboardItem::SetArea(area);
    m_info.area.x = area.x;
    m_info.area.y = area.y;
    // A mere move keeps the layout and the text caches; a new width or height invalidates both.
    if (area.width != m_info.area.width || area.height != m_info.area.height) {
        m_info.area.width = area.width;
        m_info.area.height = area.height;
        SetNeedsLayout(true);
    }
}

// ReadLine stores parameter_index without a range check, so the bounds are tested here and callers
// must be ready for null. The pointer leads into m_info, so its contents change when the settings
// are read again.
const DashboardParameter *Graph::LineParameter(const GraphLine &line) const
{
    if (line.parameter_index < 0 || line.parameter_index >= GraphInfo::kParameterCount)
        return nullptr;
    return &m_info.parameter_info[static_cast<size_t>(line.parameter_index)];
}

DashboardTextArea *Graph::TextAreaAt(int32_t index)
{
    if (index < 0 || index >= GraphInfo::kTextAreaCount)
        return nullptr;
    return &m_info.text_areas[static_cast<size_t>(index)];
}

wxString Graph::GetDescription()
{
    wxString list;
    for (const GraphLine &line : m_info.line2d_parameter_info) {
        const DashboardParameter *p = line.active ? LineParameter(line) : nullptr;
        if (!p)
            continue;
        if (!list.empty())
            list += wxS(", ");
        list += p->uniqueId;
        ObdiiPidInfoRecord info{};
        VehiclePidSelection *selection = GetPidConfiguration();
        // A parameter without a known record is still listed, by its id alone.
        if (selection && selection->GetPidInfoByUniqueId(PString(p->uniqueId), info))
            list += wxS(" [") + PString(info.Name).ToWxString() + wxS("]");
    }
    if (list.empty())
        list = _("(none)");
    // A zoom factor of 1.5 with two unnamed parameters A and B reads "150% A, B".
    return wxString::Format(wxS("%g%% %s"), m_info.zoom_factor * 100, list);
}

// An id is added once per active line that plots it, so two lines on one slot give it twice.
wxArrayString Graph::GetRequiredPids()
{
    wxArrayString ids;
    for (const GraphLine &line : m_info.line2d_parameter_info) {
        const DashboardParameter *p = line.active ? LineParameter(line) : nullptr;
        if (p)
            ids.Add(p->uniqueId);
    }
    return ids;
}

void Graph::OnLogCaptureStarting()
{
    m_samples.Clear();
    // A new capture, a playback or another log: what was monitored before is no longer shown.
    m_kept.Clear();
    // Inactive lines are reset too. The range itself stays until CheckRunningRange next sees the
    // cleared flag and starts again from the configured one.
    for (GraphLine &line : m_info.line2d_parameter_info)
        line.y_axis_info.current_range_valid = false;
}

// --- The kept curve of what is monitored ---

std::vector<DashboardParameter> Graph::TracedParameters() const
{
    std::vector<DashboardParameter> traced;
    for (const GraphLine &line : m_info.line2d_parameter_info) {
        const DashboardParameter *p = line.active ? LineParameter(line) : nullptr;
        if (!p || p->uniqueId.empty())
            continue;
        // Kept in the unit system the line is drawn in; two lines of one parameter share its
        // samples.
        const DashboardParameter resolved = ResolveDashboardParameterUnits(*p);
        if (std::find(traced.begin(), traced.end(), resolved) == traced.end())
            traced.push_back(resolved);
    }
    return traced;
}

// Gives the same count that GetSampleCount asks for, so the kept curve can fill the window: 150
// visible samples give 151. The upper limit is compared as a double before the cast, since
// converting a double too large for size_t is undefined.
size_t Graph::KeptSpan()
{
    const double visible = GetVisibleSampleCount();
    if (!(visible > 0))
        return 1;
    if (visible >= static_cast<double>(GraphKeptCurve::kMaxSpan))
        return GraphKeptCurve::kMaxSpan;
    return static_cast<size_t>(visible) + 1;
}

void Graph::OnCapturedValue(const ObdiiPidValue &value)
{
    // While recording the log holds every frame; only monitoring needs a curve of its own.
    if (GetCaptureMode() != kObdiiCaptureMonitoring)
        return;
    // The values of the first frame arrive before any OnCapturedFrame has named the parameters to
    // trace, so they are named here; from then on OnCapturedFrame renews the list.
    if (m_kept.IsEmpty() && !m_kept.IsTracing())
        m_kept.Trace(TracedParameters());
    m_kept.Note(value);
}

void Graph::OnCapturedFrame()
{
    if (GetCaptureMode() != kObdiiCaptureMonitoring)
        return;
    // Where the log stands when monitoring begins: it stores nothing while monitoring, and
    // anything else that changes it starts a capture, a playback or another log.
    if (m_kept.IsEmpty())
        m_kept.MarkLog(CurrentLogFile::GetFrameCount(), CurrentLogFile::GetCurrentFrameIndex());
    // Lines changed in the settings are traced from this frame on.
    m_kept.Trace(TracedParameters());
    // Comes last, because the mark above is taken only while the curve is still empty. The span is
    // worked out afresh for each frame, so a changed zoom counts from the next frame on.
    m_kept.EndFrame(KeptSpan());
}

bool Graph::DrawsKeptCurve() const
{
    // Until the first monitored frame has been kept, the log is drawn even in monitoring mode.
    if (m_kept.IsEmpty())
        return false;
    switch (GetCaptureMode()) {
    case kObdiiCaptureMonitoring:
        return true;
    case kObdiiCaptureIdle:
        // Stopped: what was seen stays until the log shows something else.
        return m_kept.IsLogAtMark(CurrentLogFile::GetFrameCount(),
                                  CurrentLogFile::GetCurrentFrameIndex());
    // In every other mode the log is drawn, even if a kept curve still exists.
    default:
        return false;
    }
}

// Follows the choice stored in m_fromKept rather than asking DrawsKeptCurve again, so that count,
// start and values agree within a pass. Before GetSampleCount has run, it answers for the source
// of the previous pass.
uint32_t Graph::SourceFrameCount() const
{
    return m_fromKept ? m_kept.GetFrameCount() : CurrentLogFile::GetFrameCount();
}

uint32_t Graph::SourceCurrentFrame() const
{
    // The kept curve's current frame is its newest.
    if (m_fromKept)
        return m_kept.GetFrameCount() > 0 ? m_kept.GetFrameCount() - 1 : 0;
    return CurrentLogFile::GetCurrentFrameIndex();
}

// --- Samples ---

double Graph::GetVisibleSampleCount()
{
    return m_info.zoom_factor * 100;
}

unsigned Graph::GetSampleCount()
{
    // Every pass over the window of samples starts here: values of another log go.
    m_samples.CheckLog();
    // Must come before SourceFrameCount, which reads the choice made here.
    ChooseSource();
    const uint32_t frames = SourceFrameCount();
    // A zoom of zero or less still shows the one sample of the current frame.
    const double visible = GetVisibleSampleCount();
    // Written as a negated comparison so that NaN takes this branch as well. An empty source gives
    // 0 samples.
    if (!(visible > 0))
        return std::min<uint32_t>(frames, 1);
    // One sample more than the visible count, because n samples span n - 1 steps: a zoom of 1
    // gives 100 visible and 101 samples, whose last one stands at 100 %.
    const double wanted = std::trunc(visible) + 1;
    // Compared as doubles, so a huge zoom ends at the frame count and is not cast to unsigned.
    return wanted >= static_cast<double>(frames) ? frames : static_cast<unsigned>(wanted);
}

// Answers for the log even while the kept curve is drawn; code that follows the pass's source uses
// WindowStart.
unsigned Graph::GetWindowStart(unsigned n)
{
    return WindowStartOf(CurrentLogFile::GetCurrentFrameIndex(), CurrentLogFile::GetFrameCount(), n);
}

unsigned Graph::WindowStart(unsigned n) const
{
    return WindowStartOf(SourceCurrentFrame(), SourceFrameCount(), n);
}

// Centres n samples on frame c of f and pushes the window back inside at either end. With f = 1000
// and n = 101, half is 50: c = 500 starts at 450, c = 20 starts at 0, and c = 980 has 19 frames
// after it, so the window starts at 1000 - 101 = 899. The kept curve's current frame is its
// newest, so nothing follows it and a window of two or more samples ends there: f = 300 starts at
// 199.
unsigned Graph::WindowStartOf(uint32_t c, uint32_t f, unsigned n)
{
    const uint32_t before = c > 0 ? c - 1 : 0;
    const uint32_t after = f > 0 && f > c ? f - c - 1 : 0;
    const uint32_t half = n / 2;
    if (half > before)
        return 0;
    if (half > after)
        return f > n ? f - n : 0;
    // Cannot wrap: half is at most c - 1 here, or 0 when c is 0.
    return c - half;
}

// The current frame's index inside the window, or -1 when it lies outside, as with n = 0. The sum
// is made in 64 bits because s + n could wrap in 32.
int32_t Graph::GetCursorIndex(unsigned n)
{
    const uint32_t s = WindowStart(n);
    const uint32_t c = SourceCurrentFrame();
    if (c < s || static_cast<uint64_t>(c) >= static_cast<uint64_t>(s) + n)
        return -1;
    return static_cast<int32_t>(c - s);
}

// Samples stand one unit apart by index; n is unused here but stays in the signature for
// overrides.
double Graph::GetSampleX(unsigned index, unsigned)
{
    return index;
}

double Graph::GetSampleXPercent(unsigned index, unsigned n)
{
    // With no visible samples (a zoom of zero or less) the one sample stands at 0 %.
    const double visible = GetVisibleSampleCount();
    if (!(visible > 0))
        return 0;
    // Divides by the visible count rather than by n, so a short log fills just part of the plot:
    // with 100 visible samples and 11 frames, the last sample (index 10) stands at 10 %.
    return GetSampleX(index, n) / visible * 100;
}

// Keeps the running range at least as wide as the configured one. With 0 to 100 configured, a
// running range of 0 to 140 stays, while 0 to 80 is set back to 0 to 100. A reset replaces both
// ends, so any widening gathered so far is lost, and the layout is renewed.
void Graph::CheckRunningRange(GraphAxis &axis)
{
    if (!axis.current_range_valid || axis.current_minimum > axis.range_minimum ||
        axis.current_maximum < axis.range_maximum) {
        axis.current_minimum = axis.range_minimum;
        axis.current_maximum = axis.range_maximum;
        axis.current_range_valid = true;
        SetNeedsLayout(true);
    }
}

double Graph::GetAxisValueAtPercent(double percent, GraphAxis &axis)
{
    // Orientation 0 is the frame axis, whose value is a frame number. With 100 visible samples,
    // 1000 frames and frame 500 current, the window starts at 450, so 25 % gives 475.
    if (axis.orientation == 0) {
        const double visible = GetVisibleSampleCount();
        const unsigned v = visible > 0 ? static_cast<unsigned>(SaturatingTrunc(visible)) : 0;
        return SaturatingTrunc(visible * percent * 0.01) + static_cast<double>(WindowStart(v));
    }
    // Makes the running range valid before it is read, so this call can change the axis and
    // request a layout. On a range of 0 to 140, 25 % gives 35.
    CheckRunningRange(axis);
    return axis.current_minimum + percent * 0.01 * (axis.current_maximum - axis.current_minimum);
}

// Marks every slot, including those no active line plots.
void Graph::FollowVehicleUnits()
{
    for (DashboardParameter &parameter : m_info.parameter_info)
        parameter.followsVehicle = true;
}

// index counts from the window's start, so n must be the count GetSampleCount returned for this
// pass; another n would shift every value to a different frame.
double Graph::GetSampleValue(unsigned index, unsigned n, const DashboardParameter &parameter)
{
    if (m_fromKept)
        return m_kept.Sample(ResolveDashboardParameterUnits(parameter), WindowStart(n) + index);
    std::vector<double> value;
    m_samples.Read(ResolveDashboardParameterUnits(parameter), WindowStart(n) + index, 1, value);
    // Relies on Read leaving at least the one sample it was asked for; front() on an empty vector
    // is undefined.
    return value.front();
}

// --- Zooming ---

void Graph::ZoomIn()
{
    m_info.zoom_factor -= kZoomStep;
    // Without this floor, repeated steps would take the zoom to zero or below, where a single
    // sample is shown.
    if (m_info.zoom_factor < kSmallestZoom)
        m_info.zoom_factor = kSmallestZoom;
    m_samples.Clear();
    SetNeedsLayout(true);
}

void Graph::ZoomOut()
{
    // There is no upper limit here; GetSampleCount caps the window at the frames that exist. From
    // the smallest zoom of 0.05 one step leads to about 0.15, not back to a multiple of the step.
    m_info.zoom_factor += kZoomStep;
    m_samples.Clear();
    SetNeedsLayout(true);
}

// --- graph_info ---

void Graph::ReadAxis(TiXmlElement *holder, GraphAxis &a)
{
    TiXmlElement *e = dashxml::Find(holder, u"axis_info");
    // Without the element the axis keeps the values it had.
    if (!e)
        return;
    a.active = dashxml::GetBool(e, u"active");
    a.range_minimum = dashxml::GetDouble(e, u"range_minimum");
    a.range_maximum = dashxml::GetDouble(e, u"range_maximum");
    a.auto_adjust_range = dashxml::GetBool(e, u"auto_adjust_range");
    a.auto_adjust_increment = dashxml::GetDouble(e, u"auto_adjust_increment");
    // A stored increment of 0 becomes 10, so no axis read here is left with a step of zero.
    if (a.auto_adjust_increment == 0)
        a.auto_adjust_increment = 10;
    a.orientation = dashxml::GetInt(e, u"orientation");
    a.direction = dashxml::GetInt(e, u"direction");
    a.order = dashxml::GetInt(e, u"order");
    a.text_area_index = dashxml::GetInt(e, u"text_area_index");
    a.position = dashxml::GetInt(e, u"position");
    a.size = dashxml::GetInt(e, u"size");
    a.large_tick_count = dashxml::GetInt(e, u"large_tick_count");
    a.large_tick_length = dashxml::GetInt(e, u"large_tick_length");
    a.large_tick_width = dashxml::GetInt(e, u"large_tick_width");
    a.large_tick_color = ReadNamedColor(e, u"large_tick_color");
    a.tick_label_distance_from_edge = dashxml::GetInt(e, u"tick_label_distance_from_edge");
    a.keep_labels_inside_axis_area = dashxml::GetBool(e, u"keep_labels_inside_axis_area");
    a.draw_axis_base_line = dashxml::GetBool(e, u"draw_axis_base_line");
}

// The running range and its flag are not written: they belong to the session, and
// CheckRunningRange rebuilds them from range_minimum and range_maximum. The names must stay equal
// to those in ReadAxis.
void Graph::WriteAxis(TiXmlElement *parent, const GraphAxis &a)
{
    TiXmlElement *e = XmlAppendChildElement(parent, u"axis_info");
    dashxml::AppendBool(e, u"active", a.active);
    dashxml::AppendDouble(e, u"range_minimum", a.range_minimum);
    dashxml::AppendDouble(e, u"range_maximum", a.range_maximum);
    dashxml::AppendBool(e, u"auto_adjust_range", a.auto_adjust_range);
    dashxml::AppendDouble(e, u"auto_adjust_increment", a.auto_adjust_increment);
    dashxml::AppendInt(e, u"orientation", a.orientation);
    dashxml::AppendInt(e, u"direction", a.direction);
    dashxml::AppendInt(e, u"order", a.order);
    dashxml::AppendInt(e, u"text_area_index", a.text_area_index);
    dashxml::AppendInt(e, u"position", a.position);
    dashxml::AppendInt(e, u"size", a.size);
    dashxml::AppendInt(e, u"large_tick_count", a.large_tick_count);
    dashxml::AppendInt(e, u"large_tick_length", a.large_tick_length);
    dashxml::AppendInt(e, u"large_tick_width", a.large_tick_width);
    WriteNamedColor(e, u"large_tick_color", a.large_tick_color);
    dashxml::AppendInt(e, u"tick_label_distance_from_edge", a.tick_label_distance_from_edge);
    dashxml::AppendBool(e, u"keep_labels_inside_axis_area", a.keep_labels_inside_axis_area);
    dashxml::AppendBool(e, u"draw_axis_base_line", a.draw_axis_base_line);
}

void Graph::ReadGridLines(TiXmlElement *holder, GraphGridLines &g)
{
    TiXmlElement *e = dashxml::Find(holder, u"grid_line_info");
    if (!e)
        return;
    g.orientation = dashxml::GetInt(e, u"orientation");
    g.count = dashxml::GetInt(e, u"count");
    g.color = ReadNamedColor(e, u"color");
    g.width = dashxml::GetInt(e, u"width");
    g.style = dashxml::GetInt(e, u"style");
}

void Graph::WriteGridLines(TiXmlElement *parent, const GraphGridLines &g)
{
    // The values sit in an inner element below the one the caller named, for example
    // horizontal_grid_lines/grid_line_info, and ReadGridLines looks for that same nesting.
    TiXmlElement *e = XmlAppendChildElement(parent, u"grid_line_info");
    dashxml::AppendInt(e, u"orientation", g.orientation);
    dashxml::AppendInt(e, u"count", g.count);
    WriteNamedColor(e, u"color", g.color);
    dashxml::AppendInt(e, u"width", g.width);
    dashxml::AppendInt(e, u"style", g.style);
}

void Graph::ReadLine(TiXmlElement *holder, GraphLine &l)
{
    TiXmlElement *e = dashxml::Find(holder, u"parameter_info");
    if (!e)
        return;
    l.active = dashxml::GetBool(e, u"active");
    l.parameter_index = dashxml::GetInt(e, u"parameter_index");
    // The axis lies two levels further down:
    // line2d_parameter_info_0/parameter_info/y_axis_info/axis_info.
    ReadAxis(dashxml::Find(e, u"y_axis_info"), l.y_axis_info);
    l.draw_lines_between_points = dashxml::GetBool(e, u"draw_lines_between_points");
    l.line_color = ReadNamedColor(e, u"line_color");
    l.line_width = dashxml::GetInt(e, u"line_width");
    l.line_style = dashxml::GetInt(e, u"line_style");
    l.show_marker = dashxml::GetBool(e, u"show_marker");
    l.marker_type = dashxml::GetInt(e, u"marker_type");
    l.marker_color = ReadNamedColor(e, u"marker_color");
    l.marker_size = dashxml::GetInt(e, u"marker_size");
}

void Graph::WriteLine(TiXmlElement *parent, const GraphLine &l)
{
    TiXmlElement *e = XmlAppendChildElement(parent, u"parameter_info");
    dashxml::AppendBool(e, u"active", l.active);
    dashxml::AppendInt(e, u"parameter_index", l.parameter_index);
    WriteAxis(XmlAppendChildElement(e, u"y_axis_info"), l.y_axis_info);
    dashxml::AppendBool(e, u"draw_lines_between_points", l.draw_lines_between_points);
    WriteNamedColor(e, u"line_color", l.line_color);
    dashxml::AppendInt(e, u"line_width", l.line_width);
    dashxml::AppendInt(e, u"line_style", l.line_style);
    dashxml::AppendBool(e, u"show_marker", l.show_marker);
    dashxml::AppendInt(e, u"marker_type", l.marker_type);
    WriteNamedColor(e, u"marker_color", l.marker_color);
    dashxml::AppendInt(e, u"marker_size", l.marker_size);
}

void Graph::ReadXml(TiXmlElement *element)
{
    TiXmlElement *g = dashxml::Find(element, u"graph_info");
    // Without graph_info nothing changes and no layout is requested.
    if (!g)
        return;
    GraphInfo &info = m_info;
    for (int i = 0; i < GraphInfo::kParameterCount; ++i)
        ReadParameter(dashxml::Find(g, Indexed("parameter_info_", i).c_str()),
                      info.parameter_info[static_cast<size_t>(i)]);
    info.graph_type = dashxml::GetInt(g, u"graph_type");
    // Set directly rather than through SetArea, so the base item's own area is untouched; the next
    // SetArea compares its size with the one read here.
    info.area = ReadRect(dashxml::Find(g, u"area"));
    info.graph_background_color = ReadNamedColor(g, u"graph_background_color");
    info.graph_area_percent_rect = ReadRect(dashxml::Find(g, u"graph_area_percent_rect"));
    info.graph_area_color = ReadNamedColor(g, u"graph_area_color");
    info.graph_area_outline_color = ReadNamedColor(g, u"graph_area_outline_color");
    info.graph_area_outline_width = dashxml::GetInt(g, u"graph_area_outline_width");
    for (int i = 0; i < GraphInfo::kTextAreaCount; ++i)
        ReadTextArea(dashxml::Find(g, GraphInfo::TextAreaElementName(i)),
                     info.text_areas[static_cast<size_t>(i)]);
    // Taken as stored, without the floor ZoomIn applies; GetSampleCount and GetSampleXPercent
    // handle a zoom of zero or less.
    info.zoom_factor = dashxml::GetDouble(g, u"zoom_factor");
    info.show_highlighter = dashxml::GetBool(g, u"show_highlighter");
    info.highlight_width = dashxml::GetInt(g, u"highlight_width");
    // WriteXml does not store this flag, so reading settings switches it off.
    info.highlight_all_text_areas = false;
    ReadAxis(dashxml::Find(g, u"x_axis_info"), info.x_axis_info);
    ReadGridLines(dashxml::Find(g, u"horizontal_grid_lines"), info.horizontal_grid_lines);
    ReadGridLines(dashxml::Find(g, u"vertical_grid_lines"), info.vertical_grid_lines);
    for (int i = 0; i < GraphInfo::kParameterCount; ++i)
        ReadLine(dashxml::Find(g, Indexed("line2d_parameter_info_", i).c_str()),
                 info.line2d_parameter_info[static_cast<size_t>(i)]);
    // Comes after all text areas have been read, so that caches belonging to the former settings
    // are invalidated.
    SetNeedsLayout(true);
}

void Graph::WriteXml(TiXmlElement *element)
{
    TiXmlElement *g = XmlAppendChildElement(element, u"graph_info");
    const GraphInfo &info = m_info;
    // All slots are written, used or not, because a line refers to its parameter by slot number
    // and skipping one would break that link.
    for (int i = 0; i < GraphInfo::kParameterCount; ++i)
        WriteParameter(XmlAppendChildElement(g, Indexed("parameter_info_", i).c_str()),
                       info.parameter_info[static_cast<size_t>(i)]);
    dashxml::AppendInt(g, u"graph_type", info.graph_type);
    WriteRect(XmlAppendChildElement(g, u"area"), info.area);
    WriteNamedColor(g, u"graph_background_color", info.graph_background_color);
    WriteRect(XmlAppendChildElement(g, u"graph_area_percent_rect"), info.graph_area_percent_rect);
    WriteNamedColor(g, u"graph_area_color", info.graph_area_color);
    WriteNamedColor(g, u"graph_area_outline_color", info.graph_area_outline_color);
    dashxml::AppendInt(g, u"graph_area_outline_width", info.graph_area_outline_width);
    for (int i = 0; i < GraphInfo::kTextAreaCount; ++i)
        WriteTextArea(XmlAppendChildElement(g, GraphInfo::TextAreaElementName(i)),
                      info.text_areas[static_cast<size_t>(i)]);
    dashxml::AppendDouble(g, u"zoom_factor", info.zoom_factor);
    dashxml::AppendBool(g, u"show_highlighter", info.show_highlighter);
    dashxml::AppendInt(g, u"highlight_width", info.highlight_width);
    WriteAxis(XmlAppendChildElement(g, u"x_axis_info"), info.x_axis_info);
    WriteGridLines(XmlAppendChildElement(g, u"horizontal_grid_lines"), info.horizontal_grid_lines);
    WriteGridLines(XmlAppendChildElement(g, u"vertical_grid_lines"), info.vertical_grid_lines);
    for (int i = 0; i < GraphInfo::kParameterCount; ++i)
        WriteLine(XmlAppendChildElement(g, Indexed("line2d_parameter_info_", i).c_str()),
                  info.line2d_parameter_info[static_cast<size_t>(i)]);
}
