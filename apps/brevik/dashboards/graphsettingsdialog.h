/*
 * Edits one Graph held by value and declares the controls, ids and handlers round it. Four of the
 * pages have a list, and their other controls show the entry selected there, so what an edit
 * reaches depends on the list's selection at that moment. The controls carry fixed ids, which let
 * one handler serve many controls and tell them apart by the event's id. An object made by the
 * default constructor needs Create before use; until its controls are made, the pointers to them
 * are null.
 */
#pragma once
// The modal dialog that sets up one dashboard graph on a working copy: five pages (the eight
// parameter slots with their lines and markers, colours and plot area, grid lines, the 33 text
// areas, the nine axes), a live preview below them, and Load, Save As and Reset of graph
// templates. Every control change goes straight into the copy and the preview; OK hands the copy
// back through GetGraph, Cancel drops it. Pages are filled without raising change events, so
// showing a page never changes the copy: only what the user does stores.
#include <wx/dialog.h>

#include "brevik/dashboards/graph.h"

// Below, these classes appear as pointers or references, for which a forward declaration is
// enough. Graph is held and returned by value, so its full header is included above.
class DashBoard;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxComboBox;
class wxListBox;
class wxNotebook;
class wxPanel;
class wxRadioButton;
class wxSizer;
class wxSpinCtrl;
class wxSpinEvent;
class wxTextCtrl;
class wxBookCtrlEvent;

class GraphSettingsDialog : public wxDialog
{
public:
    static constexpr int kId = 20000;
    // The values are written out, so adding or removing an entry leaves the others as they are.
    // From 20001 up they lie clear of the toolkit's stock ids such as wxID_OK, which end at 5999.
    enum ControlId : int
    {
        kNotebookId = 20001,
        kGeneralPageId = 20002,
        kParameterListId = 20003,
        kPidTextId = 20004,
        kSelectPidId = 20005,
        kEnglishId = 20006,
        kMetricId = 20007,
        kPreviewId = 20008,
        kLoadId = 20009,
        kSaveAsId = 20010,
        kResetId = 20011,
        kMetricsPageId = 20012,
        // A swatch and its Pick button take neighbouring ids, here 20013 and 20014; the same holds
        // for the other swatches, down to the tick's 20075 and 20076.
        kBackgroundSwatchId = 20013,
        kBackgroundPickId = 20014,
        kAreaSwatchId = 20015,
        kAreaPickId = 20016,
        kOutlineSwatchId = 20017,
        kOutlinePickId = 20018,
        kOutlineWidthId = 20019,
        kAreaLeftId = 20020,
        kAreaTopId = 20021,
        kAreaWidthId = 20022,
        kAreaHeightId = 20023,
        kZoomId = 20024,
        kShowHighlighterId = 20025,
        kHighlighterWidthId = 20026,
        kGridPageId = 20027,
        kGridListId = 20028,
        kGridCountId = 20029,
        kGridSwatchId = 20030,
        kGridPickId = 20031,
        kGridWidthId = 20032,
        kGridStyleId = 20033,
        kLineActiveId = 20034,
        kLineSwatchId = 20035,
        kLinePickId = 20036,
        kLineWidthId = 20037,
        kLineStyleId = 20038,
        kShowMarkerId = 20039,
        kMarkerTypeId = 20040,
        kMarkerSwatchId = 20041,
        kMarkerPickId = 20042,
        kMarkerSizeId = 20043,
        kTextPageId = 20044,
        kTextListId = 20045,
        kTextVisibleId = 20046,
        kHighlightAllId = 20047,
        kSampleId = 20048,
        kFontId = 20049,
        kTextBackgroundId = 20050,
        kTextColorId = 20051,
        kAutoSizeId = 20052,
        kTransparentId = 20053,
        kHJustifyId = 20054,
        kVJustifyId = 20055,
        kMinDigitsId = 20056,
        kFormatId = 20057,
        kTextLeftId = 20058,
        kTextTopId = 20059,
        kTextWidthId = 20060,
        kTextHeightId = 20061,
        kAxisPageId = 20062,
        kAxisListId = 20063,
        kAxisActiveId = 20064,
        kRangeMinimumId = 20065,
        kRangeMaximumId = 20066,
        kAutoAdjustId = 20067,
        kDirectionId = 20068,
        kOrderId = 20069,
        kPositionId = 20070,
        kSizeId = 20071,
        kTickCountId = 20072,
        kTickLengthId = 20073,
        kTickWidthId = 20074,
        kTickSwatchId = 20075,
        kTickPickId = 20076,
        kLabelDistanceId = 20077,
        kBaselineId = 20078,
        kKeepLabelsId = 20079,
        kRotationId = 20080,
        // The sequence skips 20081, so the ids must not be taken as one unbroken range.
        kIncrementId = 20082,
    };

