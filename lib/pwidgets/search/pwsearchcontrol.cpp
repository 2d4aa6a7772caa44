#include "pwidgets/search/pwsearchcontrol.h"

#include <wx/utils.h>

#include "pwidgets/search/pwsearchctrlpopup.h"

wxIMPLEMENT_CLASS(PWSearchControl, wxTextCtrl);

wxBEGIN_EVENT_TABLE(PWSearchControl, wxTextCtrl)
    EVT_SET_FOCUS(PWSearchControl::OnSetFocus)
    EVT_KILL_FOCUS(PWSearchControl::OnKillFocus)
    EVT_TEXT(wxID_ANY, PWSearchControl::OnText)
    EVT_TEXT_ENTER(wxID_ANY, PWSearchControl::OnTextEnter)
    EVT_CHAR_HOOK(PWSearchControl::OnCharHook)
    EVT_CHAR(PWSearchControl::OnChar)
    EVT_SIZE(PWSearchControl::OnSize)
    EVT_MOVE(PWSearchControl::OnMove)
wxEND_EVENT_TABLE()

PWSearchControl::PWSearchControl(wxWindow *parent, wxWindowID id, const wxString &value,
                                 const wxPoint &position, const wxSize &size, long style,
                                 const wxValidator &validator)
    : wxTextCtrl(parent, id, value, position, size, style | wxTE_PROCESS_ENTER | wxTE_NOHIDESEL,
                 validator, "text")
{
    m_popup = new PWSearchControlPopup(parent, wxID_ANY, wxEmptyString, wxDefaultPosition,
                                       wxDefaultSize,
                                       wxBORDER_NONE | wxFRAME_FLOAT_ON_PARENT |
                                           wxFRAME_TOOL_WINDOW | wxFRAME_NO_TASKBAR,
                                       "frame");
    m_popup->SetSearchControl(this);
    m_popup->Bind(wxEVT_DESTROY, &PWSearchControl::OnPopupDestroyed, this);
    // The list lies against the field on the screen: it follows the window the field is in.
    m_topLevel = wxGetTopLevelParent(this);
    if (m_topLevel)
        m_topLevel->Bind(wxEVT_MOVE, &PWSearchControl::OnTopLevelMove, this);
}

PWSearchControl::~PWSearchControl()
{
    if (m_topLevel)
        m_topLevel->Unbind(wxEVT_MOVE, &PWSearchControl::OnTopLevelMove, this);
    // The popup lives on with the parent: it must not reach back into a control that is gone.
    if (!m_popup)
        return;
    m_popup->Unbind(wxEVT_DESTROY, &PWSearchControl::OnPopupDestroyed, this);
    m_popup->SetSearchControl(nullptr);
    m_popup->Show(false);
}

void PWSearchControl::OnPopupDestroyed(wxWindowDestroyEvent &event)
{
    if (event.GetEventObject() == m_popup)
        m_popup = nullptr;
    event.Skip();
}

void PWSearchControl::SetSearchItems(const wxArrayString &texts, const wxArrayString &keys)
{
    if (m_popup)
        m_popup->SetItems(texts, keys);
}

void PWSearchControl::SetNotFoundText(const wxString &text)
{
    if (m_popup)
        m_popup->SetNoMatchText(text);
}

void PWSearchControl::UpdatePopup()
{
    // Size events reach the field while it is made, before its popup exists.
    if (!m_popup)
        return;
    if (!GetValue().empty() && !m_chosen && !m_dismissed)
        ShowPopup();
    else
        HidePopup();
}

void PWSearchControl::ShowPopup()
{
    m_popup->UpdatePosition();
    // Only showing the list can move the keyboard away; a list already shown leaves the field
    // alone, so the next letter goes after the last one typed.
    if (m_popup->IsShown())
        return;
    // The list must not take the keyboard from the field it belongs to.
    m_popup->ShowWithoutActivating();
    // Showing a frame may take the keyboard focus all the same.
    TakeFocusKeepingCaret();
}

void PWSearchControl::TakeFocusKeepingCaret()
{
    if (wxWindow::FindFocus() == this)
        return;
    // Taking the focus selects the whole text in some toolkits, so the caret goes back where
    // it was.
    long from = 0;
    long to = 0;
    GetSelection(&from, &to);
    const long point = GetInsertionPoint();
    SetFocus();
    if (from != to)
        SetSelection(from, to);
    else
        SetSelection(point, point);
}

void PWSearchControl::HidePopup()
{
    if (m_popup)
        m_popup->Show(false);
}

void PWSearchControl::RunSearch()
{
    if (m_popup)
        m_popup->SetSearchText(GetValue(), m_caseSensitive);
    m_chosen = false;
    m_dismissed = false;
}

