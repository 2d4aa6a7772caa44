/*
 * Draws a straight axis with its ticks, grid lines, labels and title. Ticks, grid lines and labels
 * share one walk: FirstTick finds the first multiple of the interval inside the range, NextTick
 * steps on, and CheckTick ends the walk past the maximum and turns the value into a chart
 * coordinate. The position of that walk lives in a TickState owned by the caller, so several walks
 * with different intervals don't disturb each other. An axis without a usable range gets no ticks,
 * grid lines or labels, but its line and title can still be drawn.
 */
#include "pgraphics/chart/pchartaxis2d.h"

#include <cmath>

#include "base/core/pdatetime.h"
#include "pgraphics/chart/pchartarea2d.h"

namespace {

// Decimals of v's fraction, at most 3.
unsigned CountDecimals(double v)
{
    double f = v - std::trunc(v);
    unsigned n = 0;
    // For 0.25 the fraction goes to 0.5 and then to 0, which gives 2. The limit ends the loop for
    // fractions such as 1/3 that don't reach 0.
    while (f != 0.0 && n < 3) {
        f = 10.0 * f;
        f = f - std::trunc(f);
        ++n;
    }
    return n;
}

// Grid lines on the plot rectangle's frame would be drawn over it twice.
constexpr double kOnFrameTolerance = 1e-9;

} // namespace

PChartAxis2D::PChartAxis2D(PChartArea *area) : PChartAxis(area) {}

bool PChartAxis2D::CheckTick(TickState &state, double &chartPosition) const
{
    // The maximum itself still counts as a tick. The chart position is written only for a valid
    // tick, so callers must not use it after a false return.
    state.valid = state.descending ? state.value >= GetMaximum() : state.value <= GetMaximum();
    if (state.valid)
        chartPosition = ValueToChart(state.value);
    return state.valid;
}

bool PChartAxis2D::FirstTick(TickState &state, const PChartAxisIntervalInfo &info, double &chartPosition) const
{
    // Starts from a clean state, so after an early return NextTick also reports no tick.
    state = TickState();
    if (!info.IsUsable() || !HasRange())
        return false;
    const double i = info.interval;
    // Bounds the work: a tiny interval over a wide range gives no ticks at all instead of an
    // endless row of lines.
    if (std::fabs(GetMaximum() - GetMinimum()) / i > kMaxTicks)
        return false;
    state.step = i;
    state.delta = i;
    // A minimum of 100 and a maximum of 0 make the walk run downward, with a delta of -10 for an
    // interval of 10.
    if (!(GetMaximum() > GetMinimum())) {
        state.delta = -i;
        state.descending = true;
    }
    // With minimum 5, interval 10 and origin 0, rounding gives 0, which lies below the range, so
    // one step moves it to 10.
    state.value = RoundToMultiple(i, info.origin, GetMinimum());
    if (!state.descending && state.value < GetMinimum())
        state.value += state.delta;
    else if (state.descending && state.value > GetMinimum())
        state.value += state.delta;
    // The rounding truncates toward zero and ignores the origin, so below zero or with an origin
    // beyond one interval the value can lie outside the range or past its first tick (minimum
    // -14 would start at 0 and lose -10): then the first multiple inside the range is taken.
    const double minimum = GetMinimum();
    const bool outside = state.descending ? state.value > minimum : state.value < minimum;
    const bool pastFirst = state.descending ? state.value + i <= minimum : state.value - i >= minimum;
    if (outside || pastFirst) {
        // For minimum -14, interval 10 and origin 0, k is -1.4; rounding up gives -1 and the walk
        // starts at -10. A descending walk enters the range from above, so it rounds down instead.
        const double k = (minimum - info.origin) / i;
        state.value = i * (state.descending ? std::floor(k) : std::ceil(k)) + info.origin;
    }
    return CheckTick(state, chartPosition);
}

