#pragma once
// The window switcher's list: lays its entries out in columns (a new column after the row limit
// or at an entry that breaks the column), draws them double-buffered and moves the highlight
// with the keys and the mouse. Releasing the hold key (Ctrl), Return, Escape or a click on an
// entry asks the top-level window around it to close.
#include <wx/control.h>

#include "brevik/mainframe/switcheritems.h"

class wxDC;
class wxEraseEvent;
class wxKeyEvent;
class wxMouseEvent;
class wxPaintEvent;

class wxMultiColumnListCtrl : public wxControl
{
public:
    wxMultiColumnListCtrl() = default;
    wxMultiColumnListCtrl(wxWindow *parent, wxWindowID id,
                          const wxPoint &position = wxDefaultPosition,
                          const wxSize &size = wxDefaultSize, long style = 0);

    bool Create(wxWindow *parent, wxWindowID id, const wxPoint &position = wxDefaultPosition,
                const wxSize &size = wxDefaultSize, long style = 0);

    // Places every entry; the overall size becomes the control's best size.
    void ComputeLayout(wxDC &dc);
    void ComputeLayout();

    // Moves the highlight off headings in the direction (+1 or -1), wrapping.
    void SkipGroupHeadings(int direction);
    // The list-box selection event with the highlighted index, through the control's handler.
    void NotifySelection();
    // A close event, which cannot be vetoed, to the nearest top-level window around the control.
    void RequestClose();

    void SetItems(const wxSwitcherItems &items) { m_items = items; }
    wxSwitcherItems &GetItems() { return m_items; }
    const wxSwitcherItems &GetItems() const { return m_items; }
    const wxSize &GetOverallSize() const { return m_overallSize; }
    void SetHoldKey(int key) { m_holdKey = key; }
    int GetHoldKey() const { return m_holdKey; }

protected:
    wxSize DoGetBestSize() const override;

private:
    void MoveAcrossColumns(int step);
    void OnPaint(wxPaintEvent &event);
    void OnEraseBackground(wxEraseEvent &event);
    void OnMouse(wxMouseEvent &event);
    void OnChar(wxKeyEvent &event);
    void OnKey(wxKeyEvent &event);
    // The key-down table; false for a key it does not handle.
    bool HandleKeyDown(const wxKeyEvent &event);

    wxSwitcherItems m_items;
    wxSize m_overallSize{200, 100};
    int m_holdKey = WXK_CONTROL;

    wxDECLARE_DYNAMIC_CLASS(wxMultiColumnListCtrl);
    wxDECLARE_EVENT_TABLE();
};
