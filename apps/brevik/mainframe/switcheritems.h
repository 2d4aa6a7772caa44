#pragma once
// The window switcher's ordered entries with the highlighted one, the computed column count and
// the optional drawing colours and font. It measures one size for all entries and draws them.
#include <wx/colour.h>
#include <wx/font.h>
#include <wx/object.h>

#include <memory>
#include <vector>

#include "brevik/mainframe/switcheritem.h"

class wxDC;
class wxWindow;

class wxSwitcherItems : public wxObject
{
public:
    static constexpr int kDefaultRowCount = 10;

    wxSwitcherItems() = default;
    wxSwitcherItems(const wxSwitcherItems &other);
    wxSwitcherItems &operator=(const wxSwitcherItems &other);
    ~wxSwitcherItems() override = default;

    // Adds a copy of a new entry at the end; the stored entry is returned for further fields.
    wxSwitcherItem &AddItem(const wxString &title, const wxString &name, int id = 0,
                            const wxBitmap &bitmap = wxNullBitmap);
    wxSwitcherItem &AddGroupHeading(const wxString &title, const wxString &name, int id = 0,
                                    const wxBitmap &bitmap = wxNullBitmap);
    void Clear();

    int GetItemCount() const { return static_cast<int>(m_items.size()); }
    wxSwitcherItem &GetItem(int index) { return *m_items.at(static_cast<size_t>(index)); }
    const wxSwitcherItem &GetItem(int index) const
    {
        return *m_items.at(static_cast<size_t>(index));
    }

    void SetSelection(int selection) { m_selection = selection; }
    int GetSelection() const { return m_selection; }
    void SetRowCount(int rows) { m_rowCount = rows; }
    int GetRowCount() const { return m_rowCount; }
    void SetColumnCount(int columns) { m_columnCount = columns; }
    int GetColumnCount() const { return m_columnCount; }

    void SetBackgroundColour(const wxColour &colour) { m_backgroundColour = colour; }
    const wxColour &GetBackgroundColour() const { return m_backgroundColour; }
    void SetTextColour(const wxColour &colour) { m_textColour = colour; }
    const wxColour &GetTextColour() const { return m_textColour; }
    void SetSelectionColour(const wxColour &colour) { m_selectionColour = colour; }
    const wxColour &GetSelectionColour() const { return m_selectionColour; }
    void SetSelectionOutlineColour(const wxColour &colour) { m_selectionOutlineColour = colour; }
    const wxColour &GetSelectionOutlineColour() const { return m_selectionOutlineColour; }
    void SetItemFont(const wxFont &font) { m_itemFont = font; }
    const wxFont &GetItemFont() const { return m_itemFont; }

    // The first entry whose window has the keyboard focus or is an ancestor of the window that
    // has it; -1 when none.
    int FindFocusedItem() const;
    // The same for a given window: the first entry whose window is it or one of its ancestors.
    int FindItemHolding(const wxWindow *window) const;
    // The first entry whose rectangle holds the point; -1 when none.
    int ItemAtPoint(const wxPoint &point) const;

    // One size for every entry: the widest and highest title with room for the icon, bounded.
    wxSize MeasureItemSize(wxDC &dc) const;
    void DrawItems(wxDC &dc, wxWindow *window) const;

private:
    void CopyFrom(const wxSwitcherItems &other);

    std::vector<std::unique_ptr<wxSwitcherItem>> m_items;
    int m_selection = -1;
    int m_rowCount = kDefaultRowCount;
    int m_columnCount = 0;
    wxColour m_backgroundColour;
    wxColour m_textColour;
    wxColour m_selectionColour;
    wxColour m_selectionOutlineColour;
    wxFont m_itemFont;

    wxDECLARE_DYNAMIC_CLASS(wxSwitcherItems);
};
