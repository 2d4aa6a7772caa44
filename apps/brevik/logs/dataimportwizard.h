#pragma once
// Imports a delimited text file into the current log through four pages: the import type, the
// text file's options, the column layout and a summary. The wizard holds the whole import state;
// the pages read and write it, and its page-changing handler runs their checks.
#include <cstdint>
#include <vector>

#include <wx/wizard.h>

#include "brevik/logs/csvcolumninfo.h"
#include "brevik/logs/csvlogimport.h"
#include "brevik/logs/csvtextreader.h"

class DataImportTypePage;
class DataImportFinishPage;
class DataImportCsvOptionsPage;
class DataImportCsvLayoutPage;

class DataImportWizard : public wxWizard
{
public:
    // Import types.
    enum : int { kImportNone = 0, kImportTextFile = 2 };

    DataImportWizard(wxWindow *parent, wxWindowID id, const wxPoint &position = wxDefaultPosition);
    ~DataImportWizard() override = default;

    // Runs the wizard from its type page; true when the user finished it.
    bool Run();

    int GetImportType() const { return m_importType; }
    void SetImportType(int type) { m_importType = type; }

    DataImportTypePage *GetTypePage() const { return m_typePage; }
    DataImportFinishPage *GetFinishPage() const { return m_finishPage; }
    DataImportCsvOptionsPage *GetCsvOptionsPage() const { return m_csvOptionsPage; }
    DataImportCsvLayoutPage *GetCsvLayoutPage() const { return m_csvLayoutPage; }

    // The text-file settings and the loaded text, written by the options page.
    PString &TextFileName() { return m_textFileName; }
    CsvTextOptions &TextOptions() { return m_textOptions; }
    CsvTextRows &TextRows() { return m_textRows; }
    uint32_t &ColumnCount() { return m_columnCount; }
    CsvColumnLayout &ColumnLayout() { return m_columnLayout; }
    std::vector<int32_t> &RowRoles() { return m_rowRoles; }
    CsvImportOptions &ImportOptions() { return m_importOptions; }
    // The frame times the layout page's check worked out, used by the import.
    CsvFrameTimes &FrameTimes() { return m_frameTimes; }
    // What the last import did; its frame count stays 0 until one ran.
    CsvImportSummary &ImportSummary() { return m_importSummary; }
    bool &Imported() { return m_imported; }

    // Grows the wizard (it never shrinks) by the room a page's content lacks, at most to the work
    // area of its screen, and keeps it inside that area.
    void GrowBy(const wxSize &lacking);

private:
    void CreatePages();
    void OnPageChanging(wxWizardEvent &event);
    void OnPageChanged(wxWizardEvent &event);
    void OnFinished(wxWizardEvent &event);

    DataImportTypePage *m_typePage = nullptr;
    DataImportFinishPage *m_finishPage = nullptr;
    DataImportCsvOptionsPage *m_csvOptionsPage = nullptr;
    DataImportCsvLayoutPage *m_csvLayoutPage = nullptr;
    int m_importType = kImportNone;
    PString m_textFileName;
    CsvTextOptions m_textOptions;
    CsvTextRows m_textRows;
    uint32_t m_columnCount = 0;
    CsvColumnLayout m_columnLayout;
    std::vector<int32_t> m_rowRoles;
    CsvImportOptions m_importOptions;
    CsvFrameTimes m_frameTimes;
    CsvImportSummary m_importSummary;
    bool m_imported = false;
};
