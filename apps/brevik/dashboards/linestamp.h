#pragma once
// Horizontal and vertical lines of one pen, such as a plot's grid lines, drawn from one
// rasterization per length: a line is stroked once onto a transparent strip, and each line of
// that length is laid from the strip onto the device context at its place. Moving a stroke by
// whole pixels moves its coverage unchanged, and laying the strip over a pixel blends the colour
// by that coverage as stroking does, so each line's pixels are those the toolkit draws for it.
// Dotted and dashed lines cost their stroker a shape per dash; a printed plot's dozen grid lines
// then take longer than its curves. A context whose pixels cannot be reached draws every line
// itself.
#include <wx/gdicmn.h>
#include <wx/pen.h>

class wxDC;
typedef struct _cairo_surface cairo_surface_t;

class LineStamp
{
public:
    explicit LineStamp(const wxPen &pen);
    ~LineStamp();
    LineStamp(const LineStamp &) = delete;
    LineStamp &operator=(const LineStamp &) = delete;

    // As wxDC::DrawLine with the pen (the device context's pen is the stamp's afterwards).
    void DrawLine(wxDC &dc, int x0, int y0, int x1, int y1);
    // How many strokes the lines took (tests).
    int GetStrokeCount() const { return m_strokes; }

private:
    // The strip for a line of the extent, stroked like the context would stroke it; false when
    // none can be made.
    bool PrepareStrip(wxDC &dc, const wxSize &extent);

    wxPen m_pen;
    cairo_surface_t *m_strip = nullptr;
    // The extent of the line the strip holds and where its start lies on the strip.
    wxSize m_extent;
    wxPoint m_start;
    // The model context's stroking settings the strip was stroked with.
    bool m_offset = false;
    int m_antialias = 0;
    int m_strokes = 0;
};
