#pragma once
// The export of the current log into comma-separated text. The user checks which special rows
// (PID, Name, Title, Units, Title and Units, and the single heading row Name (Units)) and which
// columns (four frame columns, then per parameter of the log's last frame its time stamp,
// English and metric values) go out, and whether numbers are quoted and rows end with a comma as
// the stored format has them; the preview grid shows exactly the cells the file gets, because
// the export writes the preview table's cells and nothing else. The choices are saved to and
// loaded from templates; a fresh dialog offers the stored format.
#include <wx/dialog.h>

#include "brevik/logs/csvexportfile.h"
#include "brevik/logs/csvexporttemplate.h"

class LogFileExportGridTable;
class wxCheckBox;
class wxCheckListBox;
class wxGrid;
class wxKeyEvent;

class LogFileExportDialog : public wxDialog
{
    wxDECLARE_DYNAMIC_CLASS(LogFileExportDialog);
    wxDECLARE_EVENT_TABLE();

public:
    static constexpr int kSpecialRowListId = 10303;
    static constexpr int kParameterListId = 10297;
    static constexpr int kPreviewGridId = 10298;
    static constexpr int kSelectAllId = 10300;
    static constexpr int kClearAllId = 10301;
    static constexpr int kExportId = 10302;
    static constexpr int kLoadTemplateId = 10439;
    static constexpr int kSaveTemplateId = 10440;
    static constexpr long kDefaultStyle = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxMAXIMIZE_BOX;

    LogFileExportDialog() = default;
    LogFileExportDialog(wxWindow *parent, wxWindowID id, const wxString &caption,
                        const wxPoint &position = wxDefaultPosition,
                        const wxSize &size = wxSize(400, 300), long style = kDefaultStyle);
    ~LogFileExportDialog() override = default;

    bool Create(wxWindow *parent, wxWindowID id, const wxString &caption,
                const wxPoint &position = wxDefaultPosition, const wxSize &size = wxSize(400, 300),
                long style = kDefaultStyle);

    void UpdatePreview();
    // The name the export's file dialog proposes: the log's own name without ".lgf", with
    // ".csv"; empty for a log that has none.
    static wxString GetDefaultExportName();
    // Writes the preview's cells to the path under a status scope with Cancel, dispatching
    // events meanwhile, and tells the user of a failure.
    CsvExportResult ExportToPath(const wxString &path);
    // The checked items' keys, and checking exactly the items a template names.
    CsvExportTemplate GetCheckedItems() const;
    void CheckItems(const CsvExportTemplate &checked);

    // The fields' style the two check boxes give.
    CsvExportFieldStyle GetFieldStyle() const;

    wxCheckListBox *GetSpecialRowList() const { return m_specialRows; }
    wxCheckBox *GetQuoteNumbersBox() const { return m_quoteNumbers; }
    wxCheckBox *GetCommaAfterLastFieldBox() const { return m_commaAfterLastField; }
    wxCheckListBox *GetParameterList() const { return m_parameters; }
    wxGrid *GetPreviewGrid() const { return m_grid; }
    LogFileExportGridTable *GetPreviewTable() const { return m_table; }

private:
    void CreateControls();
    void CreatePreviewTable();
    // Sized to its content, inside the screen's work area.
    void FitToContent();
    void FillSpecialRowList();
    void FillParameterList();
    void CheckAll(wxCheckListBox *list, bool checked);
    // Where the file went and how many rows it holds.
    void ShowExportDone(const wxString &path, int rows);
    // The path a file dialog chose; empty when it was not accepted.
    wxString ChooseFile(const wxString &title, const wxString &folder, const wxString &name,
                        const wxString &wildcard, long style);

    void OnListKey(wxCheckListBox &list, wxKeyEvent &event);
    void OnSpecialRowToggled(wxCommandEvent &event);
    void OnParameterToggled(wxCommandEvent &event);
    void OnSelectAll(wxCommandEvent &event);
    void OnClearAll(wxCommandEvent &event);
    void OnLoadTemplate(wxCommandEvent &event);
    void OnSaveTemplate(wxCommandEvent &event);
    void OnExport(wxCommandEvent &event);

    wxCheckListBox *m_specialRows = nullptr;
    wxCheckListBox *m_parameters = nullptr;
    wxCheckBox *m_quoteNumbers = nullptr;
    wxCheckBox *m_commaAfterLastField = nullptr;
    wxGrid *m_grid = nullptr;
    // Owned by the grid.
    LogFileExportGridTable *m_table = nullptr;
    bool m_exporting = false;
};
