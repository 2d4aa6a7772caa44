// The skin-set player's speed at 800 x 480: a frame of three layers (background, screen,
// foreground) with 20 bound user values that all change (RefreshLiveValues + Render, against
// 5 ms), one transition frame per effect kind (against 5 ms), and reading a 1 MB ini text beside
// reading the same bytes line by line through PFile::ReadLineA (the ratio is the store's cost).
#include <benchmark/benchmark.h>

#include <cairo.h>

#include <memory>
#include <string>

#include "base/archive/parchivezip.h"
#include "base/files/pfilememorybuffer.h"
#include "base/text/pstringa.h"
#include "morvex/core/quentprompts.h"
#include "morvex/skinset/inidocument.h"
#include "morvex/skinset/screentransition.h"
#include "morvex/skinset/skinset.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 480;

// Places the texts on a grid of five columns: index 7 gives x = 10 + 2 * 20 = 50 and y = 15 + 1 *
// 20 = 35. The pid "value7" is the name under which the benchmark later sets the number.
std::string BoundText(int index)
{
    const int x = 10 + (index % 5) * 20;
    const int y = 15 + (index / 5) * 20;
    return "<quent_object><quent_object_type>302</quent_object_type><quent_object_properties>"
           "<visible>yes</visible><object_id>v" + std::to_string(index) + "</object_id>"
           "<text_position><x>" + std::to_string(x) + "</x><y>" + std::to_string(y) + "</y></text_position>"
           "<horz_justification>5</horz_justification><vert_justification>5</vert_justification>"
           "<text_string>%.1f</text_string><rotation_angle>0</rotation_angle><use_obdii_value>yes</use_obdii_value>"
           "<obdii_value><pid>value" + std::to_string(index) + "</pid><value_type>11</value_type>"
           "<unit_system>1</unit_system><disable_data_smoothing>yes</disable_data_smoothing></obdii_value>"
           "<text_font><face_name>Bitstream Vera Sans</face_name><bold>no</bold><italic>no</italic>"
           "<font_height>6</font_height><font_width>6</font_width><font_layout_method>0</font_layout_method></text_font>"
           "<text_pen><style>2</style></text_pen><text_brush><style>2</style><color><red>255</red><green>255</green>"
           "<blue>255</blue><alpha>255</alpha></color><opacity>255</opacity></text_brush>"
           "</quent_object_properties><quent_object_children></quent_object_children></quent_object>";
}

// Wraps the texts numbered first to first + count - 1 in a complete dashboard. A count of 0 still
// gives a well-formed document with a background but no texts.
std::string Dashboard(int first, int count)
{
    std::string texts;
    for (int i = first; i < first + count; ++i)
        texts += BoundText(i);
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<lyx_quent_tree><lyx_quentboard major_version=\"1\" "
           "minor_version=\"0\" open_password=\"\" edit_password=\"\"><quentboard_object><quent_object>"
           "<quent_object_type>1</quent_object_type><quent_object_properties><visible>yes</visible>"
           "<background_color><red>10</red><green>20</green><blue>40</blue><alpha>255</alpha></background_color>"
           "</quent_object_properties><quent_object_children><quent_object><quent_object_type>2</quent_object_type>"
           "<quent_object_properties><visible>yes</visible></quent_object_properties><quent_object_children>" +
           texts + "</quent_object_children></quent_object></quent_object_children></quent_object>"
           "</quentboard_object></lyx_quentboard></lyx_quent_tree>\n";
}

// The entry is closed and released before Add returns, so the archive has one entry open for
// writing at a time.
void Add(PArchiveZip &archive, const char16_t *name, const std::string &bytes)
{
    std::unique_ptr<PFile> entry;
    uint32_t done = 0;
    if (archive.OpenEntry(name, PARCHIVE_OPEN_WRITE, PFILE_MODE_CREATE_NEW, entry) == PFILE_SUCCESS) {
        entry->Write(bytes.data(), uint32_t(bytes.size()), done);
        entry->Close();
    }
}

