#pragma once
// The data import's column-layout page. For now it stands in under its own class between the
// options and the summary: it shows nothing, imports nothing and counts only the column kinds;
// its grid, row roles, templates and the import come with their own work.
#include <cstdint>

#include <wx/wizard.h>

class DataImportWizard;

class DataImportCsvLayoutPage : public wxWizardPage
{
public:
    struct ImportCounts {
        uint32_t rows = 0;           // rows to import as frames
        uint32_t bookmarks = 0;      // rows to insert as bookmarks
        uint32_t skippedColumns = 0; // columns of kind 0
        uint32_t timeColumns = 0;    // columns of kinds 1 to 3
        uint32_t pidColumns = 0;     // columns of kinds 4 to 8
    };

    explicit DataImportCsvLayoutPage(DataImportWizard *wizard);

    wxWizardPage *GetPrev() const override;
    wxWizardPage *GetNext() const override;

    void PrepareGrid() {}
    bool ValidateLayout() { return true; }
    void ImportIntoLog() {}
    ImportCounts GetImportCounts() const;

private:
    DataImportWizard *m_wizard;
};
