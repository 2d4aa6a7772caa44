#pragma once
// The "Dyno" page: the vehicle's specs, a pull (a full-throttle acceleration in one gear captured
// as road speed over time) and the power and torque curves computed from it, with the dyno sheet
// that the page shows, prints and exports, the ".dyn" pull files and the measurement of the final
// drive ratio at a steady speed.
#include <cstdint>
#include <ctime>
#include <functional>

#include <wx/bitmap.h>
#include <wx/string.h>

#include "brevik/pages/torvanechildframe.h"
#include "brevik/tools/dynodatasource.h"
#include "brevik/tools/dynoframepidarray.h"
#include "pgraphics/chart/pchart.h"
#include "brevik/pages/maincommandids.h"

class wxButton;
class wxRadioBox;
class wxStaticBoxSizer;
class wxStaticText;
class wxTextCtrl;
class DynoFrameGraphPanel;
class PChartArea2D;
class PChartAxis2D;
class PChartLegend;
class PChartSeriesDataPid;

class DynoFrame : public TorvaneChildFrame
{
public:
    enum {
        ID_GRAPH_PANEL = 20501,
        ID_BEGIN_PULL = 20502,
        ID_RECALCULATE = 20503,
        ID_LOAD_PULL = 20504,
        ID_SAVE_PULL = 20505,
        ID_TIRE_WIDTH = 20506,
        ID_TIRE_RATIO = 20507,
        ID_RIM_DIAMETER = 20508,
        ID_TIRE_DIAMETER = 20509,
        ID_FINAL_DRIVE_RATIO = 20510,
        ID_CALCULATE_RATIO = 20511,
        ID_WEIGHT = 20512,
        ID_SMOOTH_FACTOR = 20513,
        ID_PRINT_SHEET = 20514,
        ID_UNIT_SYSTEM = 20515,
        ID_EXPORT = 20516,
    };
    enum PullState { kIdle = 0, kPullRunning = 1, kRatioSampling = 2 };

    static constexpr double kPoundsPerKilogram = 2.20462262;
    static constexpr double kKilogramsPerPound = 0.45359237;
    static constexpr double kMillimetresToInches = 0.03937007874015748;
    // The speed may fall this far (mph) below the pull's highest before the pull ends.
    static constexpr double kPullEndDropMph = 5.0;
    // The sheet's layout in chart coordinates (0 to 100 down the page): the plot, then below it
    // the engine-speed labels and title and the key of the curves beside the maxima.
    static constexpr double kPlotTop = 15.0;
    static constexpr double kPlotBottom = 80.0;
    static constexpr double kLegendTop = 91.0;
    static constexpr double kAxisLabelSize = 2.0;
    static constexpr double kAxisTitleSize = 2.4;
    static constexpr double kHeaderTextSize = 1.8;
    // The main window's Print command.
    static constexpr int kPrintCommandId = MainCommand::kPrintId;

    DynoFrame(wxAuiMDIParentFrame *parent, wxWindowID id, const wxString &title,
              const wxPoint &position = wxDefaultPosition, const wxSize &size = wxSize(500, 600),
              long style = wxDEFAULT_FRAME_STYLE);
    ~DynoFrame() override = default;

    void OnLogFramePidCaptured(const ObdiiPidValue &value) override;
    bool CanPrint() override { return true; }
    // The selected vehicle's dyno specs into the fields (those it has), or the fields into its
    // settings.
    void OnVehicleChanged() override { LoadVehicleSpecs(); }
    void LoadVehicleSpecs();
    void StoreVehicleSpecs();
    wxPrintout *GetPrintHtml() override;

    // The number at the start of a field's text in C form; 0 when there is none.
    static double ReadFieldNumber(const wxString &text);
    double GetTireDiameter() const;
    double GetFinalDriveRatio() const;
    double GetVehicleWeightPounds() const;
    double GetSmoothFactor() const;
    bool IsMetric() const;
    wxString GetTireSizeText() const;
    void UpdateTireDiameter();
    // The results again from the kept samples and the fields; the graph repainted.
    void RecalculateResults();

    // The pull file operations without their file dialogs; each shows its own error box.
    bool LoadPull(const wxString &path);
    bool SavePull(const wxString &path);
    // Draws the sheet into a bitmap of the size and saves it in the type; an "Error" box names
    // the path when the file cannot be written.
    bool ExportGraph(const wxString &path, wxBitmapType type, int width, int height, bool greyscale);

    // The steady state of the drive ratio measurement: equal metric speeds of at least 15 mph
    // (the older) and engine speeds within 5 % of their mean. rpmMean is the mean then.
    static bool IsSteadyState(const DynoFramePidArray &rpmPair, const DynoFramePidArray &speedPair,
                              double &rpmMean);
    static double CalcFinalDriveRatio(double tireDiameter, double rpmMean, double speedMph);
    // Why a pull that kept fewer than two rising speeds has no results.
    static wxString EmptyPullReason(size_t sampleCount, bool cancelled);

    // Where the page reads the wall clock (seconds since 1970); tests replace it, null restores it.
    using WallClock = std::function<time_t()>;
    void SetWallClock(WallClock clock);

    DynoDataSource &GetDataSource() { return m_dataSource; }
    PChart &GetChart() { return m_chart; }
    const DynoFramePidArray &GetPullSamples() const { return m_pullSamples; }
    const DynoFramePidArray &GetRpmSamplePair() const { return m_rpmSamplePair; }
    const DynoFramePidArray &GetSpeedSamplePair() const { return m_speedSamplePair; }
    int GetPullState() const { return m_pullState; }
    const wxString &GetPullFileName() const { return m_pullFileName; }
    uint32_t GetDynoTime() const { return m_dynoTime; }

