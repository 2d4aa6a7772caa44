#pragma once
// The data import's first page: a welcome text and the choice of what to import.
#include <wx/wizard.h>

class DataImportWizard;
class wxChoice;

class DataImportTypePage : public wxWizardPage
{
public:
    explicit DataImportTypePage(DataImportWizard *wizard);

    wxWizardPage *GetPrev() const override;
    wxWizardPage *GetNext() const override;

    wxChoice *GetTypeChoice() const { return m_typeChoice; }
    void OnTypeSelected(wxCommandEvent &event);

private:
    DataImportWizard *m_wizard;
    wxChoice *m_typeChoice = nullptr;
};
