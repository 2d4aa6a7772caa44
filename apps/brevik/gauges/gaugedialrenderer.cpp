/*
 * Paints a dial by turning scale values into angles and angles into points on an ellipse around
 * the item's centre. Angles are in degrees with 90 added, so an arc start of 0 points straight
 * down and growing angles run clockwise on screen. DrawStatic records the outline and ticks in
 * m_info.layout so that labels and texts can be placed with regard to them. DrawLive starts from
 * that record, so it relies on DrawStatic having run for the same info.
 */
#include "brevik/gauges/gaugedialrenderer.h"

#include <cmath>

#include <wx/brush.h>
#include <wx/pen.h>

#include "brevik/gauges/gaugedrawhost.h"
#include "brevik/gauges/gaugedrawing.h"
#include "brevik/gauges/gaugeinfo.h"
#include "brevik/gauges/gaugetextlayout.h"

namespace {

// These count intervals, not points: the face's arc has 63 points plus the centre, and a band has
// 32 points on each of its two edges.
constexpr int kFaceSteps = 62;
constexpr int kBandSteps = 31;

} // namespace

GaugeDialRenderer::GaugeDialRenderer(wxDC &dc, GaugeInfo &info, GaugeDrawHost &host)
    : m_dc(dc), m_info(info), m_host(host)
{
    m_hw = GaugeTrunc(info.area.width * 0.5);
    m_hh = GaugeTrunc(info.area.height * 0.5);
    m_cx = info.area.x + m_hw;
    m_cy = info.area.y + m_hh;
    // The border offset shrinks the radii used for face, bands and ticks. Needles and pivot work
    // from m_hw and m_hh, without it.
    m_rx = m_hw - info.borderOffset;
    m_ry = m_hh - info.borderOffset;
    // On a dial the margin is in degrees and is left free at both ends: a sweep of 270 with margin
    // 10 leaves a scale of 250.
    m_span = info.arcSweep - 2.0 * info.margin;
}

// The face is drawn twice: filled first, then as an outline alone, because the bands in between
// cover the first outline. Tick labels wait until all ticks are in the layout, and the fixed texts
// come last.
void GaugeDialRenderer::DrawStatic()
{
    m_info.layout.Clear();
    DrawGaugeBackground(m_dc, m_info, m_host);
    DrawFace(true);
    DrawBands();
    DrawFace(false);
    DrawTicks();
    DrawGaugeTickLabels(m_dc, m_labels, m_info, m_host, m_info.layout);
    DrawGaugeStaticTexts(m_dc, m_info, m_host, &m_info.layout);
}

// Starting the polygon at the centre makes the face a pie slice, so the outline includes the
// straight edges from the centre to both ends of the arc.
void GaugeDialRenderer::DrawFace(bool filled)
{
    wxPoint points[kFaceSteps + 2];
    points[0] = wxPoint(0, 0);
    for (int t = 0; t <= kFaceSteps; ++t) {
        const double theta =
            (t * m_info.arcSweep * (1.0 / kFaceSteps) + m_info.arcStart + 90.0) * kGaugeDialRadians;
        points[t + 1] = wxPoint(GaugeTrunc(m_rx * std::cos(theta)), GaugeTrunc(m_ry * std::sin(theta)));
    }
    m_dc.SetPen(wxPen(GaugeOutlineColour(m_info, m_host), GaugePenWidth(m_info.gaugeOutlineWidth),
                      wxPENSTYLE_SOLID));
    if (filled)
        m_dc.SetBrush(wxBrush(GaugeFaceColour(m_info, m_host), wxBRUSHSTYLE_SOLID));
    else
        m_dc.SetBrush(*wxTRANSPARENT_BRUSH);
    m_dc.DrawPolygon(kFaceSteps + 2, points, m_cx, m_cy, wxODDEVEN_RULE);
    if (!filled)
        m_info.layout.AddPolyline(points, kFaceSteps + 2, wxPoint(m_cx, m_cy), GaugePenWidth(m_info.gaugeOutlineWidth),
                                  true);
}

