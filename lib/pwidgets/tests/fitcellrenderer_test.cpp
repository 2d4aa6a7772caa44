// Grid cells that never show a cut number: the text each cell shows for its width, the renderer a
// grid uses once fitted, the tooltip of a cut cell and text that stays inside its own cell.
#include <gtest/gtest.h>

#include <vector>

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/grid.h>
#include <wx/tooltip.h>
#include <wx/utils.h>

#include "pwidgets/grid/pwfitcellrenderer.h"
#include "pwidgets/grid/pwgridtextwidthcache.h"
#include "wxtestapp.h"

namespace {

// Widths are taken from the font in use rather than written as pixels, so the cases hold whatever
// font the platform supplies.
TEST(FitCellText, NumbersShowWholeOrAsHashesTextEndsInAnEllipsis)
{
    if (!IsGuiAvailable())
        GTEST_SKIP() << "no display";
    // A memory DC needs a bitmap selected before it can be used. Its size does not matter, as text
    // is only measured here.
    wxBitmap bitmap(10, 10);
    wxMemoryDC dc(bitmap);
    dc.SetFont(*wxNORMAL_FONT);
    const int digits = dc.GetTextExtent(wxS("3594")).x;
    // With room to spare "3594" stays whole, and two pixels short of its width it turns into
    // "###". The hashes are a fixed text and are not shortened themselves, as "1e-3" in 4 pixels
    // shows. A time such as "00:00:06.000" counts as a number, while an id with letters is
    // ellipsised.
    const struct
    {
        const char *text;
        int width;
        const char *shown; // nullptr: an ellipsised text that fits the width
    } cases[] = {
        {"3594", digits + 10, "3594"},
        {"3594", digits - 2, "###"},
        {"-84.0", digits - 4, "###"},
        {"1e-3", 4, "###"},
        {"00:00:06.000", digits, "###"},
        {"", 1, ""},
        {"Air flow rate from the mass air flow sensor", digits * 3, nullptr},
        {"SAE.LOAD_PCT", digits, nullptr},
    };
    for (const auto &c : cases) {
        const wxString text = wxString::FromUTF8(c.text);
        const wxString shown = PwFitCellText(dc, text, c.width);
        if (c.shown) {
            EXPECT_EQ(shown, wxString::FromUTF8(c.shown)) << c.text << " in " << c.width;
            continue;
        }
        EXPECT_NE(shown, text) << c.text;
        // Either the single ellipsis character, written here as its UTF-8 bytes, or three full
        // stops will do.
        EXPECT_TRUE(shown.EndsWith(wxString::FromUTF8("\xE2\x80\xA6")) || shown.EndsWith(wxS("...")))
            << shown;
        // Other than the hashes, an ellipsised text must itself fit the width.
        EXPECT_LE(dc.GetTextExtent(shown).x, c.width) << shown;
    }
    // A number may have a sign, a fraction, an exponent or colons, but it needs digits and nothing
    // else around them: "-" and "e5" are text, and so is "3594 rpm" with its unit.
    const struct
    {
        const char *text;
        bool number;
    } kinds[] = {{"3594", true},   {"-12.5", true}, {"+7", true},   {"1.5E+3", true},
                 {"25:01:00", true}, {"-", false},  {"--", false},  {"rpm", false},
                 {"3594 rpm", false}, {"$0A", false}, {"e5", false}, {"", false}};
    for (const auto &k : kinds)
        EXPECT_EQ(PwLooksLikeNumber(wxString::FromUTF8(k.text)), k.number) << k.text;
}

// A shown grid of two rows and three columns with one cut number, one whole number and one cut
// text. Cell (1,1) and column 2 start empty, and the tests fill them as they need.
class FittedGridTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!IsGuiAvailable())
            GTEST_SKIP() << "no display";
        // wxWidgets owns its windows: the grid is a child of the frame and goes with it, so
        // neither pointer is deleted here.
        frame = new wxFrame(nullptr, wxID_ANY, wxS("grid"), wxDefaultPosition, wxSize(500, 300));
        grid = new wxGrid(frame, wxID_ANY);
        grid->CreateGrid(2, 3);
        grid->SetRowLabelSize(0);
        PwUseFittingCells(*grid);
        grid->SetCellValue(0, 0, wxS("7141"));
        grid->SetCellValue(0, 1, wxS("9"));
        grid->SetCellValue(1, 0, wxS("Air flow rate from the mass air flow sensor"));
        wxClientDC dc(grid->GetGridWindow());
        // Measured in the font the cells are drawn with. Column 0 is then made 4 pixels narrower
        // than "7141", so that number is cut under any font, while 80 pixels hold the "9".
        dc.SetFont(grid->GetDefaultCellFont());
        grid->SetColSize(0, dc.GetTextExtent(wxS("7141")).x - 4);
        grid->SetColSize(1, 80);
        frame->Show();
        DispatchPendingGuiEvents();
    }
    void TearDown() override
    {
        // The frame is null when SetUp skipped. Destroy only queues a top-level window for
        // deletion, and the dispatch that follows lets it happen.
        if (frame)
            frame->Destroy();
        DispatchPendingGuiEvents();
    }
    // Sends a mouse move straight to the grid window's handler, so the result does not depend on
    // where the real pointer is or on the tooltip's delay.
    wxString TipOver(int row, int col)
    {
        const wxRect cell = grid->CellToRect(row, col);
        wxMouseEvent motion(wxEVT_MOTION);
        // CellToRect counts from the start of the grid's contents, mouse events from the window's
        // corner, hence the conversion. Two pixels further in, the point is clear of the cell's
        // edge.
        motion.SetPosition(grid->CalcScrolledPosition(cell.GetPosition()) + wxPoint(2, 2));
        motion.SetEventObject(grid->GetGridWindow());
        grid->GetGridWindow()->GetEventHandler()->ProcessEvent(motion);
        return grid->GetGridWindow()->GetToolTipText();
    }

    wxFrame *frame = nullptr;
    wxGrid *grid = nullptr;
};

