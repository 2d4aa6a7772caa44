#pragma once
// The event a search control sends when the user picks one of its listed items: the item's
// display text and its key. Its id is the control's window id and its object the control; the
// control has its own handler process it at once, before the pick returns.
#include <wx/event.h>
#include <wx/string.h>

class PWidgetsSearchEvent : public wxCommandEvent
{
public:
    PWidgetsSearchEvent(wxEventType type = wxEVT_NULL, int id = 0);
    PWidgetsSearchEvent(const PWidgetsSearchEvent &other) = default;

    wxEvent *Clone() const override { return new PWidgetsSearchEvent(*this); }

    const wxString &GetItemText() const { return m_itemText; }
    void SetItemText(const wxString &text) { m_itemText = text; }
    const wxString &GetItemKey() const { return m_itemKey; }
    void SetItemKey(const wxString &key) { m_itemKey = key; }

private:
    wxString m_itemText;
    wxString m_itemKey;

    wxDECLARE_DYNAMIC_CLASS_NO_ASSIGN(PWidgetsSearchEvent);
};

// Allocated from the toolkit's event-type counter when the program starts; receivers bind it
// together with the control's id.
wxDECLARE_EVENT(PWidgetsSearchEventType, PWidgetsSearchEvent);
