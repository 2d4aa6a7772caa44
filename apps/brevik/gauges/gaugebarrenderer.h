#pragma once
// Draws a bar gauge (type 2): a rectangular body inside the gauge area, filled from a start value
// to the current value, with needles across it and ticks and labels along both long sides.
#include <cstdint>

#include <wx/dc.h>
#include <wx/gdicmn.h>

class GaugeDrawHost;
class GaugeInfo;
struct GaugeNeedle;
struct GaugeTickInfo;

class GaugeBarRenderer
{
public:
    GaugeBarRenderer(wxDC &dc, GaugeInfo &info, GaugeDrawHost &host);

    void DrawStatic();
    void DrawLive();

private:
    void DrawTicks();
    void DrawMediumTicks(int64_t from, int64_t to);
    void DrawSmallTicks(int64_t from, int64_t to);
    void DrawTick(const GaugeTickInfo &ticks, int64_t position, double value, bool firstLabel,
                  bool firstSide, bool secondSide);
    // The span across the bar (pixels, from before to) that a label must stay inside.
    struct LabelRoom {
        int64_t from;
        int64_t to;
    };
    void DrawLabel(int64_t x, int64_t y, double value, bool firstLabel, const LabelRoom &room);
    void DrawIndicators();
    void DrawFill();
    void DrawNeedle(const GaugeNeedle &needle, double value);
    // Position along the long axis of a fraction of the scale.
    int64_t PositionOf(double fraction) const;
    double FractionOf(double value) const;

    wxDC &m_dc;
    GaugeInfo &m_info;
    GaugeDrawHost &m_host;
    wxRect m_bar;
    bool m_vertical;
    int64_t m_across; // the bar's extent across its long axis
    int64_t m_start;  // position of the scale minimum
    int64_t m_end;    // position of the scale maximum
};