TEST_F(FittedGridTest, CutCellsAreKnownAndShowTheirWholeTextAsTooltip)
{
    wxGridCellRenderer *renderer = grid->GetCellRenderer(0, 0);
    EXPECT_NE(dynamic_cast<PwFitCellRenderer *>(renderer), nullptr);
    // GetCellRenderer returns a counted reference that the caller must release.
    renderer->DecRef();
    EXPECT_TRUE(PwIsGridCellCut(*grid, 0, 0));
    EXPECT_FALSE(PwIsGridCellCut(*grid, 0, 1));
    EXPECT_TRUE(PwIsGridCellCut(*grid, 1, 0));
    EXPECT_FALSE(PwIsGridCellCut(*grid, 5, 0)) << "outside the grid";
    EXPECT_EQ(TipOver(0, 0), wxS("7141"));
    // Asked right after a cut cell, so this also checks that the earlier tooltip is taken away
    // again.
    EXPECT_EQ(TipOver(0, 1), wxString()) << "a whole text needs no tooltip";
    EXPECT_EQ(TipOver(1, 0), wxS("Air flow rate from the mass air flow sensor"));
}

TEST_F(FittedGridTest, LongTextStaysInsideItsOwnCell)
{
    // The default string renderer lets a long text run on over the empty cell beside it.
    const wxRect first = grid->CellToRect(1, 0);
    const wxRect next = grid->CellToRect(1, 1);
    const wxSize size(next.GetRight() + 1, next.GetBottom() + 1);
    wxBitmap bitmap(size);
    {
        // The DC lives in a block of its own so that the bitmap is released before it is converted
        // to an image.
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        // The first rendered cell lands at the origin. Positions in the image therefore count from
        // (1,0), and the neighbour starts at next.x - first.x.
        grid->Render(dc, wxPoint(0, 0), size, wxGridCellCoords(1, 0), wxGridCellCoords(1, 1),
                     wxGRID_DRAW_CELL_LINES);
    }
    const wxImage image = bitmap.ConvertToImage();
    const wxColour background = grid->GetDefaultCellBackgroundColour();
    int inked = 0;
    // The 3 pixels left out on each side keep the cell lines from being counted. Cell (1,1) has no
    // text, so any other colour in it would have run over from (1,0).
    for (int y = 3; y < next.height - 3; ++y) {
        for (int x = next.x - first.x + 3; x < next.x - first.x + next.width - 3; ++x) {
            const wxColour pixel(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
            if (pixel != background)
                ++inked;
        }
    }
    EXPECT_EQ(inked, 0);
}


// The cache tells cut cells as PwIsGridCellCut does, and measures through the toolkit only a text
// that may not fit: an unchanged text never, a new text that surely fits never again once its
// characters are known.
TEST_F(FittedGridTest, TheWidthCacheTellsCutCellsAndMeasuresOnlyTextsThatMayNotFit)
{
    PwGridTextWidthCache widths;
    // In turn a cut number, a whole one, a cut text, an empty cell and a row the grid does not
    // have.
    const struct
    {
        int row, col;
    } cells[] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {5, 0}};
    for (const auto &cell : cells)
        EXPECT_EQ(widths.IsCut(*grid, cell.row, cell.col), PwIsGridCellCut(*grid, cell.row, cell.col))
            << cell.row << "," << cell.col;
    // The count only adds up over the life of the cache, so each check below compares with an
    // earlier reading.
    const uint64_t first = widths.GetMeasureCount();
    EXPECT_GT(first, 0u);
    for (int again = 0; again < 100; ++again)
        for (const auto &cell : cells)
            widths.IsCut(*grid, cell.row, cell.col);
    EXPECT_EQ(widths.GetMeasureCount(), first) << "unchanged texts are measured once";

    // A value that changes every frame in a column wide enough for it: its digits are known
    // after the first few, and nothing is measured after that.
    grid->SetColSize(1, 200);
    // Shows each digit from 0 to 9 once, so that the cache knows them all before the count is
    // read.
    for (int value = 0; value < 10; ++value) {
        grid->SetCellValue(0, 1, wxString::Format("%d", value));
        EXPECT_FALSE(widths.IsCut(*grid, 0, 1));
    }
    const uint64_t digitsKnown = widths.GetMeasureCount();
    for (int value = 1000; value < 1500; ++value) {
        // Runs from "1000.0" to "1499.9", with "-1000" to "-1499" in the cell below. That makes a
        // thousand new texts for at most two new measurements.
        grid->SetCellValue(0, 1, wxString::Format("%d.%d", value, value % 10));
        grid->SetCellValue(1, 1, wxString::Format("-%d", value));
        ASSERT_FALSE(widths.IsCut(*grid, 0, 1)) << value;
        ASSERT_FALSE(widths.IsCut(*grid, 1, 1)) << value;
    }
    EXPECT_LE(widths.GetMeasureCount(), digitsKnown + 2) << "only '.' and '-' are new";

    // A text that comes close to its room is measured, and a cut one is told.
    wxClientDC dc(grid->GetGridWindow());
    dc.SetFont(grid->GetDefaultCellFont());
    const wxString wide = wxS("88888888");
    // As wide as the bare text, so the cell's margins leave too little room and the text is cut.
    grid->SetColSize(1, dc.GetTextExtent(wide).x);
    grid->SetCellValue(0, 1, wide);
    EXPECT_TRUE(widths.IsCut(*grid, 0, 1));
    EXPECT_TRUE(PwIsGridCellCut(*grid, 0, 1));
    // Six more pixels bring the text close to the limit, where only agreement between the two
    // functions is asked for, not a certain answer.
    grid->SetColSize(1, dc.GetTextExtent(wide).x + 6);
    EXPECT_EQ(widths.IsCut(*grid, 0, 1), PwIsGridCellCut(*grid, 0, 1));
}

