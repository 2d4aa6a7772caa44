#include "brevik/mainframe/multicolumnlistctrl.h"

#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/toplevel.h>

namespace {

constexpr int kMargin = 4;
constexpr int kRowGap = 2;
constexpr int kColumnGap = 4;
const wxSize kLaidOutMinimum(350, 200);

} // namespace

wxIMPLEMENT_DYNAMIC_CLASS(wxMultiColumnListCtrl, wxControl);

// clang-format off
wxBEGIN_EVENT_TABLE(wxMultiColumnListCtrl, wxControl)
    EVT_PAINT(wxMultiColumnListCtrl::OnPaint)
    EVT_ERASE_BACKGROUND(wxMultiColumnListCtrl::OnEraseBackground)
    EVT_MOUSE_EVENTS(wxMultiColumnListCtrl::OnMouse)
    EVT_CHAR(wxMultiColumnListCtrl::OnChar)
    EVT_KEY_DOWN(wxMultiColumnListCtrl::OnKey)
    EVT_KEY_UP(wxMultiColumnListCtrl::OnKey)
wxEND_EVENT_TABLE()
// clang-format on

wxMultiColumnListCtrl::wxMultiColumnListCtrl(wxWindow *parent, wxWindowID id,
                                             const wxPoint &position, const wxSize &size,
                                             long style)
{
    Create(parent, id, position, size, style);
}

bool wxMultiColumnListCtrl::Create(wxWindow *parent, wxWindowID id, const wxPoint &position,
                                   const wxSize &size, long style)
{
    // Every pixel is painted by OnPaint into a buffer.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    if (!wxControl::Create(parent, id, position, size, style, wxDefaultValidator, wxS("control")))
        return false;
    SetInitialSize(size);
    return true;
}

wxSize wxMultiColumnListCtrl::DoGetBestSize() const
{
    return m_overallSize;
}

void wxMultiColumnListCtrl::ComputeLayout()
{
    wxClientDC dc(this);
    ComputeLayout(dc);
}

void wxMultiColumnListCtrl::ComputeLayout(wxDC &dc)
{
    const int count = m_items.GetItemCount();
    if (m_items.GetSelection() == -1 && count > 0)
        m_items.SetSelection(0);

    const wxSize itemSize = m_items.MeasureItemSize(dc);
    m_overallSize = kLaidOutMinimum;
    int column = 1;
    int x = kMargin;
    int y = kMargin;
    int row = 0;
    bool breaking = false;
    for (int i = 0; i < count; ++i) {
        wxSwitcherItem &item = m_items.GetItem(i);
        const wxSize previousOverall = m_overallSize;
        item.SetRect(wxRect(x, y, itemSize.x, itemSize.y));
        item.SetColPos(column - 1);
        item.SetRowPos(row);
        const int bottom = y + itemSize.y - 1;
        const int right = x + itemSize.x - 1;
        if (bottom > m_overallSize.y)
            m_overallSize.y = bottom + kMargin;
        if (right > m_overallSize.x)
            m_overallSize.x = right + kMargin;

        ++row;
        y += itemSize.y + kRowGap;
        const bool stopBreaking = breaking;
        const bool breaksHere = item.GetBreakColumn() && !breaking;
        if (row > m_items.GetRowCount() || (breaksHere && row != 1)) {
            const bool wasAtTop = item.GetRowPos() == 0;
            row = 0;
            ++column;
            x += itemSize.x + kColumnGap;
            y = kMargin;
            // A heading never stays alone at a column's foot: it is placed again at the top of
            // the new column. One that already stands at a top stays (a row limit below 1).
            if ((item.GetIsGroup() || breaksHere) && !wasAtTop) {
                m_overallSize = previousOverall;
                if (item.GetBreakColumn())
                    breaking = true;
                --i;
            }
        }
        if (stopBreaking)
            breaking = false;
    }
    m_items.SetColumnCount(column);
    InvalidateBestSize();
}

void wxMultiColumnListCtrl::SkipGroupHeadings(int direction)
{
    const int count = m_items.GetItemCount();
    if (count < 2)
        return;
    if (m_items.GetSelection() == -1)
        m_items.SetSelection(0);
    const int start = m_items.GetSelection();
    int selection = start;
    while (m_items.GetItem(selection).GetIsGroup()) {
        selection += direction;
        if (selection < 0)
            selection = count - 1;
        else if (selection >= count)
            selection = 0;
        if (selection == start)
            break;
    }
    m_items.SetSelection(selection);
}

