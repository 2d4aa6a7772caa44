#pragma once
// The data import's last page: a summary of what Finish will import.
#include <wx/wizard.h>

class DataImportWizard;
class wxHtmlWindow;

class DataImportFinishPage : public wxWizardPage
{
public:
    explicit DataImportFinishPage(DataImportWizard *wizard);

    wxWizardPage *GetPrev() const override;
    wxWizardPage *GetNext() const override;

    wxHtmlWindow *GetSummary() const { return m_summary; }
    // Fills the summary from the wizard's import type and the layout page's counts.
    void UpdateSummary();

private:
    DataImportWizard *m_wizard;
    wxHtmlWindow *m_summary = nullptr;
};