// A repaint of cells whose texts did not change measures nothing.
TEST_F(FittedGridTest, RepaintingUnchangedCellsMeasuresNothing)
{
    // The one renderer every text cell of the grid is drawn by.
    auto *renderer = new PwFitCellRenderer;
    // RegisterDataType takes over the reference that new created. This second one keeps the
    // renderer alive for the test's own use and is released at the end.
    renderer->IncRef();
    grid->RegisterDataType(wxGRID_VALUE_STRING, renderer, new wxGridCellTextEditor);
    auto paint = [this] {
        // Each call draws all six cells on a new bitmap, so nothing drawn earlier can stand in for
        // a repaint.
        wxBitmap bitmap(400, 100);
        wxMemoryDC dc(bitmap);
        grid->Render(dc, wxPoint(0, 0), wxSize(400, 100), wxGridCellCoords(0, 0),
                     wxGridCellCoords(1, 2), wxGRID_DRAW_CELL_LINES);
    };
    paint();
    const uint64_t first = renderer->GetMeasureCount();
    EXPECT_GT(first, 0u);
    for (int again = 0; again < 20; ++again)
        paint();
    EXPECT_EQ(renderer->GetMeasureCount(), first);
    // One text changes, so exactly one more measurement is due. The other cells must keep theirs.
    grid->SetCellValue(0, 1, wxS("12"));
    paint();
    EXPECT_EQ(renderer->GetMeasureCount(), first + 1);
    renderer->DecRef();
}