bool PChartAxis2D::NextTick(TickState &state, const PChartAxisIntervalInfo &, double &chartPosition) const
{
    if (!state.valid)
        return false;
    const double next = state.value + state.delta;
    // At magnitudes where the interval is below the spacing of doubles the walk would not move.
    if (next == state.value) {
        // Clearing the flag ends the walk for good, as later calls return at the first test.
        state.valid = false;
        return false;
    }
    state.value = next;
    return CheckTick(state, chartPosition);
}

bool PChartAxis2D::IsOnInterval(const TickState &state, const PChartAxisIntervalInfo &info)
{
    if (!info.IsUsable())
        return false;
    // A value is on the interval when rounding leaves it unchanged: for an interval of 10, 20
    // stays 20 but 12 becomes 10.
    return RoundToMultiple(info.interval, info.origin, state.value) == state.value;
}

unsigned PChartAxis2D::GetLabelDecimals(const PChartAxisIntervalInfo &info, double divisor)
{
    // The interval is divided as the label values are: 250 with a divisor of 1000 gives 0.25, so
    // labels get at least two decimals.
    const unsigned fromInterval = CountDecimals(info.interval / divisor);
    const unsigned fromOrigin = CountDecimals(info.origin);
    return fromInterval > fromOrigin ? fromInterval : fromOrigin;
}

void PChartAxis2D::StrokeLine(cairo_t *cr, double x0, double y0, double x1, double y1, const PGPen &pen) const
{
    cairo_new_path(cr);
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    pen.Stroke(cr, false);
}

void PChartAxis2D::DrawTicks(cairo_t *cr, int, int, const PChartAxisIntervalInfo &info, double length,
                             const PGPen &pen, bool leaveOutOnMajorGrid)
{
    const double position = GetPosition();
    // With the default position of 90 and a length of 2.5, ticks end at 92.5, or at 87.5 on the
    // smaller side.
    const double tip = position + SideSign() * length;
    TickState state;
    double p = 0.0;
    for (bool more = FirstTick(state, info, p); more; more = NextTick(state, info, p)) {
        // The test is against the major grid's interval, not that of the major ticks, so changing
        // the major grid also changes which minor ticks appear.
        if (leaveOutOnMajorGrid && IsOnInterval(state, GetMajorGrid()))
            continue;
        if (IsHorizontal())
            StrokeLine(cr, p, position, p, tip, pen);
        else
            StrokeLine(cr, position, p, tip, p, pen);
    }
}

void PChartAxis2D::DrawGridLines(cairo_t *cr, int, int, const PChartAxisIntervalInfo &info, const PGPen &pen,
                                 bool leaveOutOnMajorGrid)
{
    // The lines need the plot rectangle, which only the 2-D area has; in another kind of area none
    // are drawn.
    const auto *area = dynamic_cast<const PChartArea2D *>(GetArea());
    if (!area)
        return;
    // Across the axis the lines span the plot rectangle; along it the frame bounds them.
    const bool horizontal = IsHorizontal();
    // Lines run at right angles to their axis: a horizontal axis draws vertical lines from the
    // area's top to its bottom.
    const double acrossFrom = horizontal ? area->GetY() : area->GetX();
    const double acrossTo = acrossFrom + (horizontal ? area->GetHeight() : area->GetWidth());
    const double frameFrom = horizontal ? area->GetX() : area->GetY();
    const double frameTo = frameFrom + (horizontal ? area->GetWidth() : area->GetHeight());
    TickState state;
    double p = 0.0;
    for (bool more = FirstTick(state, info, p); more; more = NextTick(state, info, p)) {
        // Minor lines give way to major ones, while major lines give way to the frame. By default
        // the major lines for 0 and 100 fall at 10 and 90, on the frame's edges, and are left out.
        if (leaveOutOnMajorGrid) {
            if (IsOnInterval(state, GetMajorGrid()))
                continue;
        } else if (std::fabs(p - frameFrom) <= kOnFrameTolerance || std::fabs(p - frameTo) <= kOnFrameTolerance) {
            continue;
        }
        if (horizontal)
            StrokeLine(cr, p, acrossFrom, p, acrossTo, pen);
        else
            StrokeLine(cr, acrossFrom, p, acrossTo, p, pen);
    }
    // Removes any clip in force, so that the axis line, labels and title drawn next aren't cut off
    // by it.
    cairo_reset_clip(cr);
}

