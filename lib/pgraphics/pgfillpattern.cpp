/*
 * Paints one cell of a hatch style on an off-screen surface and wraps it as a repeating cairo
 * pattern. CreateFillPattern checks the request, PaintCell sizes the surface and sets the line
 * state, and PaintStyle draws the motif through the small Cell helpers. The style number ties it
 * all together: it indexes kCells and selects the branches in PaintStyle, Exchanged and
 * KeepsAntialias, so these must change together. Motifs may run over the cell's edge, where the
 * surface cuts them off, and have to meet their own copies when the cell repeats.
 */
#include "pgraphics/pgfillpattern.h"

#include <cmath>
#include <memory>

namespace {

// Sizes are in pixels at scale 1. The line width grows with the scale just as the cell does.
struct HatchCell {
    const char16_t *name;
    double width;
    double height;
    double lineWidth; // 0 for the styles that only fill
};

// The position in this table is the style number, so a new entry anywhere but at the end renumbers
// every style after it. Fractional sizes show only when scaled: 4.9 gives a 4 pixel cell at scale
// 1 and a 9 pixel cell at scale 2.
const HatchCell kCells[kPGHatchStyleCount] = {
    {u"Horizontal", 7, 7, 1},
    {u"Vertical", 7, 7, 1},
    {u"Forward Diagonal", 8, 8, 1},
    {u"Backward Diagonal", 8, 8, 1},
    {u"Cross", 9, 9, 1},
    {u"Diagonal Cross", 7, 7, 1},
    {u"05 Percent", 8, 8, 0},
    {u"10 Percent", 8, 4, 0},
    {u"20 Percent", 4, 4, 0},
    {u"25 Percent", 4, 2, 0},
    {u"30 Percent", 4, 4, 1},
    {u"40 Percent", 8, 8, 0},
    {u"50 Percent", 2, 2, 0},
    {u"60 Percent", 4, 4, 1},
    {u"70 Percent", 4, 2, 0},
    {u"75 Percent", 4, 4, 0},
    {u"80 Percent", 8, 4, 0},
    {u"90 Percent", 8, 8, 0},
    {u"Light Downward Diagonal", 4, 4, 1},
    {u"Light Upward Diagonal", 4, 4, 1},
    {u"Dark Downward Diagonal", 4, 4, 0},
    {u"Dark Upward Diagonal", 4, 4, 0},
    {u"Wide Downward Diagonal", 8, 8, 2},
    {u"Wide Upward Diagonal", 8, 8, 2},
    {u"Light Vertical", 4.9, 4.9, 1},
    {u"Light Horizontal", 4.9, 4.9, 1},
    {u"Narrow Vertical", 2, 2, 1},
    {u"Narrow Horizontal", 2, 2, 1},
    {u"Dark Vertical", 4.2, 4.2, 2},
    {u"Dark Horizontal", 4.2, 4.2, 2},
    {u"Dashed Downward Diagonal", 4, 8, 1},
    {u"Dashed Upward Diagonal", 4, 8, 1},
    {u"Dashed Horizontal", 8, 8, 1},
    {u"Dashed Vertical", 8, 8, 1},
    {u"Small Confetti", 8, 8, 0},
    {u"Large Confetti", 8, 8, 0},
    {u"Zig Zag", 8, 4, 1},
    {u"Wave", 9, 4.5, 1},
    {u"Diagonal Brick", 7, 7, 1},
    {u"Horizontal Brick", 8, 8, 1},
    {u"Weave", 8, 8, 1},
    {u"Plaid", 8, 8, 0},
    {u"Divot", 9, 9, 0},
    {u"Dotted Grid", 8, 8, 1},
    {u"Dotted Diamond", 8, 8, 1},
    {u"Shingle", 8, 6, 1},
    {u"Trellis", 4, 4, 0},
    {u"Sphere", 9, 9, 1},
    {u"Small Grid", 5.4, 5.4, 1},
    {u"Small CheckerBoard", 4, 4, 0},
    {u"Large CheckerBoard", 8, 8, 0},
    {u"Outlined Diamond", 8, 8, 1},
    {u"Solid Diamond", 8, 8, 0},
    {u"Honeycomb", 12, 7, 1},
    {u"Mesh Round", 15, 8, 1},
    {u"Carbon Fiber 1", 4, 4, 0},
    {u"Carbon Fiber 2", 4, 4, 0},
    {u"Carbon Fiber 3", 4, 4, 0},
    {u"Carbon Fiber 4", 4, 4, 0},
    {u"Carbon Fiber 5", 6, 6, 0},
    {u"Carbon Fiber 6", 4, 4, 0},
};

// 45 degrees in radians.
constexpr double kEighthTurn = 0.78539816325;
constexpr double kPi = 3.141592653589793;

// One overload for each cairo type lets a single deleter serve all three pointer types, so early
// returns release what was created.
struct CairoDeleter {
    void operator()(cairo_t *cr) const { cairo_destroy(cr); }
    void operator()(cairo_surface_t *s) const { cairo_surface_destroy(s); }
    void operator()(cairo_pattern_t *p) const { cairo_pattern_destroy(p); }
};
using ContextPtr = std::unique_ptr<cairo_t, CairoDeleter>;
using SurfacePtr = std::unique_ptr<cairo_surface_t, CairoDeleter>;
using PatternPtr = std::unique_ptr<cairo_pattern_t, CairoDeleter>;

// One cell being painted: its context, integer size, scale and colours.
struct Cell {
    // Borrowed: PaintCell and Checker own the contexts they put here and keep them alive while the
    // cell is painted.
    cairo_t *cr;
    double e; // integer cell width
    double f; // integer cell height
    double s; // scale, at least 1
    PGColor fg;
    PGColor bg;

