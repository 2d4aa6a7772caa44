#pragma once
// PNG export of 32-bit images: 8-bit RGBA, not interlaced, with a white background chunk.
#include <cstdint>

class PFile;

// Writes the pixels (cairo's premultiplied B, G, R, A order) to the open file; the buffer is not
// changed. False for an empty image, on any libpng error or warning and on a failed write, after
// which the file holds a partial image.
bool PGWritePng(const uint8_t *pixels, int width, int height, PFile &file);
