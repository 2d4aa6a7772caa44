#pragma once
// The byte orders of 32-bit pixels that the toolkit, cairo and PNG each want. Rows run top to
// bottom without padding, 4 bytes a pixel.
#include <cstdint>

enum : int {
    PG_PIXEL_ORDER_UNSPECIFIED = 0,
    PG_PIXEL_ORDER_ARGB = 1,              // A, R, G, B, straight alpha
    PG_PIXEL_ORDER_ARGB_PREMULTIPLIED = 2, // A, R, G, B, premultiplied
    PG_PIXEL_ORDER_BGRA = 3,              // B, G, R, A, straight alpha
    PG_PIXEL_ORDER_BGRA_PREMULTIPLIED = 4, // B, G, R, A, premultiplied: cairo's ARGB32
};

// Converts in place; true when the buffer holds the asked order afterwards. From order 0 nothing
// is done (the bytes are taken as they are); to order 0 nothing can be done (false).
bool PGConvertPixelOrder(uint8_t *buffer, int width, int height, int fromOrder, int toOrder);

// One channel premultiplied by alpha (division by 255 rounded), and back, clamped at 255.
uint8_t PGPremultiplyChannel(uint8_t channel, uint8_t alpha);
uint8_t PGUnpremultiplyChannel(uint8_t channel, uint8_t alpha);