// The renderer places a one-line text itself from the extent it keeps: every cell looks exactly
// as the grid's own text drawing, given the fitted text, draws it.
class ToolkitPlacedText : public wxGridCellStringRenderer
{
public:
    void Draw(wxGrid &grid, wxGridCellAttr &attr, wxDC &dc, const wxRect &rect, int row, int col,
              bool isSelected) override
    {
        // Calls the base renderer, which only fills the background, and passes over the string
        // renderer's own Draw with its overflow into empty neighbours.
        wxGridCellRenderer::Draw(grid, attr, dc, rect, row, col, isSelected);
        // Must come before PwFitCellText, which measures with the font set in the DC.
        SetTextColoursAndFont(grid, attr, dc, isSelected);
        wxRect inner = rect;
        // The text is placed one pixel inside the cell, though it was fitted to the full width.
        inner.Inflate(-1);
        int horizontal = wxALIGN_LEFT;
        int vertical = wxALIGN_CENTRE;
        attr.GetAlignment(&horizontal, &vertical);
        grid.DrawTextRectangle(dc, PwFitCellText(dc, grid.GetCellValue(row, col), rect.width),
                               inner, horizontal, vertical);
    }
};

// Draws cell (0,2) whatever the size, so the caller must put the text there first. The blue border
// shows any drawing outside the cell: a 90 by 26 image holds an 84 by 22 cell at (3,2).
wxImage DrawnCell(wxGridCellRenderer &renderer, wxGrid &grid, wxGridCellAttr &attr,
                  const wxSize &size)
{
    wxBitmap bitmap(size);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxBLUE_BRUSH);
        dc.Clear();
        renderer.Draw(grid, attr, dc, wxRect(wxPoint(3, 2), size - wxSize(6, 4)), 0, 2, false);
    }
    return bitmap.ConvertToImage();
}

TEST_F(FittedGridTest, TextIsPlacedAsTheGridPlacesIt)
{
    // The odd sizes, such as 91 by 27, bring out differences in rounding when a text is centred.
    // The last row has a line break, so it is not a one-line text.
    const struct
    {
        const char *text;
        int horizontal, vertical;
        int width, height;
    } cases[] = {
        {"3594", wxALIGN_RIGHT, wxALIGN_CENTRE, 90, 26},
        {"3594", wxALIGN_LEFT, wxALIGN_CENTRE, 90, 26},
        {"-84.0", wxALIGN_CENTRE, wxALIGN_CENTRE, 91, 27},
        {"rpm", wxALIGN_CENTER_HORIZONTAL, wxALIGN_TOP, 60, 30},
        {"km/h", wxALIGN_RIGHT, wxALIGN_BOTTOM, 61, 31},
        {"1e-3", wxALIGN_LEFT, wxALIGN_CENTER_VERTICAL, 50, 12},
        {"7141", wxALIGN_RIGHT, wxALIGN_CENTRE, 20, 26},
        {"Air flow rate from the mass air flow sensor", wxALIGN_LEFT, wxALIGN_CENTRE, 120, 26},
        {"two\nlines", wxALIGN_RIGHT, wxALIGN_CENTRE, 90, 40},
    };
    PwFitCellRenderer fitted;
    ToolkitPlacedText toolkit;
    for (const auto &c : cases) {
        grid->SetCellValue(0, 2, wxString::FromUTF8(c.text));
        // Returns a counted reference, released once both renderers have drawn with the same
        // attributes.
        wxGridCellAttr *attr = grid->GetOrCreateCellAttr(0, 2);
        attr->SetAlignment(c.horizontal, c.vertical);
        const wxSize size(c.width, c.height);
        const wxImage mine = DrawnCell(fitted, *grid, *attr, size);
        const wxImage theirs = DrawnCell(toolkit, *grid, *attr, size);
        attr->DecRef();
        // Asserted and not just expected, as the loop reads both images at the same positions.
        ASSERT_EQ(mine.GetSize(), theirs.GetSize());
        int differing = 0;
        for (int y = 0; y < size.y; ++y)
            for (int x = 0; x < size.x; ++x)
                if (mine.GetRed(x, y) != theirs.GetRed(x, y) ||
                    mine.GetGreen(x, y) != theirs.GetGreen(x, y) ||
                    mine.GetBlue(x, y) != theirs.GetBlue(x, y))
                    ++differing;
        EXPECT_EQ(differing, 0) << c.text << " aligned " << c.horizontal << "/" << c.vertical;
    }
    // Drawing the same cells again measures nothing.
    const uint64_t measured = fitted.GetMeasureCount();
    grid->SetCellValue(0, 2, wxS("3594"));
    wxGridCellAttr *attr = grid->GetOrCreateCellAttr(0, 2);
    DrawnCell(fitted, *grid, *attr, wxSize(90, 26));
    attr->DecRef();
    EXPECT_EQ(fitted.GetMeasureCount(), measured);
}

