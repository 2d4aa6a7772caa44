#include "morvex/editor/editorlistdialog.h"

#include <utility>

#include <wx/button.h>
#include <wx/intl.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/textctrl.h>

bool EditorListDialog::CreateDialog(wxWindow *parent, wxWindowID id, const wxString &caption,
                                    const wxPoint &position, const wxSize &size, long style)
{
    // Stops command events from travelling on to the parent window, whose handlers might otherwise
    // react to the same ids.
    SetExtraStyle(GetExtraStyle() | wxWS_EX_BLOCK_EVENTS);
    return wxDialog::Create(parent, id, caption, position, size, style, "dialog");
}

void EditorListDialog::AddListRows(wxSizer *top)
{
    top->Add(new wxStaticLine(this, wxID_STATIC), 0, wxEXPAND | wxALL, 5);
    auto *middle = new wxBoxSizer(wxHORIZONTAL);
    m_list = new wxListBox(this, kListId, wxDefaultPosition, wxSize(175, 200), 0, nullptr, wxLB_SINGLE);
    middle->Add(m_list, 1, wxEXPAND | wxALL, 5);
    auto *buttons = new wxBoxSizer(wxVERTICAL);
    for (const auto &[id, text] : {std::pair<int, const char *>{kUpdateId, "Update"}, {kRemoveId, "Remove"},
                                   {kUpId, "Up"}, {kDownId, "Down"}})
        buttons->Add(new wxButton(this, id, wxGetTranslation(text)), 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    middle->Add(buttons, 0, wxEXPAND, 0);
    top->Add(middle, 1, wxEXPAND | wxALL, 5);
    top->Add(new wxStaticLine(this, wxID_STATIC), 0, wxEXPAND | wxALL, 5);
    auto *standard = new wxStdDialogButtonSizer;
    standard->AddButton(new wxButton(this, wxID_OK, wxGetTranslation("&OK")));
    standard->AddButton(new wxButton(this, wxID_CANCEL, wxGetTranslation("&Cancel")));
    // Realize puts the buttons into the platform's order, so it has to follow the last AddButton.
    standard->Realize();
    top->Add(standard, 0, wxALIGN_RIGHT | wxALL, 5);
}

// Sets only a minimum size, which takes effect at the next sizer layout. A field 50 wide that
// needs 70 gets a minimum of 70 at its old height; one that needs 40 is left alone.
void EditorListDialog::FitFieldTo(wxTextCtrl *field, const wxString &widest)
{
    const wxSize needed = field->GetSizeFromText(widest);
    const wxSize given = field->GetSize();
    if (needed.x > given.x)
        field->SetMinSize(wxSize(needed.x, given.y));
}

void EditorListDialog::BindListCommands()
{
    Bind(wxEVT_LISTBOX, &EditorListDialog::OnSelected, this, kListId);
    Bind(wxEVT_BUTTON, &EditorListDialog::OnUpdateClick, this, kUpdateId);
    Bind(wxEVT_BUTTON, &EditorListDialog::OnRemoveClick, this, kRemoveId);
    Bind(wxEVT_BUTTON, &EditorListDialog::OnUpClick, this, kUpId);
    Bind(wxEVT_BUTTON, &EditorListDialog::OnDownClick, this, kDownId);
    Bind(wxEVT_BUTTON, &EditorListDialog::OnOkClick, this, wxID_OK);
    Bind(wxEVT_UPDATE_UI, &EditorListDialog::OnSelectionUpdateUI, this, kUpdateId);
    Bind(wxEVT_UPDATE_UI, &EditorListDialog::OnSelectionUpdateUI, this, kRemoveId);
    Bind(wxEVT_UPDATE_UI, &EditorListDialog::OnUpUpdateUI, this, kUpId);
    Bind(wxEVT_UPDATE_UI, &EditorListDialog::OnDownUpdateUI, this, kDownId);
}

// The index has to be valid in the entries and in the box, since their counts differ briefly while
// a line is added or removed. With 3 entries and 4 lines, a selection of 3 answers wxNOT_FOUND.
int EditorListDialog::GetSelection() const
{
    const int selection = m_list->GetSelection();
    return selection >= 0 && size_t(selection) < EntryCount() && unsigned(selection) < m_list->GetCount()
               ? selection
               : wxNOT_FOUND;
}

// The derived dialog must have stored the new entry before this call; otherwise GetSelection finds
// the last line beyond EntryCount and ShowSelected does nothing. The search ignores case.
void EditorListDialog::AppendLine(const wxString &line, bool byUser)
{
    m_list->Append(line);
    m_list->SetSelection(m_list->FindString(line, false));
    if (byUser)
        m_changed = true;
    ShowSelected();
}

void EditorListDialog::ReplaceSelectedLine(const wxString &line)
{
    const int selection = GetSelection();
    if (selection == wxNOT_FOUND)
        return;
    m_list->SetString(unsigned(selection), line);
    // SetSelection sends no wxEVT_LISTBOX, so code that moves the selection calls ShowSelected
    // itself when the fields have to follow.
    m_list->SetSelection(selection);
}

void EditorListDialog::ShowSelected()
{
    const int selection = GetSelection();
    if (selection != wxNOT_FOUND)
        ShowEntry(size_t(selection));
}

void EditorListDialog::OnSelected(wxCommandEvent &)
{
    ShowSelected();
}

void EditorListDialog::OnUpdateClick(wxCommandEvent &)
{
    const int selection = GetSelection();
    if (selection == wxNOT_FOUND || !CanUpdateEntry(size_t(selection)))
        return;
    ReplaceSelectedLine(UpdateEntry(size_t(selection)));
    // Set even when the fields held the entry's old values; an entry refused by CanUpdateEntry
    // leaves the flag as it was.
    m_changed = true;
}

void EditorListDialog::OnRemoveClick(wxCommandEvent &)
{
    const int selection = GetSelection();
    if (selection == wxNOT_FOUND)
        return;
    m_list->Delete(unsigned(selection));
    EraseEntry(size_t(selection));
    m_changed = true;
    // Shows whatever the box has selected after the deletion; with no selection ShowEntry is not
    // called.
    ShowSelected();
}

// Exchanges the entries and their texts but leaves the selection where it was, so the callers move
// it along with the entry.
void EditorListDialog::SwapLines(int first, int second)
{
    SwapEntries(size_t(first), size_t(second));
    const wxString text = m_list->GetString(unsigned(first));
    m_list->SetString(unsigned(first), m_list->GetString(unsigned(second)));
    m_list->SetString(unsigned(second), text);
    m_changed = true;
}

void EditorListDialog::OnUpClick(wxCommandEvent &)
{
    const int selection = GetSelection();
    if (selection == wxNOT_FOUND || selection == 0)
        return;
    SwapLines(selection, selection - 1);
    m_list->SetSelection(selection - 1);
    ShowSelected();
}

void EditorListDialog::OnDownClick(wxCommandEvent &)
{
    const int selection = GetSelection();
    // The last entry cannot move: with 4 entries, index 3 gives 3 + 1 >= 4. The check stands here
    // too because the button's state is refreshed only by update-UI events.
    if (selection == wxNOT_FOUND || size_t(selection) + 1 >= EntryCount())
        return;
    SwapLines(selection, selection + 1);
    m_list->SetSelection(selection + 1);
    ShowSelected();
}

void EditorListDialog::OnOkClick(wxCommandEvent &event)
{
    // Stored before Skip, which passes the click on to wxDialog's own handler that closes the
    // dialog.
    StoreEntries();
    event.Skip();
}

void EditorListDialog::OnSelectionUpdateUI(wxUpdateUIEvent &event)
{
    event.Enable(GetSelection() != wxNOT_FOUND);
}

void EditorListDialog::OnUpUpdateUI(wxUpdateUIEvent &event)
{
    const int selection = GetSelection();
    event.Enable(selection != wxNOT_FOUND && selection > 0);
}

void EditorListDialog::OnDownUpdateUI(wxUpdateUIEvent &event)
{
    const int selection = GetSelection();
    event.Enable(selection != wxNOT_FOUND && size_t(selection) + 1 < EntryCount());
}