bool PWSearchControl::IsInsidePopup(wxWindow *window) const
{
    for (; window; window = window->GetParent()) {
        if (window == m_popup)
            return true;
    }
    return false;
}

void PWSearchControl::OnSearchItemSelected(const wxString &key, const wxString &text)
{
    SetValue(text);
    SetInsertionPointEnd();
    m_chosen = true;
    HidePopup();
    PWidgetsSearchEvent event(PWidgetsSearchEventType, GetId());
    event.SetEventObject(this);
    event.SetItemText(text);
    event.SetItemKey(key);
    GetEventHandler()->ProcessEvent(event);
}

void PWSearchControl::OnSetFocus(wxFocusEvent &event)
{
    UpdatePopup();
    event.Skip();
}

bool PWSearchControl::IsPointerOverPopup() const
{
    return m_popup && m_popup->IsShown() &&
           m_popup->GetScreenRect().Contains(wxGetMousePosition());
}

void PWSearchControl::OnKillFocus(wxFocusEvent &event)
{
    event.Skip();
    if (event.GetWindow()) {
        if (!IsInsidePopup(event.GetWindow()))
            HidePopup();
        return;
    }
    // The toolkit cannot name a window of another top-level window (the popup is one) while the
    // focus moves there: decide once it has arrived. Without a window manager the keyboard
    // follows the pointer, so a pointer over the list takes the keyboard there too; the list
    // hands every key back to the field, so it stays.
    CallAfter([this] {
        wxWindow *focus = wxWindow::FindFocus();
        if (focus != this && !IsInsidePopup(focus) && !IsPointerOverPopup())
            HidePopup();
    });
}

bool PWSearchControl::HandleListKey(int keyCode)
{
    switch (keyCode) {
    case WXK_ESCAPE:
        // Closed until the text changes: without a window manager the keyboard follows the
        // pointer, and its return to the field must not bring the list back.
        m_dismissed = true;
        HidePopup();
        return true;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        // Enter belongs to the open list; with the list closed (after a pick, say) it is the
        // dialog's, whose default button it presses.
        if (!m_popup || !m_popup->IsShown())
            return false;
        m_popup->ChooseHighlightedItem();
        return true;
    case WXK_DOWN:
    case WXK_UP:
        // Moves the highlight through the shown matches; only Enter or a click takes one.
        if (!m_popup || !m_popup->IsShown())
            return false;
        m_popup->MoveHighlight(keyCode == WXK_DOWN ? 1 : -1);
        return true;
    default:
        return false;
    }
}

void PWSearchControl::OnKeyFromPopup(const wxKeyEvent &key)
{
    TakeFocusKeepingCaret();
    if (HandleListKey(key.GetKeyCode()))
        return;
    if (key.GetKeyCode() == WXK_BACK) {
        long from = 0;
        long to = 0;
        GetSelection(&from, &to);
        if (from != to)
            Remove(from, to);
        else if (GetInsertionPoint() > 0)
            Remove(GetInsertionPoint() - 1, GetInsertionPoint());
        return;
    }
    const wxChar typed = key.GetUnicodeKey();
    if (typed == WXK_NONE || typed < WXK_SPACE || typed == WXK_DELETE)
        return;
    WriteText(wxString(typed));
}

void PWSearchControl::OnText(wxCommandEvent &)
{
    RunSearch();
    UpdatePopup();
}

void PWSearchControl::OnTextEnter(wxCommandEvent &event)
{
    if (!m_popup || !m_popup->IsShown()) {
        event.Skip();
        return;
    }
    m_popup->ChooseHighlightedItem();
}

void PWSearchControl::OnCharHook(wxKeyEvent &event)
{
    // A dialog takes Escape as its Cancel before the field sees the key: while the list is
    // open, the first Escape closes only the list.
    if (event.GetKeyCode() == WXK_ESCAPE && m_popup && m_popup->IsShown()) {
        HandleListKey(WXK_ESCAPE);
        return;
    }
    event.Skip();
}

void PWSearchControl::OnChar(wxKeyEvent &event)
{
    if (!HandleListKey(event.GetKeyCode()))
        event.Skip();
}

void PWSearchControl::OnSize(wxSizeEvent &event)
{
    UpdatePopup();
    event.Skip();
}

void PWSearchControl::OnTopLevelMove(wxMoveEvent &event)
{
    event.Skip();
    if (m_popup && m_popup->IsShown())
        m_popup->UpdatePosition();
}

void PWSearchControl::OnMove(wxMoveEvent &event)
{
    UpdatePopup();
    event.Skip();
}