void PChartAxis2D::DrawLabels(cairo_t *cr, int width, int height, const PChartAxisIntervalInfo &info,
                              double offset)
{
    PString format;
    // The format is built in two steps: the doubled percent sign becomes a single one, so two
    // decimals give %.2f for the labels.
    format.Printf(u"%%.%uf", GetLabelDecimals(info, GetLabelDivisor()));
    const double anchor = GetPosition() + SideSign() * offset;
    // One text object serves all labels, which gives them a common look; afterwards it holds the
    // last label's text and position.
    PGText &label = GetLabelText();
    TickState state;
    double p = 0.0;
    for (bool more = FirstTick(state, info, p); more; more = NextTick(state, info, p)) {
        PString text;
        // Only the printed number is divided. With a divisor of 1000 the value 2500 reads 2.5 but
        // stays at the place of 2500.
        text.Printf(format.c_str(), state.value / GetLabelDivisor());
        label.SetText(text.c_str());
        label.SetPosition(IsHorizontal() ? PGPoint{p, anchor} : PGPoint{anchor, p});
        label.Draw(cr, width, height);
    }
}

void PChartAxis2D::DrawTitle(cairo_t *cr, int width, int height)
{
    // With the defaults the title is centred at 10 + 80 * 0.5 = 50 along the axis and at 90 + 7 =
    // 97 across it.
    const double middle = GetStart() + (GetEnd() - GetStart()) * 0.5;
    const double across = GetPosition() + SideSign() * GetTitleOffset();
    PGText &title = GetTitle();
    if (IsHorizontal()) {
        title.SetPosition({middle, across});
        title.SetRotationAngle(0.0);
    } else {
        title.SetPosition({across, middle});
        // The title of a vertical axis runs along the line, turned one way or the other depending
        // on the side it stands on.
        title.SetRotationAngle(GetSide() == kSideSmaller ? -90.0 : 90.0);
    }
    title.Draw(cr, width, height);
}

void PChartAxis2D::Draw(cairo_t *cr, int width, int height)
{
    if (!IsVisible())
        return;
    // An axis placed at no finite chart coordinate has nowhere to draw.
    if (!std::isfinite(GetStart()) || !std::isfinite(GetEnd()) || !std::isfinite(GetPosition()))
        return;
    // Minor ticks and grid lines are drawn before their major counterparts, and the axis line
    // after both, so the more important lines end up on top.
    if (GetMinorTickLength() > 0.0)
        DrawTicks(cr, width, height, GetMinorTicks(), GetMinorTickLength(), GetMinorTickPen(), true);
    if (GetMajorTickLength() > 0.0)
        DrawTicks(cr, width, height, GetMajorTicks(), GetMajorTickLength(), GetMajorTickPen(), false);
    if (!GetMinorGridPen().IsStyleNone())
        DrawGridLines(cr, width, height, GetMinorGrid(), GetMinorGridPen(), true);
    if (!GetMajorGridPen().IsStyleNone())
        DrawGridLines(cr, width, height, GetMajorGrid(), GetMajorGridPen(), false);
    if (GetShowLine()) {
        // The save and restore keep this line join from reaching whatever is drawn later.
        cairo_save(cr);
        cairo_set_line_join(cr, static_cast<cairo_line_join_t>(GetLineJoin()));
        if (IsHorizontal())
            StrokeLine(cr, GetStart(), GetPosition(), GetEnd(), GetPosition(), GetLinePen());
        else
            StrokeLine(cr, GetPosition(), GetStart(), GetPosition(), GetEnd(), GetLinePen());
        cairo_restore(cr);
    }
    DrawLabels(cr, width, height, GetLabels(), GetLabelOffset());
    if (GetShowTitle())
        DrawTitle(cr, width, height);
}