    DynoFrameGraphPanel *GetGraphPanel() const { return m_graphPanel; }
    wxRadioBox *GetUnitSystemBox() const { return m_unitSystemBox; }
    wxTextCtrl *GetTireWidthText() const { return m_tireWidthText; }
    wxTextCtrl *GetTireRatioText() const { return m_tireRatioText; }
    wxTextCtrl *GetRimDiameterText() const { return m_rimDiameterText; }
    wxTextCtrl *GetTireDiameterText() const { return m_tireDiameterText; }
    wxTextCtrl *GetFinalDriveRatioText() const { return m_finalDriveRatioText; }
    wxTextCtrl *GetWeightText() const { return m_weightText; }
    wxStaticText *GetWeightLabel() const { return m_weightLabel; }
    wxStaticText *GetTireDiameterLabel() const { return m_tireDiameterLabel; }
    wxStaticBoxSizer *GetSmoothingSizer() const { return m_smoothingSizer; }

    PChartArea2D *GetChartArea() const { return m_area; }
    PChartAxis2D *GetRpmAxis() const { return m_rpmAxis; }
    PChartAxis2D *GetPowerAxis() const { return m_powerAxis; }
    PChartAxis2D *GetTorqueAxis() const { return m_torqueAxis; }
    PChartLegend *GetCurveLegend() const { return m_curveLegend; }
    PChartLegend *GetMaximaLegend() const { return m_maximaLegend; }
    PChartSeriesDataPid *GetPowerData() const { return m_powerData; }
    PChartSeriesDataPid *GetTorqueData() const { return m_torqueData; }

private:
    void CreateControls();
    wxSizer *CreateOperationsGroup(wxWindow *parent);
    wxSizer *CreateTireGroup(wxWindow *parent);
    wxSizer *CreateLabelledField(wxStaticBoxSizer *group, const wxString &label, int id,
                                 const wxString &value, wxTextCtrl *&field);
    void SetUpChart();
    void SetUpAxis(PChartAxis2D *axis, const wxString &title, double major, double minor);
    PChartSeriesDataPid *AddCurve(const char16_t *id, PGColor color, const wxString &name);
    void ShowError(const wxString &message);
    // The weight in pounds from the field read in the given unit.
    double ReadWeightPounds(bool fieldIsMetric) const;
    // The kept weight into the field in the unit it holds, with its label.
    void WriteWeightField();
    void RefreshSheet();
    void OnSheetFieldChanged(wxCommandEvent &event);
    void RunPull();
    void RunRatioMeasurement();
    bool CheckPullSpecs();
    bool CheckVehicleReady(bool needsRpm);
    time_t Now() const;

    void OnBeginDynoPull(wxCommandEvent &event);
    void OnRecalculateResults(wxCommandEvent &event);
    void OnLoadDynoPull(wxCommandEvent &event);
    void OnSaveDynoPull(wxCommandEvent &event);
    void OnPrintDynoSheet(wxCommandEvent &event);
    void OnExportGraph(wxCommandEvent &event);
    void OnUnitSystemChanged(wxCommandEvent &event);
    void OnTireWidthChanged(wxCommandEvent &event);
    void OnTireRatioChanged(wxCommandEvent &event);
    void OnRimDiameterChanged(wxCommandEvent &event);
    void OnCalculateFinalDriveRatio(wxCommandEvent &event);

    PChart m_chart;
    DynoDataSource m_dataSource;
    DynoFramePidArray m_pullSamples;
    DynoFramePidArray m_rpmSamplePair;
    DynoFramePidArray m_speedSamplePair;
    wxString m_pullFileName;
    int m_pullState = kIdle;
    uint32_t m_dynoTime = 0;
    WallClock m_clock;
    // The first steady state of the drive ratio measurement.
    bool m_steadyFound = false;
    double m_steadyRpmMean = 0.0;
    double m_steadySpeedMph = 0.0;

    DynoFrameGraphPanel *m_graphPanel = nullptr;
    wxRadioBox *m_unitSystemBox = nullptr;
    wxTextCtrl *m_tireWidthText = nullptr;
    wxTextCtrl *m_tireRatioText = nullptr;
    wxTextCtrl *m_rimDiameterText = nullptr;
    wxTextCtrl *m_tireDiameterText = nullptr;
    wxTextCtrl *m_finalDriveRatioText = nullptr;
    wxStaticText *m_weightLabel = nullptr;
    wxStaticText *m_tireDiameterLabel = nullptr;
    // The weight in pounds as last typed or loaded, so that a unit switch there and back keeps it.
    double m_weightPounds = 0.0;
    // The unit the weight field holds: a unit event that changes nothing (the selected choice
    // clicked again, an event repeated by the toolkit) must not read kilograms as pounds.
    bool m_weightFieldMetric = false;
    // The tire diameter in inches, whichever unit the field shows.
    double m_tireDiameterInches = 0.0;
    wxTextCtrl *m_weightText = nullptr;
    wxStaticBoxSizer *m_smoothingSizer = nullptr;
    wxTextCtrl *m_smoothFactorText = nullptr;

    PChartArea2D *m_area = nullptr;
    PChartAxis2D *m_rpmAxis = nullptr;
    PChartAxis2D *m_powerAxis = nullptr;
    PChartAxis2D *m_torqueAxis = nullptr;
    PChartLegend *m_curveLegend = nullptr;
    PChartLegend *m_maximaLegend = nullptr;
    PChartSeriesDataPid *m_powerData = nullptr;
    PChartSeriesDataPid *m_torqueData = nullptr;

    wxDECLARE_ABSTRACT_CLASS(DynoFrame);
    wxDECLARE_EVENT_TABLE();
};
