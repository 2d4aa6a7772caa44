#pragma once
// How a path is filled: solid in the brush colour, not at all, or with one of the hatch patterns
// in the hatch colour over the brush colour. A plain value whose fields owners write directly.
#include <cairo.h>

#include "pgraphics/pgcolor.h"

class PGBrush {
public:
    PGBrush() = default;
    virtual ~PGBrush() = default;
    PGBrush(const PGBrush &other) = default;
    PGBrush &operator=(const PGBrush &other) = default;

    void SetColor(PGColor color) { m_color = color; }

    // Chooses by style: 1 no fill (the path is cleared unless kept), 3 hatch, anything else solid.
    void Fill(cairo_t *cr, bool preserve) const;
    void FillSolid(cairo_t *cr, bool preserve) const;
    // The pattern is laid in device space, so it stays aligned with the pixels whatever the user
    // space does. A hatch that cannot be made fills solid in the brush colour.
    void FillHatch(cairo_t *cr, bool preserve) const;

    static constexpr int kStyleNone = 1;
    static constexpr int kStyleSolid = 2;
    static constexpr int kStyleHatch = 3;

    PGColor m_color = PGColor(255, 255, 255, 255);
    int m_style = kStyleSolid;
    PGColor m_hatchColor = PGColor(255, 0, 0, 255);
    double m_hatchScale = 1.0;
    int m_hatchStyle = 5;
};
