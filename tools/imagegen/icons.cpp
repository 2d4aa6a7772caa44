// Our own icon artwork, drawn with cairo paths in a 32-unit square so that one routine serves every
// size the program asks for. Shapes are kept bold and simple so they still read at 16 pixels.
#include "icons.h"

#include <cmath>
#include <initializer_list>

namespace {

// The channels are fractions from 0 to 1, as cairo takes them, not byte values.
struct Rgb {
    double r, g, b;
};

constexpr double kPi = 3.14159265358979323846;

constexpr Rgb kInk{0.16, 0.18, 0.22};
constexpr Rgb kPaper{0.99, 0.99, 0.97};
constexpr Rgb kWhite{1.0, 1.0, 1.0};
constexpr Rgb kLightGrey{0.80, 0.82, 0.85};
constexpr Rgb kGrey{0.55, 0.57, 0.60};
constexpr Rgb kDarkGrey{0.32, 0.34, 0.38};
constexpr Rgb kBlue{0.18, 0.42, 0.80};
constexpr Rgb kSky{0.62, 0.80, 0.96};
constexpr Rgb kGreen{0.16, 0.62, 0.22};
constexpr Rgb kRed{0.86, 0.18, 0.14};
constexpr Rgb kOrange{0.96, 0.55, 0.10};
constexpr Rgb kYellow{0.98, 0.80, 0.12};
constexpr Rgb kFolder{0.96, 0.74, 0.28};
constexpr Rgb kBrown{0.62, 0.42, 0.22};

// A straight blend: t = 0 gives a, t = 1 gives b. Nothing is clamped, so t has to stay between 0
// and 1 to keep the channels in range. Darker and Lighter are blends toward black and white;
// Darker(kBlue) with its 0.35 turns 0.80 blue into 0.52.
Rgb Mix(Rgb a, Rgb b, double t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Rgb Darker(Rgb c, double t = 0.35) { return Mix(c, {0, 0, 0}, t); }
Rgb Lighter(Rgb c, double t = 0.45) { return Mix(c, kWhite, t); }

void Color(cairo_t *cr, Rgb c, double alpha = 1.0)
{
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

// Works on the path the caller has built and uses it up: the fill keeps the path for the outline,
// and the stroke then clears it. The line join and cap are not set here, so the outline takes
// whatever the caller or an earlier helper left in the context.
void FillStroke(cairo_t *cr, Rgb fill, Rgb stroke, double width)
{
    Color(cr, fill);
    cairo_fill_preserve(cr);
    Color(cr, stroke);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

// A top-to-bottom shade from a lighter to a darker tone of the colour.
void FillShaded(cairo_t *cr, Rgb c, double y0, double y1, Rgb stroke, double width)
{
    // The shade runs between y0 and y1 in the caller's coordinates, not over the height of the
    // shape, so callers pass the top and bottom of what they draw. Passing a wider span shows just
    // the middle tones, as the hub of Wheel does.
    cairo_pattern_t *pattern = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgb(pattern, 0, Lighter(c, 0.35).r, Lighter(c, 0.35).g,
                                     Lighter(c, 0.35).b);
    cairo_pattern_add_color_stop_rgb(pattern, 1, Darker(c, 0.15).r, Darker(c, 0.15).g,
                                     Darker(c, 0.15).b);
    cairo_set_source(cr, pattern);
    cairo_fill_preserve(cr);
    // The context holds its own reference to the pattern, so this drops the one from the create
    // call; without it each shaded shape would leak a pattern. As in FillStroke, the path is gone
    // after the stroke.
    cairo_pattern_destroy(pattern);
    Color(cr, stroke);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

// Adds a closed outline to the current path and paints nothing, so several can be collected and
// painted with one call. The arcs run clockwise from the top right corner and cairo joins them
// with the straight sides. The radius r should be at most half of the shorter side.
void RoundRect(cairo_t *cr, double x, double y, double w, double h, double r)
{
    // Starts without a current point; otherwise the first arc would be joined by a line to
    // whatever was drawn before it.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

// Strokes at once, together with anything still pending in the path, so finish a shape before
// calling it. The round cap stays set afterwards and also applies to later strokes, and it extends
// the line by half its width at both ends.
void Line(cairo_t *cr, double x0, double y0, double x1, double y1, Rgb c, double width)
{
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    Color(cr, c);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}

// Without the new sub-path the circle would be tied to a leftover current point by a straight
// edge. The fill clears the path, so a disc cannot serve as an outline afterwards.
void Disc(cairo_t *cr, double cx, double cy, double r, Rgb fill)
{
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    Color(cr, fill);
    cairo_fill(cr);
}

// A line with a filled arrow head at its end.
void Arrow(cairo_t *cr, double x0, double y0, double x1, double y1, double head, double width, Rgb c)
{
    const double angle = std::atan2(y1 - y0, x1 - x0);
    // The shaft ends 0.8 of the head length short of the tip, so its round cap is hidden under the
    // head and does not blunt the point. For the import arrow from (16, 2) to (16, 24) with head
    // 11 the shaft stops at y 15.2.
    const double backX = x1 - head * 0.8 * std::cos(angle);
    const double backY = y1 - head * 0.8 * std::sin(angle);
    Line(cr, x0, y0, backX, backY, c, width);
    cairo_move_to(cr, x1, y1);
    // The two back corners lie head units from the tip, 0.5 radians either side of the shaft. With
    // head 11 that makes the arrow about 10.5 wide and 9.7 deep. The angle comes from atan2, so
    // one routine serves all directions.
    cairo_line_to(cr, x1 - head * std::cos(angle - 0.5), y1 - head * std::sin(angle - 0.5));
    cairo_line_to(cr, x1 - head * std::cos(angle + 0.5), y1 - head * std::sin(angle + 0.5));
    cairo_close_path(cr);
    Color(cr, c);
    cairo_fill(cr);
}

// A triangle pointing right (dir 1) or left (dir -1) inside the box x..x+w, y..y+h.
void Triangle(cairo_t *cr, double x, double y, double w, double h, int dir)
{
    if (dir > 0) {
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + w, y + h / 2);
        cairo_line_to(cr, x, y + h);
    } else {
        cairo_move_to(cr, x + w, y);
        cairo_line_to(cr, x, y + h / 2);
        cairo_line_to(cr, x + w, y + h);
    }
    cairo_close_path(cr);
}

// ---- badges: small signs in the lower right quarter that qualify a picture ----

void BadgeBackdrop(cairo_t *cr, double cx, double cy, double r)
{
    Disc(cr, cx, cy, r + 1.2, kWhite);
}

// All parts are fractions of r, so the same code draws the full-size picture with r 13.5 and the
// badge with r 7. The dot and the stem are painted over the blue disc.
void InfoSign(cairo_t *cr, double cx, double cy, double r)
{
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    FillShaded(cr, kBlue, cy - r, cy + r, Darker(kBlue), r * 0.1);
    Disc(cr, cx, cy - r * 0.48, r * 0.16, kWhite);
    RoundRect(cr, cx - r * 0.13, cy - r * 0.18, r * 0.26, r * 0.75, r * 0.08);
    Color(cr, kWhite);
    cairo_fill(cr);
}

// cx and cy are the middle of the triangle's box, which is size wide and 0.9 * size high. At size
// 29 around (16, 16.5) it spans x 1.5 to 30.5 and y 3.45 to 29.55, which with its outline just
// fits the 32-unit square.
void WarningSign(cairo_t *cr, double cx, double cy, double size)
{
    const double h = size * 0.9;
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_move_to(cr, cx, cy - h / 2);
    cairo_line_to(cr, cx + size / 2, cy + h / 2);
    cairo_line_to(cr, cx - size / 2, cy + h / 2);
    cairo_close_path(cr);
    FillStroke(cr, kYellow, Darker(kYellow, 0.5), size * 0.07);
    RoundRect(cr, cx - size * 0.055, cy - h * 0.2, size * 0.11, h * 0.42, size * 0.04);
    Color(cr, kInk);
    cairo_fill(cr);
    Disc(cr, cx, cy + h * 0.35, size * 0.065, kInk);
}

void BadgeInfo(cairo_t *cr)
{
    BadgeBackdrop(cr, 24, 24, 7);
    InfoSign(cr, 24, 24, 7);
}

void BadgeWarning(cairo_t *cr)
{
    // The centre is half a unit lower than for the other badges, matching the warning triangle
    // drawn around the same point.
    BadgeBackdrop(cr, 24, 24.5, 7);
    WarningSign(cr, 24, 24.5, 15);
}

// Eight bars turned in steps of 45 degrees make the teeth. They reach from 0.65 r to 1.15 r, and
// the disc of 0.8 r painted afterwards covers their inner ends, so no gap shows between tooth and
// body. The hole is painted white, not cut out, so it shows white on a coloured ground too.
void Gear(cairo_t *cr, double cx, double cy, double r, Rgb c)
{
    const int teeth = 8;
    for (int i = 0; i < teeth; ++i) {
        const double a = i * 2 * kPi / teeth;
        // Saved and restored on each turn, so the rotations start from the same position and do
        // not add up.
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_rotate(cr, a);
        cairo_rectangle(cr, -r * 0.22, -r * 1.15, r * 0.44, r * 0.5);
        Color(cr, c);
        cairo_fill(cr);
        cairo_restore(cr);
    }
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r * 0.8, 0, 2 * kPi);
    Color(cr, c);
    cairo_fill(cr);
    Disc(cr, cx, cy, r * 0.32, kWhite);
}

void BadgeGear(cairo_t *cr)
{
    BadgeBackdrop(cr, 24, 24, 7);
    Gear(cr, 24, 24, 6.2, kDarkGrey);
}

// Ten corners, 36 degrees apart, alternate between the full radius and 0.45 of it. The first lies
// at -90 degrees, which is straight up because y grows downward in cairo.
void Star(cairo_t *cr, double cx, double cy, double r, Rgb c)
{
    for (int i = 0; i < 10; ++i) {
        const double a = -kPi / 2 + i * kPi / 5;
        const double rr = (i % 2 == 0) ? r : r * 0.45;
        if (i == 0)
            cairo_move_to(cr, cx + rr * std::cos(a), cy + rr * std::sin(a));
        else
            cairo_line_to(cr, cx + rr * std::cos(a), cy + rr * std::sin(a));
    }
    cairo_close_path(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    FillStroke(cr, c, Darker(c, 0.45), r * 0.12);
}

void BadgeStar(cairo_t *cr)
{
    BadgeBackdrop(cr, 24, 24, 7);
    Star(cr, 24, 24.5, 7.5, kYellow);
}

void BadgePlus(cairo_t *cr)
{
    BadgeBackdrop(cr, 24, 24, 7);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 24, 24, 7, 0, 2 * kPi);
    // The shade limits 17 and 31 are the top and bottom of the disc, 24 minus and plus its radius
    // of 7.
    FillShaded(cr, kGreen, 17, 31, Darker(kGreen), 0.8);
    Line(cr, 20, 24, 28, 24, kWhite, 2.6);
    Line(cr, 24, 20, 24, 28, kWhite, 2.6);
}

void BadgeKey(cairo_t *cr)
{
    BadgeBackdrop(cr, 24, 24, 7);
    const Rgb gold{0.90, 0.70, 0.15};
    cairo_new_sub_path(cr);
    // The bow of the key is a stroked ring and not a disc, so the white backdrop shows through its
    // middle. The shaft starts at (23.2, 23.2), which is on the ring: 2.7 units each way from its
    // centre is a distance of 3.8, the ring's radius.
    cairo_arc(cr, 20.5, 20.5, 3.8, 0, 2 * kPi);
    Color(cr, gold);
    cairo_set_line_width(cr, 2.2);
    cairo_stroke(cr);
    Line(cr, 23.2, 23.2, 30, 30, gold, 2.4);
    Line(cr, 27.5, 27.5, 29.5, 25.5, gold, 2.0);
    Line(cr, 25.5, 25.5, 27, 24, gold, 2.0);
}

// ---- objects ----

void Page(cairo_t *cr, Rgb tint, Rgb lines, bool withLines)
{
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_move_to(cr, 7, 3);
    cairo_line_to(cr, 20, 3);
    cairo_line_to(cr, 26, 9);
    cairo_line_to(cr, 26, 29);
    cairo_line_to(cr, 7, 29);
    cairo_close_path(cr);
    FillStroke(cr, tint, kDarkGrey, 1.5);
    cairo_move_to(cr, 20, 3);
    cairo_line_to(cr, 20, 9);
    cairo_line_to(cr, 26, 9);
    cairo_close_path(cr);
    FillStroke(cr, Darker(tint, 0.12), kDarkGrey, 1.2);
    if (!withLines)
        return;
    // Four lines at y 13, 17, 21 and 25; the first ends at x 17 and the others at 22.5.
    for (double y = 13; y <= 25; y += 4)
        Line(cr, 10.5, y, y < 14 ? 17 : 22.5, y, lines, 1.6);
}

void Folder(cairo_t *cr, Rgb c)
{
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_move_to(cr, 3, 7);
    cairo_line_to(cr, 12, 7);
    cairo_line_to(cr, 14.5, 10);
    cairo_line_to(cr, 29, 10);
    cairo_line_to(cr, 29, 27);
    cairo_line_to(cr, 3, 27);
    cairo_close_path(cr);
    // The back panel with its tab is painted first, in a darker tone. The front panel then covers
    // it from y 14 down, leaving a strip and the tab visible above.
    FillStroke(cr, Darker(c, 0.18), Darker(c, 0.55), 1.2);
    cairo_move_to(cr, 3, 14);
    cairo_line_to(cr, 29, 14);
    cairo_line_to(cr, 29, 27);
    cairo_line_to(cr, 3, 27);
    cairo_close_path(cr);
    FillShaded(cr, c, 14, 27, Darker(c, 0.55), 1.2);
}

// Layers painted from back to front: the body, the metal shutter with its slot, then the label and
// its two lines. The order is what makes the parts appear in front of each other.
void Disk(cairo_t *cr, Rgb c)
{
    RoundRect(cr, 4, 4, 24, 24, 2.5);
    FillShaded(cr, c, 4, 28, Darker(c, 0.5), 1.2);
    cairo_rectangle(cr, 10, 4.5, 12, 8.5);
    Color(cr, kLightGrey);
    cairo_fill(cr);
    cairo_rectangle(cr, 17.5, 6, 2.5, 5.5);
    Color(cr, kDarkGrey);
    cairo_fill(cr);
    RoundRect(cr, 8, 16.5, 16, 11, 1);
    Color(cr, kPaper);
    cairo_fill(cr);
    Line(cr, 10.5, 20, 21.5, 20, kLightGrey, 1.2);
    Line(cr, 10.5, 23.5, 21.5, 23.5, kLightGrey, 1.2);
}

enum class CarStyle { Compact, Sedan, Sports };

void Car(cairo_t *cr, Rgb c, CarStyle style)
{
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // These positions belong to the compact body; the other two bodies set their own to suit their
    // longer outline. The wheels are painted last, over the lower edge at y 23.
    double rearWheel = 8.5, frontWheel = 23.5;
    switch (style) {
    case CarStyle::Compact:
        cairo_move_to(cr, 3, 23);
        cairo_line_to(cr, 3, 16.5);
        cairo_line_to(cr, 6, 14.5);
        cairo_line_to(cr, 10, 13.5);
        cairo_line_to(cr, 13, 8);
        cairo_line_to(cr, 22, 8);
        cairo_line_to(cr, 26, 13.5);
        cairo_line_to(cr, 29, 15);
        cairo_line_to(cr, 29, 23);
        break;
    case CarStyle::Sedan:
        cairo_move_to(cr, 1.5, 23);
        cairo_line_to(cr, 1.5, 17);
        cairo_line_to(cr, 7, 15.5);
        cairo_line_to(cr, 11, 10);
        cairo_line_to(cr, 20.5, 10);
        cairo_line_to(cr, 25, 15.5);
        cairo_line_to(cr, 30.5, 16.5);
        cairo_line_to(cr, 30.5, 23);
        rearWheel = 8;
        frontWheel = 24;
        break;
    case CarStyle::Sports:
        cairo_move_to(cr, 1.5, 23);
        cairo_line_to(cr, 1.5, 18.5);
        cairo_line_to(cr, 8, 16.5);
        cairo_line_to(cr, 13, 12.5);
        cairo_line_to(cr, 19.5, 12.5);
        cairo_line_to(cr, 24.5, 16.5);
        cairo_line_to(cr, 30.5, 18);
        cairo_line_to(cr, 30.5, 23);
        rearWheel = 8;
        frontWheel = 24;
        break;
    }
    // One closing and painting step for all three outlines. A new style needs a case in this
    // switch and one in the window switch below; without a case here there would be no path to
    // fill.
    cairo_close_path(cr);
    FillShaded(cr, c, 8, 23, Darker(c, 0.5), 1.2);

    // Windows.
    switch (style) {
    // The windows need a switch of their own because painting the body has used up the path. Their
    // panes are separate closed shapes collected in one path and filled together below.
    case CarStyle::Compact:
        cairo_move_to(cr, 14, 9.5);
        cairo_line_to(cr, 17, 9.5);
        cairo_line_to(cr, 17, 13.5);
        cairo_line_to(cr, 11.5, 13.5);
        cairo_close_path(cr);
        cairo_move_to(cr, 18.5, 9.5);
        cairo_line_to(cr, 21.3, 9.5);
        cairo_line_to(cr, 24.5, 13.5);
        cairo_line_to(cr, 18.5, 13.5);
        cairo_close_path(cr);
        break;
    case CarStyle::Sedan:
        cairo_move_to(cr, 12, 11.5);
        cairo_line_to(cr, 15.5, 11.5);
        cairo_line_to(cr, 15.5, 15.3);
        cairo_line_to(cr, 9, 15.3);
        cairo_close_path(cr);
        cairo_move_to(cr, 17, 11.5);
        cairo_line_to(cr, 20, 11.5);
        cairo_line_to(cr, 23, 15.3);
        cairo_line_to(cr, 17, 15.3);
        cairo_close_path(cr);
        break;
    case CarStyle::Sports:
        cairo_move_to(cr, 13.8, 13.8);
        cairo_line_to(cr, 19, 13.8);
        cairo_line_to(cr, 22, 16.3);
        cairo_line_to(cr, 11, 16.3);
        cairo_close_path(cr);
        break;
    }
    Color(cr, kSky);
    cairo_fill(cr);

    for (double x : {rearWheel, frontWheel}) {
        Disc(cr, x, 23, 4, kInk);
        Disc(cr, x, 23, 1.8, kLightGrey);
    }
}

// Reaches from top to top + 26: pins 7 high, a body of 11, and a cord curving 5 units to the
// right. Both pins go into one path, and the body is painted after them so that its edge covers
// their lower ends.
void Plug(cairo_t *cr, double cx, double top, Rgb body)
{
    RoundRect(cr, cx - 2.6 - 2.4, top, 2.4, 7, 0.6);
    RoundRect(cr, cx + 2.6, top, 2.4, 7, 0.6);
    Color(cr, kLightGrey);
    cairo_fill_preserve(cr);
    Color(cr, kGrey);
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);
    RoundRect(cr, cx - 7, top + 7, 14, 11, 2.5);
    FillShaded(cr, body, top + 7, top + 18, Darker(body, 0.5), 1.2);
    cairo_move_to(cr, cx, top + 18);
    cairo_curve_to(cr, cx, top + 22, cx + 5, top + 22, cx + 5, top + 26);
    Color(cr, kInk);
    cairo_set_line_width(cr, 2.6);
    cairo_stroke(cr);
}

// A plug and its socket on one horizontal line, joined or pulled apart.
void PlugPair(cairo_t *cr, bool joined)
{
    // Joined, the plug fills x 4 to 14 and the socket 18 to 28, and prongs from 13.5 to 18.5
    // bridge the gap. Apart, the plug ends at 11.5, the prongs at 16, and the socket starts at 21.
    const double plugX = joined ? 4 : 1.5;
    const double socketX = joined ? 18 : 21;
    Line(cr, 0, 16, plugX, 16, kInk, 2.6);
    Line(cr, socketX + 10, 16, 32, 16, kInk, 2.6);
    // The prongs are painted before the two bodies, which then hide the half unit by which the
    // prongs reach into them.
    cairo_rectangle(cr, plugX + 9.5, 12.5, 5, 2);
    cairo_rectangle(cr, plugX + 9.5, 17.5, 5, 2);
    Color(cr, kGrey);
    cairo_fill(cr);
    RoundRect(cr, plugX, 10, 10, 12, 2);
    FillShaded(cr, joined ? kGreen : kDarkGrey, 10, 22, kInk, 1.1);
    RoundRect(cr, socketX, 10, 10, 12, 2);
    FillShaded(cr, joined ? kGreen : kDarkGrey, 10, 22, kInk, 1.1);
    if (!joined) {
        Line(cr, 16, 5, 18, 10, kRed, 2);
        Line(cr, 17, 22, 15, 27, kRed, 2);
    }
}

// Draws from back to front: white ground, header band, grid lines, frame. The frame comes last to
// cover the round ends of the lines. Rows include the header, so 4 rows over a height of 22 are
// 5.5 each, with three of them below the header.
void TableGrid(cairo_t *cr, double x, double y, double w, double h, int rows, int cols, Rgb header)
{
    cairo_rectangle(cr, x, y, w, h);
    Color(cr, kWhite);
    cairo_fill(cr);
    const double rowH = h / rows;
    cairo_rectangle(cr, x, y, w, rowH);
    Color(cr, header);
    cairo_fill(cr);
    for (int r = 1; r < rows; ++r)
        Line(cr, x, y + r * rowH, x + w, y + r * rowH, kGrey, 0.9);
    // The column lines start below the first row, so the header stays one unbroken band.
    for (int c = 1; c < cols; ++c)
        Line(cr, x + c * w / cols, y + rowH, x + c * w / cols, y + h, kGrey, 0.9);
    cairo_rectangle(cr, x, y, w, h);
    Color(cr, kDarkGrey);
    cairo_set_line_width(cr, 1.3);
    cairo_stroke(cr);
}

// n must be at least 2, because the colour step divides by n - 1. The grid is square, n cells each
// way, and goes from blue in the lower left corner to red in the upper right.
void HeatMap(cairo_t *cr, double x, double y, double w, double h, int n)
{
    const Rgb ramp[] = {kBlue, {0.15, 0.70, 0.70}, kGreen, kYellow, kOrange, kRed};
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < n; ++c) {
            // Spreads the diagonal number r + c over the six colours, using integer division. For
            // n = 4 the sum runs from 0 to 6, and 3 * 5 / 6 = 2 gives green; the far corner gives
            // 6 * 5 / 6 = 5, the last entry, so the index stays within the table.
            const int level = (r + c) * 5 / (2 * (n - 1));
            // Row 0 is placed at the bottom by n - 1 - r, since y grows downward.
            cairo_rectangle(cr, x + c * w / n, y + (n - 1 - r) * h / n, w / n, h / n);
            Color(cr, ramp[level]);
            cairo_fill(cr);
        }
    }
    for (int i = 1; i < n; ++i) {
        Line(cr, x + i * w / n, y, x + i * w / n, y + h, kWhite, 0.7);
        Line(cr, x, y + i * h / n, x + w, y + i * h / n, kWhite, 0.7);
    }
    cairo_rectangle(cr, x, y, w, h);
    Color(cr, kDarkGrey);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
}

// A round dial with ticks, a red zone and a needle at the fraction (0..1) of its sweep.
void Dial(cairo_t *cr, double cx, double cy, double r, double fraction)
{
    // The sweep starts at the lower left and runs 270 degrees clockwise over the top to the lower
    // right. A fraction of 0 points to the lower left, 0.5 straight up and 1 to the lower right.
    // Values outside 0 to 1 are not limited and would point into the open part below.
    const double start = 0.75 * kPi;
    const double sweep = 1.5 * kPi;
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    FillShaded(cr, kLightGrey, cy - r, cy + r, kDarkGrey, r * 0.1);
    Disc(cr, cx, cy, r * 0.84, kInk);
    cairo_new_sub_path(cr);
    // The red zone covers the last 22 percent of the sweep. It is painted before the ticks and the
    // needle so that both stay visible over it.
    cairo_arc(cr, cx, cy, r * 0.66, start + sweep * 0.78, start + sweep);
    Color(cr, kRed);
    cairo_set_line_width(cr, r * 0.16);
    cairo_stroke(cr);
    // Seven ticks for six intervals, both ends included, which puts them 45 degrees apart.
    for (int i = 0; i <= 6; ++i) {
        const double a = start + sweep * i / 6;
        Line(cr, cx + r * 0.56 * std::cos(a), cy + r * 0.56 * std::sin(a),
             cx + r * 0.76 * std::cos(a), cy + r * 0.76 * std::sin(a), kWhite, r * 0.08);
    }
    const double a = start + sweep * fraction;
    Line(cr, cx, cy, cx + r * 0.7 * std::cos(a), cy + r * 0.7 * std::sin(a), kOrange, r * 0.12);
    Disc(cr, cx, cy, r * 0.14, kLightGrey);
}

void Chart(cairo_t *cr, bool twoSeries)
{
    cairo_rectangle(cr, 4, 4, 25, 23);
    Color(cr, kWhite);
    cairo_fill(cr);
    for (double y = 9; y < 27; y += 6)
        Line(cr, 5, y, 28, y, kLightGrey, 0.8);
    // The axes are painted after the white ground and the grid lines. These Line calls also leave
    // the round cap set, which the data curves below inherit.
    Line(cr, 4, 3, 4, 27.5, kInk, 1.6);
    Line(cr, 3.5, 27.5, 29, 27.5, kInk, 1.6);
    cairo_move_to(cr, 5, 23);
    cairo_line_to(cr, 11, 15);
    cairo_line_to(cr, 16, 19);
    cairo_line_to(cr, 22, 8);
    cairo_line_to(cr, 28, 11);
    Color(cr, kBlue);
    cairo_set_line_width(cr, 2.2);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    // The second curve sets just its colour: the width and join from the first one are still in
    // force, because a stroke clears the path and not the settings.
    if (!twoSeries)
        return;
    cairo_move_to(cr, 5, 26);
    cairo_line_to(cr, 12, 22);
    cairo_line_to(cr, 18, 24);
    cairo_line_to(cr, 28, 17);
    Color(cr, kRed);
    cairo_stroke(cr);
}

void Wheel(cairo_t *cr, double cx, double cy, double r)
{
    Disc(cr, cx, cy, r, kInk);
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r * 0.64, 0, 2 * kPi);
    // The shade spans the whole tyre while the rim disc has 0.64 of its radius, so the rim shows
    // the middle of the ramp and not its extremes.
    FillShaded(cr, kLightGrey, cy - r, cy + r, kGrey, r * 0.06);
    for (int i = 0; i < 5; ++i) {
        const double a = -kPi / 2 + i * 2 * kPi / 5;
        Line(cr, cx, cy, cx + r * 0.58 * std::cos(a), cy + r * 0.58 * std::sin(a), kGrey, r * 0.16);
    }
    Disc(cr, cx, cy, r * 0.2, kDarkGrey);
}

