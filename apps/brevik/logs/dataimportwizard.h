#pragma once
// Imports text files or a data-logger upload into the current log, from its first page.
// For now the wizard under its own class and id with one empty page; its pages come with their
// own work.
#include <wx/wizard.h>

class DataImportWizard : public wxWizard
{
public:
    DataImportWizard(wxWindow *parent, wxWindowID id);
    ~DataImportWizard() override = default;

    // Runs the wizard from its first page; true when it finished.
    bool Run();

private:
    wxWizardPageSimple *m_firstPage = nullptr;
};
