#include "pwidgets/grid/pwgridtextwidthcache.h"

#include <wx/dcclient.h>


namespace {

// Space the string renderer leaves around the text inside a cell (as the fitting renderer).
constexpr int kCellInset = 2;
// Kerning and sub-pixel positions can make a text a little wider than its characters' advances
// added up; a text that comes this close to its room is measured.
constexpr int kRoundingSlackPerChar = 1;
constexpr int kRoundingSlack = 2;

uint64_t CellKey(int row, int col)
{
    return (static_cast<uint64_t>(static_cast<uint32_t>(row)) << 32) | static_cast<uint32_t>(col);
}

} // namespace

bool PwGridTextWidthCache::IsCut(wxGrid &grid, int row, int col)
{
    if (row < 0 || col < 0 || row >= grid.GetNumberRows() || col >= grid.GetNumberCols())
        return false;
    const wxString text = grid.GetCellValue(row, col);
    if (text.empty() || text.Find('\n') != wxNOT_FOUND)
        return false;
    const int room = grid.GetColSize(col) - kCellInset;
    const wxFont font = grid.GetCellFont(row, col);
    CellText &cell = m_cells[CellKey(row, col)];
    if (cell.text == text && cell.font == font)
        return cell.width > room;
    if (WidestExtent(grid, font, text) <= room)
        return false;
    cell.text = text;
    cell.font = font;
    cell.width = MeasuredWidth(grid, font, text);
    return cell.width > room;
}

void PwGridTextWidthCache::Clear() { m_cells.clear(); }

int PwGridTextWidthCache::MeasuredWidth(wxGrid &grid, const wxFont &font, const wxString &text)
{
    ++m_measured;
    wxClientDC dc(grid.GetGridWindow());
    dc.SetFont(font);
    return dc.GetTextExtent(text).GetWidth();
}

int PwGridTextWidthCache::WidestExtent(wxGrid &grid, const wxFont &font, const wxString &text)
{
    if (!(m_advanceFont == font)) {
        m_advances.clear();
        m_advanceFont = font;
    }
    int extent = kRoundingSlack;
    for (const wxUniChar c : text) {
        auto found = m_advances.find(c.GetValue());
        if (found == m_advances.end())
            found = m_advances.emplace(c.GetValue(), MeasuredWidth(grid, font, wxString(c))).first;
        extent += found->second + kRoundingSlackPerChar;
    }
    return extent;
}