// The figure is 16 wide and 22 high at scale 1, with cx in the middle and top just above the head.
// Outline widths are scaled too, so the small portrait on the licence keeps its proportions.
void Person(cairo_t *cr, double cx, double top, double scale, Rgb shirt)
{
    cairo_move_to(cr, cx - 8 * scale, top + 22 * scale);
    cairo_curve_to(cr, cx - 8 * scale, top + 13 * scale, cx + 8 * scale, top + 13 * scale,
                   cx + 8 * scale, top + 22 * scale);
    cairo_close_path(cr);
    FillShaded(cr, shirt, top + 13 * scale, top + 22 * scale, Darker(shirt, 0.5), 1.0 * scale);
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, top + 7 * scale, 5 * scale, 0, 2 * kPi);
    FillStroke(cr, {0.96, 0.80, 0.64}, {0.60, 0.42, 0.30}, 1.0 * scale);
}

void Pencil(cairo_t *cr)
{
    cairo_save(cr);
    // The pencil is drawn upright around its own origin and then turned 45 degrees, which is
    // clockwise on the screen. The tip at (0, 9) lands near (15.6, 23.4) and the rubber end near
    // (31.2, 7.8), so it points to the lower left.
    cairo_translate(cr, 22, 17);
    cairo_rotate(cr, kPi / 4);
    cairo_rectangle(cr, -2.5, -11, 5, 15);
    FillStroke(cr, kOrange, Darker(kOrange, 0.5), 0.9);
    cairo_rectangle(cr, -2.5, -13, 5, 2.2);
    FillStroke(cr, {0.92, 0.55, 0.60}, Darker(kOrange, 0.5), 0.9);
    cairo_move_to(cr, -2.5, 4);
    cairo_line_to(cr, 2.5, 4);
    cairo_line_to(cr, 0, 9);
    cairo_close_path(cr);
    FillStroke(cr, {0.95, 0.85, 0.65}, Darker(kOrange, 0.5), 0.9);
    Disc(cr, 0, 8, 0.9, kInk);
    cairo_restore(cr);
}

