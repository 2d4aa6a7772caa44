// The drawing layer's speed: an 800 x 480 gauge-like frame (30 texts, 40 shapes, 10 pictures)
// against the 16.7 ms of a 60 Hz display, text draws with the cached scaled font beside a rebuild
// every time, and pixel-order conversion and PNG writing of a 1920 x 1080 image.
#include <benchmark/benchmark.h>

#include <cairo.h>

#include <cstring>
#include <vector>

#include "base/files/pfilememorybuffer.h"
#include "pgraphics/pgbrush.h"
#include "pgraphics/pgimage.h"
#include "pgraphics/pgpath.h"
#include "pgraphics/pgpen.h"
#include "pgraphics/pgpicture.h"
#include "pgraphics/pgpixelorder.h"
#include "pgraphics/pgpng.h"
#include "pgraphics/pgtext.h"

namespace {

constexpr int kFrameWidth = 800;
constexpr int kFrameHeight = 480;

// Holds everything a frame needs, prepared once in the constructor, so that Draw measures drawing
// and not setup. The text objects persist from frame to frame, and their scaled fonts can too.
struct Frame {
    std::vector<PGText> texts;
    std::vector<PGPicture> pictures;
    PGPen pen;
    PGBrush solid;
    PGBrush hatch;

    Frame()
    {
        const char16_t *faces[] = {u"LCD", u"LCD (Alternate)", u"Bitstream Vera Sans", u"Default Internal"};
        for (int i = 0; i < 30; ++i) {
            PGText text;
            // The three wordings, four faces and five heights cycle independently, which mixes the
            // combinations. Text 5 reads "Coolant 92 C" in "LCD (Alternate)" at height 12.
            text.SetText(i % 3 == 0 ? u"88.8" : i % 3 == 1 ? u"RPM x1000" : u"Coolant 92 C");
            text.GetFont().SetFaceName(faces[i % 4]);
            text.GetFont().SetHeightAndWidth(12 + i % 5 * 4, 0);
            // Six columns by five rows: text 0 lies at (40, 30) and text 29 at (690, 390), inside
            // the 800 x 480 frame.
            text.SetPosition({40.0 + (i % 6) * 130, 30.0 + (i / 6) * 90});
            texts.push_back(text);
        }
        PGImage image(64, 64, 0);
        // The image gets its colour through a cairo surface. The context holds its own reference
        // to that surface, so both need their destroy call.
        cairo_surface_t *surface = image.CreateSurface();
        cairo_t *cr = cairo_create(surface);
        cairo_set_source_rgb(cr, 0.9, 0.4, 0.1);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
        for (int i = 0; i < 10; ++i) {
            PGPicture picture;
            picture.SetImage(image);
            picture.SetCenterPoint({60.0 + i * 75, 440});
            // A 64 x 64 image drawn at 48 x 48 with reduced opacity makes each picture draw scale
            // and blend.
            picture.SetSize({48, 48});
            picture.SetOpacity(200);
            pictures.push_back(picture);
        }
        pen.SetWidth(2);
        solid.SetColor(PGColor(40, 120, 200, 255));
        hatch.m_style = PGBrush::kStyleHatch;
        hatch.m_hatchStyle = 22;
        hatch.m_hatchScale = 5;
    }

    // Paints background, shapes, texts and pictures in that order, later ones on top. The full
    // background paint comes first so that every frame starts from the same pixels.
    void Draw(cairo_t *cr)
    {
        cairo_set_source_rgb(cr, 0.1, 0.1, 0.12);
        cairo_paint(cr);
        for (int i = 0; i < 40; ++i) {
            // Ten columns by four rows. Shape 23 lies at x = 20 + 3 * 78 = 254 and y = 20 + 2 *
            // 100 = 220; 23 % 4 = 3 picks the uniform rounded rectangle, and 23 % 5 = 3 the solid
            // brush.
            const double x = 20 + (i % 10) * 78;
            const double y = 20 + (i / 10) * 100;
            switch (i % 4) {
            case 0: PGDrawEllipse(cr, x + 30, y + 30, 30, 24); break;
            case 1: PGDrawRoundedRectangle(cr, x, y, 64, 48, 8, 8, false, PG_CORNER_ALL); break;
            case 2:
                // An arc starts at the current point, so one has to be set first. The end points
                // are 60 apart, twice the radius of 30, which makes a half circle.
                cairo_move_to(cr, x, y + 50);
                PGArcTo(cr, 30, 30, 0, true, true, x + 60, y + 50);
                break;
            default: PGDrawRoundedRectangleUniform(cr, x, y, 64, 48, 6, true, PG_CORNER_ALL); break;
            }
            (i % 5 == 0 ? hatch : solid).Fill(cr, true);
            // The outline runs along the path just filled, so the fill has to keep that path and
            // the stroke has to end it; otherwise the next shape would be added to this one.
            pen.Stroke(cr, false);
        }
        // Taken by reference: drawing copies would lose whatever a text caches during its draw.
        for (PGText &text : texts)
            text.Draw(cr, kFrameWidth, kFrameHeight);
        for (PGPicture &picture : pictures)
            picture.Draw(cr, kFrameWidth, kFrameHeight);
    }
};

void BM_GaugeFrame(benchmark::State &state)
{
    cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kFrameWidth, kFrameHeight);
    cairo_t *cr = cairo_create(surface);
    Frame frame;
    for (auto _ : state) {
        frame.Draw(cr);
        // Makes cairo finish any pending drawing inside the timed loop.
        cairo_surface_flush(surface);
    }
    // Iterations per second, inverted, are seconds per frame: 100 frames in 0.5 s give 200 per
    // second, then 0.005, which the console shows as 5m.
    state.counters["ms_per_frame"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
                           benchmark::Counter::kIs1000);
    // A fixed figure printed beside the result for comparison; nothing here tests against it.
    state.counters["budget_ms_60Hz"] = 16.7;
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}
BENCHMARK(BM_GaugeFrame)->Unit(benchmark::kMillisecond);

