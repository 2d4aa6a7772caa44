#pragma once
// Grid cells that never show a wrong number: a cell draws its whole text when it fits; a number
// that does not fit shows "###" (a cut number reads as another number, "594" for 3594), any other
// text ends in an ellipsis. The whole text shows in the cell's tooltip. Text stays inside its own
// cell, never running on into the next column.
#include <cstdint>
#include <unordered_map>

#include <wx/grid.h>

// True for texts that read as a number: digits with an optional sign, decimal point, exponent or
// time separators ("-12.5", "3594", "1e-3", "00:00:06.000").
bool PwLooksLikeNumber(const wxString &text);

// The text that a cell width pixels wide shows with the dc's font.
wxString PwFitCellText(wxDC &dc, const wxString &text, int width);

// True when text does not fit a cell width pixels wide with the dc's font.
bool PwCellTextIsCut(wxDC &dc, const wxString &text, int width);

// The renderer keeps the extents of the texts it drew with one font, and places a one-line text
// itself from the kept extent (where the grid's own text drawing would measure it twice more), so
// a repaint of unchanged cells measures nothing.
class PwFitCellRenderer : public wxGridCellStringRenderer
{
public:
    void Draw(wxGrid &grid, wxGridCellAttr &attr, wxDC &dc, const wxRect &rect, int row, int col,
              bool isSelected) override;
    wxGridCellRenderer *Clone() const override { return new PwFitCellRenderer(*this); }
    // The texts measured through the toolkit so far.
    uint64_t GetMeasureCount() const { return m_measured; }

private:
    wxSize TextExtent(wxDC &dc, const wxString &text);
    // Draws one line of text inside the rectangle as the grid's own text drawing places it.
    void DrawLine(wxDC &dc, const wxString &text, const wxRect &rect, int horizontal,
                  int vertical);

    wxFont m_extentFont;
    std::unordered_map<wxString, wxSize> m_extents;
    uint64_t m_measured = 0;
};

// Makes the fitting renderer the grid's renderer for text cells and shows the whole text of a cut
// cell in the tooltip of the cell under the pointer.
void PwUseFittingCells(wxGrid &grid);

// Sets the text of a cell drawn by the fitting renderer and repaints that cell alone (its text
// never runs on into the row's other cells, which the grid's own setter repaints too); false,
// and nothing repainted, when the cell already shows the text.
bool PwSetCellText(wxGrid &grid, int row, int col, const wxString &text);

// True when the text of the cell is cut (drawn as "###" or with an ellipsis).
bool PwIsGridCellCut(wxGrid &grid, int row, int col);
