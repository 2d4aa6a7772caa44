#pragma once
// The two-dimensional plot area: a filled, optionally framed and shadowed rectangle in chart
// units, under its axes and series.
#include <cairo.h>

#include "pgraphics/chart/pchartarea.h"
#include "pgraphics/pgbrush.h"
#include "pgraphics/pgcolor.h"
#include "pgraphics/pgpen.h"

class PChartArea2D : public PChartArea {
public:
    explicit PChartArea2D(PChart *chart);
    ~PChartArea2D() override = default;

    void Clip(cairo_t *cr) override;
    // Shadow, fill and frame, then the axes, then the series.
    void Draw(cairo_t *cr, int width, int height) override;
    void DrawOverlay(cairo_t *, int, int) override {}

    double GetX() const { return m_x; }
    double GetY() const { return m_y; }
    double GetWidth() const { return m_width; }
    double GetHeight() const { return m_height; }
    void SetX(double x) { m_x = x; }
    void SetY(double y) { m_y = y; }
    void SetWidth(double width) { m_width = width; }
    void SetHeight(double height) { m_height = height; }
    PGPen &GetPen() { return m_framePen; }
    void SetPen(const PGPen &pen) { m_framePen = pen; }
    void SetShadow(bool shadow) { m_shadow = shadow; }

private:
    double m_x = 10.0;
    double m_y = 10.0;
    double m_width = 80.0;
    double m_height = 80.0;
    PGBrush m_brush;
    PGPen m_framePen;
    bool m_shadow = false;
    double m_shadowOffset = 0.5;
    PGColor m_shadowColor = PGColor(0, 0, 0, 96);
};
