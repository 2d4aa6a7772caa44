/*
 * Keeps one DashboardMap by value in m_map and ties a set of numbered controls to its fields.
 * SetMap takes the caller's map as const and GetMap hands back a copy, so the caller's own map
 * stays as it was until the caller fetches the result and stores it. In between, events arrive by
 * control id, and the private lookups turn an id into the address of a number, text or colour
 * field, which lets one handler serve several controls. The page updates and the preview update
 * are separate calls.
 */
#pragma once
// The settings dialog of a map item. It edits a working copy of the map on four pages
// (parameters, metrics, columns, rows) and shows every change at once in a preview dashboard;
// map templates (".vmt") load, save and reset the copy. Showing a page never changes the copy:
// number fields are filled without their change event, so only typing stores.
#include <wx/dialog.h>

#include "brevik/dashboards/dashboardmap.h"

class wxChoice;
class wxListBox;
class wxNotebook;
class wxRadioButton;
class wxSpinCtrl;
class wxSpinEvent;
class wxTextCtrl;
class DashBoard;

class MapSettingsDialog : public wxDialog
{
public:
    static constexpr int kId = 20000;
    // Event routing depends on these values being distinct within the dialog. They are not in
    // numeric order: the column ids run from 10323 to 10328 while the row ids run from 10005 to
    // 10010, so check both blocks before adding one.
    enum
    {
        IdNotebook = 20001,
        IdPreview = 20008,
        IdLoad = 20009,
        IdSaveAs = 20010,
        IdReset = 20011,
        IdParameterList = 10004,
        IdPid = 10000,
        IdSelectPid = 10001,
        IdEnglish = 10002,
        IdMetric = 10003,
        IdHorizontalAlignment = 10329,
        IdVerticalAlignment = 10330,
        IdCursorSize = 10331,
        IdMinimumValue = 10334,
        IdMedianValue = 10335,
        IdMaximumValue = 10336,
        IdCellFormat = 10337,
        // Each colour field is followed directly by its pick button, whose id is one higher, as in
        // 10332 and 10333.
        IdBackgroundColour = 10332,
        IdPickBackgroundColour = 10333,
        IdGridTextColour = 10011,
        IdPickGridTextColour = 10012,
        IdEmptyCellColour = 10013,
        IdPickEmptyCellColour = 10014,
        IdMinimumColour = 10015,
        IdPickMinimumColour = 10016,
        IdMedianColour = 10017,
        IdPickMedianColour = 10018,
        IdMaximumColour = 10019,
        IdPickMaximumColour = 10020,
        IdShowValueType = 10338,
        IdColumnCount = 10323,
        IdColumnSize = 10324,
        IdColumnFormat = 10325,
        IdColumnMinimum = 10326,
        IdColumnMaximum = 10327,
        IdColumnMultiplier = 10328,
        IdRowCount = 10005,
        IdRowSize = 10006,
        IdRowFormat = 10007,
        IdRowMinimum = 10008,
        IdRowMaximum = 10009,
        IdRowMultiplier = 10010,
    };

    // Two-step creation: the dynamic class macro needs a constructor without arguments, and Create
    // then supplies the window's details.
    MapSettingsDialog();
    MapSettingsDialog(wxWindow *parent, wxWindowID id, const wxString &title,
                      const wxPoint &position, const wxSize &size, long style);
    bool Create(wxWindow *parent, wxWindowID id, const wxString &title, const wxPoint &position,
                const wxSize &size, long style);

    void SetMap(const DashboardMap &map);
    DashboardMap GetMap() const { return DashboardMap(m_map); }

    void UpdateControls();
    void UpdateParameterPage();
    void UpdateMetricsPage();
    void UpdateColumnsPage();
    void UpdateRowsPage();
    void UpdatePreview();
    DashBoard *GetPreview() const { return m_preview; }

private:
    void CreateControls();
    // Returns a reference, so writing through it changes the parameter itself.
    DashboardParameter &SelectedParameter();
    void StoreSpin(int id, int value, bool showOnPage = true);
    double *NumberField(int id);
    wxString *FormatField(int id);
    wxColour *ColourFieldOfButton(int id);
    void RefreshPageOf(int id);

    void OnParameterSelected(wxCommandEvent &event);
    void OnPidText(wxCommandEvent &event);
    void OnSelectPid(wxCommandEvent &event);
    void OnUnitSystem(wxCommandEvent &event);
    void OnChoice(wxCommandEvent &event);
    void OnMultiplier(wxCommandEvent &event);
    // A wxSpinCtrl reports its arrows with a wxSpinEvent and typed text with a wxCommandEvent,
    // which is why there are two handlers.
    void OnSpin(wxSpinEvent &event);
    void OnSpinText(wxCommandEvent &event);
    void OnNumberText(wxCommandEvent &event);
    void OnFormatText(wxCommandEvent &event);
    void OnPickColour(wxCommandEvent &event);
    void OnLoad(wxCommandEvent &event);
    void OnSaveAs(wxCommandEvent &event);
    void OnReset(wxCommandEvent &event);

    DashboardMap m_map;
    // The control pointers start as null. In wxWidgets a parent window deletes its children, so
    // these must not be deleted here.
    wxNotebook *m_notebook = nullptr;
    wxListBox *m_parameterList = nullptr;
    wxTextCtrl *m_pid = nullptr;
    wxRadioButton *m_english = nullptr;
    wxRadioButton *m_metric = nullptr;
    DashBoard *m_preview = nullptr;

    wxDECLARE_DYNAMIC_CLASS(MapSettingsDialog);
    wxDECLARE_EVENT_TABLE();
};
