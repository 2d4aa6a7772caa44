#pragma once
// The modal editor of every setting of one gauge. It works on a gauge of its own: six notebook
// pages show it, every control writes straight into it and a one-box preview dashboard below the
// notebook shows it after each change. Templates (".vgt") load into it and save from it; Reset
// gives it the defaults. The caller hands it a copy with SetGauge, runs it modally and takes the
// copy back with GetGauge only after OK:
//
//     GaugeSettingsDialog dialog(box, GaugeSettingsDialog::kId, _("Gauge Settings"));
//     dialog.SetGauge(gauge);
//     if (dialog.ShowModal() == wxID_OK)
//         gauge = dialog.GetGauge();
//
// Filling the controls from the gauge raises no change events, so showing a gauge never changes
// it: only what the user types or picks does.
#include <array>

#include <wx/bookctrl.h>
#include <wx/dialog.h>
#include <wx/timer.h>

#include "brevik/gauges/gauge.h"

class DashBoard;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxComboBox;
class wxListBox;
class wxNotebook;
class wxRadioButton;
class wxSpinCtrl;
class wxStaticText;
class wxTextCtrl;

class GaugeSettingsDialog : public wxDialog
{
public:
    static constexpr wxWindowID kId = 10176;
    static constexpr long kDefaultStyle =
        wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxMAXIMIZE_BOX | wxRESIZE_BORDER;

    // The fixed control ids.
    enum ControlId : wxWindowID
    {
        kRotationAngleId = 10000,
        kArcStartId = 10001,
        kArcSweepId = 10002,
        kBackgroundSwatchId = 10003,
        kBackgroundPickId = 10004,
        kFaceSwatchId = 10005,
        kFacePickId = 10006,
        kOutlineSwatchId = 10007,
        kOutlinePickId = 10008,
        kOutlineWidthId = 10009,
        kMultiplierId = 10010,
        kMarginId = 10011,
        kBorderOffsetId = 10012,
        kBarLeftId = 10013,
        kBarTopId = 10014,
        kBarWidthId = 10015,
        kBarHeightId = 10016,
        kOrientationId = 10017,
        kDirectionId = 10018,
        kLabelPositionId = 10019,
        kStartPositionId = 10020,
        kRadiusId = 10021,
        kCenterPointAngleId = 10022,
        kSweepId = 10023,
        kOffsetXId = 10025,
        kOffsetYId = 10026,
        kNeedleTypeId = 10086,
        kDrawOuterBorderId = 10093,
        kMetricsNotebookId = 10101,
        kMetricsGeneralPanelId = 10102,
        kMetricsDialPanelId = 10103,
        kEnglishId = 10109,
        kMetricId = 10110,
        kNotebookId = 10111,
        kGeneralPanelId = 10112,
        kPreviewId = 10113,
        kColorBandsPanelId = 10114,
        kNeedlesPanelId = 10119,
        kShowPivotId = 10120,
        kTextAreasPanelId = 10121,
        kTextAreaListId = 10122,
        kSampleTextId = 10123,
        kFontId = 10124,
        kTextBackgroundId = 10125,
        kTextColorId = 10126,
        kAutoSizeFontId = 10127,
        kHorzJustifyId = 10128,
        kVertJustifyId = 10129,
        kMinDigitsId = 10130,
        kFormatId = 10131,
        kAreaLeftId = 10132,
        kAreaTopId = 10133,
        kAreaWidthId = 10134,
        kAreaHeightId = 10135,
        kHighlightAllId = 10136,
        kVisibleId = 10137,
        kTransparentId = 10138,
        kTicksPanelId = 10144,
        kRangeMinimumId = 10160,
        kRangeMaximumId = 10161,
        kMetricsPanelId = 10162,
        kMetricsBarPanelId = 10163,
        kMetricsMeterPanelId = 10164,
        kLoadId = 10173,
        kSaveAsId = 10174,
        kResetId = 10175,
        kPidId = 10178,
        kSelectPidId = 10179,
        kGaugeTypeId = 10181,
        kNeedleListId = 10217,
        kShowNeedleId = 10218,
        kNeedleBorderSwatchId = 10219,
        kNeedleBorderColorId = 10220,
        kNeedleFillSwatchId = 10221,
        kNeedleFillColorId = 10222,
        kNeedleLengthId = 10224,
        kNeedleWidthId = 10226,
        kLabelOffsetId = 10288,
        kOkId = 5100,
        kCancelId = 5101,
        kLabelId = 5105,
    };

    // The ids of one colour-band row (the fifth row keeps its own numbers).
    struct BandIds
    {
        wxWindowID label, check, from, to, toText, swatch, pick;
    };
    static const BandIds kBandIds[kGaugeColorBandCount];
    // The ids of one tick size: count, length, width, "Pick Color", swatch.
    struct TickIds
    {
        wxWindowID count, length, width, pick, swatch;
    };
    static const TickIds kTickIds[3];

