/*
 * Converts pixels in place by loading each into named channels, changing how the colours relate to
 * alpha if the two orders differ in that, and storing them in the target layout.
 */
#include "pgraphics/pgpixelorder.h"

#include <cstddef>

namespace {

bool Known(int order) { return order >= PG_PIXEL_ORDER_UNSPECIFIED && order <= PG_PIXEL_ORDER_BGRA_PREMULTIPLIED; }
bool AlphaFirst(int order) { return order == PG_PIXEL_ORDER_ARGB || order == PG_PIXEL_ORDER_ARGB_PREMULTIPLIED; }
bool Premultiplied(int order)
{
    return order == PG_PIXEL_ORDER_ARGB_PREMULTIPLIED || order == PG_PIXEL_ORDER_BGRA_PREMULTIPLIED;
}

struct Pixel {
    uint8_t a, r, g, b;
};

// The initialisers follow the member order a, r, g, b, so the second form reads the bytes
// backwards.
Pixel Load(const uint8_t *p, bool alphaFirst)
{
    return alphaFirst ? Pixel{p[0], p[1], p[2], p[3]} : Pixel{p[3], p[2], p[1], p[0]};
}

void Store(uint8_t *p, bool alphaFirst, Pixel px)
{
    if (alphaFirst) {
        p[0] = px.a;
        p[1] = px.r;
        p[2] = px.g;
        p[3] = px.b;
    } else {
        p[0] = px.b;
        p[1] = px.g;
        p[2] = px.r;
        p[3] = px.a;
    }
}

} // namespace

uint8_t PGPremultiplyChannel(uint8_t channel, uint8_t alpha)
{
    if (alpha == 0)
        return 0;
    if (alpha == 255)
        return channel;
    // Divides by 255 with rounding, using shifts only. Channel 200 at alpha 128 gives t = 25728,
    // then (25728 + 100) >> 8 = 100.
    const uint32_t t = uint32_t(channel) * alpha + 128;
    return static_cast<uint8_t>((t + (t >> 8)) >> 8);
}

uint8_t PGUnpremultiplyChannel(uint8_t channel, uint8_t alpha)
{
    if (alpha == 0)
        return 0;
    // Adding half the alpha rounds to nearest. The round trip loses precision: 100 at alpha 128
    // gives 25564 / 128 = 199, not the 200 it came from.
    const uint32_t value = (uint32_t(channel) * 255 + alpha / 2) / alpha;
    // A channel above its alpha is no valid premultiplied value; it saturates instead of wrapping.
    return static_cast<uint8_t>(value > 255 ? 255 : value);
}

bool PGConvertPixelOrder(uint8_t *buffer, int width, int height, int fromOrder, int toOrder)
{
    if (!Known(fromOrder) || !Known(toOrder))
        return false;
    // Decided before size and buffer are looked at, so a null buffer succeeds here.
    if (fromOrder == toOrder || fromOrder == PG_PIXEL_ORDER_UNSPECIFIED)
        return true;
    if (toOrder == PG_PIXEL_ORDER_UNSPECIFIED)
        return false;
    if (width <= 0 || height <= 0)
        return true;
    if (!buffer)
        return false;
    const bool fromAlphaFirst = AlphaFirst(fromOrder);
    const bool toAlphaFirst = AlphaFirst(toOrder);
    // At most one of the two flags is set; when both orders treat alpha alike, the bytes are only
    // rearranged.
    const bool premultiply = !Premultiplied(fromOrder) && Premultiplied(toOrder);
    const bool unpremultiply = Premultiplied(fromOrder) && !Premultiplied(toOrder);
    // Widened before multiplying, so that the product is not computed in int.
    const size_t count = size_t(width) * size_t(height);
    for (size_t i = 0; i < count; ++i) {
        uint8_t *p = buffer + i * 4;
        Pixel px = Load(p, fromAlphaFirst);
        if (premultiply) {
            px.r = PGPremultiplyChannel(px.r, px.a);
            px.g = PGPremultiplyChannel(px.g, px.a);
            px.b = PGPremultiplyChannel(px.b, px.a);
        } else if (unpremultiply) {
            px.r = PGUnpremultiplyChannel(px.r, px.a);
            px.g = PGUnpremultiplyChannel(px.g, px.a);
            px.b = PGUnpremultiplyChannel(px.b, px.a);
        }
        Store(p, toAlphaFirst, px);
    }
    return true;
}
