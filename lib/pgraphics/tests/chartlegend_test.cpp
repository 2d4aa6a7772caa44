// Chart legends: cell layout in both fill orders, sample and text rectangles, text fitting,
// samples of both kinds, and what a legend without cells or room shows.
#include "pgraphics/chart/pchart.h"
#include "pgraphics/chart/pchartarea2d.h"
#include "pgraphics/chart/pchartlegend.h"
#include "pgraphics/chart/pchartseries2dline.h"

#include <vector>

#include "chartcanvas.h"
#include "support/tempdir.h"

namespace {

using charttest::ChartCanvas;

// Records the sample rectangle and text of every entry the legend draws a sample for.
class RecordingLegend : public PChartLegend {
public:
    // Notes the arguments and then passes them on, so the legend draws as usual while the test
    // sees what its layout produced.
    void DrawEntry(cairo_t *cr, int width, int height, const PGRect &sample, const PChartLegendEntry &entry) override
    {
        samples.push_back(sample);
        texts.push_back(entry.text);
        PChartLegend::DrawEntry(cr, width, height, sample, entry);
    }
    // Rectangles as they reach the drawing step, already shrunk; texts runs parallel to it, one
    // element per recorded call.
    std::vector<PGRect> samples;
    std::vector<PString> texts;
};

// Builds an entry on the heap for AddEntry. Without an item the entry is marked as having no
// sample, whatever kind is given.
PChartLegendEntry *Entry(const char16_t *text, PChartSeriesDataPid *item = nullptr, int kind = 1)
{
    auto *entry = new PChartLegendEntry;
    entry->hasSample = item != nullptr;
    entry->sampleKind = kind;
    entry->item = item;
    entry->text = text;
    return entry;
}

void ExpectRect(const PGRect &r, double x, double y, double w, double h)
{
    // The expected values include fractions such as 1.12 that doubles cannot hold exactly, so a
    // tiny difference is allowed.
    EXPECT_NEAR(r.x, x, 1e-9);
    EXPECT_NEAR(r.y, y, 1e-9);
    EXPECT_NEAR(r.width, w, 1e-9);
    EXPECT_NEAR(r.height, h, 1e-9);
}

class ChartLegendTest : public testing::Test {
protected:
    void SetUp() override
    {
        pgtest::UseFontConfig(m_dir.File("cache"), PGRAPHICS_TEST_FONT_DIR, true);
        // Without its shadow the sample shows nothing but the curve's own colours, which the pixel
        // tests compare exactly.
        m_item.SetShadow(false);
    }