    GaugeSettingsDialog(wxWindow *parent, wxWindowID id = kId, const wxString &caption = wxString(),
                        const wxPoint &position = wxDefaultPosition,
                        const wxSize &size = wxDefaultSize, long style = kDefaultStyle);
    ~GaugeSettingsDialog() override;

    bool Create(wxWindow *parent, wxWindowID id, const wxString &caption, const wxPoint &position,
                const wxSize &size, long style);

    // The working gauge becomes a copy of the given one; every page shows it.
    void SetGauge(const Gauge &gauge);
    // A copy of the working gauge.
    Gauge GetGauge() const;

    // The fill steps: each rewrites its page's controls from the working gauge, then the preview.
    void UpdateAllPages();
    void UpdateGeneralPage();
    void UpdateMetricsPage();
    void UpdateColorBandsPage();
    void UpdateNeedlesPage();
    void UpdateTextAreasPage();
    void UpdateTicksPage();
    void UpdatePreview();

    // The working gauge itself, for tests and for the preview's hosts.
    const Gauge &GetWorkingGauge() const { return m_gauge; }
    DashBoard *GetPreview() const { return m_preview; }
    wxNotebook *GetNotebook() const { return m_notebook; }
    // The preview follows the live value of its parameter: redrawn when the value (or whether
    // there is one) changed since the last look, and only then. True when it was redrawn. The
    // dialog's timer looks a few times a second.
    bool FollowLiveValue();
    bool IsFollowingLiveValue() const { return m_liveTimer.IsRunning(); }

private:
    void CreateControls();
    wxWindow *CreateGeneralPage(wxWindow *book);
    wxWindow *CreateMetricsPage(wxWindow *book);
    wxWindow *CreateMetricsGeneralPage(wxWindow *book);
    wxWindow *CreateMetricsDialPage(wxWindow *book);
    wxWindow *CreateMetricsBarPage(wxWindow *book);
    wxWindow *CreateMetricsMeterPage(wxWindow *book);
    wxWindow *CreateColorBandsPage(wxWindow *book);
    wxWindow *CreateNeedlesPage(wxWindow *book);
    wxWindow *CreateTextAreasPage(wxWindow *book);
    wxWindow *CreateTicksPage(wxWindow *book);
    void CreatePreview(wxSizer *top);
    void CreateButtonRow(wxSizer *top);

    GaugeNeedle *SelectedNeedle();
    int SelectedNeedleRow() const;
    DashboardTextArea *SelectedTextArea();
    int SelectedTextAreaRow() const;
    void ClearHighlights();
    // Runs the colour dialog on the colour; true when the user chose one.
    bool PickColour(wxColour &colour);

    // General.
    void OnPidText(wxCommandEvent &event);
    void OnSelectParameter(wxCommandEvent &event);
    void OnUnitSystem(wxCommandEvent &event);
    void OnGaugeTypeSelected(wxCommandEvent &event);
    void OnRangeText(wxCommandEvent &event);
    // Metrics.
    void OnMetricsColor(wxCommandEvent &event);
    void OnMetricsSpin(wxCommandEvent &event);
    void OnMultiplierSelected(wxCommandEvent &event);
    void OnMetricsChoice(wxCommandEvent &event);
    void OnMetricsRealText(wxCommandEvent &event);
    void OnDrawOuterBorder(wxCommandEvent &event);
    // Color Bands.
    void OnBandCheck(wxCommandEvent &event);
    void OnBandText(wxCommandEvent &event);
    void OnBandColor(wxCommandEvent &event);
    // Needles.
    void OnNeedleSelected(wxCommandEvent &event);
    void OnShowPivot(wxCommandEvent &event);
    void OnShowNeedle(wxCommandEvent &event);
    void OnNeedleColor(wxCommandEvent &event);
    void OnNeedleSpin(wxCommandEvent &event);
    void OnNeedleType(wxCommandEvent &event);
    // Text Areas.
    void OnTextAreaSelected(wxCommandEvent &event);
    void OnTextAreaCheck(wxCommandEvent &event);
    void OnHighlightAll(wxCommandEvent &event);
    void OnFont(wxCommandEvent &event);
    void OnTextAreaColor(wxCommandEvent &event);
    void OnJustify(wxCommandEvent &event);
    void OnTextAreaSpin(wxCommandEvent &event);
    void OnFormatText(wxCommandEvent &event);
    // Ticks.
    void OnTickSpin(wxCommandEvent &event);
    void OnTickColor(wxCommandEvent &event);
    // The dialog's own.
    void OnPageChanged(wxBookCtrlEvent &event);
    void OnLoadTemplate(wxCommandEvent &event);
    void OnSaveTemplate(wxCommandEvent &event);
    void OnReset(wxCommandEvent &event);
    void OnOK(wxCommandEvent &event);
    void OnCancel(wxCommandEvent &event);

