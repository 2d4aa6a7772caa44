#pragma once
// The picture of a graph's plotted lines, kept between frames on a transparent surface the size
// of the plot, so that a new frame moves the old picture by the columns the plot scrolled and
// draws only the columns that changed before it is laid over the graph's other layers. A copy
// starts empty. The picture is a window onto a surface wider than the plot: moving it moves the
// window, and its pixels are copied only when the window reaches the surface's edge.
#include <memory>
#include <utility>
#include <vector>

#include <wx/gdicmn.h>

class wxDC;
class wxGCDC;
typedef struct _cairo_surface cairo_surface_t;

class GraphCurveLayer
{
public:
    GraphCurveLayer() = default;
    GraphCurveLayer(const GraphCurveLayer &) {}
    GraphCurveLayer &operator=(const GraphCurveLayer &)
    {
        Reset();
        return *this;
    }
    ~GraphCurveLayer();

    // Forgets the picture.
    void Reset();
    bool IsOk() const { return m_surface != nullptr; }
    const wxSize &GetSize() const { return m_size; }
    // A transparent surface of the size (nothing when the size is empty or too large).
    bool Create(const wxSize &size);
    // Moves every pixel by dx columns (left when negative); what comes in is transparent, and so
    // are the columns of the ranges (from .. to - 1) given, made so in one pass over the rows.
    void Shift(int dx, const std::vector<std::pair<int, int>> &clear = {});
    // Makes columns from .. to - 1 transparent.
    void ClearColumns(int from, int to);
    // Lays the picture over the device context at (x, y), through its own cairo context; false
    // when the device context draws without one.
    bool ComposeOnto(wxDC &dc, const wxPoint &at) const;

    // A device context drawing onto the picture, whose logical point origin is the picture's
    // pixel (0, 0); it takes its pixel offset and anti-aliasing from the model context.
    class Painter
    {
    public:
        Painter(GraphCurveLayer &layer, wxDC &model, const wxPoint &origin);
        ~Painter();
        Painter(const Painter &) = delete;
        Painter &operator=(const Painter &) = delete;
        wxDC &Dc();

    private:
        GraphCurveLayer &m_layer;
        std::unique_ptr<wxGCDC> m_dc;
    };

private:
    // Moves the picture's pixels dx columns on (left when negative), into the middle of the
    // surface.
    void MoveToCentre(int dx);
    // Makes the columns of every range transparent.
    void ClearRanges(const std::vector<std::pair<int, int>> &ranges);

    cairo_surface_t *m_surface = nullptr;
    // The picture's size, and the surface's column of the picture's first.
    wxSize m_size;
    int m_origin = 0;
    int m_surfaceWidth = 0;
};
