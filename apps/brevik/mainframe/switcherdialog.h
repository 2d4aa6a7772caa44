#pragma once
// The window switcher's borderless modal pop-up: one multi-column list of a copy of the caller's
// entries. A close request of the list ends the modal run with OK when an entry is highlighted
// and with Cancel when none is; losing the activation ends it with Cancel.
#include <wx/dialog.h>

class wxActivateEvent;
class wxCloseEvent;
class wxMultiColumnListCtrl;
class wxPaintEvent;
class wxSwitcherItems;

class wxSwitcherDialog : public wxDialog
{
public:
    wxSwitcherDialog(const wxSwitcherItems &items, wxWindow *parent, wxWindowID id = wxID_ANY,
                     const wxString &title = wxEmptyString,
                     const wxPoint &position = wxDefaultPosition,
                     const wxSize &size = wxDefaultSize, long style = wxBORDER_SIMPLE);

    bool Create(const wxSwitcherItems &items, wxWindow *parent, wxWindowID id = wxID_ANY,
                const wxString &title = wxEmptyString, const wxPoint &position = wxDefaultPosition,
                const wxSize &size = wxDefaultSize, long style = wxBORDER_SIMPLE);

    // The highlighted index of the dialog's own copy of the entries; -1 for none.
    int GetSelection() const;
    wxMultiColumnListCtrl *GetListCtrl() const { return m_listCtrl; }

private:
    void EndOnce(int result);
    void OnClose(wxCloseEvent &event);
    void OnActivate(wxActivateEvent &event);
    void OnListSelection(wxCommandEvent &event);
    void OnPaint(wxPaintEvent &event);

    wxMultiColumnListCtrl *m_listCtrl = nullptr;
    bool m_closing = false;
    long m_borderStyle = wxBORDER_SIMPLE;
    wxColour m_borderColour = *wxBLACK;

    wxDECLARE_EVENT_TABLE();
};
