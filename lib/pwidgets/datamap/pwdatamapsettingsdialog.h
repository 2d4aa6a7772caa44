#pragma once
// The modal dialog in which the user edits one data map definition in place: title, colour scale,
// font size, shown statistic, and for columns, rows and cells the parameter, its unit system,
// titles, break point labels, display factor and precision, and the cell size. Everything,
// picked colours included, reaches the definition at OK; Cancel leaves it as it was. Numbers are
// shown and read in C form. Parameters are chosen through the owner's selection callback.
// GUI thread only.
#include <wx/dialog.h>

#include "base/text/pstring.h"

class wxChoice;
class wxRadioButton;
class wxSpinCtrl;
class wxTextCtrl;
class PWDataMapInfo;

// Lets the user choose a parameter: on entry the unique id holds the dialog's PID text and the
// title is empty; true with the chosen unique id and a display title (empty when none is known),
// false when the user cancelled.
typedef bool (*PWPidSelectionCallback)(PString &uniqueId, PString &title);

class PWDataMapSettingsDialog : public wxDialog
{
    wxDECLARE_DYNAMIC_CLASS(PWDataMapSettingsDialog);
    wxDECLARE_EVENT_TABLE();

public:
    enum ControlId : int
    {
        IdNotebook = 10054,
        IdGeneralPage = 10055,
        IdMapTitle = 10056,
        IdMinimumValue = 10057,
        IdMinimumColour = 10058,
        IdPickMinimumColour = 10059,
        IdMedianValue = 10060,
        IdMedianColour = 10061,
        IdPickMedianColour = 10062,
        IdMaximumValue = 10063,
        IdMaximumColour = 10064,
        IdPickMaximumColour = 10065,
        IdFontSize = 10066,
        IdValueType = 10067,
        IdColumnsPage = 10068,
        IdColumnPid = 10069,
        IdColumnEnglish = 10070,
        IdColumnMetric = 10071,
        IdSelectColumnPid = 10072,
        IdColumnTitle = 10073,
        IdColumnLabels = 10074,
        IdColumnFactor = 10075,
        IdColumnPrecision = 10076,
        IdRowsPage = 10077,
        IdRowPid = 10078,
        IdRowEnglish = 10079,
        IdRowMetric = 10080,
        IdSelectRowPid = 10081,
        IdRowTitle = 10082,
        IdRowLabels = 10083,
        IdRowFactor = 10084,
        IdRowPrecision = 10085,
        IdCellsPage = 10086,
        IdCellPid = 10087,
        IdCellEnglish = 10088,
        IdCellMetric = 10089,
        IdSelectCellPid = 10090,
        IdCellFactor = 10091,
        IdCellPrecision = 10092,
        IdCellWidth = 10093,
        IdCellHeight = 10094,
    };

    PWDataMapSettingsDialog();
    PWDataMapSettingsDialog(PWDataMapInfo *info, wxWindow *parent, wxWindowID id, const wxString &caption,
                            const wxPoint &pos = wxDefaultPosition, const wxSize &size = wxDefaultSize,
                            long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER | wxTAB_TRAVERSAL);
    ~PWDataMapSettingsDialog() override;

    bool Create(wxWindow *parent, wxWindowID id, const wxString &caption, const wxPoint &pos, const wxSize &size,
                long style);

    void SetSelectionCallback(PWPidSelectionCallback callback) { m_selectionCallback = callback; }

    void TransferToControls();
    void TransferFromControls();

    // The colours picked so far, applied to the definition at OK.
    const wxColour &GetMinimumColour() const { return m_minimumColour; }
    const wxColour &GetMedianColour() const { return m_medianColour; }
    const wxColour &GetMaximumColour() const { return m_maximumColour; }
    // Stands for the colour dialog's choice: the colour goes into the swatch as a pick does.
    void SetPickedColour(int swatchId, const wxColour &colour);

    void OnPickMinimumColour(wxCommandEvent &event);
    void OnPickMedianColour(wxCommandEvent &event);
    void OnPickMaximumColour(wxCommandEvent &event);
    void OnSelectColumnPid(wxCommandEvent &event);
    void OnSelectRowPid(wxCommandEvent &event);
    void OnSelectCellPid(wxCommandEvent &event);
    void OnOk(wxCommandEvent &event);
    void OnCancel(wxCommandEvent &event);

private:
    void CreateControls();
    void PickColour(int swatchId);
    void SelectPid(wxTextCtrl *pid, wxTextCtrl *title);

    wxTextCtrl *m_mapTitle = nullptr;
    wxTextCtrl *m_minimumValue = nullptr;
    wxTextCtrl *m_minimumSwatch = nullptr;
    wxTextCtrl *m_medianValue = nullptr;
    wxTextCtrl *m_medianSwatch = nullptr;
    wxTextCtrl *m_maximumValue = nullptr;
    wxTextCtrl *m_maximumSwatch = nullptr;
    wxChoice *m_fontSize = nullptr;
    wxChoice *m_valueType = nullptr;
    wxTextCtrl *m_columnPid = nullptr;
    wxRadioButton *m_columnEnglish = nullptr;
    wxRadioButton *m_columnMetric = nullptr;
    wxTextCtrl *m_columnTitle = nullptr;
    wxTextCtrl *m_columnLabels = nullptr;
    wxTextCtrl *m_columnFactor = nullptr;
    wxChoice *m_columnPrecision = nullptr;
    wxTextCtrl *m_rowPid = nullptr;
    wxRadioButton *m_rowEnglish = nullptr;
    wxRadioButton *m_rowMetric = nullptr;
    wxTextCtrl *m_rowTitle = nullptr;
    wxTextCtrl *m_rowLabels = nullptr;
    wxTextCtrl *m_rowFactor = nullptr;
    wxChoice *m_rowPrecision = nullptr;
    wxTextCtrl *m_cellPid = nullptr;
    wxRadioButton *m_cellEnglish = nullptr;
    wxRadioButton *m_cellMetric = nullptr;
    wxTextCtrl *m_cellFactor = nullptr;
    wxChoice *m_cellPrecision = nullptr;
    wxSpinCtrl *m_cellWidth = nullptr;
    wxSpinCtrl *m_cellHeight = nullptr;

    PWDataMapInfo *m_info = nullptr;
    PWPidSelectionCallback m_selectionCallback = nullptr;
    wxColour m_minimumColour;
    wxColour m_medianColour;
    wxColour m_maximumColour;
};
