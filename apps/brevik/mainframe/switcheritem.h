#pragma once
// One entry of the window switcher: a page, or a bold group heading. Copied by value; the layout
// sets its rectangle, row and column.
#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/font.h>
#include <wx/gdicmn.h>
#include <wx/object.h>
#include <wx/string.h>

class wxWindow;

class wxSwitcherItem : public wxObject
{
public:
    wxSwitcherItem() = default;
    wxSwitcherItem(const wxSwitcherItem &other) = default;
    wxSwitcherItem &operator=(const wxSwitcherItem &other) = default;
    ~wxSwitcherItem() override = default;

    wxSwitcherItem &SetTitle(const wxString &title) { m_title = title; return *this; }
    const wxString &GetTitle() const { return m_title; }
    wxSwitcherItem &SetName(const wxString &name) { m_name = name; return *this; }
    const wxString &GetName() const { return m_name; }
    wxSwitcherItem &SetId(int id) { m_id = id; return *this; }
    int GetId() const { return m_id; }
    wxSwitcherItem &SetIsGroup(bool group) { m_isGroup = group; return *this; }
    bool GetIsGroup() const { return m_isGroup; }
    wxSwitcherItem &BreakColumn(bool breakColumn = true)
    {
        m_breakColumn = breakColumn;
        return *this;
    }
    bool GetBreakColumn() const { return m_breakColumn; }
    wxSwitcherItem &SetRect(const wxRect &rect) { m_rect = rect; return *this; }
    const wxRect &GetRect() const { return m_rect; }
    wxSwitcherItem &SetBitmap(const wxBitmap &bitmap) { m_bitmap = bitmap; return *this; }
    const wxBitmap &GetBitmap() const { return m_bitmap; }
    wxSwitcherItem &SetTextColour(const wxColour &colour) { m_textColour = colour; return *this; }
    const wxColour &GetTextColour() const { return m_textColour; }
    wxSwitcherItem &SetFont(const wxFont &font) { m_font = font; return *this; }
    const wxFont &GetFont() const { return m_font; }
    wxSwitcherItem &SetRowPos(int row) { m_rowPos = row; return *this; }
    int GetRowPos() const { return m_rowPos; }
    wxSwitcherItem &SetColPos(int column) { m_colPos = column; return *this; }
    int GetColPos() const { return m_colPos; }
    wxSwitcherItem &SetWindow(wxWindow *window) { m_window = window; return *this; }
    wxWindow *GetWindow() const { return m_window; }

private:
    wxString m_title;
    wxString m_name;
    int m_id = 0;
    bool m_isGroup = false;
    bool m_breakColumn = false;
    wxRect m_rect;
    wxBitmap m_bitmap;
    wxColour m_textColour;
    wxFont m_font;
    int m_rowPos = 0;
    int m_colPos = 0;
    wxWindow *m_window = nullptr;

    wxDECLARE_DYNAMIC_CLASS(wxSwitcherItem);
};
