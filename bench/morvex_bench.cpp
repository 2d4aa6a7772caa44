// The vector dashboard engine's speed at 800 x 480: a dashboard of two layers with 20 bound texts
// and 40 shapes, a frame in which all 20 values change (against 5 ms), an unchanged frame (one
// image paint), a hit test and a needle lookup (each against 100 ms), and a 1 MB dashboard read
// and written beside plain pugixml parsing and TinyXML parsing and printing of the same bytes; the
// same texts inside a container turned 30 degrees, with only the foreground changed and with every
// layer invalid.
#include <benchmark/benchmark.h>

#include <cairo.h>
#include <tinyxml.h>

#include <memory>
#include <string>

#include "base/text/pstringa.h"
#include "base/text/pstringconv.h"
#include "base/xml/pxmlpugixml.h"
#include "base/xml/xmlfunctions.h"
#include "morvex/model/quentboard.h"
#include "morvex/model/quentcontainer.h"
#include "morvex/quentengine.h"
#include "morvex/live/quentneedle.h"
#include "morvex/core/quentprompts.h"
#include "morvex/core/quentrenderinfo.h"
#include "morvex/shapes/quentrectangle.h"
#include "morvex/shapes/quenttext.h"
#include "morvex/files/quentxmlfile.h"

namespace {

// Both the surface and the render, hit test and lookup calls use this size, so the pixel points
// passed in further down (700, 400 and 400, 240) have to stay inside it.
constexpr int kWidth = 800;
constexpr int kHeight = 480;

// Raised by the timed loops and never reset, so each benchmark goes on from the value the one
// before it left.
double g_value = 0;

// Ignores its arguments and gives every caller the same number, so one step of g_value changes all
// the bound texts together.
double BenchValue(const char16_t *, int32_t, int32_t, void *)
{
    return g_value;
}

// Uses children 0 and 1 straight after construction, so it relies on a new Quentboard already
// having its two layers. Each benchmark builds a board of its own and shares no tree with another.
std::unique_ptr<Quentboard> MakeDashboard()
{
    auto board = std::make_unique<Quentboard>();
    for (int i = 0; i < 40; ++i) {
        auto shape = new QuentRectangle;
        // Eight columns by five rows; the integer division picks the row. Shape 39 is column 7,
        // row 4, so its centre is 89, 79.
        shape->SetCenterPoint(PGPoint{double(i % 8) * 12 + 5, double(i / 8) * 18 + 7});
        shape->SetSize(PGSize{10, 14});
        shape->GetBrush().SetStyle(i % 4 == 0 ? 3 : i % 4 == 1 ? 4 : 2);
        // Just the last shape carries the id that BM_HitTest asks for; it falls in the second
        // layer with shapes 30 to 39.
        shape->SetObjectId(i == 39 ? u"button" : u"");
        board->GetChildAt(i < 30 ? 0 : 1)->AddChild(shape);
    }
    for (int i = 0; i < 20; ++i) {
        auto text = new QuentText;
        text->SetUseLiveValue(true);
        // One decimal is enough for a step of 1.0 to alter the printed text, as from 4.0 to 5.0.
        text->SetText(u"%.1f");
        // Five columns by four rows: text 19 lands at 85, 76.
        text->SetPosition(PGPoint{5.0 + (i % 5) * 20, 10.0 + (i / 5) * 22});
        text->GetFont().SetFaceName(u"Bitstream Vera Sans");
        text->GetFont().SetHeightAndWidth(6, 6);
        board->GetChildAt(1)->AddChild(text);
    }
    auto needle = new QuentNeedle;
    needle->SetObjectId(u"slider");
    needle->SetNeedleType(QuentNeedle::kLinear);
    board->GetChildAt(1)->AddChild(needle);
    // The cast drops the signature, so the compiler no longer checks it: BenchValue must keep
    // exactly the parameters and return type with which the engine calls slot 2.
    board->SetCallback(2, reinterpret_cast<void (*)()>(&BenchValue), nullptr);
    // Comes last, once the ids are set and the children are in the tree, because the lookups find
    // "button" and "slider" by id.
    board->RebuildIdTable();
    return board;
}

// Member order matters: the initialiser of cr reads surface, so surface must be declared first.
struct Surface {
    cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
    cairo_t *cr = cairo_create(surface);
    ~Surface()
    {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
};

void BM_FrameWithTwentyChangedValues(benchmark::State &state)
{
    auto board = MakeDashboard();
    Surface target;
    // Paints once before timing, so the first full paint is not counted in the loop.
    board->Render(target.cr, kWidth, kHeight);
    for (auto _ : state) {
        g_value += 1.0;
        QuentUpdateLiveValues(board.get());
        board->Render(target.cr, kWidth, kHeight);
    }
    // A figure printed beside the result; nothing here compares the measured time with it.
    state.counters["budget_ms"] = 5;
}
BENCHMARK(BM_FrameWithTwentyChangedValues)->Unit(benchmark::kMillisecond);

void BM_UnchangedFrame(benchmark::State &state)
{
    auto board = MakeDashboard();
    Surface target;
    // Brings the texts to the current g_value and paints them before timing. The loop leaves
    // g_value alone, so each update in it finds the same values again.
    QuentUpdateLiveValues(board.get());
    board->Render(target.cr, kWidth, kHeight);
    for (auto _ : state) {
        QuentUpdateLiveValues(board.get());
        board->Render(target.cr, kWidth, kHeight);
    }
}
BENCHMARK(BM_UnchangedFrame)->Unit(benchmark::kMillisecond);

// The 20 bound texts moved into a container turned 30 degrees on the foreground: a frame in which
// only the foreground changed (against 5 ms) beside the same frame with every layer invalid.
std::unique_ptr<Quentboard> MakeTurnedDashboard()
{
    auto board = MakeDashboard();
    QuentObject *foreground = board->GetChildAt(1);
    auto turned = new QuentContainer;
    turned->SetRotationAngle(30);
    for (QuentObject *child = foreground->GetFirstChild(); child;) {
        // Taken before the move, since adding the child to the other container changes its sibling
        // link.
        QuentObject *next = child->GetNextSibling();
        if (child->GetTypeCode() == 302) {
            foreground->RemoveChild(child);
            turned->AddChild(child);
        }
        child = next;
    }
    // Attached after the walk, so the loop does not meet the container among the children it is
    // going through.
    foreground->AddChild(turned);
    return board;
}

void TurnedFrames(benchmark::State &state, bool allLayersInvalid)
{
    auto board = MakeTurnedDashboard();
    Surface target;
    board->Render(target.cr, kWidth, kHeight);
    for (auto _ : state) {
        g_value += 1.0;
        QuentUpdateLiveValues(board.get());
        // Done in every round, after the update and before the render, so the two callers differ
        // in this step alone and their gap is the cost of redrawing what did not change.
        if (allLayersInvalid)
            board->GetFirstChild()->Invalidate(true);
        board->Render(target.cr, kWidth, kHeight);
    }
    state.counters["budget_ms"] = 5;
}

void BM_TurnedForegroundOnly(benchmark::State &state)
{
    TurnedFrames(state, false);
}
BENCHMARK(BM_TurnedForegroundOnly)->Unit(benchmark::kMillisecond);

void BM_TurnedAllLayersInvalid(benchmark::State &state)
{
    TurnedFrames(state, true);
}
BENCHMARK(BM_TurnedAllLayersInvalid)->Unit(benchmark::kMillisecond);

void BM_HitTest(benchmark::State &state)
{
    // Nothing is rendered first: the hit test gets the board and a size, no surface. The point
    // 700, 400 lies 87.5% across and 83.3% down, and the button covers 84 to 94 by 72 to 86.
    auto board = MakeDashboard();
    for (auto _ : state)
        benchmark::DoNotOptimize(QuentHitTestObjects(board.get(), kWidth, kHeight, 700, 400, u"button"));
    state.counters["budget_ms"] = 100;
}
BENCHMARK(BM_HitTest)->Unit(benchmark::kMillisecond);

void BM_NeedleLookup(benchmark::State &state)
{
    auto board = MakeDashboard();
    for (auto _ : state)
        benchmark::DoNotOptimize(QuentGetNeedleValueAtPoint(board.get(), kWidth, kHeight, 400, 240, u"slider", true));
    state.counters["budget_ms"] = 100;
}
BENCHMARK(BM_NeedleLookup)->Unit(benchmark::kMillisecond);

// A dashboard document of about 1 MB as plain text.
const std::string &LargeDocument()
{
    // Built on the first call and then kept, so the read, parse and print benchmarks all work on
    // the same bytes.
    static const std::string text = [] {
        Quentboard board;
        for (int i = 0; i < 1300; ++i) {
            auto t = new QuentText;
            t->SetUseLiveValue(i % 2 == 0);
            t->SetObjectId(u"label");
            board.GetChildAt(i % 2)->AddChild(t);
        }
        // XmlDeleteNode is the deleter, so a document from XmlNewDocument goes back through its
        // matching function.
        std::unique_ptr<TiXmlDocument, int (*)(TiXmlNode *)> document(XmlNewDocument(), XmlDeleteNode);
        TiXmlElement *root = XmlAppendChildElement(document.get(), u"lyx_quent_tree");
        QuentXmlFile().WriteTree(root, &board);
        TiXmlPrinter printer;
        document->Accept(&printer);
        return std::string(printer.CStr());
    }();
    return text;
}

void BM_ReadMvx(benchmark::State &state)
{
    QuentSetPrompts(QuentSilentPrompts());
    const PStringA bytes(LargeDocument().c_str());
    for (auto _ : state) {
        // A new parser and board each round, so every read fills an empty board. Their set-up and
        // tear-down are timed too; the part above BM_PugixmlParseSameBytes is roughly the cost of
        // building the tree.
        PXmlPugiXml xml;
        xml.LoadFromBuffer(bytes);
        Quentboard board;
        benchmark::DoNotOptimize(QuentXmlFile().ReadTree(xml, xml.GetRootElement(), &board, false, false));
    }
    // Widened before multiplying; 10 rounds over 1,000,000 bytes count as 10,000,000, from which
    // the library derives the rate.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(LargeDocument().size()));
}
BENCHMARK(BM_ReadMvx)->Unit(benchmark::kMillisecond);

void BM_PugixmlParseSameBytes(benchmark::State &state)
{
    const PStringA bytes(LargeDocument().c_str());
    for (auto _ : state) {
        PXmlPugiXml xml;
        benchmark::DoNotOptimize(xml.LoadFromBuffer(bytes));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(LargeDocument().size()));
}
BENCHMARK(BM_PugixmlParseSameBytes)->Unit(benchmark::kMillisecond);

void BM_TinyXmlParseSameBytes(benchmark::State &state)
{
    for (auto _ : state) {
        TiXmlDocument document;
        document.Parse(LargeDocument().c_str());
        benchmark::DoNotOptimize(document.RootElement());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(LargeDocument().size()));
}
BENCHMARK(BM_TinyXmlParseSameBytes)->Unit(benchmark::kMillisecond);

void BM_WriteMvx(benchmark::State &state)
{
    QuentSetPrompts(QuentSilentPrompts());
    PXmlPugiXml xml;
    const PStringA bytes(LargeDocument().c_str());
    xml.LoadFromBuffer(bytes);
    Quentboard board;
    // The board is read once outside the loop, so just the writing is timed.
    QuentXmlFile().ReadTree(xml, xml.GetRootElement(), &board, false, false);
    for (auto _ : state) {
        // Freed at the end of each round, so the time covers creating, filling, printing and
        // deleting the nodes.
        std::unique_ptr<TiXmlDocument, int (*)(TiXmlNode *)> document(XmlNewDocument(), XmlDeleteNode);
        TiXmlElement *root = XmlAppendChildElement(document.get(), u"lyx_quent_tree");
        QuentXmlFile().WriteTree(root, &board);
        TiXmlPrinter printer;
        document->Accept(&printer);
        benchmark::DoNotOptimize(printer.Size());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(LargeDocument().size()));
}
BENCHMARK(BM_WriteMvx)->Unit(benchmark::kMillisecond);

void BM_TinyXmlPrintSameDocument(benchmark::State &state)
{
    TiXmlDocument document;
    // Parsed once before timing, which leaves printing alone in the loop; what BM_WriteMvx takes
    // beyond this is mostly building and freeing the node tree.
    document.Parse(LargeDocument().c_str());
    for (auto _ : state) {
        TiXmlPrinter printer;
        document.Accept(&printer);
        benchmark::DoNotOptimize(printer.Size());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(LargeDocument().size()));
}
BENCHMARK(BM_TinyXmlPrintSameDocument)->Unit(benchmark::kMillisecond);

} // namespace
