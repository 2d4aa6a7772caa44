#pragma once
// The pictures of the built-in image archive: each entry's name, pixel size and the routine that
// draws it. Routines draw in a design space of designWidth x designHeight units (32 x 32 for the
// icons) that the renderer scales to the entry's pixel size.
#include <cairo.h>

#include <cstddef>

struct IconSpec {
    const char *name;
    int width;
    int height;
    double designWidth;
    double designHeight;
    void (*draw)(cairo_t *cr);
    // Drawn without an alpha channel (a PNG of three channels).
    bool opaque = false;
};

// Every entry of the archive, in archive order.
const IconSpec *GetIconSpecs(size_t &count);
// Every entry of the widget library's own archive, in archive order.
const IconSpec *GetWidgetIconSpecs(size_t &count);
// Every entry of the dashboard editor's own archive, in archive order.
const IconSpec *GetEditorIconSpecs(size_t &count);