    // The first half of two-step creation: it makes the object without its window, and Create has
    // to follow.
    GraphSettingsDialog();
    GraphSettingsDialog(wxWindow *parent, wxWindowID id, const wxString &title,
                        const wxPoint &position, const wxSize &size, long style);
    // Nothing needs deleting by hand: the toolkit destroys a window's children with it, and
    // m_graph frees itself.
    ~GraphSettingsDialog() override = default;

    bool Create(wxWindow *parent, wxWindowID id, const wxString &title, const wxPoint &position,
                const wxSize &size, long style);

    // Replaces the whole working copy, then shows it on every page and in the preview.
    void SetGraph(const Graph &graph);
    // Returns a copy, so later edits in the dialog do not reach the caller's graph, nor the
    // caller's changes the dialog.
    Graph GetGraph() const { return m_graph; }

    DashBoard *GetPreview() const { return m_preview; }
    wxNotebook *GetNotebook() const { return m_notebook; }

    // The pen style a choice shows, and the choice entry that shows a stored pen style.
    static int32_t GetPenStyle(const wxChoice *choice);
    // Static like its counterpart, so both work on a choice without a dialog. The two must agree
    // on the order of the choice's entries, or a style shown and then stored again would change.
    static void SelectPenStyle(wxChoice *choice, int32_t style);

    // The refreshes go from m_graph to the controls, the opposite way to the handlers; one is
    // needed after m_graph changes by any other way than the page's own controls.
    void RefreshGeneralPage();
    void RefreshMetricsPage();
    void RefreshGridLinesPage();
    void RefreshTextAreasPage();
    void RefreshAxisInfoPage();
    void RefreshAllPages();
    void UpdatePreview();

    void OnLoadTemplate(wxCommandEvent &event);
    void OnSaveTemplate(wxCommandEvent &event);
    void OnResetGraph(wxCommandEvent &event);

private:
    void CreateControls();
    wxPanel *CreateGeneralPage();
    wxPanel *CreateMetricsPage();
    wxPanel *CreateGridLinesPage();
    wxPanel *CreateTextAreasPage();
    wxPanel *CreateAxisInfoPage();
    wxSpinCtrl *MakeSpin(wxWindow *parent, int id, int maximum);
    wxTextCtrl *MakeSwatch(wxWindow *parent, int id, bool readOnly);
    void BindEvents();
    void PreparePreview();

    // The selection getters return pointers, so a caller can be told that nothing is selected;
    // test the result before writing through it.
    GraphLine *GetSelectedLine();
    GraphGridLines *GetSelectedGridLines();
    GraphAxis *GetSelectedAxis();
    DashboardTextArea *GetSelectedTextArea();
    int SelectedSlot() const;
    wxSpinCtrl *SpinById(int id) const;

    // A spin reports its arrows and its typed text as two event types, hence two handlers;
    // ApplySpin takes a plain id and value and depends on neither type.
    void OnSpin(wxSpinEvent &event);
    void OnSpinText(wxCommandEvent &event);
    void ApplySpin(int id, int value);
    void OnCheck(wxCommandEvent &event);
    void OnPickColor(wxCommandEvent &event);
    void OnChoice(wxCommandEvent &event);
    void OnParameterSelected(wxCommandEvent &event);
    void OnGridSelected(wxCommandEvent &event);
    void OnTextAreaSelected(wxCommandEvent &event);
    void OnAxisSelected(wxCommandEvent &event);
    void OnPidText(wxCommandEvent &event);
    void OnSelectPid(wxCommandEvent &event);
    void OnUnitSystem(wxCommandEvent &event);
    void OnFont(wxCommandEvent &event);
    void OnJustify(wxCommandEvent &event);
    void OnFormatText(wxCommandEvent &event);
    void OnRangeText(wxCommandEvent &event);
    void OnPageChanged(wxBookCtrlEvent &event);
    void OnOk(wxCommandEvent &event);

