#pragma once
// The two-dimensional axis: a horizontal or vertical line in a plot area with its ticks, grid
// lines across the area, value labels and title, all placed by one tick walk over the range.
#include <cairo.h>

#include "pgraphics/chart/pchartaxis.h"

class PChartAxis2D : public PChartAxis {
public:
    explicit PChartAxis2D(PChartArea *area);
    ~PChartAxis2D() override = default;

    // Minor ticks, major ticks, minor grid, major grid, line, labels, title; nothing when hidden.
    void Draw(cairo_t *cr, int width, int height) override;
    void DrawPass2(cairo_t *, int, int) override {}

    // One walk over the range; descending when the maximum is not above the minimum.
    struct TickState {
        double step = 0.0;
        double delta = 0.0;
        double value = 0.0;
        bool descending = false;
        bool valid = false;
    };
    // More ticks than this in one walk draw none: such a walk would block the window.
    static constexpr double kMaxTicks = 10000.0;

    // The first tick at or beyond the minimum; false when there is none (an interval that is not
    // above 0 or not finite, an axis without range, or too many ticks).
    bool FirstTick(TickState &state, const PChartAxisIntervalInfo &info, double &chartPosition) const;
    bool NextTick(TickState &state, const PChartAxisIntervalInfo &info, double &chartPosition) const;
    // The walk's value lies exactly on the info's grid (false for an unusable interval).
    static bool IsOnInterval(const TickState &state, const PChartAxisIntervalInfo &info);
    // Decimals the labels need, 0 to 3: the more of those of interval / divisor and the origin.
    static unsigned GetLabelDecimals(const PChartAxisIntervalInfo &info, double divisor);

    void DrawTicks(cairo_t *cr, int width, int height, const PChartAxisIntervalInfo &info, double length,
                   const PGPen &pen, bool leaveOutOnMajorGrid);
    void DrawGridLines(cairo_t *cr, int width, int height, const PChartAxisIntervalInfo &info, const PGPen &pen,
                       bool leaveOutOnMajorGrid);
    void DrawLabels(cairo_t *cr, int width, int height, const PChartAxisIntervalInfo &info, double offset);
    void DrawTitle(cairo_t *cr, int width, int height);

private:
    bool CheckTick(TickState &state, double &chartPosition) const;
    void StrokeLine(cairo_t *cr, double x0, double y0, double x1, double y1, const PGPen &pen) const;
};