// A cell's new text repaints that cell alone: the fitting renderer keeps every text inside its
// own cell, so the row's other cells (which the grid's own setter repaints too) stay as drawn.
TEST_F(FittedGridTest, ANewTextRepaintsOnlyItsOwnCell)
{
    wxWindow *window = grid->GetGridWindow();
    std::vector<wxRect> painted;
    // Records the area to be repainted, then skips the event so that the grid's own paint handler
    // still runs.
    window->Bind(wxEVT_PAINT, [&](wxPaintEvent &event) {
        painted.push_back(window->GetUpdateRegion().GetBox());
        event.Skip();
    });
    // Update asks for the paint at once. Where it arrives later, the loop waits up to 50 turns of
    // 10 ms, about half a second, and stops at the first paint.
    const auto paintsNow = [&] {
        window->Update();
        for (int turn = 0; turn < 50 && painted.empty(); ++turn) {
            DispatchPendingGuiEvents();
            wxMilliSleep(10);
        }
    };
    // Gets the first full paint over with and drops it from the list, so that what follows holds
    // only the effect of the new text.
    window->Refresh();
    paintsNow();
    ASSERT_FALSE(painted.empty()) << "the grid never painted";
    painted.clear();
    const auto onWindow = [&](int row, int col) {
        wxRect cell = grid->CellToRect(row, col);
        cell.SetPosition(grid->CalcScrolledPosition(cell.GetPosition()));
        return cell;
    };

    EXPECT_TRUE(PwSetCellText(*grid, 0, 1, wxS("12")));
    EXPECT_EQ(grid->GetCellValue(0, 1), wxS("12"));
    paintsNow();
    ASSERT_FALSE(painted.empty());
    // A repaint may come in several pieces, so they are joined into one box around them all.
    wxRect box;
    for (const wxRect &rect : painted)
        box = box.IsEmpty() ? rect : box.Union(rect);
    EXPECT_TRUE(box.Intersects(onWindow(0, 1)));
    for (const int col : {0, 2}) {
        const wxRect other = onWindow(0, col);
        // Looks at the middle of each neighbour and not at any overlap, so a box that touches a
        // shared edge still passes.
        EXPECT_FALSE(box.Contains(wxPoint(other.x + other.width / 2, other.y + other.height / 2)))
            << "column " << col << " repainted";
    }

    // The same text again changes and repaints nothing.
    painted.clear();
    EXPECT_FALSE(PwSetCellText(*grid, 0, 1, wxS("12")));
    // Does not use paintsNow, which would wait out its full time when nothing is painted.
    window->Update();
    DispatchPendingGuiEvents();
    EXPECT_TRUE(painted.empty());
}

} // namespace
