#pragma once

#include <cairo.h>
#include <wx/image.h>

// The pixels of an RGB24 (or ARGB32, alpha dropped) cairo image surface of width × height as a
// toolkit image, for DCs that have no cairo context of their own to draw on.
wxImage PGImageFromSurface(cairo_surface_t *surface, int width, int height);
