/*
 * Turns a data source's samples into lines and markers. Prepare gives each curve an entry in its
 * legend; Draw finds both axes, opens one iterator and restarts it for every walk. The line under
 * construction lives in the cairo context's current path: DrawItemLine adds to it, and
 * FinishLineRun fills, shadows and strokes it when a gap or the last sample ends the run. Lines
 * and markers both place samples through SamplePoint, so they agree on what counts as a gap.
 */
#include "pgraphics/chart/pchartseries2dline.h"

#include <cmath>
#include <memory>

#include "pgraphics/chart/pchart.h"
#include "pgraphics/chart/pchartarea.h"
#include "pgraphics/chart/pchartaxis.h"
#include "pgraphics/chart/pchartdatasource.h"
#include "pgraphics/chart/pchartlegend.h"
#include "pgraphics/chart/pchartlegendentry.h"
#include "pgraphics/pgpath.h"

namespace {

// The sample's place in chart units; false for a gap: no value there, or one that is not a
// finite number (it would put the context in error or draw a line to nowhere).
bool SamplePoint(PChartDataSourceIterator &iterator, double x, const PChartSeriesDataPid &item,
                 const PChartAxis &xAxis, const PChartAxis &yAxis, PGPoint &point)
{
    double y = 0.0;
    if (!iterator.GetValue(y, x, item, 0))
        return false;
    if (!std::isfinite(x) || !std::isfinite(y))
        return false;
    point.x = xAxis.ValueToChart(x);
    point.y = yAxis.ValueToChart(y);
    // Checked again after the mapping, because a finite sample alone does not guarantee a finite
    // chart position.
    return std::isfinite(point.x) && std::isfinite(point.y);
}

} // namespace

PChartSeries2DLine::PChartSeries2DLine(PChartArea *area, PChartDataSource *source) : PChartSeries(area, source) {}

void PChartSeries2DLine::Prepare()
{
    PChart *chart = GetArea() ? GetArea()->GetChart() : nullptr;
    if (!chart)
        return;
    for (uint32_t i = 0; i < GetItemCount(); ++i) {
        PChartSeriesDataPid *item = GetItem(i);
        if (!item)
            continue;
        PChartLegend *legend = chart->FindLegend(item->GetLegendId());
        if (!legend)
            continue;
        // The legend takes over the entry, but the entry only points at the curve, so the curve
        // must still exist whenever the legend is drawn. Calling Prepare again without emptying
        // the legend lists each curve twice.
        auto *entry = new PChartLegendEntry;
        entry->hasSample = true;
        entry->sampleKind = PChartLegendEntry::kSampleLine;
        entry->item = item;
        entry->text = item->GetName();
        legend->AddEntry(entry);
    }
}

void PChartSeries2DLine::Draw(cairo_t *cr, int width, int height)
{
    PChartArea *area = GetArea();
    if (!area || !GetDataSource())
        return;
    const PChartAxis *xAxis = area->FindAxis(GetXAxisId());
    const PChartAxis *yAxis = area->FindAxis(GetYAxisId());
    if (!xAxis || !yAxis || !xAxis->HasRange() || !yAxis->HasRange())
        return;
    std::unique_ptr<PChartDataSourceIterator> iterator(
        GetDataSource()->CreateIterator(xAxis->GetMinimum(), xAxis->GetMaximum(), 0));
    if (!iterator)
        return;
    area->Clip(cr);
    for (uint32_t i = 0; i < GetItemCount(); ++i) {
        if (GetItem(i))
            DrawItemLine(cr, width, height, *GetItem(i), *iterator, *xAxis, *yAxis);
    }
    // A separate round of walks, so that a later curve's line cannot cover an earlier curve's
    // markers. It relies on First restarting the iterator.
    for (uint32_t i = 0; i < GetItemCount(); ++i) {
        if (GetItem(i))
            DrawItemMarkers(cr, width, height, *GetItem(i), *iterator, *xAxis, *yAxis);
    }
    iterator.reset();
    // This lifts the context's whole clip, so one set before the call does not survive it either.
    cairo_reset_clip(cr);
}