    // Runs the colour dialog on a colour; true when the user confirmed one.
    bool PickColor(wxColour &colour);
    void RefreshPageOf(int id);
    void ClearHighlights();
    void HighlightSelectedTextArea();

    // The pointers do not own their windows; the parent window does. Each starts as null, which
    // lets code that runs while the controls are being made test for ones not there yet.
    wxNotebook *m_notebook = nullptr;
    DashBoard *m_preview = nullptr;
    // Page "General".
    wxListBox *m_parameterList = nullptr;
    wxCheckBox *m_lineActive = nullptr;
    wxTextCtrl *m_pid = nullptr;
    wxButton *m_selectPid = nullptr;
    wxRadioButton *m_english = nullptr;
    wxRadioButton *m_metric = nullptr;
    wxTextCtrl *m_lineSwatch = nullptr;
    wxSpinCtrl *m_lineWidth = nullptr;
    wxChoice *m_lineStyle = nullptr;
    wxCheckBox *m_showMarker = nullptr;
    wxChoice *m_markerType = nullptr;
    wxTextCtrl *m_markerSwatch = nullptr;
    wxSpinCtrl *m_markerSize = nullptr;
    // Page "Metrics".
    wxTextCtrl *m_backgroundSwatch = nullptr;
    wxTextCtrl *m_areaSwatch = nullptr;
    wxTextCtrl *m_outlineSwatch = nullptr;
    wxSpinCtrl *m_outlineWidth = nullptr;
    wxSpinCtrl *m_areaLeft = nullptr;
    wxSpinCtrl *m_areaTop = nullptr;
    wxSpinCtrl *m_areaWidth = nullptr;
    wxSpinCtrl *m_areaHeight = nullptr;
    wxSpinCtrl *m_zoom = nullptr;
    wxCheckBox *m_showHighlighter = nullptr;
    wxSpinCtrl *m_highlighterWidth = nullptr;
    // Page "Grid Lines".
    wxListBox *m_gridList = nullptr;
    wxSpinCtrl *m_gridCount = nullptr;
    wxTextCtrl *m_gridSwatch = nullptr;
    wxSpinCtrl *m_gridWidth = nullptr;
    wxChoice *m_gridStyle = nullptr;
    // Page "Text Areas".
    wxListBox *m_textList = nullptr;
    wxCheckBox *m_textVisible = nullptr;
    wxCheckBox *m_highlightAll = nullptr;
    wxTextCtrl *m_sample = nullptr;
    wxCheckBox *m_autoSize = nullptr;
    wxCheckBox *m_transparent = nullptr;
    wxComboBox *m_hJustify = nullptr;
    wxComboBox *m_vJustify = nullptr;
    wxSpinCtrl *m_minDigits = nullptr;
    wxTextCtrl *m_format = nullptr;
    wxSpinCtrl *m_rotation = nullptr;
    wxSpinCtrl *m_textLeft = nullptr;
    wxSpinCtrl *m_textTop = nullptr;
    wxSpinCtrl *m_textWidth = nullptr;
    wxSpinCtrl *m_textHeight = nullptr;
    // Page "Axis Info".
    wxListBox *m_axisList = nullptr;
    wxCheckBox *m_axisActive = nullptr;
    // The range ends are text fields, since wxSpinCtrl holds whole numbers; their text has to be
    // parsed and may be no number at all.
    wxTextCtrl *m_rangeMinimum = nullptr;
    wxTextCtrl *m_rangeMaximum = nullptr;
    wxCheckBox *m_autoAdjust = nullptr;
    wxTextCtrl *m_increment = nullptr;
    wxSpinCtrl *m_position = nullptr;
    wxSpinCtrl *m_size = nullptr;
    wxCheckBox *m_baseline = nullptr;
    wxSpinCtrl *m_tickCount = nullptr;
    wxSpinCtrl *m_tickLength = nullptr;
    wxSpinCtrl *m_tickWidth = nullptr;
    wxTextCtrl *m_tickSwatch = nullptr;
    wxSpinCtrl *m_labelDistance = nullptr;
    wxCheckBox *m_keepLabels = nullptr;
    wxChoice *m_direction = nullptr;
    wxChoice *m_order = nullptr;

    Graph m_graph;

    // Lets the toolkit make the dialog by class name; this relies on the default constructor and
    // needs the matching wxIMPLEMENT_DYNAMIC_CLASS in one source file.
    wxDECLARE_DYNAMIC_CLASS(GraphSettingsDialog);
};
