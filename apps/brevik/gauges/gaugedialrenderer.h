#pragma once
// Draws a dial gauge (type 0): a circular or elliptic face with an arc-shaped scale, colour
// bands, ticks with labels, needles and a pivot. The static layer goes into the item's cached
// picture, the live layer over it at every paint.
#include <cstdint>
#include <vector>

#include <wx/dc.h>

#include "brevik/gauges/gaugetextlayout.h"

class GaugeDrawHost;
class GaugeInfo;
struct GaugeNeedle;
struct GaugeTickInfo;

class GaugeDialRenderer
{
public:
    GaugeDialRenderer(wxDC &dc, GaugeInfo &info, GaugeDrawHost &host);

    void DrawStatic();
    void DrawLive();

private:
    void DrawFace(bool filled);
    void DrawBands();
    void DrawTicks();
    void DrawMediumTicks(double from, double to);
    void DrawSmallTicks(double from, double to);
    void DrawTick(const GaugeTickInfo &ticks, double angle, bool label, double value);
    void DrawNeedle(const GaugeNeedle &needle, double value);
    void DrawPivot();
    double ScaleAngle(int32_t index, int32_t count) const;

    wxDC &m_dc;
    GaugeInfo &m_info;
    GaugeDrawHost &m_host;
    int m_hw;
    int m_hh;
    int m_cx;
    int m_cy;
    int m_rx;
    int m_ry;
    double m_span; // degrees of the scale between its two free ends
    std::vector<GaugeTickLabel> m_labels;
};
