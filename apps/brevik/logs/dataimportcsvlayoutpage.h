#pragma once
// The data import's column-layout page: the loaded text in a grid where every row gets a role
// and every column a kind and a parameter, the start date and time of the new log, and the
// templates that save and load the column layout. Finish imports the rows into the log.
#include <cstdint>
#include <vector>

#include <wx/wizard.h>

class DataImportWizard;
struct CsvLayoutProposal;
class StatusDialogContext;
class PageHost;
class wxButton;
class wxChoice;
class wxDatePickerCtrl;
class wxGrid;
class wxGridEvent;
class wxTextCtrl;
class wxStaticText;

class DataImportCsvLayoutPage : public wxWizardPage
{
public:
    // The template box's buttons.
    static constexpr int kLoadTemplateId = 10441;
    static constexpr int kSaveTemplateId = 10442;

    struct ImportCounts {
        uint32_t rows = 0;             // rows to import as frames
        uint32_t bookmarks = 0;        // rows to insert as bookmarks
        uint32_t skippedColumns = 0;   // columns of kind 0
        uint32_t valueColumns = 0;     // columns of kinds 5 to 8
        uint32_t pidColumns = 0;       // columns of kinds 4 to 8
        uint32_t pidColumnsWithPid = 0; // of those, the ones with a parameter
    };

    DataImportCsvLayoutPage() = default;
    explicit DataImportCsvLayoutPage(DataImportWizard *wizard);

    wxWizardPage *GetPrev() const override;
    wxWizardPage *GetNext() const override;

    // Gives the grid a new table over the loaded text; every row's role becomes "Import this
    // row", the column layout stays.
    void PrepareGrid();
    // The checks before the summary, down to reading every frame time and counting the cells
    // without a value; false (after its message naming the row and column of an unreadable
    // time) keeps the user on the page.
    bool ValidateLayout();
    // The cells without a value per column, as the last check counted them.
    const std::vector<uint32_t> &GetGapCounts() const { return m_gaps; }
    // The width and height the grid lacks to show every column at the width its texts need and
    // every row (zero where it has room).
    wxSize GetGridShortfall() const;
    // Imports the rows into a new current log; false when there was nothing to hold the capture
    // mode with or the user cancelled (the imported part stays).
    bool ImportIntoLog();
    ImportCounts GetImportCounts() const;
    // The start time of the log from the date, time and AM/PM controls; false when the typed
    // time is no "h:mm[:ss[.mmm]]" with hours 0 to 12.
    bool GetStartTime(uint64_t &utcMs) const;

    void OnLoadTemplate(wxCommandEvent &event);
    void OnSaveTemplate(wxCommandEvent &event);

    wxDatePickerCtrl *GetDatePicker() const { return m_date; }
    // Where the proposed day came from: the file, or a guess the user is asked to check.
    wxStaticText *GetDateSource() const { return m_dateSource; }
    wxTextCtrl *GetTimeBox() const { return m_time; }
    wxChoice *GetAmPmChoice() const { return m_amPm; }
    wxGrid *GetGrid() const { return m_grid; }

private:
    void CreateControls();
    bool Fail(const wxString &message);
    // Proposes each column's kind and parameter and skips the header rows, from the rows the
    // file starts with.
    void ProposeLayout();
    // The start time the file's first frame gives, unless the user has set one.
    void ProposeStartTime();
    // Sets the start date and time where the file tells the recording's start.
    void ProposeStartTime(const CsvLayoutProposal &proposal);
    void ShowDateSource(const wxString &text);
    // Widens the columns to share the grid's width, and no narrower than their texts.
    void FitColumns();
    void OnGridSize(wxSizeEvent &event);
    // The narrowest a text column may be: its kind's name, its parameter and its first cells
    // uncut.
    int MeasureColumn(int col);
    void OnCellChanged(wxGridEvent &event);
    // Alt+N, Alt+B and Alt+C reach the wizard's buttons also from inside the date picker, which
    // would keep them for itself.
    void OnCharHook(wxKeyEvent &event);
    // The steps after the rows are in: parameter information, pages and title.
    void FinishImport(StatusDialogContext &scope, PageHost *frame);
    wxString ImportedText() const;

    DataImportWizard *m_wizard = nullptr;
    wxDatePickerCtrl *m_date = nullptr;
    wxStaticText *m_dateSource = nullptr;
    wxTextCtrl *m_time = nullptr;
    wxChoice *m_amPm = nullptr;
    // The start last proposed (or the first one shown); a start the user typed is kept.
    wxString m_proposedTime;
    wxDateTime m_proposedDate;
    int m_proposedAmPm = 0;
    wxGrid *m_grid = nullptr;
    std::vector<uint32_t> m_gaps;
    int m_minimumColumnWidth = 150;
    int m_minimumRoleWidth = 150;
    std::vector<int> m_columnMinimum; // per grid column


    wxDECLARE_DYNAMIC_CLASS(DataImportCsvLayoutPage);
    wxDECLARE_EVENT_TABLE();
};
