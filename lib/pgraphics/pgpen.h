#pragma once
// How a path is stroked: width, dashes, colour, line cap, and whether the width is the same in
// every direction on the device. A plain value; it acts on the context handed to Stroke.
#include <cairo.h>

#include "base/core/parray.h"
#include "pgraphics/pgcolor.h"

class PGPen {
public:
    PGPen();
    virtual ~PGPen() = default;
    PGPen(const PGPen &other) = default;
    PGPen &operator=(const PGPen &other) = default;

    void SetWidth(double width) { m_width = width; }
    void SetColor(PGColor color) { m_color = color; }
    // Copies both arrays; dash i pairs with gap i, a missing one counting as 0.
    void SetDashAndGapSizes(const PArrayFloat64 &dashes, const PArrayFloat64 &gaps);
    void SetStyle(int style) { m_style = style; }
    void SetLineCap(int lineCap) { m_lineCap = lineCap; }
    void SetUniformWidth(bool uniform) { m_uniformWidth = uniform; }
    bool IsStyleNone() const { return m_style == kStyleNone; }

    double GetWidth() const { return m_width; }
    PGColor GetColor() const { return m_color; }
    int GetStyle() const { return m_style; }
    int GetLineCap() const { return m_lineCap; }
    bool IsUniformWidth() const { return m_uniformWidth; }
    const PArrayFloat64 &GetDashSizes() const { return m_dashSizes; }
    const PArrayFloat64 &GetGapSizes() const { return m_gapSizes; }

    // Strokes the current path, keeping it when preserve is set. A pen of style 2 draws nothing.
    void Stroke(cairo_t *cr, bool preserve) const;

    static constexpr int kStyleNone = 2;

private:
    double m_width = 0.25;
    bool m_uniformWidth = true;
    PArrayFloat64 m_dashSizes;
    PArrayFloat64 m_gapSizes;
    PGColor m_color;
    int m_lineCap = CAIRO_LINE_CAP_BUTT;
    int m_style = 1;
};