    // The middle line of the cell, moved half a pixel: a width of 8 gives 4.5, the centre of pixel
    // 4, so a line one unit wide covers exactly that pixel. It is taken from the width alone, so
    // using it as a y position assumes a square cell.
    double c() const { return (e + 1.0) / 2.0; }

    void Background(PGColor color) const
    {
        color.SetSource(cr);
        cairo_paint(cr);
    }
    void Rect(PGColor color, double x, double y, double w, double h) const
    {
        color.SetSource(cr);
        cairo_rectangle(cr, x, y, w, h);
        cairo_fill(cr);
    }
    void Square(PGColor color, double x, double y, double side) const { Rect(color, x, y, side, side); }
    void Line(PGColor color, double x0, double y0, double x1, double y1) const
    {
        color.SetSource(cr);
        cairo_move_to(cr, x0, y0);
        cairo_line_to(cr, x1, y1);
        cairo_stroke(cr);
    }
    void Disc(PGColor color, double x, double y, double r) const
    {
        color.SetSource(cr);
        // Keeps cairo from drawing a line from an earlier current point to the start of the arc.
        cairo_new_sub_path(cr);
        cairo_arc(cr, x, y, r, 0, 2 * kPi);
        cairo_fill(cr);
    }
    // Fills (x, y, w, h) with the 50-percent checker of squares of side s.
    void Checker(double x, double y, double w, double h) const
    {
        // The tile is two squares wide and cut to whole pixels: a scale of 1.5 gives 3.
        const int side = static_cast<int>(2 * s);
        SurfacePtr surface(cairo_surface_create_similar(cairo_get_target(cr), CAIRO_CONTENT_COLOR_ALPHA,
                                                        side, side));
        ContextPtr checker(cairo_create(surface.get()));
        cairo_set_antialias(checker.get(), CAIRO_ANTIALIAS_NONE);
        Cell inner{checker.get(), double(side), double(side), s, fg, bg};
        inner.Background(bg);
        inner.Square(fg, 0, 0, s);
        // Larger than the quarter it has to fill; the tile's edge trims it, so no strip is left
        // bare when the side was cut to a whole number.
        inner.Rect(fg, s, s, 2 * s, 2 * s);
        PatternPtr pattern(cairo_pattern_create_for_surface(surface.get()));
        cairo_pattern_set_extend(pattern.get(), CAIRO_EXTEND_REPEAT);
        // The context and the pattern hold their own references, so the local pointers may let go
        // of the tile when this returns.
        cairo_set_source(cr, pattern.get());
        cairo_rectangle(cr, x, y, w, h);
        cairo_fill(cr);
    }
    // Colours run from the first point to the second, while the last four values give the
    // rectangle to fill; the two are independent, so the axis can cross the rectangle at a slant.
    void Gradient(PGColor from, double x0, double y0, PGColor to, double x1, double y1, double rx,
                  double ry, double rw, double rh) const
    {
        PatternPtr gradient(cairo_pattern_create_linear(x0, y0, x1, y1));
        AddStop(gradient.get(), 0, from);
        AddStop(gradient.get(), 1, to);
        cairo_set_source(cr, gradient.get());
        cairo_rectangle(cr, rx, ry, rw, rh);
        cairo_fill(cr);
    }
    static void AddStop(cairo_pattern_t *pattern, double offset, PGColor c)
    {
        cairo_pattern_add_color_stop_rgba(pattern, offset, c.m_red * kPGChannelScale,
                                          c.m_green * kPGChannelScale, c.m_blue * kPGChannelScale,
                                          c.m_alpha * kPGChannelScale);
    }
};

void Horizontal(const Cell &k) { k.Line(k.fg, 0, k.e / 2, k.e + 0.5, k.c()); }
void Vertical(const Cell &k) { k.Line(k.fg, k.c(), 0.5, k.c(), k.e + 0.5); }
// Both lines take their length from the width, so this suits only square cells. They run half a
// unit past the edge so that repeated cells join without a gap.
void CrossLines(const Cell &k)
{
    k.Line(k.fg, 0.5, k.c(), k.e + 0.5, k.c());
    k.Line(k.fg, k.c(), 0.5, k.c(), k.e + 0.5);
}
// The dots repeat at the middle of the cell's sides. In the 4 by 2 cell of style 9 at scale 1 they
// fall on (0, 1) and (2, 0), which is 2 of 8 pixels, or 25 percent. With the background colour as
// dot the same motif makes the dense styles.
void EdgeDots(const Cell &k, PGColor dot)
{
    k.Square(dot, 0, k.f / 2, k.s);
    k.Square(dot, k.e / 2, 0, k.s);
    k.Square(dot, k.e / 2, k.f, k.s);
    k.Square(dot, k.e, k.f / 2, k.s);
}
void DiamondLines(const Cell &k, PGColor line)
{
    k.Line(line, 0.5, 0.5, k.e + 0.5, k.e + 0.5);
    k.Line(line, k.e + 0.5, 0.5, 0.5, k.e + 0.5);
}
// Two half diagonals that continue each other in the next cell: at a width of 8 the first ends at
// (4.5, 8.5), which is (4.5, 0.5) in the cell below, where the second begins.
void LightDownward(const Cell &k)
{
    k.Line(k.fg, 0.5, k.c(), k.c(), k.e + 0.5);
    k.Line(k.fg, k.c(), 0.5, k.e + 0.5, k.c());
}
void LightUpward(const Cell &k)
{
    k.Line(k.fg, k.c(), 0.5, 0.5, k.c());
    k.Line(k.fg, k.e + 0.5, k.c(), k.c(), k.e + 0.5);
}
void Checkerboard(const Cell &k)
{
    k.Rect(k.fg, 0, 0, k.e / 2, k.e / 2);
    // The second square is given the full cell size and is trimmed by the surface to the lower
    // right quarter.
    k.Rect(k.fg, k.e / 2, k.e / 2, k.e, k.e);
}
void Confetti(const Cell &k, double side)
{
    const double e = k.e;
    // In eighths of the cell the squares stand at (0,0), (1,2), (3,4), (2,6), (4,1), (6,3), (7,5)
    // and (5,7): one in each column and one in each row, which scatters them evenly without a
    // visible line.
    const double at[8][2] = {{0, 0},           {e / 8, e / 4},     {3 * e / 8, e / 2}, {e / 4, 3 * e / 4},
                             {e / 2, e / 8},   {3 * e / 4, 3 * e / 8}, {7 * e / 8, 5 * e / 8},
                             {5 * e / 8, 7 * e / 8}};
    for (const auto &p : at)
        k.Square(k.fg, p[0], p[1], side);
}

void CarbonFiber1(const Cell &k)
{
    const double e = k.e, f = k.f;
    const PGColor b1 = PGColor::Blend(0.51111, k.bg, k.fg);
    const PGColor b2 = PGColor::Blend(0.88888, k.bg, k.fg);
    // The negative offsets bring in the parts that wrap round from the neighbouring cells. In a 4
    // by 4 cell the fourteen pieces cover each pixel exactly once, which matters because
    // PaintCarbonFiber adds colours up: an overlap would come out too bright.
    const double offsets[7][2] = {{0, 0},         {e / 4, f / 4},      {e / 2, f / 2}, {3 * e / 4, 3 * f / 4},
                                  {3 * e / 4, -f / 4}, {-e / 2, f / 2}, {-e / 4, 3 * f / 4}};
    for (const auto &o : offsets) {
        const double x = o[0], y = o[1];
        k.Gradient(b1, x, y, k.fg, x, y + f / 2, x, y, e / 4, f / 2);
        k.Gradient(k.bg, x + e / 4, y, b2, x + 3 * e / 4, y + f / 2, x + e / 4, y, e / 2, f / 4);
    }
}
void CarbonFiber2(const Cell &k)
{
    const double e = k.e, f = k.f;
    const PGColor b1 = PGColor::Blend(0.08, k.bg, k.fg);
    const PGColor b2 = PGColor::Blend(0.92, k.bg, k.fg);
    // The right half is shifted by half a cell, so it needs two copies, one entering from above
    // and one leaving below, to fill the full height.
    const double offsets[3][2] = {{0, 0}, {e / 2, -f / 2}, {e / 2, f / 2}};
    for (const auto &o : offsets) {
        const double x = o[0], y = o[1];
        k.Gradient(b2, x, y, k.bg, x, y + f, x, y, e / 4, f);
        k.Gradient(k.fg, x + e / 4, y, b1, x + e / 2, y + f, x + e / 4, y, e / 4, f);
    }
}
void CarbonFiber3(const Cell &k)
{
    const double e = k.e, f = k.f;
    const PGColor b1 = PGColor::Blend(0.16443, k.bg, k.fg);
    const PGColor b2 = PGColor::Blend(0.4263, k.bg, k.fg);
    const PGColor rows[4][2] = {{k.fg, k.bg}, {b2, b1}, {k.bg, k.fg}, {b1, b2}};
    for (int r = 0; r < 4; ++r)
        for (int col = 0; col < 2; ++col)
            k.Rect(rows[r][col], col * e / 2, r * f / 4, e / 2, f / 4);
}
void CarbonFiber4(const Cell &k)
{
    const double e = k.e, f = k.f;
    const PGColor b1 = PGColor::Blend(0.44347, k.bg, k.fg);
    const PGColor b2 = PGColor::Blend(0.5826, k.bg, k.fg);
    const double offsets[3][2] = {{0, 0}, {e / 2, -f / 2}, {e / 2, f / 2}};
    for (const auto &o : offsets) {
        const double x = o[0], y = o[1];
        k.Gradient(b2, x, y + f / 2, k.fg, x + e / 2, y, x, y, e / 2, f / 2);
        k.Gradient(k.bg, x, y + f, b1, x + e / 2, y + f / 2, x, y + f / 2, e / 2, f / 2);
    }
}
void CarbonFiber5(const Cell &k)
{
    const double e = k.e, f = k.f;
    const PGColor b1 = PGColor::Blend(0.51851, k.bg, k.fg);
    const PGColor b2 = PGColor::Blend(0.15, k.bg, k.fg);
    for (int r = 0; r < 6; ++r) {
        const double y = r * f / 6;
        // Each row is one cell wide and wraps around: every piece is also drawn a cell over.
        for (int wrap = -1; wrap <= 1; ++wrap) {
            // Each row starts a sixth further left than the one above, which makes the slanted
            // weave. In row 5 of a 6 pixel cell the copies start at -11, -5 and 1 and so cover
            // pixels 0 to 5 completely.
            const double x = -r * e / 6 + wrap * e;
            k.Gradient(k.fg, x, y, b1, x + e / 2, y, x, y, e / 2, f / 6);
            k.Rect(k.bg, x + e / 2, y, e / 6, f / 6);
            k.Rect(b2, x + 4 * e / 6, y, 2 * e / 6, f / 6);
        }
    }
}
void CarbonFiber6(const Cell &k)
{
    const double e = k.e, f = k.f;
    k.Background(k.bg);
    // Turns the strip by 45 degrees about the middle of the cell: move the centre to the origin,
    // rotate, move back.
    cairo_translate(k.cr, e / 2, f / 2);
    cairo_rotate(k.cr, -kEighthTurn);
    cairo_translate(k.cr, -e / 2, -f / 2);
    k.Gradient(k.fg, 0, 0, k.bg, 0, f, e / 4, 0, e / 2, f);
}

void PaintCarbonFiber(const Cell &k, int style)
{
    cairo_push_group(k.cr);
    // Pieces that share an edge inside a pixel each cover part of it. Adding the parts gives the
    // full colour, where painting one over the other would leave a faint seam. The group starts
    // out transparent, so nothing beneath is added in.
    cairo_set_operator(k.cr, CAIRO_OPERATOR_ADD);
    switch (style) {
    case 55: CarbonFiber1(k); break;
    case 56: CarbonFiber2(k); break;
    case 57: CarbonFiber3(k); break;
    case 58: CarbonFiber4(k); break;
    case 59: CarbonFiber5(k); break;
    default: CarbonFiber6(k); break;
    }
    // Ending the group also restores the state from before it, including the matrix that style 60
    // rotates, so the paint below is not turned.
    cairo_pop_group_to_source(k.cr);
    cairo_set_operator(k.cr, CAIRO_OPERATOR_OVER);
    cairo_paint(k.cr);
}

void PaintMeshRound(const Cell &k)
{
    const double e = k.e, f = k.f, r = 0.4 * f;
    k.Background(k.bg);
    cairo_rectangle(k.cr, 0, 0, e, f);
    const double centres[5][2] = {{e / 2, f / 2}, {0, 0}, {e, 0}, {0, f}, {e, f}};
    for (const auto &c : centres) {
        cairo_new_sub_path(k.cr);
        // The circles run against the direction of the rectangle, so under the winding rule they
        // become holes in the clip and keep the background. This holds only while they don't
        // overlap: in the 15 by 8 cell the radius is 3.2 and the nearest centres are 8 apart.
        cairo_arc_negative(k.cr, c[0], c[1], r, kPi, -kPi);
    }
    cairo_clip(k.cr);
    k.fg.SetSource(k.cr);
    cairo_paint(k.cr);
}

// Paints the cell of one style; the background is already in place unless the style says otherwise.
void PaintStyle(const Cell &k, int style)
{
    const double e = k.e, f = k.f, s = k.s, c = k.c();
    switch (style) {
    case 0: case 25: case 27: case 29: Horizontal(k); break;
    case 1: case 24: case 26: case 28: Vertical(k); break;
    case 2:
        k.Line(k.fg, 0, e / 2, e / 2, e);
        k.Line(k.fg, e / 2, 0, e, e / 2);
        break;
    case 3:
        k.Line(k.fg, e / 2, 0, 0, e / 2);
        k.Line(k.fg, e, e / 2, e / 2, e);
        break;
    case 4: case 48: CrossLines(k); break;
    case 5:
        k.Line(k.fg, 0, 0, e, e);
        k.Line(k.fg, e, 0, 0, e);
        break;
    case 6: case 7: case 8: case 9: EdgeDots(k, k.fg); break;
    case 10: case 51: DiamondLines(k, k.fg); break;
    case 11: {
        k.Checker(0, 0, e, f);
        // The four discs sit on the edges, so half of each is visible, which makes two whole
        // discs. At a width of 8 the radius is about 1.009 and they add 6.4 of 64 square units, a
        // tenth of the cell, on top of the checker.
        const double r = std::sqrt(e * e * 10 * 0.001591549431217746);
        k.Disc(k.fg, e / 2, 0, r);
        k.Disc(k.fg, e / 2, f, r);
        k.Disc(k.fg, 0, f / 2, r);
        k.Disc(k.fg, e, f / 2, r);
        break;
    }
    case 12: case 49: case 50: Checkerboard(k); break;
    case 13: DiamondLines(k, k.bg); break;
    case 14: case 15: case 16: case 17: EdgeDots(k, k.bg); break;
    case 18: case 22: LightDownward(k); break;
    case 19: case 23: LightUpward(k); break;
    case 20:
        // Each row's bar of two squares starts one square further right than the row above. In the
        // last row it wraps round, hence the two single squares at columns 0 and 3.
        k.Rect(k.fg, 0, 0, 2 * s, s);
        k.Rect(k.fg, s, s, 2 * s, s);
        k.Rect(k.fg, 2 * s, 2 * s, 2 * s, s);
        k.Rect(k.fg, 0, 3 * s, s, s);
        k.Rect(k.fg, 3 * s, 3 * s, s, s);
        break;
    case 21:
        k.Rect(k.fg, s, 3 * s, 2 * s, s);
        k.Rect(k.fg, 2 * s, 2 * s, 2 * s, s);
        k.Rect(k.fg, 3 * s, s, s, s);
        k.Rect(k.fg, 0, s, s, s);
        k.Rect(k.fg, 0, 0, 2 * s, s);
        break;
    // The line is measured by the width only, so in the 4 by 8 cell it ends at y = 3.5 and the
    // empty rows below it form the gap between dashes.
    case 30: k.Line(k.fg, 0.5, 0.5, e, e - 0.5); break;
    case 31: k.Line(k.fg, e + 0.5, 0.5, 0.5, e + 0.5); break;
    case 32: {
        // At scale 1 this gives d = 4, m = 2.5 and o = 6.5: one dash on row 2 in the left half and
        // one on row 6 in the right half.
        const double d = 4 * s, m = (d + 1) / 2, o = f - d / 2 + 0.5;
        k.Line(k.fg, 0, m, d, m);
        k.Line(k.fg, e - d + 0.5, o, e, o);
        break;
    }
    case 33: {
        const double d = 4 * s, m = (d + 1) / 2, o = e - d / 2 + 0.5;
        k.Line(k.fg, m, 0, m, d - 0.5);
        k.Line(k.fg, o, f - d + 0.5, o, f);
        break;
    }
    case 34: Confetti(k, s); break;
    case 35: Confetti(k, 1.5 * s); break;
    case 36:
        // Both lines go about twice as deep as the 8 by 4 cell. They meet near y = 4.2, so only
        // the V above that point lands on the surface.
        k.Line(k.fg, 0.5, 0.5, e + 0.5, e + 0.5);
        k.Line(k.fg, e - 0.5, 0.5, 0.5, e + 0.5);
        break;
    case 37:
        k.fg.SetSource(k.cr);
        cairo_move_to(k.cr, 1.5, 1.5);
        cairo_curve_to(k.cr, 1.5, 1.5, e / 4 + 0.5, f + 0.5, (e + 1) / 2, (f + 1) / 2);
        cairo_curve_to(k.cr, (e + 1) / 2, (f + 1) / 2, 3 * e / 4 + 0.5, 0.5, e - 0.5, f - 0.5);
        cairo_stroke(k.cr);
        break;
    case 38:
        k.Square(k.fg, 0, 0, s);
        k.Line(k.fg, 0.5, e + 0.5, e + 0.5, 0.5);
        k.Line(k.fg, c, c, e + 0.5, e + 0.5);
        break;
    case 39:
        k.fg.SetSource(k.cr);
        cairo_move_to(k.cr, e + 0.5, 0.5);
        // One stroke draws the top joint, the left end and the middle joint of a brick. The
        // separate line below adds the upright joint of the lower course, half a cell over.
        cairo_line_to(k.cr, 0.5, 0.5);
        cairo_line_to(k.cr, 0.5, c);
        cairo_line_to(k.cr, e + 0.5, c);
        cairo_stroke(k.cr);
        k.Line(k.fg, c, c, c, e + 0.5);
        break;
    case 40: {
        const double dash[2] = {s / 2, s / 2};
        cairo_set_dash(k.cr, dash, 2, 0);
        k.fg.SetSource(k.cr);
        cairo_move_to(k.cr, 0.5, c);
        cairo_line_to(k.cr, c, 0.5);
        cairo_line_to(k.cr, e + 0.5, c);
        cairo_stroke(k.cr);
        k.Line(k.fg, 3 * e / 4 + 0.5, e / 4 + 0.5, 0.5, e + 0.5);
        k.Line(k.fg, 0.5, 0.5, e / 4 + 0.5, e / 4 + 0.5);
        k.Line(k.fg, e / 4 + 0.5, 3 * e / 4 + 0.5, c, e + 0.5);
        k.Line(k.fg, e + 0.5, e + 0.5, c, c);
        break;
    }
    case 41:
        k.Checker(0, 0, e, e / 2);
        k.Rect(k.fg, 0, e / 2, e / 2, e / 2);
        k.Rect(k.bg, e / 2, e / 2, e / 2, e / 2);
        break;
    case 42: {
        const double p = e / 8 + 0.5;
        // Two small arrowheads of three squares each, the first pointing right and the second
        // pointing left.
        const double at[6][2] = {{p, p}, {p + 1, p + 1}, {p, p + 2}, {p + 5, p + 6}, {p + 4, p + 5}, {p + 5, p + 4}};
        for (const auto &q : at)
            k.Square(k.fg, q[0], q[1], s);
        break;
    }
    case 43: {
        const double dash[2] = {s, s};
        // Affects the lines that CrossLines draws next. The dash is not reset, as the context is
        // used for this one cell only.
        cairo_set_dash(k.cr, dash, 2, 0);
        CrossLines(k);
        break;
    }
    case 44:
        DiamondLines(k, k.fg);
        // Strips of background laid over the finished diagonals cut them into dots, so they must
        // come after the lines.
        for (double x = 0; x <= e; x += 2 * s)
            k.Line(k.bg, x, 0, x, e);
        break;
    case 45: {
        const double dash[2] = {s, s};
        const double q = e / 4 + 0.5;
        cairo_set_dash(k.cr, dash, 2, 0);
        k.fg.SetSource(k.cr);
        cairo_move_to(k.cr, 0.5, 0.5);
        cairo_line_to(k.cr, q, q);
        cairo_curve_to(k.cr, q, q, c, c, 3 * e / 4 + 0.5, q);
        cairo_line_to(k.cr, e + 0.5, 0.5);
        // cairo_arc first draws a line from the current point to the start of the arc, which ties
        // the upper right corner to about (6.2, 2.8) at a width of 8.
        cairo_arc(k.cr, 0.5, e + 0.5, e, -kEighthTurn, 0);
        cairo_stroke(k.cr);
        break;
    }
    case 46:
        // The ground is already the foreground colour here, see Exchanged; these two bricks are
        // the openings left in it.
        k.Rect(k.bg, 0, e / 4, e / 2, e / 4);
        k.Rect(k.bg, e / 2, 3 * e / 4, e / 2, e / 4);
        break;
    case 47: {
        const double r = e / 4 + 0.5;
        k.Disc(k.fg, 0, e / 2, r);
        k.Disc(k.fg, e / 2, 0, r);
        k.Disc(k.fg, e / 2, e, r);
        k.Disc(k.fg, e, e / 2, r);
        // The highlights are far shorter than the line is wide (8 to 8.125 at a width of 9), so
        // the square caps turn them into small spots. They have to be drawn after the discs they
        // lie on.
        k.Line(k.bg, e - 1, e / 2 - r / 2 + 0.5, e - r / 2 + 0.5, e / 2 - r / 2 + 0.5);
        k.Line(k.bg, e / 2 - r / 4, e - r / 2, e / 2 + r / 4 - 1, e - r / 2);
        break;
    }
    case 52:
        // Two triangles pointing inwards from the left and right edges; each joins the one in the
        // neighbouring cell to form a whole diamond.
        k.fg.SetSource(k.cr);
        cairo_move_to(k.cr, -0.5, 0.5);
        cairo_line_to(k.cr, e / 2 - 0.5, (f + 1) / 2);
        cairo_line_to(k.cr, 0, f);
        cairo_close_path(k.cr);
        cairo_fill(k.cr);
        cairo_move_to(k.cr, e, 0.5);
        cairo_line_to(k.cr, (e + 1) / 2, f / 2);
        cairo_line_to(k.cr, e, f);
        cairo_close_path(k.cr);
        cairo_fill(k.cr);
        break;
    case 53: {
        // For the 12 by 7 cell kk = 8, m = 2 and q = 2: a hexagon from x = 2 to x = 10 with flat
        // sides on the top and bottom edges. The stubs from 10 and from 2 reach the cell's sides
        // and link it to the next hexagon.
        const double kk = e * 0.6666666666666666, m = (e - kk) / 2, q = kk / 4;
        k.fg.SetSource(k.cr);
        cairo_move_to(k.cr, kk + m, f / 2);
        cairo_line_to(k.cr, kk - q + m, 0);
        cairo_line_to(k.cr, q + m, 0);
        cairo_line_to(k.cr, m, f / 2);
        cairo_line_to(k.cr, q + m, f);
        cairo_line_to(k.cr, kk - q + m, f);
        cairo_line_to(k.cr, kk + m, f / 2);
        cairo_line_to(k.cr, e + m, f / 2);
        cairo_stroke(k.cr);
        k.Line(k.fg, m, f / 2, 0, f / 2);
        break;
    }
    case 54: PaintMeshRound(k); break;
    default: PaintCarbonFiber(k, style); break;
    }
}

// Styles drawn in the background colour over the foreground.
bool Exchanged(int style) { return (style >= 13 && style <= 17) || style == 46; }

// The listed styles have slanted lines, curves or gradients that need smooth edges. For the others
// each pixel is either fully painted or left alone, which keeps the small motifs crisp.
bool KeepsAntialias(int style) { return style == 2 || style == 3 || style == 5 || style >= 53; }

// Paints the cell at a scale of at least 1 and makes the repeating pattern on it.
cairo_pattern_t *PaintCell(cairo_t *cr, int style, PGColor fg, PGColor bg, double scale)
{
    const HatchCell &cellShape = kCells[style];
    // Below scale 1 the cell is still painted at full size, because a motif a few pixels wide
    // would lose its shape; CreateFillPattern shrinks the result instead.
    const double grow = scale > 1.0 ? scale : 1.0;
    const double w = std::trunc(cellShape.width * grow);
    const double h = std::trunc(cellShape.height * grow);
    // The upper limit bounds the memory and keeps the casts to int in range. A product that
    // overflowed to infinity fails the test as well.
    if (!(w >= 1.0 && h >= 1.0 && w <= kPGMaxHatchCellSide && h <= kPGMaxHatchCellSide))
        return nullptr;
    SurfacePtr surface(cairo_surface_create_similar(cairo_get_target(cr), CAIRO_CONTENT_COLOR_ALPHA,
                                                    static_cast<int>(w), static_cast<int>(h)));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    ContextPtr cell(cairo_create(surface.get()));
    // Square caps lengthen each dash by half the line width at both ends. In style 43 the gap
    // equals the line width, so they would close it and the dots would merge into solid lines.
    cairo_set_line_cap(cell.get(), style == 43 || style == 52 ? CAIRO_LINE_CAP_BUTT : CAIRO_LINE_CAP_SQUARE);
    if (!KeepsAntialias(style))
        cairo_set_antialias(cell.get(), CAIRO_ANTIALIAS_NONE);
    // The styles with width 0 draw no strokes, so the context's default width does no harm there.
    if (cellShape.lineWidth > 0)
        cairo_set_line_width(cell.get(), cellShape.lineWidth * grow);
    const Cell k{cell.get(), w, h, grow, fg, bg};
    // Mesh Round and the carbon fibres lay their own ground.
    if (style < 54)
        k.Background(Exchanged(style) ? fg : bg);
    PaintStyle(k, style);
    // A cairo context keeps its first error and ignores later drawing, so this one check covers
    // everything painted above.
    if (cairo_status(cell.get()) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    // The context is released before the surface is flushed and read as a pattern, so no drawing
    // is pending on it.
    cell.reset();
    cairo_surface_flush(surface.get());
    // The pattern holds its own reference to the surface, which therefore outlives the local
    // pointer. The caller has to destroy the returned pattern.
    cairo_pattern_t *pattern = cairo_pattern_create_for_surface(surface.get());
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
    if (cairo_pattern_status(pattern) != CAIRO_STATUS_SUCCESS) {
        cairo_pattern_destroy(pattern);
        return nullptr;
    }
    return pattern;
}

} // namespace

// Gives null for a number outside the table instead of reading past it.
const char16_t *PGHatchStyleName(int style)
{
    return style >= 0 && style < kPGHatchStyleCount ? kCells[style].name : nullptr;
}

// A null result means no hatch could be made, and PGBrush::FillHatch then fills solid. FillHatch
// also sets the identity matrix before using the pattern, so one pattern unit is one device pixel.
cairo_pattern_t *CreateFillPattern(cairo_t *cr, int style, PGColor foreground, PGColor background,
                                   double scale)
{
    if (!cr || style < 0 || style >= kPGHatchStyleCount)
        return nullptr;
    // The negated comparison also turns away NaN, which would pass a plain test for scale <= 0.
    if (!(scale > 0.0) || !std::isfinite(scale))
        return nullptr;
    cairo_pattern_t *pattern = PaintCell(cr, style, foreground, background, scale);
    if (!pattern || scale >= 1.0)
        return pattern;
    cairo_matrix_t matrix;
    cairo_matrix_init_scale(&matrix, scale, scale);
    // A pattern matrix maps from user space to the pattern, so shrinking needs the inverse: a
    // scale of 0.5 becomes a factor of 2, and an 8 pixel cell then covers 4 units.
    cairo_matrix_invert(&matrix);
    cairo_pattern_set_matrix(pattern, &matrix);
    return pattern;
}
