#include "brevik/pages/contentfit.h"

#include <algorithm>
#include <vector>

#include <wx/bookctrl.h>
#include <wx/dcmemory.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/scrolbar.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>
#include <wx/settings.h>
#include <wx/window.h>

namespace {

// The list draws a text inside a few pixels on either side; headings are drawn in a bolder font
// with the sort arrow's room beside them.
constexpr int kColumnMargin = 16;

} // namespace

int TextWidthIn(const wxWindow *window, const wxString &text)
{
    // A memory context measures as the screen draws, also for a window not shown yet.
    wxMemoryDC dc;
    dc.SetFont(window->GetFont());
    wxCoord width = 0;
    wxCoord height = 0;
    dc.GetMultiLineTextExtent(text, &width, &height);
    return width;
}

int ListColumnWidthFor(const wxListCtrl *list, const wxString &text)
{
    wxMemoryDC dc;
    wxFont font = list->GetFont();
    font.SetWeight(wxFONTWEIGHT_BOLD);
    dc.SetFont(font);
    return dc.GetTextExtent(text).GetWidth() + kColumnMargin;
}

void GrowListColumnsToContent(wxListCtrl *list, const std::vector<wxArrayString> &samples)
{
    for (int column = 0; column < list->GetColumnCount(); ++column) {
        wxListItem heading;
        heading.SetMask(wxLIST_MASK_TEXT);
        int needed = 0;
        if (list->GetColumn(column, heading))
            needed = ListColumnWidthFor(list, heading.GetText());
        for (long row = 0; row < list->GetItemCount(); ++row)
            needed = std::max(needed, ListColumnWidthFor(list, list->GetItemText(row, column)));
        if (static_cast<size_t>(column) < samples.size()) {
            for (const wxString &sample : samples[static_cast<size_t>(column)])
                needed = std::max(needed, ListColumnWidthFor(list, sample));
        }
        if (list->GetColumnWidth(column) < needed)
            list->SetColumnWidth(column, needed);
    }
}

void FitListToColumns(wxListCtrl *list, const wxSize &minimum, int rows)
{
    int width = 0;
    for (int column = 0; column < list->GetColumnCount(); ++column)
        width += list->GetColumnWidth(column);
    const wxSize frame = list->GetSize() - list->GetClientSize();
    const int scrollBar = wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, list);
    wxSize size(std::max(minimum.x, width + frame.x + std::max(scrollBar, 0) + 4), minimum.y);
    if (rows > 0 && list->GetItemCount() > 0) {
        // The item rectangles count from the top of the list, headings included.
        wxRect first;
        list->GetItemRect(0, first);
        const int rowHeight = first.GetHeight();
        size.y = std::max(size.y, first.GetTop() + rowHeight * rows + frame.y + 4);
    }
    list->SetMinSize(size);
    list->SetSize(AtLeast(size, list->GetSize()));
}

void FitListBoxToRows(wxListBox *list, int rows)
{
    if (!list || rows <= 0)
        return;
    // A row is the text's height with the theme's padding above and below it.
    const int rowHeight = list->GetCharHeight() + 8;
    const int height = rows * rowHeight + 4;
    wxSize minimum = list->GetMinSize();
    minimum.y = std::max(minimum.y, height);
    list->SetMinSize(minimum);
}

namespace {

// The top-level window lays out again around a control whose minimum grew, growing itself when
// its content no longer fits its client area.
void GrowTopLevelToContent(wxWindow *control)
{
    wxWindow *top = wxGetTopLevelParent(control);
    if (!top || !top->GetSizer())
        return;
    const wxSize wanted = top->GetSizer()->GetMinSize();
    const wxSize client = top->GetClientSize();
    if (wanted.x > client.x || wanted.y > client.y)
        top->SetClientSize(AtLeast(client, wanted));
    top->Layout();
}

} // namespace

void FitListBoxToStrings(wxListBox *list)
{
    if (!list)
        return;
    int widest = 0;
    for (unsigned i = 0; i < list->GetCount(); ++i)
        widest = std::max(widest, list->GetTextExtent(list->GetString(i)).x);
    // The row's padding and the list's frame, about 12 pixels a side in the desktop's theme, and
    // room for the scroll bar the theme overlays while the pointer is over the list.
    const int width = widest + 24 + wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, list);
    wxSize minimum = list->GetMinSize();
    if (minimum.x >= width)
        return;
    minimum.x = width;
    list->SetMinSize(minimum);
    GrowTopLevelToContent(list);
}

void FitTextFieldToFont(wxTextCtrl *field)
{
    if (!field)
        return;
    wxMemoryDC dc;
    dc.SetFont(field->GetFont());
    wxCoord width = 0;
    wxCoord height = 0;
    dc.GetMultiLineTextExtent(field->GetValue().empty() ? wxString(wxS("0")) : field->GetValue(),
                              &width, &height);
    // The entry's frame and padding, about 9 pixels a side in the desktop's theme.
    // A huge font is shown in part rather than pushing the window off the screen.
    const wxSize need(std::min(width + 20, 600), std::min(height + 12, 200));
    field->SetMinSize(need);
    GrowTopLevelToContent(field);
}

void LayOutBookPages(wxBookCtrlBase *book)
{
    if (!book)
        return;
    for (size_t index = 0; index < book->GetPageCount(); ++index) {
        wxWindow *page = book->GetPage(index);
        if (!page)
            continue;
        page->SetSize(AtLeast(page->GetSize(), page->GetBestSize()));
        page->Layout();
        for (wxWindow *child : page->GetChildren())
            LayOutBookPages(dynamic_cast<wxBookCtrlBase *>(child));
    }
}

namespace {

// A vertical scroll bar as the toolkit measures one: its thickness across and the shortest it
// can be laid out along. Measured once, on a bar made for it under the window given.
wxSize ScrollBarLeastSize(wxWindow *parent)
{
    static wxSize measured;
    if (measured.x > 0 || !parent)
        return measured;
    wxScrollBar bar(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSB_VERTICAL);
    bar.Hide();
    measured = bar.GetBestSize();
    return measured;
}

void ShowScrollBarsWithinRoom(wxWindow &window, wxScrollHelperBase &scroller)
{
    const wxSize bar = ScrollBarLeastSize(window.GetParent());
    const wxSize room = window.GetSize();
    // Either bar may come with the other across its end.
    const int needed = bar.y + bar.x;
    const bool fits = room.x >= needed && room.y >= needed;
    const wxScrollbarVisibility shown = fits ? wxSHOW_SB_DEFAULT : wxSHOW_SB_NEVER;
    scroller.ShowScrollbars(shown, shown);
}

} // namespace

void KeepScrollBarsWithinRoom(wxWindow &window, wxScrollHelperBase &scroller)
{
    ShowScrollBarsWithinRoom(window, scroller);
    window.Bind(wxEVT_SIZE, [&window, &scroller](wxSizeEvent &event) {
        event.Skip();
        ShowScrollBarsWithinRoom(window, scroller);
    });
}