// ---- the entries ----

void DrawDocumentPlain(cairo_t *cr) { Page(cr, kPaper, kLightGrey, true); }
// A blend of three quarters white gives the paper a pale green, about (0.79, 0.91, 0.81), on which
// the lines in plain green still stand out.
void DrawDocumentGreen(cairo_t *cr) { Page(cr, Lighter(kGreen, 0.75), kGreen, true); }
void DrawFolder(cairo_t *cr) { Folder(cr, kFolder); }
void DrawFolderGreen(cairo_t *cr) { Folder(cr, Lighter(kGreen, 0.15)); }
void DrawDiskBlue(cairo_t *cr) { Disk(cr, kBlue); }
void DrawDiskGreen(cairo_t *cr) { Disk(cr, kGreen); }
void DrawCarCompactOrange(cairo_t *cr) { Car(cr, kOrange, CarStyle::Compact); }
void DrawCarSedanOrange(cairo_t *cr) { Car(cr, kOrange, CarStyle::Sedan); }
void DrawConnect(cairo_t *cr) { PlugPair(cr, true); }
void DrawDisconnect(cairo_t *cr) { PlugPair(cr, false); }

void DrawFitToSize(cairo_t *cr)
{
    RoundRect(cr, 3, 3, 26, 26, 2);
    FillStroke(cr, kWhite, kGrey, 1.2);
    // The four arrows start near the middle and point to the corners, each mirrored from the
    // others about x 16 and y 16.
    Arrow(cr, 13, 13, 5.5, 5.5, 6, 2, kBlue);
    Arrow(cr, 19, 13, 26.5, 5.5, 6, 2, kBlue);
    Arrow(cr, 13, 19, 5.5, 26.5, 6, 2, kBlue);
    Arrow(cr, 19, 19, 26.5, 26.5, 6, 2, kBlue);
}