void wxMultiColumnListCtrl::NotifySelection()
{
    wxCommandEvent event(wxEVT_LISTBOX, GetId());
    event.SetEventObject(this);
    event.SetInt(m_items.GetSelection());
    GetEventHandler()->ProcessEvent(event);
}

void wxMultiColumnListCtrl::RequestClose()
{
    wxWindow *top = wxGetTopLevelParent(this);
    if (!top)
        return;
    wxCloseEvent close(wxEVT_CLOSE_WINDOW, top->GetId());
    close.SetEventObject(top);
    close.SetCanVeto(false);
    top->GetEventHandler()->ProcessEvent(close);
}

void wxMultiColumnListCtrl::OnPaint(wxPaintEvent &)
{
    wxAutoBufferedPaintDC dc(this);
    if (m_items.GetColumnCount() == 0)
        ComputeLayout(dc);
    m_items.DrawItems(dc, this);
}

void wxMultiColumnListCtrl::OnEraseBackground(wxEraseEvent &)
{
    // The buffered paint covers everything; erasing first would only flicker.
}

void wxMultiColumnListCtrl::OnMouse(wxMouseEvent &event)
{
    if (!event.LeftDown())
        return;
    SetFocus();
    const int index = m_items.ItemAtPoint(event.GetPosition());
    if (index == -1)
        return;
    m_items.SetSelection(index);
    RequestClose();
}

void wxMultiColumnListCtrl::OnChar(wxKeyEvent &)
{
    // Typed characters do nothing here.
}

void wxMultiColumnListCtrl::OnKey(wxKeyEvent &event)
{
    if (event.GetEventType() == wxEVT_KEY_UP) {
        if (event.GetKeyCode() == m_holdKey)
            RequestClose();
        event.Skip();
        return;
    }
    const int key = event.GetKeyCode();
    if (key == WXK_ESCAPE) {
        m_items.SetSelection(-1);
        RequestClose();
        return;
    }
    if (key == WXK_RETURN) {
        RequestClose();
        return;
    }
    if (!HandleKeyDown(event)) {
        event.Skip();
        return;
    }
    NotifySelection();
    Refresh(true);
}

bool wxMultiColumnListCtrl::HandleKeyDown(const wxKeyEvent &event)
{
    const int key = event.GetKeyCode();
    const bool forward = (key == WXK_TAB && !event.ShiftDown()) || key == WXK_DOWN ||
                         key == WXK_NUMPAD_DOWN;
    const bool backward = (key == WXK_TAB && event.ShiftDown()) || key == WXK_UP ||
                          key == WXK_NUMPAD_UP;
    const bool home = key == WXK_HOME || key == WXK_NUMPAD_HOME;
    const bool end = key == WXK_END || key == WXK_NUMPAD_END;
    const bool left = key == WXK_LEFT || key == WXK_NUMPAD_LEFT;
    const bool right = key == WXK_RIGHT || key == WXK_NUMPAD_RIGHT;
    if (!forward && !backward && !home && !end && !left && !right)
        return false;

    const int count = m_items.GetItemCount();
    // An empty list has nothing to highlight; the key is still taken.
    if (count == 0)
        return true;
    const int selection = m_items.GetSelection();
    if (forward) {
        m_items.SetSelection(selection + 1 >= count ? 0 : selection + 1);
        SkipGroupHeadings(1);
    } else if (backward) {
        m_items.SetSelection(selection - 1 < 0 ? count - 1 : selection - 1);
        SkipGroupHeadings(-1);
    } else if (home) {
        m_items.SetSelection(0);
        SkipGroupHeadings(1);
    } else if (end) {
        m_items.SetSelection(count - 1);
        SkipGroupHeadings(-1);
    } else {
        MoveAcrossColumns(left ? -1 : 1);
    }
    return true;
}

void wxMultiColumnListCtrl::MoveAcrossColumns(int step)
{
    const int selection = m_items.GetSelection();
    const int columns = m_items.GetColumnCount();
    if (selection < 0 || selection >= m_items.GetItemCount() || columns < 1)
        return;
    const wxSwitcherItem &current = m_items.GetItem(selection);
    int targetColumn = current.GetColPos() + step;
    if (targetColumn < 0)
        targetColumn = columns - 1;
    else if (targetColumn >= columns)
        targetColumn = 0;
    const int targetRow = current.GetRowPos();
    for (int i = m_items.GetItemCount() - 1; i >= 0; --i) {
        const wxSwitcherItem &item = m_items.GetItem(i);
        if (item.GetColPos() == targetColumn && item.GetRowPos() <= targetRow) {
            m_items.SetSelection(i);
            break;
        }
    }
    SkipGroupHeadings(step);
}
