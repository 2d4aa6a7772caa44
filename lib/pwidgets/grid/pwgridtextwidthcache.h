#pragma once
// Tells whether a grid cell's text is cut without measuring it through the toolkit every time:
// per cell the last text measured and its width are kept, and per font the advance of every
// character met, so a new text whose widest possible extent (its characters' advances added up,
// with room for rounding) fits its column needs no measurement at all. Only a text that may not
// fit is measured, once.
#include <cstdint>
#include <unordered_map>

#include <wx/font.h>
#include <wx/grid.h>
#include <wx/string.h>

class PwGridTextWidthCache
{
public:
    // True when the cell's text does not fit its column (as PwIsGridCellCut says).
    bool IsCut(wxGrid &grid, int row, int col);
    // Forgets every cell (rows inserted or removed move the texts to other cells).
    void Clear();
    // The texts measured through the toolkit so far.
    uint64_t GetMeasureCount() const { return m_measured; }

private:
    struct CellText
    {
        wxString text;
        wxFont font;
        int width = 0;
    };
    int MeasuredWidth(wxGrid &grid, const wxFont &font, const wxString &text);
    // An extent the text cannot exceed with the font, from its characters' own advances.
    int WidestExtent(wxGrid &grid, const wxFont &font, const wxString &text);

    std::unordered_map<uint64_t, CellText> m_cells;
    wxFont m_advanceFont;
    std::unordered_map<wxUniChar::value_type, int> m_advances;
    uint64_t m_measured = 0;
};