// rebuild = 1 drops the scaled font before every draw, as a changed description would.
void BM_TextDraw(benchmark::State &state)
{
    cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 400, 100);
    cairo_t *cr = cairo_create(surface);
    PGText text;
    text.SetText(u"Intake 37 kPa");
    text.GetFont().SetFaceName(u"Bitstream Vera Sans");
    text.GetFont().SetHeightAndWidth(24, 0);
    text.SetPosition({200, 50});
    // Read once before the loop. With 0 the same text object is drawn again and again with its
    // font left alone.
    const bool rebuild = state.range(0) != 0;
    for (auto _ : state) {
        if (rebuild)
            text.GetFont().ReleaseFace();
        text.Draw(cr, 400, 100);
    }
    state.counters["draws_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}
BENCHMARK(BM_TextDraw)->ArgName("rebuild")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

constexpr int kHdWidth = 1920;
constexpr int kHdHeight = 1080;

std::vector<uint8_t> HdPixels()
{
    // The cast makes the product a size_t from the first factor on; it comes to 8,294,400 bytes.
    std::vector<uint8_t> pixels(size_t(kHdWidth) * kHdHeight * 4);
    // i counts bytes, so i / 4 is the pixel number. The divisors differ so that the channels do
    // not run in step, and the fourth byte stays within 128 to 255. At i = 400 the pixel is 57,
    // 30, 13, 228.
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = uint8_t(i / 7);
        pixels[i + 1] = uint8_t(i / 13);
        pixels[i + 2] = uint8_t(i / 29);
        pixels[i + 3] = uint8_t(128 + (i / 4) % 128);
    }
    return pixels;
}

void BM_ConvertPixelOrder(benchmark::State &state)
{
    std::vector<uint8_t> pixels = HdPixels();
    const int from = int(state.range(0));
    const int to = int(state.range(1));
    for (auto _ : state) {
        // Converts there and back in place, so each iteration begins with the buffer in the "from"
        // order again.
        PGConvertPixelOrder(pixels.data(), kHdWidth, kHdHeight, from, to);
        PGConvertPixelOrder(pixels.data(), kHdWidth, kHdHeight, to, from);
        benchmark::DoNotOptimize(pixels.data());
    }
    // The factor 2 counts both conversions of an iteration.
    state.SetBytesProcessed(int64_t(state.iterations()) * 2 * int64_t(pixels.size()));
}
BENCHMARK(BM_ConvertPixelOrder)->ArgNames({"from", "to"})->Args({3, 4})->Args({1, 4})->Args({1, 3})
    ->Unit(benchmark::kMillisecond);

void BM_WritePng(benchmark::State &state)
{
    std::vector<uint8_t> pixels = HdPixels();
    // Done once ahead of the loop, so the conversion is not part of the PNG time.
    PGConvertPixelOrder(pixels.data(), kHdWidth, kHdHeight, 3, 4);
    int64_t written = 0;
    for (auto _ : state) {
        // A fresh buffer for each iteration, so no image is written over or after an earlier one.
        PFileMemoryBuffer file;
        file.Open(u"", 3, 2);
        if (!PGWritePng(pixels.data(), kHdWidth, kHdHeight, file))
            state.SkipWithError("PNG writing failed");
        // The buffer ends with the iteration, so its size is read here; the last value is reported
        // after the loop.
        file.GetDataSize(written);
    }
    // Throughput counts raw pixel bytes going in, while png_bytes gives the size coming out.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(pixels.size()));
    state.counters["png_bytes"] = double(written);
}
BENCHMARK(BM_WritePng)->Unit(benchmark::kMillisecond);

} // namespace