void GaugeDialRenderer::DrawBands()
{
    const double d = m_info.rangeMaximum - m_info.rangeMinimum;
    for (const GaugeColorBand &band : m_info.colorBands) {
        // A band that reaches outside the range is skipped whole, not clipped. The tests also
        // reject NaN, and a band that passes them proves that the range's maximum is above its
        // minimum, so d is positive in the divisions below.
        if (!band.active || !(band.rangeMaximum > band.rangeMinimum) ||
            !(band.rangeMinimum >= m_info.rangeMinimum) ||
            !(band.rangeMaximum <= m_info.rangeMaximum))
            continue;
        // f is the band's start and e its sweep, both in degrees along the scale. With a range of
        // 0 to 200 and a span of 250, a band from 100 to 150 gives f = 125 and e = 62.5.
        const double f = (band.rangeMinimum - m_info.rangeMinimum) / d * m_span;
        const double e = (band.rangeMaximum - band.rangeMinimum) / d * m_span;
        wxPoint points[2 * (kBandSteps + 1)];
        int n = 0;
        auto add = [&](int i, int32_t widthPercent) {
            const double theta = (i * e * (1.0 / kBandSteps) + m_info.arcStart + m_info.margin + f +
                                  90.0) *
                                 kGaugeDialRadians;
            points[n++] = wxPoint(GaugeTrunc(std::cos(theta) * widthPercent * 0.01 * m_rx),
                                  GaugeTrunc(std::sin(theta) * widthPercent * 0.01 * m_ry));
        };
        for (int i = 0; i <= kBandSteps; ++i)
            add(i, band.outerWidth);
        // The inner edge runs backwards so that the points go round the ring once; in the forward
        // direction the polygon would cross itself.
        for (int i = kBandSteps; i >= 0; --i)
            add(i, band.innerWidth);
        m_dc.SetPen(wxPen(wxColour(0, 0, 0), 1, wxPENSTYLE_TRANSPARENT));
        m_dc.SetBrush(wxBrush(band.color, wxBRUSHSTYLE_SOLID));
        m_dc.DrawPolygon(n, points, m_cx, m_cy, wxODDEVEN_RULE);
    }
}

// A count of 0 gives the start of the scale. With margin 10, arc start 45 and span 250, index 1 of
// 5 gives 10 + 45 + 50 + 90 = 195.
double GaugeDialRenderer::ScaleAngle(int32_t index, int32_t count) const
{
    const double part = count > 0 ? m_span * index / count : 0.0;
    return m_info.margin + m_info.arcStart + part + 90.0;
}

void GaugeDialRenderer::DrawTicks()
{
    const int32_t n = GaugeLargeTickCount(m_info);
    const bool labels = m_info.textAreas[GaugeTextTickLabels].active;
    double previous = 0.0;
    for (int32_t i = 0; i <= n; ++i) {
        const double angle = ScaleAngle(i, n);
        DrawTick(m_info.largeTicks, angle, labels, labels ? GaugeLabelValue(m_info, i, n) : 0.0);
        if (i > 0)
            DrawMediumTicks(previous, angle);
        previous = angle;
    }
}

void GaugeDialRenderer::DrawMediumTicks(double from, double to)
{
    const int32_t m = GaugeTickCount(m_info.mediumTicks);
    if (m < 1)
        return;
    const double step = (to - from) / (m + 1);
    double previous = from;
    for (int32_t j = 1; j <= m; ++j) {
        const double at = from + j * step;
        DrawTick(m_info.mediumTicks, at, false, 0.0);
        DrawSmallTicks(previous, at);
        previous = at;
    }
    DrawSmallTicks(previous, to);
}

void GaugeDialRenderer::DrawSmallTicks(double from, double to)
{
    const int32_t s = GaugeTickCount(m_info.smallTicks);
    // Returning here also keeps a count of -1 from making the divisor below zero.
    if (s < 1)
        return;
    const double step = (to - from) / (s + 1);
    for (int32_t j = 1; j <= s; ++j)
        DrawTick(m_info.smallTicks, from + j * step, false, 0.0);
}

void GaugeDialRenderer::DrawTick(const GaugeTickInfo &ticks, double angle, bool label,
                                 double value)
{
    m_dc.SetPen(wxPen(GaugeTickColour(ticks, m_host), GaugePenWidth(ticks.tickWidth),
                      wxPENSTYLE_SOLID));
    const double c = std::cos(angle * kGaugeDialRadians);
    const double s = std::sin(angle * kGaugeDialRadians);
    // Ticks run inwards from the rim, with their length as a percentage of the radius: a length of
    // 10 puts the inner end at 0.9 of it.
    const double f = 1.0 - ticks.tickLength * 0.01;
    const wxPoint outer(m_cx + GaugeTrunc(m_rx * c), m_cy + GaugeTrunc(m_ry * s));
    const wxPoint inner(m_cx + GaugeTrunc(f * m_rx * c), m_cy + GaugeTrunc(f * m_ry * s));
    m_dc.DrawLine(outer, inner);
    m_info.layout.AddLine(outer, inner, GaugePenWidth(ticks.tickWidth));
    if (!label)
        return;
    // The labels are drawn after every tick, clear of them all.
    const DashboardTextArea &area = m_info.textAreas[GaugeTextTickLabels];
    const double w = m_info.area.width;
    const double h = m_info.area.height;
    // Label centres are percentages of the item, with 50 as the middle. A tickNumberWidth of 80
    // and a border of 10 in an item 200 wide give 40 - 5 = 35, so a label at the far right is
    // centred on 85.
    const double offsetX = m_info.tickNumberWidth * 0.5 - (w != 0 ? m_info.borderOffset / w * 100.0 : 0.0);
    const double offsetY = m_info.tickNumberWidth * 0.5 - (h != 0 ? m_info.borderOffset / h * 100.0 : 0.0);
    m_labels.push_back({GaugeFormatTickLabel(m_info, area.format, value), offsetX * c + 50.0, offsetY * s + 50.0});
}

