// Grid cells that never show a cut number: the text each cell shows for its width, the renderer a
// grid uses once fitted, the tooltip of a cut cell and text that stays inside its own cell.
#include <gtest/gtest.h>

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/grid.h>
#include <wx/tooltip.h>

#include "pwidgets/grid/pwfitcellrenderer.h"
#include "wxtestapp.h"

namespace {

TEST(FitCellText, NumbersShowWholeOrAsHashesTextEndsInAnEllipsis)
{
    if (!IsGuiAvailable())
        GTEST_SKIP() << "no display";
    wxBitmap bitmap(10, 10);
    wxMemoryDC dc(bitmap);
    dc.SetFont(*wxNORMAL_FONT);
    const int digits = dc.GetTextExtent(wxS("3594")).x;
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
        EXPECT_TRUE(shown.EndsWith(wxString::FromUTF8("\xE2\x80\xA6")) || shown.EndsWith(wxS("...")))
            << shown;
        EXPECT_LE(dc.GetTextExtent(shown).x, c.width) << shown;
    }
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

class FittedGridTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!IsGuiAvailable())
            GTEST_SKIP() << "no display";
        frame = new wxFrame(nullptr, wxID_ANY, wxS("grid"), wxDefaultPosition, wxSize(500, 300));
        grid = new wxGrid(frame, wxID_ANY);
        grid->CreateGrid(2, 3);
        grid->SetRowLabelSize(0);
        PwUseFittingCells(*grid);
        grid->SetCellValue(0, 0, wxS("7141"));
        grid->SetCellValue(0, 1, wxS("9"));
        grid->SetCellValue(1, 0, wxS("Air flow rate from the mass air flow sensor"));
        wxClientDC dc(grid->GetGridWindow());
        dc.SetFont(grid->GetDefaultCellFont());
        grid->SetColSize(0, dc.GetTextExtent(wxS("7141")).x - 4);
        grid->SetColSize(1, 80);
        frame->Show();
        DispatchPendingGuiEvents();
    }
    void TearDown() override
    {
        if (frame)
            frame->Destroy();
        DispatchPendingGuiEvents();
    }
    wxString TipOver(int row, int col)
    {
        const wxRect cell = grid->CellToRect(row, col);
        wxMouseEvent motion(wxEVT_MOTION);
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
    renderer->DecRef();
    EXPECT_TRUE(PwIsGridCellCut(*grid, 0, 0));
    EXPECT_FALSE(PwIsGridCellCut(*grid, 0, 1));
    EXPECT_TRUE(PwIsGridCellCut(*grid, 1, 0));
    EXPECT_FALSE(PwIsGridCellCut(*grid, 5, 0)) << "outside the grid";
    EXPECT_EQ(TipOver(0, 0), wxS("7141"));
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
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        grid->Render(dc, wxPoint(0, 0), size, wxGridCellCoords(1, 0), wxGridCellCoords(1, 1),
                     wxGRID_DRAW_CELL_LINES);
    }
    const wxImage image = bitmap.ConvertToImage();
    const wxColour background = grid->GetDefaultCellBackgroundColour();
    int inked = 0;
    for (int y = 3; y < next.height - 3; ++y) {
        for (int x = next.x - first.x + 3; x < next.x - first.x + next.width - 3; ++x) {
            const wxColour pixel(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
            if (pixel != background)
                ++inked;
        }
    }
    EXPECT_EQ(inked, 0);
}

} // namespace
