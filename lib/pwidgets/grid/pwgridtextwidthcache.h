#pragma once
// Tells whether a grid cell's text is cut without measuring it through the toolkit every time:
// per cell the last text measured and its width are kept; per font the advance of every
// character met, so a new text whose widest possible extent (its characters' advances added up,
// with room for rounding) fits its column needs no measurement at all; and, for a font whose
// digits are all as wide as one another (as table fonts' are), the width of each shape of number
// ("0000.0" for "1234.5"), so a changing number is measured once per shape. Only a text that may
// not fit is measured.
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

    // The text with every digit as '0' when the font's digits share one width, else the text.
    wxString ShapeOf(const wxString &text) const;
    void UseFont(wxGrid &grid, const wxFont &font);

    std::unordered_map<uint64_t, CellText> m_cells;
    wxFont m_advanceFont;
    std::unordered_map<wxUniChar::value_type, int> m_advances;
    std::unordered_map<wxString, int> m_shapeWidths;
    bool m_tabularDigits = false;
    uint64_t m_measured = 0;
};
