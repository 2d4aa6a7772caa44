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
    wxGridCellChoiceEditor::Create(parent, id, evtHandler);
    GetControl()->Bind(wxEVT_COMBOBOX, &CsvLayoutGridCellChoiceEditor::OnChoiceSelected, this);
    Bind(kCommitChoiceEvent, &CsvLayoutGridCellChoiceEditor::OnCommitChoice, this);
}

wxGridCellEditor *CsvLayoutGridCellChoiceEditor::Clone() const
{
    return new CsvLayoutGridCellChoiceEditor(m_choiceTexts, m_othersAllowed);
}

void CsvLayoutGridCellChoiceEditor::OnChoiceSelected(wxCommandEvent &event)
{
    event.Skip();
    QueueEvent(new wxCommandEvent(kCommitChoiceEvent, 0));
}

void CsvLayoutGridCellChoiceEditor::OnCommitChoice(wxCommandEvent &)
{
    if (!m_grid)
        return;
    m_grid->SaveEditControlValue();
    m_grid->ForceRefresh();
}
