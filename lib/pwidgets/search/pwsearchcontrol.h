#pragma once
// The widget library's search box: a one-line text field that, while the user types, drops down
// the items matching its text (PWSearchControlPopup) and reports the item picked as a
// PWidgetsSearchEvent. The owner hands it the items (a display text and a key each), the text
// shown when nothing matches and the case flag; everything runs on the GUI thread.
#include <wx/textctrl.h>

#include "pwidgets/search/pwidgetssearchevent.h"

class PWSearchControlPopup;

class PWSearchControl : public wxTextCtrl
{
public:
    PWSearchControl(wxWindow *parent, wxWindowID id, const wxString &value = wxEmptyString,
                    const wxPoint &position = wxDefaultPosition,
                    const wxSize &size = wxDefaultSize, long style = 0,
                    const wxValidator &validator = wxDefaultValidator);
    ~PWSearchControl() override;

    // Item i is texts[i] with the key keys[i]; takes effect at the next search.
    void SetSearchItems(const wxArrayString &texts, const wxArrayString &keys);
    void SetNotFoundText(const wxString &text);
    void SetCaseSensitive(bool caseSensitive) { m_caseSensitive = caseSensitive; }

    // Called by the popup when the user picks an item: the field takes its text, the list stays
    // hidden until the text changes again, and the event goes to this control's handler at once.
    virtual void OnSearchItemSelected(const wxString &key, const wxString &text);

    // A key that reached the popup (the keyboard follows the pointer without a window manager):
    // Escape, Enter, Up and Down act as in the field, Backspace and printable characters edit
    // the field's text.
    void OnKeyFromPopup(const wxKeyEvent &key);

    // The floating list: a child of the control's parent, not owned by the control.
    PWSearchControlPopup *GetPopup() const { return m_popup; }
    bool IsItemChosen() const { return m_chosen; }

private:
    void UpdatePopup();
    void ShowPopup();
    void HidePopup();
    void RunSearch();
    bool IsInsidePopup(wxWindow *window) const;
    bool IsPointerOverPopup() const;
    void TakeFocusKeepingCaret();
    // Escape, Enter, Up and Down; false for any other key.
    bool HandleListKey(int keyCode);

    void OnSetFocus(wxFocusEvent &event);
    void OnKillFocus(wxFocusEvent &event);
    void OnText(wxCommandEvent &event);
    void OnTextEnter(wxCommandEvent &event);
    void OnCharHook(wxKeyEvent &event);
    void OnChar(wxKeyEvent &event);
    void OnSize(wxSizeEvent &event);
    void OnMove(wxMoveEvent &event);
    void OnTopLevelMove(wxMoveEvent &event);
    void OnPopupDestroyed(wxWindowDestroyEvent &event);

    PWSearchControlPopup *m_popup = nullptr;
    // The window the field is in, whose moves the list follows (not owned).
    wxWindow *m_topLevel = nullptr;
    bool m_chosen = false;
    // Escape closed the list; it stays closed until the text changes.
    bool m_dismissed = false;
    bool m_caseSensitive = false;

    wxDECLARE_CLASS(PWSearchControl);
    wxDECLARE_EVENT_TABLE();
};