    testsupport::TempDir m_dir;
    // Entries hold a plain pointer to this item. As a fixture member it outlives the legends that
    // are local to a test.
    PChartSeriesDataPid m_item;
};

TEST_F(ChartLegendTest, CellsFillColumnsFirstForFillOrderOneAndRowsFirstOtherwise)
{
    PChartLegend legend;
    legend.SetX(10);
    legend.SetY(20);
    legend.SetWidth(40);
    legend.SetHeight(10);
    legend.SetRows(2);
    legend.SetColumns(2);
    legend.SetMargin(1);
    struct Cell {
        double x, y;
    };
    // Each cell is 40 / 2 = 20 by 10 / 2 = 5 before the margin of 1 is taken from all four sides,
    // leaving 18 by 3. The first cell therefore starts at (11, 21), the next column at 31 and the
    // next row at 26.
    const Cell columnFirst[] = {{11, 21}, {11, 26}, {31, 21}, {31, 26}};
    const Cell rowFirst[] = {{11, 21}, {31, 21}, {11, 26}, {31, 26}};
    for (uint32_t i = 0; i < 4; ++i)
        ExpectRect(legend.GetCellRect(i), columnFirst[i].x, columnFirst[i].y, 18, 3);
    legend.SetFillOrder(2);
    for (uint32_t i = 0; i < 4; ++i)
        ExpectRect(legend.GetCellRect(i), rowFirst[i].x, rowFirst[i].y, 18, 3);
    // Without columns there is no cell size to compute; the result is an empty rectangle at the
    // legend's corner instead of a division by zero.
    legend.SetColumns(0);
    ExpectRect(legend.GetCellRect(3), 10, 20, 0, 0);
}

TEST_F(ChartLegendTest, SampleIsAtMostOneAndFourTenthsCellHeightsWideAndTheTextTakesTheRest)
{
    struct Case {
        double width, height, sampleWidth, textX, textWidth;
    };
    // A cell wider than high gets a sample of 1.4 times its height, 2 * 1.4 = 2.8; otherwise the
    // sample takes the full width. The 2.2 wide cell still gets 2.8, which leaves the text 2.2 -
    // 2.8 = -0.6, so a text width can be negative.
    const Case cases[] = {
        {10, 2, 2.8, 2.8, 7.2},
        {2, 2, 2, 2, 0},
        {2.2, 2, 2.8, 2.8, -0.6},
        {1, 2, 1, 1, 0},
    };
    for (const Case &c : cases) {
        const PGRect cell{0, 5, c.width, c.height};
        ExpectRect(PChartLegend::GetSampleRect(cell), 0, 5, c.sampleWidth, c.height);
        ExpectRect(PChartLegend::GetTextRect(cell), c.textX, 5, c.textWidth, c.height);
    }
}

TEST_F(ChartLegendTest, OnlyAsManyEntriesAsCellsAreDrawnWithTheirSamplesShrunkByAFifth)
{
    RecordingLegend legend;
    legend.SetX(0);
    legend.SetY(0);
    legend.SetWidth(40);
    legend.SetHeight(4);
    legend.SetColumns(2);
    legend.SetRows(1);
    legend.SetMargin(0);
    legend.AddEntry(Entry(u"one", &m_item));
    legend.AddEntry(Entry(u"two", &m_item));
    legend.AddEntry(Entry(u"three", &m_item));
    ChartCanvas canvas(400, 400);
    legend.Draw(canvas.cr(), 400, 400);
    // Two columns and one row make two cells; the third entry is dropped without a draw call.
    ASSERT_EQ(legend.samples.size(), 2u);
    EXPECT_EQ(legend.texts[1], u"two");
    // Cell (0, 0, 20, 4): sample 5.6 x 4, shrunk to (1.12, 0.8, 3.36, 2.4).
    ExpectRect(legend.samples[0], 1.12, 0.8, 3.36, 2.4);
    // The second cell starts at x 20, and a fifth of the sample width, 1.12, is again taken off on
    // the left.
    ExpectRect(legend.samples[1], 21.12, 0.8, 3.36, 2.4);
    EXPECT_EQ(cairo_status(canvas.cr()), CAIRO_STATUS_SUCCESS);
}

TEST_F(ChartLegendTest, SamplesDrawALineOrASwatchInTheCurvesColours)
{
    m_item.GetLinePen().SetWidth(0.5);
    m_item.GetLinePen().SetColor(PGColor(0, 0, 255, 255));
    m_item.GetFillBrush().SetColor(PGColor(0, 200, 0, 255));
    struct Case {
        int kind;
        pgtest::Rgba centre, aboveCentre;
    };
    // The second colour is probed above the centre: a line leaves the white legend box visible
    // there, while a swatch covers it.
    const Case cases[] = {
        {1, {0, 0, 255, 255}, {255, 255, 255, 255}},
        {2, {0, 200, 0, 255}, {0, 200, 0, 255}},
    };
    for (const Case &c : cases) {
        PChartLegend legend;
        legend.SetX(0);
        legend.SetY(0);
        legend.SetWidth(100);
        legend.SetHeight(50);
        legend.SetRows(1);
        legend.SetMargin(0);
        // The empty text keeps glyphs away from the probed pixels.
        legend.AddEntry(Entry(u"", &m_item, c.kind));
        ChartCanvas canvas(1000, 1000);
        legend.Draw(canvas.cr(), 1000, 1000);
        // Cell 100 x 50, sample 70 x 50 shrunk to (14, 10, 42, 30): centre (35, 25).
        EXPECT_EQ(canvas.At(350, 250), c.centre) << c.kind;
        EXPECT_EQ(canvas.At(350, 150), c.aboveCentre) << c.kind;
    }
}

// FitText changes the text object in place, so each part sets the text anew before calling it. The
// first part proves the result is the longest that fits, the rest cover the limits.
TEST_F(ChartLegendTest, LongTextsAreCutOneCharacterAtATimeBeforeThreeDots)
{
    ChartCanvas canvas(400, 400);
    PGText text;
    text.GetFont().SetHeightAndWidth(3, 3);
    text.SetText(u"Maximum torque of the last pull");
    const PGRect rect{0, 0, 20, 3};
    PChartLegend::FitText(canvas.cr(), 400, 400, text, rect);
    const PString fitted = text.GetText();
    EXPECT_TRUE(fitted.EndsWith(u"...")) << PString(fitted).c_str();
    EXPECT_TRUE(PString(u"Maximum torque of the last pull").StartsWith(fitted.Left(fitted.GetLength() - 3).c_str()));
    EXPECT_LE(text.GetExtents(canvas.cr(), 400, 400).width, 20);
    // One character more would not have fitted.
    PGText longer(text);
    // Rebuilds the candidate just before the accepted one: the dots come off, the next character
    // of the full text goes on, and the dots return.
    PString oneMore = fitted.Left(fitted.GetLength() - 3);
    oneMore.Append(PString(u"Maximum torque of the last pull").Mid(oneMore.GetLength(), 1).c_str());
    oneMore.Append(u"...");
    longer.SetText(oneMore.c_str());
    EXPECT_GT(longer.GetExtents(canvas.cr(), 400, 400).width, 20);

    text.SetText(u"Power");
    PChartLegend::FitText(canvas.cr(), 400, 400, text, PGRect{0, 0, 50, 3});
    EXPECT_EQ(text.GetText(), u"Power");
    text.SetText(u"W");
    PChartLegend::FitText(canvas.cr(), 400, 400, text, PGRect{0, 0, 0.1, 3});
    // A single character is left as it is, without dots, even where it is too wide.
    EXPECT_EQ(text.GetText(), u"W");
    text.SetText(u"Wide");
    PChartLegend::FitText(canvas.cr(), 400, 400, text, PGRect{0, 0, -5, 3});
    // Cutting stops at one character, so a width that nothing can fit still ends the loop and
    // leaves that character with the dots.
    EXPECT_EQ(text.GetText(), u"W...");
}

TEST_F(ChartLegendTest, EntriesWithoutRoomForTextAndLegendsWithoutCellsShowOnlyTheirFrame)
{
    // Draws a legend on a fresh canvas and returns a copy of its pixel bytes, so two legends can
    // be compared as whole pictures.
    auto frameOnly = [](PChartLegend &legend) {
        ChartCanvas canvas(200, 200);
        legend.Draw(canvas.cr(), 200, 200);
        EXPECT_EQ(cairo_status(canvas.cr()), CAIRO_STATUS_SUCCESS);
        // The bytes are read directly, so cairo has to finish its drawing first.
        cairo_surface_flush(canvas.surface());
        std::vector<unsigned char> pixels(cairo_image_surface_get_data(canvas.surface()),
                                          cairo_image_surface_get_data(canvas.surface()) + 200 * 200 * 4);
        return pixels;
    };
    PChartLegend empty;
    // Taken while the empty legend has its default size; it is resized below, and the later
    // comparisons need the default frame.
    const auto expected = frameOnly(empty);

    // Square cells: the sample takes the whole cell and the text has width 0.
    PChartLegend square;
    square.SetWidth(2);
    square.SetHeight(2);
    empty.SetWidth(2);
    empty.SetHeight(2);
    square.SetRows(1);
    square.SetMargin(0);
    // An invisible pen removes the sample's ink, so any remaining difference from the empty legend
    // would come from the text.
    m_item.GetLinePen().SetStyle(PGPen::kStyleNone);
    square.AddEntry(Entry(u"Power", &m_item));
    EXPECT_EQ(frameOnly(square), frameOnly(empty));

    for (uint32_t rows : {0u, 5u}) {
        PChartLegend noCells;
        noCells.SetRows(rows);
        // Pairs 0 rows with 1 column and 5 rows with 0 columns, so that each factor is zero once.
        noCells.SetColumns(rows == 0 ? 1 : 0);
        noCells.AddEntry(Entry(u"Power"));
        EXPECT_EQ(frameOnly(noCells), expected) << rows;
    }
    // Two huge counts whose product wraps to 0 in 32 bits still have cells (and one entry).
    RecordingLegend huge;
    huge.SetRows(0x10000);
    huge.SetColumns(0x10000);
    huge.AddEntry(Entry(u"Power", &m_item));
    frameOnly(huge);
    // The single recorded sample also shows that drawing is bounded by the entries and does not
    // visit all 65536 * 65536 cells.
    EXPECT_EQ(huge.samples.size(), 1u);
}

TEST_F(ChartLegendTest, FrameHasItsShadowBelowAndRight)
{
    PChartLegend legend;
    ChartCanvas canvas(1000, 1000);
    legend.Draw(canvas.cr(), 1000, 1000);
    // Box (75, 5, 20, 15): shadow strips (75.5, 20, 20, 0.5) and (95, 5.5, 0.5, 14.5).
    EXPECT_EQ(canvas.At(850, 202), (pgtest::Rgba{0, 0, 0, 96}));
    EXPECT_EQ(canvas.At(952, 120), (pgtest::Rgba{0, 0, 0, 96}));
    EXPECT_EQ(canvas.At(850, 120), (pgtest::Rgba{255, 255, 255, 255}));
    EXPECT_EQ(canvas.At(700, 120).a, 0);
}

// Update links three levels: it goes through the items of the area's series, looks up the legend
// each one names, and gives that legend an entry for the item.
TEST_F(ChartLegendTest, AutomaticLegendsAreRebuiltFromTheSeriesAndTheFirstMatchingIdWins)
{
    PChart chart;
    auto *area = new PChartArea2D(&chart);
    chart.AddArea(area);
    charttest::TableSource source({{1, 1}});
    auto *series = new PChartSeries2DLine(area, &source);
    auto *item = new PChartSeriesDataPid;
    item->SetLegendId(u"key");
    item->SetName(u"Power");
    series->AddItem(item);
    auto *orphan = new PChartSeriesDataPid;
    // No legend has this id, so the item must be passed over without adding an entry anywhere.
    orphan->SetLegendId(u"none");
    series->AddItem(orphan);
    area->AddSeries(series);
    auto *first = new PChartLegend;
    first->SetId(u"KEY");
    auto *second = new PChartLegend;
    second->SetId(u"Key");
    auto *kept = new PChartLegend;
    // Kind 2 exempts a legend from the rebuild, so the entry added by hand below survives each
    // update.
    kept->SetKind(2);
    kept->SetId(u"key2");
    kept->AddEntry(Entry(u"Max Power"));
    auto *unused = new PChartLegend;
    // The legend has the default kind and no item names it, so this entry has to disappear at the
    // first update.
    unused->AddEntry(Entry(u"stale"));
    chart.AddLegend(first);
    chart.AddLegend(second);
    chart.AddLegend(kept);
    chart.AddLegend(unused);
    EXPECT_EQ(chart.FindLegend(u"kEy"), first);
    EXPECT_EQ(chart.FindLegend(u"L9"), nullptr);
    // The second round shows that entries are replaced and not piled up: the count stays 1.
    for (int round = 0; round < 2; ++round) {
        chart.Update();
        ASSERT_EQ(first->GetEntryCount(), 1u);
        EXPECT_EQ(first->GetEntry(0)->text, u"Power");
        EXPECT_TRUE(first->GetEntry(0)->hasSample);
        EXPECT_EQ(first->GetEntry(0)->sampleKind, 1);
        EXPECT_EQ(first->GetEntry(0)->item, item);
        // Its id matches "key" as well when case is ignored, but the legend added earlier has
        // already taken the item.
        EXPECT_EQ(second->GetEntryCount(), 0u);
        EXPECT_EQ(kept->GetEntryCount(), 1u);
        EXPECT_EQ(unused->GetEntryCount(), 0u);
    }
}

} // namespace
