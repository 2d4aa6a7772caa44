#pragma once
// Draws an analog meter gauge (type 3): a panel meter whose pivot may lie at or beyond the edge
// of the gauge area, with an open arc, colour bands and ticks outside it, labels beyond them,
// needles and a pivot, all cut to the gauge area.
#include <cstdint>
#include <vector>

#include <wx/dc.h>
#include <wx/gdicmn.h>

#include "brevik/gauges/gaugetextlayout.h"

class GaugeDrawHost;
class GaugeInfo;
struct GaugeNeedle;
struct GaugeTickInfo;

class GaugeMeterRenderer
{
public:
    GaugeMeterRenderer(wxDC &dc, GaugeInfo &info, GaugeDrawHost &host);

    void DrawStatic();
    void DrawLive();

    // The pivot in pixels.
    static wxPoint GetMeterCenter(const GaugeInfo &info);

private:
    void DrawBands();
    void DrawArc(double scale);
    void DrawTicks();
    void DrawMediumTicks(double from, double to);
    void DrawSmallTicks(double from, double to);
    void DrawTick(const GaugeTickInfo &ticks, double angle, bool label, double value);
    void DrawNeedles();
    void DrawNeedle(const GaugeNeedle &needle, double value);
    void DrawPivot();
    double TickAngle(int32_t index, int32_t count) const;

    wxDC &m_dc;
    GaugeInfo &m_info;
    GaugeDrawHost &m_host;
    double m_rx;
    double m_ry;
    double m_a0; // screen angle of the scale minimum
    double m_a1; // screen angle of the scale maximum
    wxPoint m_center;
    std::vector<GaugeTickLabel> m_labels;
};