void DrawAbout(cairo_t *cr) { InfoSign(cr, 16, 16, 13.5); }
void DrawWarning(cairo_t *cr) { WarningSign(cr, 16, 16.5, 29); }

void DrawMediaBeginning(cairo_t *cr)
{
    // The bar and both triangles form one path, so a single shade and outline pass covers the
    // symbol. The end symbol is this one mirrored about x 16: 5 to 8 for the bar here is 24 to 27
    // there.
    cairo_rectangle(cr, 5, 8, 3, 16);
    Triangle(cr, 8, 8, 9, 16, -1);
    Triangle(cr, 17, 8, 9, 16, -1);
    FillShaded(cr, kBlue, 8, 24, Darker(kBlue), 0.8);
}

void DrawMediaRewind(cairo_t *cr)
{
    Triangle(cr, 5, 8, 11, 16, -1);
    Triangle(cr, 16, 8, 11, 16, -1);
    FillShaded(cr, kBlue, 8, 24, Darker(kBlue), 0.8);
}

void DrawMediaStepBack(cairo_t *cr)
{
    // The bar touches the triangle at x 11.5. The step-forward symbol is the mirror image, with
    // its bar at 20.5 to 24, so a change to one calls for the same change to the other.
    cairo_rectangle(cr, 8, 8, 3.5, 16);
    Triangle(cr, 11.5, 8, 12, 16, -1);
    FillShaded(cr, kBlue, 8, 24, Darker(kBlue), 0.8);
}

void DrawMediaPause(cairo_t *cr)
{
    RoundRect(cr, 8.5, 7, 5.5, 18, 1);
    RoundRect(cr, 18, 7, 5.5, 18, 1);
    FillShaded(cr, kBlue, 7, 25, Darker(kBlue), 0.8);
}

void DrawMediaPlayGreen(cairo_t *cr)
{
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    Triangle(cr, 9, 5, 17, 22, 1);
    FillShaded(cr, kGreen, 5, 27, Darker(kGreen), 1.2);
}

void DrawMediaStopRed(cairo_t *cr)
{
    RoundRect(cr, 7, 7, 18, 18, 2);
    FillShaded(cr, kRed, 7, 25, Darker(kRed), 1.2);
}

void DrawMediaStepForward(cairo_t *cr)
{
    Triangle(cr, 8.5, 8, 12, 16, 1);
    cairo_rectangle(cr, 20.5, 8, 3.5, 16);
    FillShaded(cr, kBlue, 8, 24, Darker(kBlue), 0.8);
}

void DrawMediaFastForward(cairo_t *cr)
{
    Triangle(cr, 5, 8, 11, 16, 1);
    Triangle(cr, 16, 8, 11, 16, 1);
    FillShaded(cr, kBlue, 8, 24, Darker(kBlue), 0.8);
}

void DrawMediaEnd(cairo_t *cr)
{
    Triangle(cr, 6, 8, 9, 16, 1);
    Triangle(cr, 15, 8, 9, 16, 1);
    cairo_rectangle(cr, 24, 8, 3, 16);
    FillShaded(cr, kBlue, 8, 24, Darker(kBlue), 0.8);
}

void Ball(cairo_t *cr, Rgb c)
{
    // The inner circle lies up and left of the ball's centre, which puts the highlight there as if
    // lit from that side. The outer circle has radius 11 against the ball's 10.5, so the shade
    // covers it to the rim.
    cairo_pattern_t *pattern = cairo_pattern_create_radial(13, 12, 1, 16, 16, 11);
    const Rgb light = Lighter(c, 0.6);
    const Rgb dark = Darker(c, 0.3);
    cairo_pattern_add_color_stop_rgb(pattern, 0, light.r, light.g, light.b);
    cairo_pattern_add_color_stop_rgb(pattern, 0.5, c.r, c.g, c.b);
    cairo_pattern_add_color_stop_rgb(pattern, 1, dark.r, dark.g, dark.b);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 16, 16, 10.5, 0, 2 * kPi);
    cairo_set_source(cr, pattern);
    cairo_fill_preserve(cr);
    // The source set on the context keeps the pattern alive until the next colour replaces it, so
    // the reference from the create call is dropped here.
    cairo_pattern_destroy(pattern);
    Color(cr, Darker(c, 0.5));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

void DrawBulletGreen(cairo_t *cr) { Ball(cr, kGreen); }
void DrawBulletRed(cairo_t *cr) { Ball(cr, kRed); }

// A red bookmark ribbon between the two x positions, its notch at the bottom.
void BookmarkRibbon(cairo_t *cr, double left, double right)
{
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_move_to(cr, left, 3);
    cairo_line_to(cr, right, 3);
    cairo_line_to(cr, right, 27);
    // The notch lies halfway between the two edges and 5.5 units above the tips, so ribbons of
    // different width stay symmetrical.
    cairo_line_to(cr, (left + right) / 2, 21.5);
    cairo_line_to(cr, left, 27);
    cairo_close_path(cr);
    FillShaded(cr, kRed, 3, 27, Darker(kRed), 1.2);
}

void DrawBookmarkAdd(cairo_t *cr)
{
    BookmarkRibbon(cr, 6, 19);
    // Painted after the ribbon, because the white backdrop of the badge has to cut into its lower
    // right corner.
    BadgePlus(cr);
}

// A ribbon beside the lines of a list.
void DrawBookmarks(cairo_t *cr)
{
    BookmarkRibbon(cr, 3, 13);
    for (double y : {7.0, 15.0, 23.0})
        Line(cr, 17, y, 29, y, kDarkGrey, 3);
}

void Tray(cairo_t *cr)
{
    // The path is left open on purpose of the shape: three sides are stroked and the top stays
    // free for the arrow that passes through it.
    cairo_move_to(cr, 4, 17);
    cairo_line_to(cr, 4, 28);
    cairo_line_to(cr, 28, 28);
    cairo_line_to(cr, 28, 17);
    Color(cr, kDarkGrey);
    cairo_set_line_width(cr, 2.8);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}

void DrawExport1(cairo_t *cr)
{
    Tray(cr);
    // Starts inside the tray and points up and out; the import picture runs the same line downward
    // and ends its tip at y 24, above the tray's floor at 28.
    Arrow(cr, 16, 24, 16, 3, 11, 4.5, kGreen);
}