// A skin set of a background, two screens and a foreground; 20 bound values over three layers.
struct BenchSet {
    // Declared before set and therefore destroyed after it, so the buffer outlives the skin set
    // that was opened from it.
    PFileMemoryBuffer bytes;
    SkinSet set;

    BenchSet()
    {
        QuentSetPrompts(QuentSilentPrompts());
        bytes.Open(u"", PFILE_ACCESS_READ | PFILE_ACCESS_READWRITE, PFILE_MODE_CREATE_ALWAYS);
        {
            // The writing archive lives in a block of its own. It is closed and destroyed before
            // the same buffer is opened again for reading.
            PArchiveZip archive;
            archive.Open(&bytes, PARCHIVE_OPEN_WRITE, false);
            // The main section lists the layers by section name, and each of those sections names
            // its ini and dashboard entries. These names must match the entries added below.
            Add(archive, u"kestrane.ini",
                "[Kestrane]\nBackground=B\nForeground=F\nScreen=M\nScreen=N\n"
                "[B]\nIniFile=b.ini\nDashboardFile=b.mvx\n[F]\nIniFile=f.ini\nDashboardFile=f.mvx\n"
                "[M]\nIniFile=m.ini\nDashboardFile=m.mvx\n[N]\nIniFile=n.ini\nDashboardFile=n.mvx\n");
            Add(archive, u"b.ini", "[Screen]\nScreenId=Back\n");
            Add(archive, u"f.ini", "[Screen]\nScreenId=Front\n");
            Add(archive, u"m.ini", "[Screen]\nScreenId=Main\n");
            Add(archive, u"n.ini", "[Screen]\nScreenId=Next\n");
            // The three layers share the indices without overlap: 0 to 4 in the background, 5 to
            // 14 in the main screen, 15 to 19 in the foreground. Together they are the 20 values
            // the benchmark sets, so a change here must be matched in its loop.
            Add(archive, u"b.mvx", Dashboard(0, 5));
            Add(archive, u"m.mvx", Dashboard(5, 10));
            Add(archive, u"f.mvx", Dashboard(15, 5));
            // The second screen holds no texts, so it adds nothing to the 20 bound values.
            Add(archive, u"n.mvx", Dashboard(0, 0));
            archive.Close();
        }
        // Writing left the position elsewhere in the buffer; reading starts from the beginning.
        bytes.Seek(0, PFILE_SEEK_BEGIN);
        PArchiveZip archive;
        archive.SetExtractStorage(PARCHIVEZIP_EXTRACT_MEMORY);
        archive.Open(&bytes, PARCHIVE_OPEN_READ, false);
        set.Open(archive, u"kestrane.ini", u"Kestrane", true);
    }
};

// Puts the budget beside the measured time in the output. It compares nothing and cannot fail a
// run.
void ReportAgainst(benchmark::State &state, double budgetMs)
{
    state.counters["budget_ms"] = budgetMs;
}

void BM_RefreshAndRenderThreeLayers(benchmark::State &state)
{
    BenchSet bench;
    // The constructor reports no errors, so this is where a set that could not be built or opened
    // shows up.
    if (!bench.set.IsLoaded()) {
        state.SkipWithError("the skin set did not open");
        return;
    }
    cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
    cairo_t *cr = cairo_create(surface);
    // Draws one frame before the timed loop, so that work done only for the first frame stays out
    // of the figure.
    bench.set.Render(cr, kWidth, kHeight);
    double value = 0;
    for (auto _ : state) {
        // The step of 1.5 is visible in the "%.1f" format, so every text changes in every
        // iteration. For value3 the first iteration sets 1.5 + 3 = 4.5 and the second 3.0 + 3 =
        // 6.0.
        value += 1.5;
        for (int i = 0; i < 20; ++i)
            bench.set.GetUserValues().SetNumber(PString(u"value") + PString::Format(u"%d", i), value + i);
        // The order matters: the new numbers are set first, the refresh takes them up, and only
        // then is the frame drawn.
        bench.set.RefreshLiveValues();
        bench.set.Render(cr, kWidth, kHeight);
    }
    ReportAgainst(state, 5.0);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}