    Gauge m_gauge;
    wxTimer m_liveTimer;
    bool m_liveFound = false;
    double m_liveValue = 0.0;

    wxNotebook *m_notebook = nullptr;
    DashBoard *m_preview = nullptr;
    // General.
    wxTextCtrl *m_pid = nullptr;
    wxRadioButton *m_english = nullptr;
    wxRadioButton *m_metric = nullptr;
    wxComboBox *m_gaugeType = nullptr;
    wxTextCtrl *m_rangeMinimum = nullptr;
    wxTextCtrl *m_rangeMaximum = nullptr;
    // Metrics.
    wxTextCtrl *m_backgroundSwatch = nullptr;
    wxTextCtrl *m_faceSwatch = nullptr;
    wxTextCtrl *m_outlineSwatch = nullptr;
    wxSpinCtrl *m_outlineWidth = nullptr;
    wxComboBox *m_multiplier = nullptr;
    wxSpinCtrl *m_margin = nullptr;
    wxSpinCtrl *m_borderOffset = nullptr;
    wxSpinCtrl *m_arcStart = nullptr;
    wxSpinCtrl *m_arcSweep = nullptr;
    std::array<wxSpinCtrl *, 4> m_barArea{};
    wxChoice *m_orientation = nullptr;
    wxChoice *m_direction = nullptr;
    wxChoice *m_labelPosition = nullptr;
    wxTextCtrl *m_startPosition = nullptr;
    wxTextCtrl *m_radius = nullptr;
    wxTextCtrl *m_centerPointAngle = nullptr;
    wxTextCtrl *m_sweep = nullptr;
    wxSpinCtrl *m_offsetX = nullptr;
    wxSpinCtrl *m_offsetY = nullptr;
    wxCheckBox *m_drawOuterBorder = nullptr;
    // Color Bands.
    struct BandRow
    {
        wxStaticText *label = nullptr;
        wxCheckBox *check = nullptr;
        wxTextCtrl *from = nullptr;
        wxStaticText *to = nullptr;
        wxTextCtrl *toText = nullptr;
        wxTextCtrl *swatch = nullptr;
        wxButton *pick = nullptr;
    };
    std::array<BandRow, kGaugeColorBandCount> m_bands{};
    // Each band's ends as shares of the scale (0 at its minimum, 1 at its maximum), taken when
    // the gauge is set or a band is typed: a new range places the bands at the same shares, so
    // they keep their place on the dial (a 0-100 gauge's 90-100 band stays the top tenth of a
    // 0-8000 one) and a range passing through no span on the way loses nothing.
    struct BandShare {
        double from = 0.0;
        double to = 0.0;
    };
    std::array<BandShare, kGaugeColorBandCount> m_bandShares{};
    bool m_bandSharesKept = false;
    void KeepBandShares();
    void PlaceBandsOnRange();
    // Needles.
    wxListBox *m_needleList = nullptr;
    wxCheckBox *m_showPivot = nullptr;
    wxCheckBox *m_showNeedle = nullptr;
    wxTextCtrl *m_needleBorderSwatch = nullptr;
    wxTextCtrl *m_needleFillSwatch = nullptr;
    wxSpinCtrl *m_needleLength = nullptr;
    wxSpinCtrl *m_needleWidth = nullptr;
    wxChoice *m_needleType = nullptr;
    // Text Areas.
    wxListBox *m_textAreaList = nullptr;
    wxCheckBox *m_visible = nullptr;
    wxCheckBox *m_highlightAll = nullptr;
    wxTextCtrl *m_sampleText = nullptr;
    wxCheckBox *m_autoSizeFont = nullptr;
    wxCheckBox *m_transparent = nullptr;
    wxComboBox *m_horzJustify = nullptr;
    wxComboBox *m_vertJustify = nullptr;
    wxSpinCtrl *m_minDigits = nullptr;
    wxTextCtrl *m_format = nullptr;
    wxSpinCtrl *m_rotationAngle = nullptr;
    std::array<wxSpinCtrl *, 4> m_textArea{};
    // Ticks.
    struct TickRow
    {
        wxSpinCtrl *count = nullptr;
        wxSpinCtrl *length = nullptr;
        wxSpinCtrl *width = nullptr;
        wxTextCtrl *swatch = nullptr;
    };
    std::array<TickRow, 3> m_ticks{};
    wxSpinCtrl *m_labelOffset = nullptr;

    wxDECLARE_ABSTRACT_CLASS(GaugeSettingsDialog);
    wxDECLARE_EVENT_TABLE();
};