void DrawImport2(cairo_t *cr)
{
    Tray(cr);
    Arrow(cr, 16, 2, 16, 24, 11, 4.5, kBlue);
}

void DrawExport2(cairo_t *cr)
{
    cairo_save(cr);
    // The page moves 3 units left to make room. The shift is undone before the arrow is drawn, so
    // the arrow's coordinates are those of the full square and it runs from the page out to x 31.
    cairo_translate(cr, -3, 0);
    Page(cr, kPaper, kLightGrey, true);
    cairo_restore(cr);
    Arrow(cr, 12, 20, 31, 20, 10, 4, kGreen);
}

void DrawTableView(cairo_t *cr) { TableGrid(cr, 3, 5, 26, 22, 4, 3, kBlue); }
void DrawTable(cairo_t *cr) { TableGrid(cr, 3, 4, 26, 24, 4, 3, kGreen); }

void DrawPrinter(cairo_t *cr)
{
    // The order gives the depth: the sheet going in lies behind the body, the printed sheet is
    // painted over it.
    cairo_rectangle(cr, 9, 3, 14, 10);
    FillStroke(cr, kWhite, kGrey, 1);
    RoundRect(cr, 3, 12, 26, 11, 2.5);
    FillShaded(cr, kLightGrey, 12, 23, kDarkGrey, 1.2);
    Disc(cr, 25, 15.5, 1.2, kGreen);
    cairo_rectangle(cr, 8, 19, 16, 10);
    FillStroke(cr, kWhite, kGrey, 1);
    Line(cr, 10.5, 23, 21.5, 23, kGrey, 1);
    Line(cr, 10.5, 26, 18, 26, kGrey, 1);
}

void DrawGauge(cairo_t *cr) { Dial(cr, 16, 16, 14, 0.62); }

void DrawClassicDashboard(cairo_t *cr)
{
    RoundRect(cr, 1, 6, 30, 20, 5);
    FillShaded(cr, kDarkGrey, 6, 26, kInk, 1);
    Dial(cr, 9.5, 16, 7.5, 0.35);
    Dial(cr, 22.5, 16, 7.5, 0.7);
}

void DrawGraph(cairo_t *cr) { Chart(cr, false); }
void DrawLineChart(cairo_t *cr) { Chart(cr, true); }
void DrawMap(cairo_t *cr) { HeatMap(cr, 3, 3, 26, 26, 4); }
void DrawDataMap(cairo_t *cr) { HeatMap(cr, 3, 3, 26, 26, 6); }

void DrawTablesMaps(cairo_t *cr)
{
    // The grid covers x 2 to 20 and the heat map x 12 to 30, so the map is painted second and
    // overlaps the grid's lower right part.
    TableGrid(cr, 2, 2, 18, 16, 4, 3, kBlue);
    HeatMap(cr, 12, 12, 18, 18, 4);
}

void DrawText(cairo_t *cr)
{
    // The crossbar and the stem overlap in one path. Both outlines run in the same direction, so
    // the default winding rule fills them as one letter without a hole where they cross.
    RoundRect(cr, 4, 4, 19, 5, 1);
    RoundRect(cr, 11, 4, 5, 24, 1);
    FillShaded(cr, kBlue, 4, 28, Darker(kBlue), 0.8);
    for (double y = 14; y <= 26; y += 4)
        Line(cr, 20, y, 28, y, kGrey, 1.8);
}

void DrawPlug(cairo_t *cr) { Plug(cr, 15, 3, kDarkGrey); }

void DrawPlugInfo(cairo_t *cr)
{
    Plug(cr, 13, 2, kDarkGrey);
    BadgeInfo(cr);
}

void DrawUserInformation(cairo_t *cr)
{
    Person(cr, 13, 3, 1.15, kBlue);
    BadgeInfo(cr);
}

void Database(cairo_t *cr, double x, double y, double w, double h)
{
    // Half the height of the end ellipses. The straight sides stop this far from the top and
    // bottom, so the curves stay within the given box; a width of 15 gives 3.3.
    const double ry = w * 0.22;
    cairo_move_to(cr, x, y + ry);
    cairo_line_to(cr, x, y + h - ry);
    cairo_save(cr);
    cairo_translate(cr, x + w / 2, y + h - ry);
    cairo_scale(cr, w / 2, ry);
    // The negative arc runs from the left end through the bottom to the right end, which is where
    // the path continues. A plain cairo_arc between these angles would go over the top instead.
    cairo_arc_negative(cr, 0, 0, 1, kPi, 0);
    // The path survives the restore while the scaling does not. Undoing the scaling before the
    // outline is stroked keeps the line equally thick all round; stroked while scaled it would be
    // wide at the sides and thin at the bottom.
    cairo_restore(cr);
    cairo_line_to(cr, x + w, y + ry);
    cairo_close_path(cr);
    FillShaded(cr, kBlue, y, y + h, Darker(kBlue), 1);
    cairo_save(cr);
    cairo_translate(cr, x + w / 2, y + ry);
    cairo_scale(cr, w / 2, ry);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_restore(cr);
    // The lid is painted last, over the upper edge of the body.
    FillStroke(cr, Lighter(kBlue, 0.5), Darker(kBlue), 1);
}

void DrawTableSqlView(cairo_t *cr)
{
    Database(cr, 3, 3, 15, 22);
    TableGrid(cr, 13, 14, 17, 15, 4, 3, kGreen);
}

void DrawChecks(cairo_t *cr)
{
    for (int i = 0; i < 3; ++i) {
        const double y = 4 + i * 9;
        cairo_rectangle(cr, 3.5, y, 7, 7);
        FillStroke(cr, kWhite, kDarkGrey, 1.2);
        // The tick reaches beyond the right side of the box on purpose of its shape: its end at x
        // 12 lies 1.5 units outside, and the text line starts at 15 to stay clear of it.
        cairo_move_to(cr, 4.5, y + 3.5);
        cairo_line_to(cr, 7, y + 6);
        cairo_line_to(cr, 12, y - 0.5);
        Color(cr, kGreen);
        cairo_set_line_width(cr, 2.2);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
        Line(cr, 15, y + 3.5, 28, y + 3.5, kGrey, 2);
    }
}

void DrawSportscarWarning(cairo_t *cr)
{
    cairo_save(cr);
    // The car is raised by 5 units so that the badge in the lower right covers less of it: the
    // wheels then end at y 22 instead of 27. The shift is undone first because the badge has fixed
    // coordinates in the full square.
    cairo_translate(cr, 0, -5);
    Car(cr, kRed, CarStyle::Sports);
    cairo_restore(cr);
    BadgeWarning(cr);
}

void DrawCarSedanGreyWarning(cairo_t *cr)
{
    cairo_save(cr);
    cairo_translate(cr, 0, -5);
    Car(cr, kGrey, CarStyle::Sedan);
    cairo_restore(cr);
    BadgeWarning(cr);
}

void DrawEnvironment(cairo_t *cr)
{
    cairo_new_sub_path(cr);
    cairo_arc(cr, 16, 16, 13.5, 0, 2 * kPi);
    FillShaded(cr, kBlue, 2.5, 29.5, Darker(kBlue), 1);
    cairo_save(cr);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 16, 16, 13, 0, 2 * kPi);
    // The land shapes are drawn roughly and cut to a circle half a unit smaller than the globe,
    // which keeps the globe's outline free. The clip lasts until the restore below, after which
    // lines can again cross the whole globe.
    cairo_clip(cr);
    cairo_move_to(cr, 6, 7);
    cairo_curve_to(cr, 11, 4, 16, 8, 14, 12);
    cairo_curve_to(cr, 12, 16, 16, 19, 12, 24);
    cairo_curve_to(cr, 9, 27, 4, 20, 3, 15);
    cairo_close_path(cr);
    cairo_move_to(cr, 19, 5);
    cairo_curve_to(cr, 25, 6, 30, 12, 28, 18);
    cairo_curve_to(cr, 26, 24, 21, 22, 22, 17);
    cairo_curve_to(cr, 23, 12, 17, 10, 19, 5);
    cairo_close_path(cr);
    Color(cr, kGreen);
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_save(cr);
    cairo_translate(cr, 16, 16);
    cairo_scale(cr, 6, 13.5);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    // The meridian is a circle stretched to 6 by 13.5. The restore comes before the stroke so that
    // the line width is not stretched with it.
    cairo_restore(cr);
    Color(cr, kWhite, 0.55);
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);
    Line(cr, 2.5, 16, 29.5, 16, {1, 1, 1}, 0.8);
}

void DrawAlarm(cairo_t *cr)
{
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_move_to(cr, 5, 24);
    // The right half of the bell mirrors the left about x 16, so each control point has a
    // counterpart: 9 and 23, 7 and 25, 8 and 24.
    cairo_curve_to(cr, 9, 21, 7, 15, 8, 12);
    cairo_curve_to(cr, 9, 6, 13, 4, 16, 4);
    cairo_curve_to(cr, 19, 4, 23, 6, 24, 12);
    cairo_curve_to(cr, 25, 15, 23, 21, 27, 24);
    cairo_close_path(cr);
    FillShaded(cr, kYellow, 4, 24, Darker(kYellow, 0.5), 1.3);
    Disc(cr, 16, 26.5, 2.8, Darker(kYellow, 0.4));
    Disc(cr, 16, 3.5, 1.6, Darker(kYellow, 0.4));
    Line(cr, 2.5, 9, 4.5, 12, kRed, 1.6);
    Line(cr, 29.5, 9, 27.5, 12, kRed, 1.6);
}

