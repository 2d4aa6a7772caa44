#pragma once
// The drop-down editor of the column kinds and parameters of the data import's layout grid. A
// pick is applied at once: the selection queues a commit on the editor, which saves the edit
// control's value into the table after the drop-down has finished its own handling, so the
// grid recolours and the parameter picker opens without the edit having to end first. Only a
// pick from the open list applies at once: arrow keys in the closed box only move through the
// choices, which Enter then applies like any edit, so no key opens the picker or sets a choice
// by passing over it.
#include <wx/event.h>
#include <wx/grid.h>

class CsvLayoutGridCellChoiceEditor : public wxEvtHandler, public wxGridCellChoiceEditor
{
public:
    CsvLayoutGridCellChoiceEditor(const wxArrayString &choices, bool allowOthers,
                                  wxGrid *grid = nullptr);

    void Create(wxWindow *parent, wxWindowID id, wxEvtHandler *evtHandler) override;
    wxGridCellEditor *Clone() const override;

    void OnChoiceSelected(wxCommandEvent &event);
    void OnCommitChoice(wxCommandEvent &event);
    void OnKeyDown(wxKeyEvent &event);

private:
    wxArrayString m_choiceTexts;
    bool m_othersAllowed;
    wxGrid *m_grid;
    // The last selection change came from an arrow key in the closed box.
    bool m_keyNavigation = false;
};