void PChartSeries2DLine::DrawItemLine(cairo_t *cr, int width, int height, const PChartSeriesDataPid &item,
                                      PChartDataSourceIterator &iterator, const PChartAxis &xAxis,
                                      const PChartAxis &yAxis)
{
    const bool smooth = m_lineStyle == kStyleSmooth;
    const double baseY = xAxis.GetPosition();
    std::vector<PGPoint> points;
    bool runStart = true;
    int runLength = 0;
    PGPoint first, last;
    // Ends a run at a gap and after the last sample. A second gap in a row finds runLength at 0
    // and does not reach FinishLineRun.
    auto endRun = [&] {
        // A smooth curve needs all its points at once, so its path is made only here, and before
        // FinishLineRun, which works on the context's path.
        if (smooth) {
            DrawSmoothCurve(cr, width, height, points);
            points.clear();
        }
        // Samples 1 and 2, a gap, then 4 and another gap make runs of two points and one: the
        // first is finished as a line, the second is not.
        if (runLength >= 2)
            FinishLineRun(cr, width, height, item, first.x, last.x, baseY);
        runStart = true;
        runLength = 0;
    };
    double x = 0.0;
    for (bool more = iterator.First(x); more; more = iterator.Next(x)) {
        PGPoint p;
        if (!SamplePoint(iterator, x, item, xAxis, yAxis, p)) {
            endRun();
            continue;
        }
        if (smooth)
            points.push_back(p);
        if (runStart) {
            if (!smooth)
                cairo_move_to(cr, p.x, p.y);
            first = p;
            last = p;
            runStart = false;
            runLength = 1;
            continue;
        }
        // From (10, 40) to (20, 60) the path goes to (20, 40) and then to (20, 60): the old value
        // holds until the next sample's X.
        if (m_lineStyle == kStyleSteps) {
            cairo_line_to(cr, p.x, last.y);
            cairo_line_to(cr, p.x, p.y);
        } else if (!smooth) {
            cairo_line_to(cr, p.x, p.y);
        }
        last = p;
        ++runLength;
    }
    endRun();
}

void PChartSeries2DLine::FinishLineRun(cairo_t *cr, int, int, const PChartSeriesDataPid &item, double firstX,
                                       double lastX, double baseY)
{
    if (m_fill) {
        // The edges down to and along the base belong to the fill alone. The open curve is copied
        // before they are added and put back after the fill, so the line pen does not trace them.
        cairo_path_t *curve = cairo_copy_path(cr);
        cairo_line_to(cr, lastX, baseY);
        cairo_line_to(cr, firstX, baseY);
        cairo_close_path(cr);
        item.GetFillBrush().Fill(cr, false);
        cairo_append_path(cr, curve);
        cairo_path_destroy(curve);
    } else if (item.GetShadow()) {
        // Reached only for an unfilled curve. One copy is shifted and stroked as the shadow, the
        // other is restored afterwards, so the line lies over its shadow.
        cairo_path_t *curve = cairo_copy_path(cr);
        cairo_path_t *shadow = cairo_copy_path(cr);
        cairo_matrix_t shift;
        cairo_matrix_init_translate(&shift, item.GetShadowOffset(), item.GetShadowOffset());
        PGTransformPath(shadow, &shift);
        // The original path has to go first, or the shadow pen would stroke the unshifted line
        // too.
        cairo_new_path(cr);
        cairo_append_path(cr, shadow);
        item.GetShadowPen().Stroke(cr, false);
        cairo_append_path(cr, curve);
        cairo_path_destroy(shadow);
        cairo_path_destroy(curve);
    }
    item.GetLinePen().Stroke(cr, false);
}

void PChartSeries2DLine::DrawSmoothCurve(cairo_t *cr, int, int, const std::vector<PGPoint> &points)
{
    PGDrawSmoothCurve(cr, points.data(), static_cast<int>(points.size()), m_tension);
}

void PChartSeries2DLine::DrawItemMarkers(cairo_t *cr, int width, int height, const PChartSeriesDataPid &item,
                                         PChartDataSourceIterator &iterator, const PChartAxis &xAxis,
                                         const PChartAxis &yAxis)
{
    // Tested before the walk, so a curve without markers costs no second pass over the source.
    if (item.GetMarkerStyle() == PChartSeriesDataPid::kMarkerNone)
        return;
    double x = 0.0;
    for (bool more = iterator.First(x); more; more = iterator.Next(x)) {
        PGPoint p;
        // A lone sample between two gaps, too short a run for a line, still gets its marker here.
        if (SamplePoint(iterator, x, item, xAxis, yAxis, p))
            item.DrawMarker(cr, width, height, p.x, p.y, item.GetMarkerSize());
    }
}
