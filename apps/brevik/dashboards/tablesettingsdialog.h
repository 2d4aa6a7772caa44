#pragma once
// The settings dialog of a table item. It edits a working copy of the table: the listed
// parameters with their unit systems on the General page, and the seven column slots (shown,
// width, alignment, order) on the Columns page, with a live preview; table templates (".vtt")
// load, save and reset the copy.
#include <wx/dialog.h>

#include "brevik/dashboards/dashtable.h"

class wxButton;
class wxCheckBox;
class wxChoice;
class wxListBox;
class wxNotebook;
class wxRadioButton;
class wxSpinCtrl;
class wxSpinEvent;
class wxTextCtrl;
class DashBoard;

class TableSettingsDialog : public wxDialog
{
public:
    static constexpr int kId = 20000;
    enum
    {
        IdNotebook = 20001,
        IdGeneralPage = 20002,
        IdPreview = 20008,
        IdLoad = 20009,
        IdSaveAs = 20010,
        IdReset = 20011,
        IdColumnsPage = 20012,
        IdParameterList = 10307,
        IdAddParameter = 10308,
        IdRemoveParameter = 10309,
        IdParameterUp = 10310,
        IdParameterDown = 10311,
        IdPid = 10000,
        IdSelectPid = 10001,
        IdEnglish = 10002,
        IdMetric = 10003,
        IdColumnList = 10312,
        IdShowColumn = 10313,
        IdWidthType = 10314,
        IdWidth = 10315,
        IdAlignment = 10316,
        IdColumnUp = 10317,
        IdColumnDown = 10318,
    };

    TableSettingsDialog();
    TableSettingsDialog(wxWindow *parent, wxWindowID id, const wxString &title,
                        const wxPoint &position, const wxSize &size, long style);
    bool Create(wxWindow *parent, wxWindowID id, const wxString &title, const wxPoint &position,
                const wxSize &size, long style);

    void SetTable(const DashboardTable &table);
    DashboardTable GetTable() const { return DashboardTable(m_table); }

    void UpdateControls();
    void UpdateParameterPage();
    void UpdateColumnPage();
    void UpdatePreview();
    DashBoard *GetPreview() const { return m_preview; }
    // The translated name of a column type in the column list ("Unknown" for another).
    static wxString GetColumnTypeName(int32_t type);

private:
    void CreateControls();
    wxWindow *CreateGeneralPage();
    wxWindow *CreateColumnsPage();
    // The selected column slot (the list always has one once it is filled).
    TableColumnInfo *SelectedColumn();
    int SelectedParameter() const;

    void OnParameterSelected(wxCommandEvent &event);
    void OnAddParameter(wxCommandEvent &event);
    void OnRemoveParameter(wxCommandEvent &event);
    void OnMoveParameter(wxCommandEvent &event);
    void OnPidText(wxCommandEvent &event);
    void OnSelectPid(wxCommandEvent &event);
    void OnUnitSystem(wxCommandEvent &event);
    void OnColumnSelected(wxCommandEvent &event);
    void OnShowColumn(wxCommandEvent &event);
    void OnWidthType(wxCommandEvent &event);
    void OnWidth(wxSpinEvent &event);
    void OnWidthText(wxCommandEvent &event);
    void OnAlignment(wxCommandEvent &event);
    void OnMoveColumn(wxCommandEvent &event);
    void OnLoad(wxCommandEvent &event);
    void OnSaveAs(wxCommandEvent &event);
    void OnReset(wxCommandEvent &event);
    void StoreWidth();

    wxNotebook *m_notebook = nullptr;
    wxListBox *m_parameterList = nullptr;
    wxButton *m_removeParameter = nullptr;
    wxButton *m_parameterUp = nullptr;
    wxButton *m_parameterDown = nullptr;
    wxTextCtrl *m_pid = nullptr;
    wxButton *m_selectPid = nullptr;
    wxRadioButton *m_english = nullptr;
    wxRadioButton *m_metric = nullptr;
    wxListBox *m_columnList = nullptr;
    wxCheckBox *m_showColumn = nullptr;
    wxChoice *m_widthType = nullptr;
    wxSpinCtrl *m_width = nullptr;
    wxChoice *m_alignment = nullptr;
    DashBoard *m_preview = nullptr;
    DashboardTable m_table;

    wxDECLARE_DYNAMIC_CLASS(TableSettingsDialog);
    wxDECLARE_EVENT_TABLE();
};
