#pragma once
// The 61 hatch fill patterns of brushes (codes 0 to 60): each is a small cell painted once into an
// off-screen surface in two colours and repeated by cairo over the filled area.
#include <cairo.h>

#include "pgraphics/pgcolor.h"

constexpr int kPGHatchStyleCount = 61;
// The largest cell side in pixels; larger scales give no pattern.
constexpr int kPGMaxHatchCellSide = 4096;

// The name the program shows for a hatch style, or null outside 0 to 60.
const char16_t *PGHatchStyleName(int style);

// A repeating pattern of the style, the foreground drawing the lines and dots over the background;
// the caller destroys it. Null for a style outside 0 to 60, a scale that is not a positive finite
// number, a cell side over kPGMaxHatchCellSide or a drawing failure. Scales below 1 paint the cell at
// scale 1 and show it shrunk.
cairo_pattern_t *CreateFillPattern(cairo_t *cr, int style, PGColor foreground, PGColor background,
                                   double scale);
