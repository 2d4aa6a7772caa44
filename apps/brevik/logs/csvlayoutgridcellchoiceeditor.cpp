/*
 * Lets a drop-down pick commit its cell while the edit is still open. Create ties the combo box's
 * key and selection events to this object. The key handler leaves a flag that tells the selection
 * handler whether to ignore the change or queue a private event, whose handler saves through the
 * grid.
 */
#include "brevik/logs/csvlayoutgridcellchoiceeditor.h"

#include <wx/combobox.h>

namespace
{
wxDEFINE_EVENT(kCommitChoiceEvent, wxCommandEvent);
} // namespace

CsvLayoutGridCellChoiceEditor::CsvLayoutGridCellChoiceEditor(const wxArrayString &choices,
                                                             bool allowOthers, wxGrid *grid)
    : wxGridCellChoiceEditor(choices, allowOthers), m_choiceTexts(choices),
      m_othersAllowed(allowOthers), m_grid(grid)
{
}

void CsvLayoutGridCellChoiceEditor::Create(wxWindow *parent, wxWindowID id,
                                           wxEvtHandler *evtHandler)
{
    // The base call makes the control, so the bindings must follow it.
    wxGridCellChoiceEditor::Create(parent, id, evtHandler);
    GetControl()->Bind(wxEVT_COMBOBOX, &CsvLayoutGridCellChoiceEditor::OnChoiceSelected, this);
    GetControl()->Bind(wxEVT_KEY_DOWN, &CsvLayoutGridCellChoiceEditor::OnKeyDown, this);
    Bind(kCommitChoiceEvent, &CsvLayoutGridCellChoiceEditor::OnCommitChoice, this);
}

wxGridCellEditor *CsvLayoutGridCellChoiceEditor::Clone() const
{
    return new CsvLayoutGridCellChoiceEditor(m_choiceTexts, m_othersAllowed);
}

void CsvLayoutGridCellChoiceEditor::OnKeyDown(wxKeyEvent &event)
{
    switch (event.GetKeyCode()) {
    case WXK_UP:
    case WXK_DOWN:
    case WXK_PAGEUP:
    case WXK_PAGEDOWN:
    case WXK_HOME:
    case WXK_END:
    case WXK_NUMPAD_UP:
    case WXK_NUMPAD_DOWN:
        // Alt+Down opens the list; the pick from it is the user's.
        m_keyNavigation = !event.AltDown();
        break;
    default:
        m_keyNavigation = false;
        break;
    }
    // Without this the combo box would not act on the key.
    event.Skip();
}

void CsvLayoutGridCellChoiceEditor::OnChoiceSelected(wxCommandEvent &event)
{
    event.Skip();
    if (m_keyNavigation) {
        m_keyNavigation = false;
        return;
    }
    // QueueEvent takes ownership of the event.
    QueueEvent(new wxCommandEvent(kCommitChoiceEvent, 0));
}

void CsvLayoutGridCellChoiceEditor::OnCommitChoice(wxCommandEvent &)
{
    if (!m_grid)
        return;
    // This ends in the table's SetValue, which stores the kind or opens the parameter picker.
    m_grid->SaveEditControlValue();
    m_grid->ForceRefresh();
}
