#pragma once
// The line series: every curve drawn as straight segments, steps or a smooth curve through its
// samples, split into runs where the source has no value, optionally filled down to the X axis
// line, with markers on top of all the lines.
#include <cairo.h>
#include <vector>

#include "pgraphics/chart/pchartseries.h"
#include "pgraphics/pggeometry.h"

class PChartAxis;
class PChartDataSourceIterator;

class PChartSeries2DLine : public PChartSeries {
public:
    PChartSeries2DLine(PChartArea *area, PChartDataSource *source);
    ~PChartSeries2DLine() override = default;

    int GetLineStyle() const { return m_lineStyle; }
    void SetLineStyle(int style) { m_lineStyle = style; }
    bool GetFill() const { return m_fill; }
    void SetFill(bool fill) { m_fill = fill; }
    double GetTension() const { return m_tension; }
    void SetTension(double tension) { m_tension = tension; }

    void Prepare() override;
    // Nothing is drawn when an axis is missing or has no usable range, or the source gives no
    // iterator.
    void Draw(cairo_t *cr, int width, int height) override;

    static constexpr int kStyleStraight = 0;
    static constexpr int kStyleSteps = 1;
    static constexpr int kStyleSmooth = 2;

protected:
    void DrawItemLine(cairo_t *cr, int width, int height, const PChartSeriesDataPid &item,
                      PChartDataSourceIterator &iterator, const PChartAxis &xAxis, const PChartAxis &yAxis);
    void FinishLineRun(cairo_t *cr, int width, int height, const PChartSeriesDataPid &item, double firstX,
                       double lastX, double baseY);
    void DrawSmoothCurve(cairo_t *cr, int width, int height, const std::vector<PGPoint> &points);
    void DrawItemMarkers(cairo_t *cr, int width, int height, const PChartSeriesDataPid &item,
                         PChartDataSourceIterator &iterator, const PChartAxis &xAxis, const PChartAxis &yAxis);

private:
    int m_lineStyle = kStyleStraight;
    bool m_fill = false;
    double m_tension = 0.8;
};
