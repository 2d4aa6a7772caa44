#include "brevik/mainframe/switcheritems.h"

#include <algorithm>

#include <wx/dc.h>
#include <wx/settings.h>
#include <wx/window.h>

namespace {

constexpr int kMinItemWidth = 150;
constexpr int kMinItemHeight = 16;
constexpr int kMaxItemWidth = 300;
constexpr int kMaxItemHeight = 40;
// Room for the icon before the title: 4 pixels margin, 16 icon, 4 gap.
constexpr int kIconRoom = 24;
constexpr int kIconStep = 20;
constexpr int kTextIndent = 4;
constexpr int kMaxIconSize = 16;

wxFont BoldOf(const wxFont &font)
{
    return wxFont(font.GetPointSize(), font.GetFamily(), font.GetStyle(), wxFONTWEIGHT_BOLD,
                  font.GetUnderlined(), font.GetFaceName());
}

bool IsAncestorOrSelf(const wxWindow *candidate, const wxWindow *window)
{
    for (const wxWindow *w = window; w; w = w->GetParent()) {
        if (w == candidate)
            return true;
    }
    return false;
}

} // namespace

wxIMPLEMENT_DYNAMIC_CLASS(wxSwitcherItems, wxObject);

wxSwitcherItems::wxSwitcherItems(const wxSwitcherItems &other) : wxObject()
{
    CopyFrom(other);
}

wxSwitcherItems &wxSwitcherItems::operator=(const wxSwitcherItems &other)
{
    if (this != &other)
        CopyFrom(other);
    return *this;
}

void wxSwitcherItems::CopyFrom(const wxSwitcherItems &other)
{
    Clear();
    for (const auto &item : other.m_items)
        m_items.push_back(std::make_unique<wxSwitcherItem>(*item));
    m_selection = other.m_selection;
    m_rowCount = other.m_rowCount;
    m_columnCount = other.m_columnCount;
    m_backgroundColour = other.m_backgroundColour;
    m_textColour = other.m_textColour;
    m_selectionColour = other.m_selectionColour;
    m_selectionOutlineColour = other.m_selectionOutlineColour;
    m_itemFont = other.m_itemFont;
}

wxSwitcherItem &wxSwitcherItems::AddItem(const wxString &title, const wxString &name, int id,
                                         const wxBitmap &bitmap)
{
    auto item = std::make_unique<wxSwitcherItem>();
    item->SetTitle(title).SetName(name).SetId(id).SetBitmap(bitmap);
    m_items.push_back(std::move(item));
    return *m_items.back();
}

wxSwitcherItem &wxSwitcherItems::AddGroupHeading(const wxString &title, const wxString &name,
                                                 int id, const wxBitmap &bitmap)
{
    return AddItem(title, name, id, bitmap).SetIsGroup(true);
}

void wxSwitcherItems::Clear()
{
    m_items.clear();
}

int wxSwitcherItems::FindFocusedItem() const
{
    return FindItemHolding(wxWindow::FindFocus());
}

int wxSwitcherItems::FindItemHolding(const wxWindow *focus) const
{
    if (!focus)
        return -1;
    for (size_t i = 0; i < m_items.size(); ++i) {
        const wxWindow *window = m_items[i]->GetWindow();
        if (window && IsAncestorOrSelf(window, focus))
            return static_cast<int>(i);
    }
    return -1;
}

int wxSwitcherItems::ItemAtPoint(const wxPoint &point) const
{
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i]->GetRect().Contains(point))
            return static_cast<int>(i);
    }
    return -1;
}

wxSize wxSwitcherItems::MeasureItemSize(wxDC &dc) const
{
    const wxFont guiFont = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    const wxFont standardFont = m_itemFont.IsOk() ? m_itemFont : guiFont;
    const wxFont headingFont = BoldOf(guiFont);

    wxSize size(kMinItemWidth, kMinItemHeight);
    for (const auto &item : m_items) {
        if (item->GetFont().IsOk())
            dc.SetFont(item->GetFont());
        else
            dc.SetFont(item->GetIsGroup() ? headingFont : standardFont);
        wxCoord w = 0;
        wxCoord h = 0;
        dc.GetTextExtent(item->GetTitle(), &w, &h);
        if (w + kIconRoom > size.x)
            size.x = std::min(w + kIconRoom, kMaxItemWidth);
        if (h > size.y)
            size.y = std::min(h, kMaxItemHeight);
    }
    return wxSize(size.x + 8, size.y + 4);
}

void wxSwitcherItems::DrawItems(wxDC &dc, wxWindow *window) const
{
    wxColour background = wxSystemSettings::GetColour(wxSYS_COLOUR_3DFACE);
    wxColour text = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT);
    wxColour selection = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
    wxColour selectionOutline = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT);
    const wxColour selectionText = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT);
    if (m_backgroundColour.IsOk())
        background = m_backgroundColour;
    if (m_textColour.IsOk())
        text = m_textColour;
    if (m_selectionColour.IsOk())
        selection = m_selectionColour;
    if (m_selectionOutlineColour.IsOk())
        selectionOutline = m_selectionOutlineColour;

    wxFont standardFont = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    if (m_itemFont.IsOk())
        standardFont = m_itemFont;
    const wxFont boldFont = BoldOf(standardFont);

    dc.SetLogicalFunction(wxCOPY);
    dc.SetBrush(wxBrush(background));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(window->GetClientRect());
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);

    for (size_t i = 0; i < m_items.size(); ++i) {
        const wxSwitcherItem &item = *m_items[i];
        const bool selected = static_cast<int>(i) == m_selection;
        const wxRect &rect = item.GetRect();
        if (selected) {
            dc.SetPen(wxPen(selectionOutline, 1, wxPENSTYLE_SOLID));
            dc.SetBrush(wxBrush(selection));
            dc.DrawRectangle(rect);
        }
        wxRect clip(rect);
        clip.Deflate(1, 1);
        dc.SetClippingRegion(clip);

        if (item.GetTextColour().IsOk())
            dc.SetTextForeground(item.GetTextColour());
        else
            dc.SetTextForeground(selected ? selectionText : text);

        if (item.GetFont().IsOk())
            dc.SetFont(item.GetFont());
        else if (item.GetIsGroup() || selected)
            dc.SetFont(boldFont);
        else
            dc.SetFont(standardFont);

        wxCoord w = 0;
        wxCoord h = 0;
        dc.GetTextExtent(item.GetTitle(), &w, &h);
        int x = rect.x + kTextIndent;
        if (!item.GetIsGroup()) {
            const wxBitmap &bitmap = item.GetBitmap();
            if (bitmap.IsOk() && bitmap.GetWidth() <= kMaxIconSize &&
                bitmap.GetHeight() <= kMaxIconSize) {
                dc.DrawBitmap(bitmap, x, rect.y + (rect.height - bitmap.GetHeight()) / 2, true);
            }
            x += kIconStep;
        }
        dc.DrawText(item.GetTitle(), x, rect.y + (rect.height - h) / 2);
        dc.DestroyClippingRegion();
    }
}
