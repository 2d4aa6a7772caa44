/*
 * Hands a stored colour to cairo as fractions of one, and mixes two colours channel by channel.
 */
#include "pgraphics/pgcolor.h"

#include <cairo.h>

namespace {

uint8_t BlendChannel(double factor, uint8_t first, uint8_t second)
{
    double value = first * (1.0 - factor) + second * factor;
    if (value > 255.0)
        value = 255.0;
    // Written as a negated test so that a NaN factor also ends at 0; converting NaN to an integer
    // is undefined. Halfway from 0 to 255 is 127.5 and gives 127.
    if (!(value >= 0.0))
        value = 0.0;
    return static_cast<uint8_t>(value);
}

} // namespace

void PGColor::SetSource(cairo_t *cr) const
{
    const double r = m_red * kPGChannelScale;
    const double g = m_green * kPGChannelScale;
    const double b = m_blue * kPGChannelScale;
    if (m_alpha == 255)
        cairo_set_source_rgb(cr, r, g, b);
    else
        cairo_set_source_rgba(cr, r, g, b, m_alpha * kPGChannelScale);
}

PGColor PGColor::Blend(double factor, PGColor first, PGColor second)
{
    return PGColor(BlendChannel(factor, first.m_red, second.m_red),
                   BlendChannel(factor, first.m_green, second.m_green),
                   BlendChannel(factor, first.m_blue, second.m_blue),
                   BlendChannel(factor, first.m_alpha, second.m_alpha));
}