void DrawTablePreferences(cairo_t *cr)
{
    TableGrid(cr, 2, 3, 24, 22, 4, 3, kBlue);
    BadgeGear(cr);
}

void DrawTerminal(cairo_t *cr)
{
    RoundRect(cr, 2, 4, 28, 24, 2.5);
    FillStroke(cr, kInk, kDarkGrey, 1.2);
    cairo_rectangle(cr, 2.6, 4.6, 26.8, 4);
    Color(cr, kGrey);
    cairo_fill(cr);
    cairo_move_to(cr, 7, 13);
    cairo_line_to(cr, 12, 17);
    cairo_line_to(cr, 7, 21);
    Color(cr, {0.30, 0.95, 0.35});
    cairo_set_line_width(cr, 2.2);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    Line(cr, 14, 22, 21, 22, {0.30, 0.95, 0.35}, 2.2);
}

void DrawWheel(cairo_t *cr) { Wheel(cr, 16, 16, 14); }

void DrawWheelNew(cairo_t *cr)
{
    Wheel(cr, 14, 14, 12);
    BadgeStar(cr);
}

void DrawTrafficLightGreen(cairo_t *cr)
{
    RoundRect(cr, 9.5, 1.5, 13, 29, 3);
    FillShaded(cr, kDarkGrey, 1.5, 30.5, kInk, 1);
    // The two unlit lamps are strongly darkened tones. The lit one gets a larger, lighter disc
    // underneath, which shows as a glow ring 0.7 units wide.
    Disc(cr, 16, 7.5, 3.6, Darker(kRed, 0.6));
    Disc(cr, 16, 16, 3.6, Darker(kYellow, 0.6));
    Disc(cr, 16, 24.5, 4.3, Lighter(kGreen, 0.5));
    Disc(cr, 16, 24.5, 3.6, {0.25, 0.90, 0.30});
}

void DrawCalculator(cairo_t *cr)
{
    RoundRect(cr, 6, 2, 20, 28, 2.5);
    FillShaded(cr, kGrey, 2, 30, kDarkGrey, 1.2);
    RoundRect(cr, 9, 5, 14, 6, 1);
    Color(cr, {0.75, 0.88, 0.72});
    cairo_fill(cr);
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 3; ++c) {
            RoundRect(cr, 9 + c * 5, 13.5 + r * 4, 3.8, 3, 0.6);
            // The last key of the last row is the one in orange; the other eleven are white.
            Color(cr, (r == 3 && c == 2) ? kOrange : kWhite);
            cairo_fill(cr);
        }
    }
}

void DrawControlPanel(cairo_t *cr)
{
    RoundRect(cr, 2, 3, 28, 26, 2.5);
    FillShaded(cr, kLightGrey, 3, 29, kDarkGrey, 1.2);
    // The height of each slider's knob, from left to right. The sliders stand at x 9, 16 and 23,
    // with tracks from y 7 to 25, so the values have to stay within that range.
    const double knob[] = {11, 19, 8};
    for (int i = 0; i < 3; ++i) {
        const double x = 9 + i * 7;
        Line(cr, x, 7, x, 25, kInk, 1.6);
        RoundRect(cr, x - 3, knob[i] - 1.8, 6, 3.6, 1);
        FillStroke(cr, i == 1 ? kOrange : kBlue, kInk, 0.8);
    }
}

void DrawEditScript(cairo_t *cr)
{
    cairo_save(cr);
    cairo_translate(cr, -3, 0);
    Page(cr, kPaper, kBlue, true);
    cairo_restore(cr);
    Pencil(cr);
}

void DrawGaugeStar(cairo_t *cr)
{
    Dial(cr, 13.5, 13.5, 12, 0.55);
    BadgeStar(cr);
}

void DrawPurchaseOrderConfiguration(cairo_t *cr)
{
    RoundRect(cr, 4, 4, 21, 26, 2);
    FillStroke(cr, kBrown, Darker(kBrown), 1);
    cairo_rectangle(cr, 6.5, 7, 16, 20.5);
    Color(cr, kWhite);
    cairo_fill(cr);
    // The clip of the board is painted after the sheet so that it overlaps the sheet's top edge.
    RoundRect(cr, 10, 2, 9, 5, 1.5);
    FillStroke(cr, kLightGrey, kDarkGrey, 1);
    for (double y = 11; y <= 23; y += 4)
        Line(cr, 9, y, 20, y, kGrey, 1.4);
    BadgeGear(cr);
}

void DrawCarConfiguration(cairo_t *cr)
{
    cairo_save(cr);
    cairo_translate(cr, 0, -5);
    Car(cr, kBlue, CarStyle::Sedan);
    cairo_restore(cr);
    BadgeGear(cr);
}

void DrawCarRental(cairo_t *cr)
{
    cairo_save(cr);
    cairo_translate(cr, 0, -5);
    Car(cr, kGreen, CarStyle::Compact);
    cairo_restore(cr);
    BadgeKey(cr);
}

void DrawDriversLicenseConfiguration(cairo_t *cr)
{
    RoundRect(cr, 1.5, 5, 27, 19, 2.5);
    FillShaded(cr, Lighter(kSky, 0.3), 5, 24, kBlue, 1.2);
    cairo_save(cr);
    RoundRect(cr, 4, 8, 9, 13, 1);
    // Clips to the photo frame and keeps the path, so that the same rounded rectangle can be
    // filled white. The person is then cut off at the frame, and the restore lifts the clip again
    // for the text lines beside it.
    cairo_clip_preserve(cr);
    Color(cr, kWhite);
    cairo_fill(cr);
    Person(cr, 8.5, 9, 0.55, kGrey);
    cairo_restore(cr);
    Line(cr, 15.5, 10, 25.5, 10, kBlue, 1.5);
    Line(cr, 15.5, 14, 23, 14, kBlue, 1.5);
    Line(cr, 15.5, 18, 19, 18, kBlue, 1.5);
    BadgeGear(cr);
}

// The product's emblem: a dial on a blue disc.
void Emblem(cairo_t *cr, double cx, double cy, double r)
{
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    FillShaded(cr, kBlue, cy - r, cy + r, Darker(kBlue, 0.5), r * 0.06);
    const double start = 0.75 * kPi;
    const double sweep = 1.5 * kPi;
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r * 0.68, start, start + sweep);
    Color(cr, kWhite);
    cairo_set_line_width(cr, r * 0.14);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    const double a = start + sweep * 0.7;
    Line(cr, cx, cy, cx + r * 0.62 * std::cos(a), cy + r * 0.62 * std::sin(a), kOrange, r * 0.16);
    Disc(cr, cx, cy, r * 0.16, kWhite);
}

void DrawProductIcon(cairo_t *cr) { Emblem(cr, 16, 16, 15); }

void DrawProductIconWhite(cairo_t *cr)
{
    // Covers the whole design square before the emblem, so the corners are white here and left
    // unpainted in the plain variant.
    cairo_rectangle(cr, 0, 0, 32, 32);
    Color(cr, kWhite);
    cairo_fill(cr);
    Emblem(cr, 16, 16, 14.5);
}

// The wide logo: the emblem followed by a road of speed bars and a trace line.
void DrawLogo(cairo_t *cr)
{
    // This routine draws in a space of 412 by 65 units and not in the usual square, as its table
    // row states. The emblem takes the first 62.5 units, and the rest starts at x 76.
    Emblem(cr, 32.5, 32.5, 30);
    const Rgb bars[] = {kBlue, kOrange, kGrey};
    for (int i = 0; i < 3; ++i) {
        const double y = 12 + i * 15;
        const double x0 = 76 + i * 18;
        // Each bar starts 18 units further right and ends 40 units earlier than the one above:
        // they run from 76 to 330, 94 to 290 and 112 to 250.
        RoundRect(cr, x0, y, 330 - x0 - i * 40, 10, 5);
        Color(cr, bars[i]);
        cairo_fill(cr);
    }
    cairo_move_to(cr, 76, 58);
    // A sine wave that fades as it goes: the swing is 5 units at the start and about 2.2 at the
    // right end, since exp(-328 / 400) is 0.44. Steps of 4 units are short enough for the line to
    // look curved.
    for (double x = 76; x <= 406; x += 4)
        cairo_line_to(cr, x, 58 - 5 * std::sin((x - 76) / 18.0) * std::exp(-(x - 76) / 400.0));
    Color(cr, kDarkGrey);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    Star(cr, 385, 26, 16, kYellow);
}