BENCHMARK(BM_RefreshAndRenderThreeLayers)->Unit(benchmark::kMillisecond);

// Makes a frame-sized image of one colour, with components from 0 to 1. The caller owns the
// returned surface and must destroy it.
cairo_surface_t *Solid(double r, double g, double b)
{
    cairo_surface_t *image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
    cairo_t *cr = cairo_create(image);
    cairo_set_source_rgb(cr, r, g, b);
    cairo_paint(cr);
    // The context holds its own reference to the surface, so dropping it here leaves the image
    // alive with the caller's reference alone.
    cairo_destroy(cr);
    return image;
}

void BM_TransitionFrame(benchmark::State &state)
{
    const int32_t effect = int32_t(state.range(0));
    cairo_surface_t *oldImage = Solid(1, 0, 0);
    cairo_surface_t *newImage = Solid(0, 0, 1);
    ScreenTransition transition;
    // Both images must stay alive through the loop below; they are destroyed only after the last
    // frame has been drawn.
    transition.Start(effect, 500, oldImage, newImage, 0);
    cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
    cairo_t *cr = cairo_create(surface);
    // Passing the same 0.4 each time gives every iteration the same picture to draw, so the mean
    // stands for one fixed point of the effect.
    for (auto _ : state)
        transition.DrawAt(cr, kWidth, kHeight, 0.4);
    ReportAgainst(state, 5.0);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    cairo_surface_destroy(oldImage);
    cairo_surface_destroy(newImage);
}
// Each Arg makes a separate run, and its effect reaches the function through state.range(0).
BENCHMARK(BM_TransitionFrame)
    ->Arg(SKIN_EFFECT_SLIDE_LEFT)
    ->Arg(SKIN_EFFECT_CROSS_FADE)
    ->Arg(SKIN_EFFECT_ROUND_SHUTTER)
    ->Unit(benchmark::kMillisecond);

// Built once on first use and then shared, so both ini benchmarks read exactly the same bytes.
const std::string &MegabyteIni()
{
    static const std::string text = [] {
        std::string out;
        // The size is tested only between sections, so the text ends with a whole section and runs
        // slightly past 1,048,576 bytes.
        for (int section = 0; out.size() < 1024 * 1024; ++section) {
            out += "[Section" + std::to_string(section) + "] ; a section\n";
            for (int key = 0; key < 20; ++key)
                out += "Key" + std::to_string(key) + " = value number " + std::to_string(key) + " ; note\n";
        }
        return out;
    }();
    return text;
}

void BM_ParseMegabyteIni(benchmark::State &state)
{
    // Fetched before the loop, so building the text is never part of the timing.
    const std::string &text = MegabyteIni();
    for (auto _ : state) {
        // A new file object in each iteration starts at the first byte again, and a new document
        // keeps earlier sections from piling up.
        PFileMemoryBuffer file;
        file.AttachReadOnly(text.data(), text.size());
        IniDocument ini;
        ini.Parse(file, false);
        benchmark::DoNotOptimize(ini.GetSectionCount());
    }
    // The same formula as in BM_ReadLineAMegabyte, so the two byte rates can be divided directly
    // to get the ratio.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_ParseMegabyteIni)->Unit(benchmark::kMillisecond);

void BM_ReadLineAMegabyte(benchmark::State &state)
{
    const std::string &text = MegabyteIni();
    for (auto _ : state) {
        PFileMemoryBuffer file;
        file.AttachReadOnly(text.data(), text.size());
        PStringA line;
        size_t lines = 0;
        // Ends at the first result other than PFILE_SUCCESS, which includes the end of the text.
        while (file.ReadLineA(line) == PFILE_SUCCESS)
            ++lines;
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_ReadLineAMegabyte)->Unit(benchmark::kMillisecond);

} // namespace