void GaugeDialRenderer::DrawLive()
{
    // Value texts are placed using a copy, so that nothing they add to the layout is still there
    // at the next paint.
    GaugeTextLayout layout = m_info.layout;
    DrawGaugeValueTexts(m_dc, m_info, m_host, &layout);
    const double values[GaugeNeedleCount] = {m_host.GetValue(), m_host.GetMinimum(),
                                             m_host.GetMaximum(), m_host.GetAverage()};
    for (int index : {GaugeNeedleAverage, GaugeNeedleMax, GaugeNeedleMin, GaugeNeedleCurrent}) {
        if (m_info.needles[index].active)
            DrawNeedle(m_info.needles[index], values[index]);
    }
    if (m_info.showPivot)
        DrawPivot();
}

void GaugeDialRenderer::DrawNeedle(const GaugeNeedle &needle, double value)
{
    const double v = GaugeClampValue(value, m_info.rangeMinimum, m_info.rangeMaximum);
    const double phi = GaugeScaleFraction(v, m_info.rangeMinimum, m_info.rangeMaximum) * m_span +
                       (m_info.margin + m_info.arcStart) + 90.0;
    const double rx = m_hw;
    const double ry = m_hh;
    // width and length together set the needle's thickness at the centre. With width 20, length 80
    // and rx 100 the share is 96.8, so the base points lie 3.2 pixels out on either side and the
    // tip 80 pixels out.
    const double baseShare = 100.0 - needle.width * needle.length * 0.002;
    const double dx = rx - baseShare * rx * 0.01;
    const double dy = ry - baseShare * ry * 0.01;
    const double tx = rx - (100.0 - needle.length) * rx * 0.01;
    const double ty = ry - (100.0 - needle.length) * ry * 0.01;
    auto at = [](double degrees, double distX, double distY) {
        const double a = degrees * kGaugeDialRadians;
        return wxPoint(GaugeTrunc(std::cos(a) * distX), GaugeTrunc(std::sin(a) * distY));
    };
    wxPoint points[3] = {at(phi - 90.0, dx, dy), at(phi, tx, ty), at(phi + 90.0, dx, dy)};
    if (needle.needleType == 0) {
        m_dc.SetPen(wxPen(needle.outlineColor, 1, wxPENSTYLE_SOLID));
        m_dc.SetBrush(wxBrush(needle.color, wxBRUSHSTYLE_SOLID));
        m_dc.DrawPolygon(3, points, m_cx, m_cy, wxODDEVEN_RULE);
        return;
    }
    // Other needle types are a line as thick as the distance between the two base points. The
    // points are relative to the centre, so DrawLine needs m_cx and m_cy added.
    const double ddx = points[2].x - points[0].x;
    const double ddy = points[2].y - points[0].y;
    m_dc.SetPen(wxPen(needle.outlineColor, GaugeTrunc(std::sqrt(ddy * ddy + ddx * ddx)),
                      wxPENSTYLE_SOLID));
    m_dc.DrawLine(m_cx + points[1].x, m_cy + points[1].y, m_cx, m_cy);
}

void GaugeDialRenderer::DrawPivot()
{
    // The pivot takes its size and colours from the current value's needle, even when that needle
    // is not active. A width of 20 and m_hw 100 give an ellipse 10 pixels wide.
    const GaugeNeedle &current = m_info.needles[GaugeNeedleCurrent];
    const double k = current.width * 0.2;
    const double ax = k * m_hw * 0.01;
    const double ay = k * m_hh * 0.01;
    m_dc.SetPen(wxPen(current.outlineColor, 1, wxPENSTYLE_SOLID));
    m_dc.SetBrush(wxBrush(current.color, wxBRUSHSTYLE_SOLID));
    m_dc.DrawEllipse(GaugeTrunc(m_hw - ax * 1.25 + m_info.area.x),
                     GaugeTrunc(m_hh - ay * 1.25 + m_info.area.y), GaugeTrunc(ax * 2.5),
                     GaugeTrunc(ay * 2.5));
}