// Each row names the picture, its width and height in pixels, the size of the space its routine
// draws in, and the routine. The space has to match the coordinates used in the routine: 32 by 32
// for all but the logo. Several rows may share one routine to get the same picture under another
// name or size.
const IconSpec kIcons[] = {
    {"torvane16x16.png", 16, 16, 32, 32, DrawProductIcon},
    {"torvane32x32.png", 32, 32, 32, 32, DrawProductIcon},
    {"torvane32x32_whitebg.png", 32, 32, 32, 32, DrawProductIconWhite},
    {"images/lyx_logo.png", 412, 65, 412, 65, DrawLogo},

    {"images/document_plain.png", 24, 24, 32, 32, DrawDocumentPlain},
    {"images/folder.png", 24, 24, 32, 32, DrawFolder},
    {"images/disk_blue.png", 24, 24, 32, 32, DrawDiskBlue},
    {"images/car_compact_orange_24x24.png", 24, 24, 32, 32, DrawCarCompactOrange},
    {"images/connect_24.png", 24, 24, 32, 32, DrawConnect},
    {"images/disconnect_24.png", 24, 24, 32, 32, DrawDisconnect},
    {"images/fit_to_size.png", 24, 24, 32, 32, DrawFitToSize},
    {"images/about.png", 24, 24, 32, 32, DrawAbout},

    {"images/media_beginning.png", 16, 16, 32, 32, DrawMediaBeginning},
    {"images/media_rewind.png", 16, 16, 32, 32, DrawMediaRewind},
    {"images/media_step_back.png", 16, 16, 32, 32, DrawMediaStepBack},
    {"images/bullet_ball_green.png", 16, 16, 32, 32, DrawBulletGreen},
    {"images/bullet_ball_red.png", 16, 16, 32, 32, DrawBulletRed},
    {"images/media_pause.png", 16, 16, 32, 32, DrawMediaPause},
    {"images/media_play_green.png", 16, 16, 32, 32, DrawMediaPlayGreen},
    {"images/media_stop_red.png", 16, 16, 32, 32, DrawMediaStopRed},
    {"images/media_step_forward.png", 16, 16, 32, 32, DrawMediaStepForward},
    {"images/media_fast_forward.png", 16, 16, 32, 32, DrawMediaFastForward},
    {"images/media_end.png", 16, 16, 32, 32, DrawMediaEnd},
    {"images/document_plain_green.png", 16, 16, 32, 32, DrawDocumentGreen},
    {"images/folder_green.png", 16, 16, 32, 32, DrawFolderGreen},
    {"images/disk_green.png", 16, 16, 32, 32, DrawDiskGreen},
    {"images/bookmark_add.png", 16, 16, 32, 32, DrawBookmarkAdd},
    {"images/bookmarks.png", 16, 16, 32, 32, DrawBookmarks},
    {"images/export1.png", 16, 16, 32, 32, DrawExport1},
    {"images/import2_16x16.png", 16, 16, 32, 32, DrawImport2},
    {"images/table_view.png", 16, 16, 32, 32, DrawTableView},
    {"images/document_plain_16x16.png", 16, 16, 32, 32, DrawDocumentPlain},
    {"images/folder_small_16x16.png", 16, 16, 32, 32, DrawFolder},
    {"images/disk_blue_16x16.png", 16, 16, 32, 32, DrawDiskBlue},
    {"images/car_compact_orange_16x16.png", 16, 16, 32, 32, DrawCarCompactOrange},
    {"images/connect_16.png", 16, 16, 32, 32, DrawConnect},
    {"images/disconnect_16.png", 16, 16, 32, 32, DrawDisconnect},
    {"images/fit_to_size_16x16.png", 16, 16, 32, 32, DrawFitToSize},
    {"images/folder_small.png", 16, 16, 32, 32, DrawFolder},
    {"images/disk_blue_small.png", 16, 16, 32, 32, DrawDiskBlue},
    {"images/printer3_16x16.png", 16, 16, 32, 32, DrawPrinter},
    {"images/export2_16x16.png", 16, 16, 32, 32, DrawExport2},

    {"images/gauge.png", 16, 15, 32, 32, DrawGauge},
    {"images/graph.png", 16, 15, 32, 32, DrawGraph},
    {"images/table.png", 16, 15, 32, 32, DrawTable},
    {"images/map.png", 16, 15, 32, 32, DrawMap},

    {"images/text.png", 32, 32, 32, 32, DrawText},
    {"images/plug_info.png", 32, 32, 32, 32, DrawPlugInfo},
    {"images/car_sedan_orange.png", 32, 32, 32, 32, DrawCarSedanOrange},
    {"images/user1_information.png", 32, 32, 32, 32, DrawUserInformation},
    {"images/table_sql_view.png", 32, 32, 32, 32, DrawTableSqlView},
    {"images/checks.png", 32, 32, 32, 32, DrawChecks},
    {"images/sportscar_warning.png", 32, 32, 32, 32, DrawSportscarWarning},
    {"images/car_sedan_grey_warning.png", 32, 32, 32, 32, DrawCarSedanGreyWarning},
    {"images/environment.png", 32, 32, 32, 32, DrawEnvironment},
    {"images/alarm.png", 32, 32, 32, 32, DrawAlarm},
    {"images/table_preferences.png", 32, 32, 32, 32, DrawTablePreferences},
    {"images/obdii_terminal.png", 32, 32, 32, 32, DrawTerminal},
    {"images/wheel.png", 32, 32, 32, 32, DrawWheel},
    {"images/trafficlight_green.png", 32, 32, 32, 32, DrawTrafficLightGreen},
    {"images/gauge_32x32.png", 32, 32, 32, 32, DrawGauge},
    {"images/classic_dashboard.png", 32, 32, 32, 32, DrawClassicDashboard},
    {"images/calculator.png", 32, 32, 32, 32, DrawCalculator},
    {"images/control_panel.png", 32, 32, 32, 32, DrawControlPanel},
    {"images/edit_script_32.png", 32, 32, 32, 32, DrawEditScript},
    {"images/plug.png", 32, 32, 32, 32, DrawPlug},
    {"images/wheel_new_32x32.png", 32, 32, 32, 32, DrawWheelNew},
    {"images/line-chart_32x32.png", 32, 32, 32, 32, DrawLineChart},
    {"images/data_map_32x32.png", 32, 32, 32, 32, DrawDataMap},
    {"images/tables_maps_32x32.png", 32, 32, 32, 32, DrawTablesMaps},
    {"images/gauge_star_32x32.png", 32, 32, 32, 32, DrawGaugeStar},
    {"images/purchase_order_configuration_32x32.png", 32, 32, 32, 32, DrawPurchaseOrderConfiguration},
    {"images/car_configuration_32x32.png", 32, 32, 32, 32, DrawCarConfiguration},
    {"images/car_rental_32x32.png", 32, 32, 32, 32, DrawCarRental},
    {"images/drivers_license_configuration_32x32.png", 32, 32, 32, 32, DrawDriversLicenseConfiguration},
    {"images/connect_32.png", 32, 32, 32, 32, DrawConnect},

    {"images/information2_48x48.png", 48, 48, 32, 32, DrawAbout},
    {"images/warning_48x48.png", 48, 48, 32, 32, DrawWarning},

    {"images/import2_128x128.png", 128, 128, 32, 32, DrawImport2},
};


// ---- the widget library's own pictures: the data map control's tools and map selector ----

// Two sheets, the front one offset down and right.
void DrawCopy(cairo_t *cr)
{
    for (int sheet = 0; sheet < 2; ++sheet) {
        // The second sheet is moved 8 units right and down and is painted over the first, hiding
        // its lower right part. Its three text lines move with it, from y 8, 12.5 and 17 to 16,
        // 20.5 and 25.
        const double o = sheet * 8;
        cairo_rectangle(cr, 4 + o, 3 + o, 16, 19);
        FillStroke(cr, kPaper, kDarkGrey, 1.5);
        for (double y = 8 + o; y <= 17 + o; y += 4.5)
            Line(cr, 7.5 + o, y, 16.5 + o, y, kSky, 1.6);
    }
}

// cairo_paint covers the whole surface, not a path. It has to come first in a drawing, since it
// would wipe out what is already there.
void WhiteGround(cairo_t *cr)
{
    Color(cr, kWhite);
    cairo_paint(cr);
}

void DrawTableColumnDelete(cairo_t *cr)
{
    WhiteGround(cr);
    TableGrid(cr, 2, 3, 24, 22, 4, 3, kBlue);
    // The rectangle is the table's middle column below the header. The table is 24 wide with 3
    // columns of 8, starting at x 2, which gives 10 to 18; its rows are 5.5 high, which gives y
    // 8.5 to 25. A change to the grid has to be carried over here.
    cairo_rectangle(cr, 10, 8.5, 8, 16.5);
    Color(cr, Lighter(kRed, 0.6));
    cairo_fill(cr);
    Line(cr, 17, 17, 29, 29, kRed, 3.2);
    Line(cr, 29, 17, 17, 29, kRed, 3.2);
}

void DrawTablePreferencesOpaque(cairo_t *cr)
{
    WhiteGround(cr);
    DrawTablePreferences(cr);
}

// Bars of a small chart on a base line; the bar at `mark` (or none) in the accent colour.
void Bars(cairo_t *cr, int mark, Rgb accent)
{
    // Bar i stands at x 4 + 5 * i, is 4 wide and grows up from y 28. The callers rely on these
    // heights: bar 2 is the lowest, bar 3 the highest and bar 4 the last.
    const double heights[] = {10, 17, 7, 21, 13};
    for (int i = 0; i < 5; ++i) {
        cairo_rectangle(cr, 4 + i * 5, 28 - heights[i], 4, heights[i]);
        Color(cr, i == mark ? accent : kLightGrey);
        cairo_fill_preserve(cr);
        Color(cr, kDarkGrey);
        cairo_set_line_width(cr, 0.9);
        cairo_stroke(cr);
    }
    Line(cr, 2.5, 28.5, 29.5, 28.5, kInk, 1.6);
}

