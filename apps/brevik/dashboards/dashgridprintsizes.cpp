/*
 * Measures the labels and cells of a wxGrid off screen and gives the grid those sizes for as long
 * as an object lives. The constructor records the grid's own sizes before applying the measured
 * ones, and the destructor applies the record again. The grid must therefore outlive the object
 * and keep its row and column counts meanwhile. Measure only adds up the sizes and leaves the grid
 * as it is.
 */
#include "brevik/dashboards/dashgridprintsizes.h"

#include <algorithm>

#include <wx/dcmemory.h>

namespace {

// Room around a measured text, as the grid's renderers leave it.
constexpr int kTextMarginX = 10;
constexpr int kTextMarginY = 6;

wxSize TextSize(wxDC &dc, const wxFont &font, const wxString &text)
{
    dc.SetFont(font);
    wxCoord w = 0;
    wxCoord h = 0;
    // An empty text is measured as "0" so that it still gets a line's height. A text of 40 by 13
    // pixels comes out as 50 by 19.
    dc.GetMultiLineTextExtent(text.empty() ? wxString(wxS("0")) : text, &w, &h);
    return wxSize(w + kTextMarginX, h + kTextMarginY);
}

DashGridPrintSizes::Sizes MeasureGrid(wxGrid &grid)
{
    // A memory DC needs a bitmap selected; one pixel is enough, as nothing is drawn.
    wxBitmap scratch(1, 1);
    wxMemoryDC dc(scratch);
    DashGridPrintSizes::Sizes sizes;
    sizes.cols.assign(static_cast<size_t>(std::max(grid.GetNumberCols(), 0)), 0);
    sizes.rows.assign(static_cast<size_t>(std::max(grid.GetNumberRows(), 0)), 0);
    const wxFont labelFont = grid.GetLabelFont();
    // Hidden labels have size 0 and are not measured, so Apply keeps them hidden.
    const bool rowLabels = grid.GetRowLabelSize() > 0;
    const bool colLabels = grid.GetColLabelSize() > 0;
    for (size_t c = 0; c < sizes.cols.size(); ++c) {
        if (!colLabels)
            continue;
        const wxSize label = TextSize(dc, labelFont, grid.GetColLabelValue(static_cast<int>(c)));
        sizes.cols[c] = label.x;
        sizes.colLabel = std::max(sizes.colLabel, label.y);
    }
    for (size_t r = 0; r < sizes.rows.size(); ++r) {
        const int row = static_cast<int>(r);
        if (rowLabels) {
            const wxSize label = TextSize(dc, labelFont, grid.GetRowLabelValue(row));
            sizes.rowLabel = std::max(sizes.rowLabel, label.x);
            sizes.rows[r] = label.y;
        }
        for (size_t c = 0; c < sizes.cols.size(); ++c) {
            const int col = static_cast<int>(c);
            const wxSize cell =
                TextSize(dc, grid.GetCellFont(row, col), grid.GetCellValue(row, col));
            // A column whose label needs 50 and whose cells need 30 and 72 ends up 72 wide.
            sizes.cols[c] = std::max(sizes.cols[c], cell.x);
            sizes.rows[r] = std::max(sizes.rows[r], cell.y);
        }
    }
    // The grid refuses sizes below its least acceptable ones.
    for (int &w : sizes.cols)
        w = std::max(w, grid.GetColMinimalAcceptableWidth());
    for (int &h : sizes.rows)
        h = std::max(h, grid.GetRowMinimalAcceptableHeight());
    return sizes;
}

} // namespace

wxSize DashGridPrintSizes::Sizes::Total() const
{
    // With row labels of 40 and columns of 50 and 72 the width is 40 + 1 + 122 = 163.
    int width = rowLabel + 1;
    for (int w : cols)
        width += w;
    int height = colLabel + 1;
    for (int h : rows)
        height += h;
    return wxSize(width, height);
}

wxSize DashGridPrintSizes::Measure(wxGrid &grid)
{
    return MeasureGrid(grid).Total();
}

DashGridPrintSizes::DashGridPrintSizes(wxGrid &grid) : m_grid(grid)
{
    m_own.rowLabel = grid.GetRowLabelSize();
    m_own.colLabel = grid.GetColLabelSize();
    for (int c = 0; c < grid.GetNumberCols(); ++c)
        m_own.cols.push_back(grid.GetColSize(c));
    for (int r = 0; r < grid.GetNumberRows(); ++r)
        m_own.rows.push_back(grid.GetRowSize(r));
    // This must come last, or m_own would record the measured sizes and the grid's own would be
    // lost.
    Apply(MeasureGrid(grid));
}

DashGridPrintSizes::~DashGridPrintSizes()
{
    Apply(m_own);
}

void DashGridPrintSizes::Apply(const Sizes &sizes)
{
    m_grid.SetRowLabelSize(sizes.rowLabel);
    m_grid.SetColLabelSize(sizes.colLabel);
    for (size_t c = 0; c < sizes.cols.size(); ++c)
        m_grid.SetColSize(static_cast<int>(c), sizes.cols[c]);
    for (size_t r = 0; r < sizes.rows.size(); ++r)
        m_grid.SetRowSize(static_cast<int>(r), sizes.rows[r]);
}
