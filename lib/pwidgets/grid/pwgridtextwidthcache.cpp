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
    UseFont(grid, font);
    const wxString shape = ShapeOf(text);
    const auto known = m_shapeWidths.find(shape);
    if (known != m_shapeWidths.end()) {
        cell = CellText{text, font, known->second};
        return cell.width > room;
    }
    if (WidestExtent(grid, font, text) <= room)
        return false;
    cell = CellText{text, font, MeasuredWidth(grid, font, text)};
    m_shapeWidths.emplace(shape, cell.width);
    return cell.width > room;
}

void PwGridTextWidthCache::UseFont(wxGrid &grid, const wxFont &font)
{
    if (m_advanceFont == font)
        return;
    m_advances.clear();
    m_shapeWidths.clear();
    m_advanceFont = font;
    // Ten digits in a row as wide as ten zeros, and each as wide as a zero: one width for all.
    const int zero = MeasuredWidth(grid, font, wxS("0"));
    m_tabularDigits = zero > 0 && MeasuredWidth(grid, font, wxS("0123456789")) ==
                                      MeasuredWidth(grid, font, wxS("0000000000"));
    for (wxChar digit = '1'; m_tabularDigits && digit <= '9'; ++digit)
        m_tabularDigits = MeasuredWidth(grid, font, wxString(digit)) == zero;
}

wxString PwGridTextWidthCache::ShapeOf(const wxString &text) const
{
    if (!m_tabularDigits)
        return text;
    wxString shape = text;
    for (auto c = shape.begin(); c != shape.end(); ++c) {
        if (*c >= '1' && *c <= '9')
            *c = '0';
    }
    return shape;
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
    UseFont(grid, font);
    int extent = kRoundingSlack;
    for (const wxUniChar c : text) {
        auto found = m_advances.find(c.GetValue());
        if (found == m_advances.end())
            found = m_advances.emplace(c.GetValue(), MeasuredWidth(grid, font, wxString(c))).first;
        extent += found->second + kRoundingSlackPerChar;
    }
    return extent;
}
