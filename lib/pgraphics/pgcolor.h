#pragma once
// The drawing layer's colour: four 8-bit channels red, green, blue, alpha (255 opaque), copied by
// value and stored as it is in dashboards, gauges and chart settings. It becomes a cairo source
// only when something is drawn with it.
#include <cairo.h>
#include <cstdint>


class PGColor {
public:
    PGColor() = default;
    PGColor(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha)
        : m_red(red), m_green(green), m_blue(blue), m_alpha(alpha)
    {
    }

    // Opaque colours go through the RGB form, so cairo never sees an alpha of 1.0 it must blend.
    void SetSource(cairo_t *cr) const;

    // Each channel, alpha included, first * (1 - factor) + second * factor, clamped to 0..255 and
    // truncated: factor 0 gives the first colour, 1 the second.
    static PGColor Blend(double factor, PGColor first, PGColor second);

    uint8_t m_red = 0;
    uint8_t m_green = 0;
    uint8_t m_blue = 0;
    uint8_t m_alpha = 255;
};

// 1/255 as the multiplier every channel is scaled by.
constexpr double kPGChannelScale = 0.00392156862745098;
