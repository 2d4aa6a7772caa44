#include "pwidgets/grid/pwfitcellrenderer.h"

#include <wx/control.h>
#include <wx/dcclient.h>
#include <wx/graphics.h>

namespace {

// Space the string renderer leaves around the text inside a cell.
constexpr int kCellInset = 2;

const wxString kHashes = wxS("###");

bool IsDigit(wxUniChar c)
{
    return c >= '0' && c <= '9';
}

int TextRoom(int cellWidth)
{
    return cellWidth - kCellInset;
}

} // namespace

bool PwLooksLikeNumber(const wxString &text)
{
    const wxString trimmed = wxString(text).Trim(true).Trim(false);
    if (trimmed.empty())
        return false;
    bool digit = false;
    for (size_t i = 0; i < trimmed.length(); ++i) {
        const wxUniChar c = trimmed[i];
        if (IsDigit(c)) {
            digit = true;
            continue;
        }
        const bool sign = (c == '-' || c == '+') && (i == 0 || trimmed[i - 1] == 'e' ||
                                                     trimmed[i - 1] == 'E');
        const bool exponent = (c == 'e' || c == 'E') && digit;
        if (!sign && !exponent && c != '.' && c != ',' && c != ':')
            return false;
    }
    return digit;
}

bool PwCellTextIsCut(wxDC &dc, const wxString &text, int width)
{
    if (text.empty() || text.Find('\n') != wxNOT_FOUND)
        return false;
    return dc.GetTextExtent(text).GetWidth() > TextRoom(width);
}

wxString PwFitCellText(wxDC &dc, const wxString &text, int width)
{
    if (!PwCellTextIsCut(dc, text, width))
        return text;
    if (PwLooksLikeNumber(text))
        return kHashes;
    return wxControl::Ellipsize(text, dc, wxELLIPSIZE_END, std::max(0, TextRoom(width)));
}

void PwFitCellRenderer::Draw(wxGrid &grid, wxGridCellAttr &attr, wxDC &dc, const wxRect &rect,
                             int row, int col, bool isSelected)
{
    // The background of this cell only: the text never spills over the neighbours.
    wxGridCellRenderer::Draw(grid, attr, dc, rect, row, col, isSelected);
    SetTextColoursAndFont(grid, attr, dc, isSelected);
    wxRect inner = rect;
    inner.Inflate(-1);
    const wxString text = grid.GetCellValue(row, col);
    if (text.empty())
        return;
    int horizontal = wxALIGN_LEFT;
    int vertical = wxALIGN_CENTRE;
    attr.GetAlignment(&horizontal, &vertical);
    if (text.Find('\n') != wxNOT_FOUND) {
        grid.DrawTextRectangle(dc, text, inner, horizontal, vertical);
        return;
    }
    const bool cut = TextExtent(dc, text).GetWidth() > TextRoom(rect.width);
    DrawLine(dc, cut ? PwFitCellText(dc, text, rect.width) : text, inner, horizontal, vertical);
}

void PwFitCellRenderer::DrawLine(wxDC &dc, const wxString &text, const wxRect &rect,
                                 int horizontal, int vertical)
{
    // The grid's own placement: one pixel in from the left, right, top or bottom edge, or
    // centred (rounding down) for wxALIGN_CENTRE alone; any other value places as left or top.
    const wxSize extent = TextExtent(dc, text);
    int x = rect.x + 1;
    if (horizontal == wxALIGN_RIGHT)
        x = rect.x + (rect.width - extent.GetWidth() - 1);
    else if (horizontal == wxALIGN_CENTRE)
        x = rect.x + (rect.width - extent.GetWidth()) / 2;
    int y = rect.y + 1;
    if (vertical == wxALIGN_BOTTOM)
        y = rect.y + (rect.height - extent.GetHeight() - 1);
    else if (vertical == wxALIGN_CENTRE)
        y = rect.y + (rect.height - extent.GetHeight()) / 2;
    wxDCClipper clip(dc, rect);
    // The device context's own text drawing measures the text once more for its bounding box,
    // which nothing here reads: its graphics context draws the same text without that.
    wxGraphicsContext *context = dc.GetGraphicsContext();
    if (!context) {
        dc.DrawText(text, x, y);
        return;
    }
    if (dc.GetBackgroundMode() == wxBRUSHSTYLE_TRANSPARENT)
        context->DrawText(text, x, y);
    else
        context->DrawText(text, x, y, context->CreateBrush(wxBrush(dc.GetTextBackground())));
}

wxSize PwFitCellRenderer::TextExtent(wxDC &dc, const wxString &text)
{
    // A bound on the texts kept: a grid shows a few hundred at a time.
    constexpr size_t kMaxKept = 4096;
    const wxFont font = dc.GetFont();
    if (!(font == m_extentFont) || m_extents.size() > kMaxKept) {
        m_extents.clear();
        m_extentFont = font;
    }
    const auto found = m_extents.find(text);
    if (found != m_extents.end())
        return found->second;
    ++m_measured;
    const wxSize extent = dc.GetTextExtent(text);
    m_extents.emplace(text, extent);
    return extent;
}

bool PwSetCellText(wxGrid &grid, int row, int col, const wxString &text)
{
    wxGridTableBase *table = grid.GetTable();
    if (!table || grid.GetCellValue(row, col) == text)
        return false;
    table->SetValue(row, col, text);
    grid.RefreshBlock(row, col, row, col);
    return true;
}

bool PwIsGridCellCut(wxGrid &grid, int row, int col)
{
    if (row < 0 || col < 0 || row >= grid.GetNumberRows() || col >= grid.GetNumberCols())
        return false;
    wxClientDC dc(grid.GetGridWindow());
    // The font the cell is drawn with, looked up without giving the cell an attribute of its own.
    dc.SetFont(grid.GetCellFont(row, col));
    return PwCellTextIsCut(dc, grid.GetCellValue(row, col), grid.GetColSize(col));
}

namespace {

void ShowWholeCellText(wxGrid &grid, wxMouseEvent &event)
{
    event.Skip();
    wxWindow *window = grid.GetGridWindow();
    const wxPoint position = grid.CalcUnscrolledPosition(event.GetPosition());
    const wxGridCellCoords cell = grid.XYToCell(position);
    const bool cut = PwIsGridCellCut(grid, cell.GetRow(), cell.GetCol());
    const wxString tip = cut ? grid.GetCellValue(cell.GetRow(), cell.GetCol()) : wxString();
    if (window->GetToolTipText() == tip)
        return;
    if (tip.empty())
        window->UnsetToolTip();
    else
        window->SetToolTip(tip);
}

} // namespace

void PwUseFittingCells(wxGrid &grid)
{
    grid.RegisterDataType(wxGRID_VALUE_STRING, new PwFitCellRenderer, new wxGridCellTextEditor);
    grid.SetDefaultRenderer(new PwFitCellRenderer);
    wxGrid *target = &grid;
    grid.GetGridWindow()->Bind(wxEVT_MOTION,
                               [target](wxMouseEvent &event) { ShowWholeCellText(*target, event); });
}
