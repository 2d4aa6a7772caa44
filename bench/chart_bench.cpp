// The chart library's speed: the dyno graph (three axes, two filled smooth curves of 600 samples
// each, two legends, a logo) drawn whole at 500 x 600, as every repaint of the dyno page does,
// against a budget of 5 ms per draw. The off-screen surface is kept between draws as it is in
// the window.
#include <benchmark/benchmark.h>

#include <cairo.h>

#include "pgraphics/chart/pchart.h"
#include "support/dynochart.h"

namespace {

constexpr int kWidth = 500;
constexpr int kHeight = 600;

void BM_DynoChartDraw(benchmark::State &state)
{
    chartfixture::DynoSource source(chartfixture::MakePull(600));
    PChart chart;
    chartfixture::BuildDynoChart(chart, &source, true);
    cairo_surface_t *window = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
    cairo_t *cr = cairo_create(window);
    chart.Draw(cr, kWidth, kHeight);
    for (auto _ : state) {
        chart.Draw(cr, kWidth, kHeight);
        cairo_surface_flush(window);
    }
    if (cairo_status(cr) != CAIRO_STATUS_SUCCESS)
        state.SkipWithError("the window context is in error");
    cairo_destroy(cr);
    cairo_surface_destroy(window);
    state.counters["ms_per_draw"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
                           benchmark::Counter::kIs1000);
    state.counters["budget_ms"] = 5.0;
}
BENCHMARK(BM_DynoChartDraw)->Unit(benchmark::kMillisecond);

} // namespace
