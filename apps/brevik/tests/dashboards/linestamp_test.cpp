// Grid lines stamped from one stroke: every line's pixels are those of the same line stroked by
// the toolkit itself, whatever the pen, the direction, the device context's origin and clip, and
// the lines that cross; pens whose strokes cannot move are stroked line by line.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <wx/dcmemory.h>
#include <wx/image.h>

#include "brevik/dashboards/linestamp.h"

namespace {

struct Line
{
    int x0, y0, x1, y1;
};

// Horizontal and vertical lines that cross, several of each length, one reaching off the
// picture and one drawn backwards.
const std::vector<Line> kLines = {
    {10, 20, 170, 20}, {10, 57, 170, 57}, {10, 94, 170, 94}, {-30, 131, 170, 131},
    {25, 5, 25, 150},  {61, 5, 61, 150},  {97, 5, 97, 150},  {133, 5, 133, 150},
    {150, 150, 150, 5}, {169, 40, 169, 211},
};

// The picture of the lines on a grey ground through a device context set up by prepare.
wxImage Picture(const std::function<void(wxDC &, const Line &)> &draw,
                const std::function<void(wxDC &)> &prepare)
{
    wxBitmap bitmap(180, 160);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(wxBrush(wxColour(90, 100, 110)));
        dc.Clear();
        prepare(dc);
        for (const Line &line : kLines)
            draw(dc, line);
        dc.SelectObject(wxNullBitmap);
    }
    return bitmap.ConvertToImage();
}

size_t DifferingBytes(const wxImage &a, const wxImage &b)
{
    const size_t bytes = static_cast<size_t>(a.GetWidth()) * a.GetHeight() * 3;
    size_t off = 0;
    for (size_t i = 0; i < bytes; ++i)
        off += a.GetData()[i] != b.GetData()[i];
    return off;
}

} // namespace

TEST(LineStamp, StampedLinesEqualTheLinesStrokedOneByOne)
{
    const struct {
        const char *name;
        wxPenStyle style;
        int width;
        bool moves;
    } pens[] = {
        {"dotted", wxPENSTYLE_DOT, 1, true},          {"dotted 0", wxPENSTYLE_DOT, 0, true},
        {"solid", wxPENSTYLE_SOLID, 1, true},         {"solid 2", wxPENSTYLE_SOLID, 2, true},
        {"long dash 3", wxPENSTYLE_LONG_DASH, 3, true}, {"short dash", wxPENSTYLE_SHORT_DASH, 1, true},
        {"dot dash 5", wxPENSTYLE_DOT_DASH, 5, true}, {"hatched", wxPENSTYLE_CROSS_HATCH, 4, false},
    };
    const struct {
        const char *name;
        std::function<void(wxDC &)> prepare;
    } contexts[] = {
        {"plain", [](wxDC &) {}},
        {"moved", [](wxDC &dc) { dc.SetDeviceOrigin(-7, 13); }},
        {"clipped", [](wxDC &dc) { dc.SetClippingRegion(40, 30, 90, 70); }},
        {"scaled", [](wxDC &dc) { dc.SetUserScale(1.5, 1.5); }},
    };
    for (const auto &p : pens) {
        for (const auto &c : contexts) {
            const wxPen pen(wxColour(0, 0, 128), p.width, p.style);
            const wxImage stroked = Picture(
                [&](wxDC &dc, const Line &l) {
                    dc.SetPen(pen);
                    dc.DrawLine(l.x0, l.y0, l.x1, l.y1);
                },
                c.prepare);
            LineStamp stamp(pen);
            const wxImage stamped = Picture(
                [&](wxDC &dc, const Line &l) { stamp.DrawLine(dc, l.x0, l.y0, l.x1, l.y1); },
                c.prepare);
            const std::string what = std::string(p.name) + ", " + c.name;
            EXPECT_EQ(DifferingBytes(stroked, stamped), 0u) << what;
            // One stroke per length where the stamp can lay its strip.
            const bool stamps = p.moves && std::string(c.name) != "scaled";
            EXPECT_EQ(stamp.GetStrokeCount() < static_cast<int>(kLines.size()), stamps) << what;
        }
    }
}