// A tally of four strokes crossed by a fifth: how many samples a cell took.
void DrawCellCount(cairo_t *cr)
{
    RoundRect(cr, 3, 5, 26, 22, 2);
    FillStroke(cr, kPaper, kDarkGrey, 1.5);
    // Upright strokes at x 9, 13.5, 18 and 22.5; the red one crosses them all, from 6.5 to 25.5.
    for (int i = 0; i < 4; ++i)
        Line(cr, 9 + i * 4.5, 10, 9 + i * 4.5, 22, kBlue, 2.2);
    Line(cr, 6.5, 20, 25.5, 12, kRed, 2.2);
}

void DrawLastValue(cairo_t *cr)
{
    Bars(cr, 4, kGreen);
    // The arrow points down at bar 4, which covers x 24 to 28 and has its top at y 15.
    Arrow(cr, 26, 2, 26, 12, 5, 2, kInk);
}

void DrawAverageValue(cairo_t *cr)
{
    // A mark of -1 matches no bar, so all stay grey. The mean of the heights is 13.6, which lies
    // at y 14.4, and the orange line is drawn right there, at 14.5.
    Bars(cr, -1, kGreen);
    Line(cr, 2.5, 14.5, 29.5, 14.5, kOrange, 2.4);
}

void DrawMinValue(cairo_t *cr)
{
    Bars(cr, 2, kBlue);
    // Bar 2 is the shortest, 7 units high with its top at y 21, and the arrow comes down on it
    // from above.
    Arrow(cr, 16, 4, 16, 18, 5, 2, kBlue);
}

void DrawMaxValue(cairo_t *cr)
{
    Bars(cr, 3, kRed);
    // Bar 3 is the tallest, with its top at y 7. The arrow stands over the lower bars on the left,
    // where there is room for it to point up.
    Arrow(cr, 8, 14, 8, 2, 5, 2, kRed);
}

void DrawRange(cairo_t *cr)
{
    Line(cr, 5, 5, 27, 5, kDarkGrey, 2);
    Line(cr, 5, 27, 27, 27, kDarkGrey, 2);
    Arrow(cr, 16, 16, 16, 6.5, 6, 2.2, kBlue);
    Arrow(cr, 16, 16, 16, 25.5, 6, 2.2, kBlue);
}

// A bell curve over its axis, with the spread either side of the middle marked.
void DrawStandardDeviation(cairo_t *cr)
{
    cairo_move_to(cr, 2, 26);
    for (double x = 2; x <= 30; x += 0.5) {
        // Distance from the middle in units of the spread, 5.5. The curve is at its highest at x
        // 16, at y 6, and falls to about y 13.9 one spread away. The orange lines at 10.5 and 21.5
        // mark these two places, so they have to move if the spread changes.
        const double u = (x - 16) / 5.5;
        cairo_line_to(cr, x, 26 - 20 * std::exp(-0.5 * u * u));
    }
    Color(cr, kBlue);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    Line(cr, 2, 27, 30, 27, kInk, 1.5);
    Line(cr, 10.5, 16, 10.5, 27, kOrange, 1.6);
    Line(cr, 21.5, 16, 21.5, 27, kOrange, 1.6);
}

// Map n (0 to 9) of the selector: a heat map whose n + 1 marked cells count the map.
void DataGrid(cairo_t *cr, int n)
{
    HeatMap(cr, 2, 2, 28, 28, 4);
    // Cells are marked from the top left, four to a row. The heat map is 28 wide with 4 cells of
    // 7, so their centres lie at 5.5, 12.5, 19.5 and 26.5. For n = 9 the tenth mark is in column 1
    // of row 2, at (12.5, 19.5). The grid has room for n up to 15.
    for (int i = 0; i <= n; ++i) {
        const int column = i % 4;
        const int row = i / 4;
        Disc(cr, 2 + 3.5 + column * 7, 2 + 3.5 + row * 7, 2.3, kWhite);
    }
}

void DrawDataGridA(cairo_t *cr) { DataGrid(cr, 0); }
void DrawDataGridB(cairo_t *cr) { DataGrid(cr, 1); }
void DrawDataGridC(cairo_t *cr) { DataGrid(cr, 2); }
void DrawDataGridD(cairo_t *cr) { DataGrid(cr, 3); }
void DrawDataGridE(cairo_t *cr) { DataGrid(cr, 4); }
void DrawDataGridF(cairo_t *cr) { DataGrid(cr, 5); }
void DrawDataGridG(cairo_t *cr) { DataGrid(cr, 6); }
void DrawDataGridH(cairo_t *cr) { DataGrid(cr, 7); }
void DrawDataGridI(cairo_t *cr) { DataGrid(cr, 8); }
void DrawDataGridJ(cairo_t *cr) { DataGrid(cr, 9); }

// A paint tray: a palette board with four paint wells and a brush across it.
void DrawPaintTray(cairo_t *cr)
{
    RoundRect(cr, 2, 8, 28, 18, 6);
    FillShaded(cr, {0.85, 0.72, 0.52}, 8, 26, {0.45, 0.32, 0.18}, 1);
    const Rgb wells[] = {kRed, kBlue, kGreen, kYellow};
    for (int i = 0; i < 4; ++i) {
        // The wells stand at x 8, 13.5, 19 and 24.5 and alternate between y 14 and 19. Each is
        // filled before the next begins, so no line joins them.
        cairo_arc(cr, 8 + i * 5.5, 14 + (i % 2) * 5, 2.4, 0, 2 * 3.14159265358979);
        Color(cr, wells[i]);
        cairo_fill(cr);
    }
    Line(cr, 6, 28, 28, 4, {0.45, 0.32, 0.18}, 2.5);
    Line(cr, 25, 7, 29, 3, kDarkGrey, 3);
}

// The dashboard editor's archive: its window icons and its paint tray pictures.
const IconSpec kEditorIcons[] = {
    {"images/gauge16x16.png", 16, 16, 32, 32, DrawGauge},
    {"images/gauge32x32.png", 32, 32, 32, 32, DrawGauge},
    {"images/paint_tray_16x16.png", 16, 16, 32, 32, DrawPaintTray},
    {"images/paint_tray_32x32.png", 32, 32, 32, 32, DrawPaintTray},
};

// The widget archive's entries in archive order. The two table pictures have no alpha channel.
const IconSpec kWidgetIcons[] = {
    {"images/folder_16x16.png", 16, 16, 32, 32, DrawFolder},
    {"images/floppy_disk_blue_16x16.png", 16, 16, 32, 32, DrawDiskBlue},
    {"images/copy_16x16.png", 16, 16, 32, 32, DrawCopy},
    {"images/table_column_delete_16x16.png", 16, 16, 32, 32, DrawTableColumnDelete, true},
    {"images/table_preferences_16x16.png", 16, 16, 32, 32, DrawTablePreferencesOpaque, true},
    {"images/cell_count_16x16.png", 16, 16, 32, 32, DrawCellCount},
    {"images/last_value_16x16.png", 16, 16, 32, 32, DrawLastValue},
    {"images/average_value_16x16.png", 16, 16, 32, 32, DrawAverageValue},
    {"images/min_value_16x16.png", 16, 16, 32, 32, DrawMinValue},
    {"images/max_value_16x16.png", 16, 16, 32, 32, DrawMaxValue},
    {"images/range_16x16.png", 16, 16, 32, 32, DrawRange},
    {"images/standard_deviation_16x16.png", 16, 16, 32, 32, DrawStandardDeviation},
    {"images/data_grid_a.png", 16, 16, 32, 32, DrawDataGridA},
    {"images/data_grid_b.png", 16, 16, 32, 32, DrawDataGridB},
    {"images/data_grid_c.png", 16, 16, 32, 32, DrawDataGridC},
    {"images/data_grid_d.png", 16, 16, 32, 32, DrawDataGridD},
    {"images/data_grid_e.png", 16, 16, 32, 32, DrawDataGridE},
    {"images/data_grid_f.png", 16, 16, 32, 32, DrawDataGridF},
    {"images/data_grid_g.png", 16, 16, 32, 32, DrawDataGridG},
    {"images/data_grid_h.png", 16, 16, 32, 32, DrawDataGridH},
    {"images/data_grid_i.png", 16, 16, 32, 32, DrawDataGridI},
    {"images/data_grid_j.png", 16, 16, 32, 32, DrawDataGridJ},
};

} // namespace

// Returns the static table itself and stores the number of its rows in count. The rows live as
// long as the program, so the caller must not free them.
const IconSpec *GetIconSpecs(size_t &count)
{
    // The division gives the row count because kIcons is an array in this file, so added rows are
    // counted without further change. With a pointer in its place the result would be wrong.
    count = sizeof(kIcons) / sizeof(kIcons[0]);
    return kIcons;
}

// The rows keep their order from the table, which is the order of the entries in the archive, so a
// caller that writes them out should go through them from first to last.
const IconSpec *GetWidgetIconSpecs(size_t &count)
{
    count = sizeof(kWidgetIcons) / sizeof(kWidgetIcons[0]);
    return kWidgetIcons;
}

// Works like the other two for the editor's own table, which has 4 rows: two routines, each at 16
// and at 32 pixels.
const IconSpec *GetEditorIconSpecs(size_t &count)
{
    count = sizeof(kEditorIcons) / sizeof(kEditorIcons[0]);
    return kEditorIcons;
}
