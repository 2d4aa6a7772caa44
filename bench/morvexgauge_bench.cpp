// A vector gauge frame at 800 x 480: the background layer holds arcs, a 512 x 512 picture and a
// scale of 101 labelled ticks; the foreground layer holds 20 needles bound to a live value that
// changes every frame, so only that layer is redrawn over the cached background. Budget: 5 ms
// per frame.
#include <benchmark/benchmark.h>

#include <cairo.h>

#include <memory>

#include "morvex/shapes/quentarc.h"
#include "morvex/model/quentboard.h"
#include "morvex/quentengine.h"
#include "morvex/shapes/quentline.h"
#include "morvex/live/quentneedle.h"
#include "morvex/shapes/quentpicture.h"
#include "morvex/shapes/quentrectangle.h"
#include "morvex/shapes/quenttext.h"
#include "morvex/live/quenttickmarks.h"

namespace {

// Both benchmarks build the same gauge, then for each frame raise g_value, call
// QuentUpdateLiveValues and render into an offscreen cairo image of this size. That order matters,
// since a render before the update would draw the previous value. They differ in one step: the
// second also invalidates the background layer, so the gap between their times is what the cached
// background saves.
constexpr int kWidth = 800;
constexpr int kHeight = 480;

// Shared by both benchmarks and not reset between them, so the value keeps rising from one run to
// the next.
double g_value = 0;

// Ignores its arguments and gives every needle the same number; the needles still differ, because
// each has a range of its own.
double BenchValue(const char16_t *, int32_t, int32_t, void *)
{
    return g_value;
}

std::unique_ptr<Quentboard> MakeGauge()
{
    auto board = std::make_unique<Quentboard>();
    QuentObject *background = board->GetChildAt(0);
    auto picture = new QuentPicture;
    picture->SetCenterPoint(PGPoint{50, 50});
    picture->SetSize(PGSize{90, 90});
    PGImage &image = picture->GetImage();
    image.Create(512, 512, PG_PIXEL_ORDER_BGRA_PREMULTIPLIED);
    // Writing at i * 4 relies on rows of 2048 bytes without padding. Alpha is 255 throughout, so
    // the colour bytes are valid premultiplied values as they stand.
    for (int i = 0; i < 512 * 512; ++i) {
        uint8_t *p = image.GetPixels() + i * 4;
        p[0] = uint8_t(i % 251);
        p[1] = uint8_t(i / 512);
        p[2] = 90;
        p[3] = 255;
    }
    background->AddChild(picture);
    // Radii run 44, 41, 38, 35 and the start angles 135, 202.5, 270, 337.5, so each arc begins
    // 67.5 degrees after the one before.
    for (int i = 0; i < 4; ++i) {
        auto arc = new QuentArc;
        arc->SetCenterPoint(PGPoint{50, 50});
        arc->SetRadii(44 - i * 3, 44 - i * 3);
        arc->SetAngles(135 + i * 67.5, 67.5);
        arc->SetWidth(2);
        background->AddChild(arc);
    }
    auto ticks = new QuentTickMarks;
    ticks->SetCenterPoint(PGPoint{50, 50});
    ticks->SetRadii(40, 40);
    // 101 ticks over the label range 0 to 100 leave 100 gaps of exactly 1, so labels printed
    // without decimals lose nothing.
    ticks->SetTickCount(101);
    ticks->SetLabelRange(0, 100);
    ticks->AddChild(new QuentLine);
    auto label = new QuentText;
    label->SetText(u"%.0f");
    label->GetFont().SetFaceName(u"Bitstream Vera Sans");
    label->GetFont().SetHeightAndWidth(2, 2);
    ticks->AddChild(label);
    background->AddChild(ticks);

    QuentObject *foreground = board->GetChildAt(1);
    // Five columns by four rows: needle 19 sits at x 90, y 81 with the range 0 to 2900.
    for (int i = 0; i < 20; ++i) {
        auto needle = new QuentNeedle;
        needle->SetRange(0, 1000 + i * 100);
        needle->SetCenterPoint(PGPoint{10.0 + (i % 5) * 20, 15.0 + (i / 5) * 22});
        auto pointer = new QuentRectangle;
        // The pointer is 8 wide and centred 4 to the right of the needle's centre, which puts its
        // left end on that centre.
        pointer->SetCenterPoint(PGPoint{needle->GetCenterPoint().x + 4, needle->GetCenterPoint().y});
        pointer->SetSize(PGSize{8, 0.8});
        pointer->GetBrush().SetColor(PGColor(220, 0, 0, 255));
        needle->AddChild(pointer);
        foreground->AddChild(needle);
    }
    // The cast drops the function's type, so the compiler cannot check it: BenchValue's signature
    // must stay the one the board calls through.
    board->SetCallback(2, reinterpret_cast<void (*)()>(&BenchValue), nullptr);
    return board;
}

void BM_GaugeFrameNeedlesChanging(benchmark::State &state)
{
    auto board = MakeGauge();
    cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
    cairo_t *cr = cairo_create(surface);
    // One untimed frame draws the background first, so the loop does not pay for it.
    QuentUpdateLiveValues(board.get());
    board->Render(cr, kWidth, kHeight);
    for (auto _ : state) {
        g_value += 7.0;
        QuentUpdateLiveValues(board.get());
        board->Render(cr, kWidth, kHeight);
    }
    state.counters["budget_ms"] = 5;
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}
BENCHMARK(BM_GaugeFrameNeedlesChanging)->Unit(benchmark::kMillisecond);

void BM_GaugeFrameEverythingRedrawn(benchmark::State &state)
{
    auto board = MakeGauge();
    cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
    cairo_t *cr = cairo_create(surface);
    for (auto _ : state) {
        // Without this the background would come from its cached image and the frame would cost
        // the same as in the other benchmark.
        board->GetChildAt(0)->Invalidate(true);
        g_value += 7.0;
        QuentUpdateLiveValues(board.get());
        board->Render(cr, kWidth, kHeight);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}
BENCHMARK(BM_GaugeFrameEverythingRedrawn)->Unit(benchmark::kMillisecond);

} // namespace
