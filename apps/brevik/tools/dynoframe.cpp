/*
 * Runs the dyno page: it takes the vehicle's specs from the fields, records speed samples while
 * the car accelerates, and hands both to m_dataSource, whose points the chart draws. RunPull and
 * RunRatioMeasurement set m_pullState, ask the worker for a capture and turn a wait loop, while
 * OnLogFramePidCaptured sorts the arriving values by that state. Weight is kept in pounds and tire
 * diameter in inches whatever unit the fields show, so a switch of units does not alter the
 * results. Specs go to the vehicle's record and, with the raw samples, to pull files.
 */
#include "brevik/pages/imagefilesave.h"
#include "brevik/tools/dynoframe.h"

#include <cmath>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/dcmemory.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/radiobox.h>
#include <wx/scrolwin.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "base/core/parraystring.h"
#include "base/text/cformnumber.h"
#include "brevik/documents/configurationdocument.h"
#include "brevik/app/consolelog.h"
#include "brevik/app/mainframeaccess.h"
#include "brevik/app/obd2thread.h"
#include "brevik/app/obdiirequestevents.h"
#include "brevik/app/privatelabel.h"
#include "brevik/documents/statusdialogcontext.h"
#include "brevik/pages/filedialogrunner.h"
#include "brevik/tools/dynoframegraphpanel.h"
#include "brevik/tools/dynoprintout.h"
#include "brevik/tools/dynopullfile.h"
#include "brevik/tools/dynovehiclespecs.h"
#include "brevik/tools/dynowaitloop.h"
#include "brevik/tools/imageexportoptionsdialog.h"
#include "brevik/documents/vehiclemanager.h"
#include "brevik/documents/vehiclepidselection.h"
#include "brevik/pages/steadyscrolledwindow.h"
#include "fleetdb/fleetdatabase.h"
#include "obdii/pids/obdiipidinforecord.h"
#include "pgraphics/chart/pchartarea2d.h"
#include "pgraphics/chart/pchartaxis2d.h"
#include "pgraphics/chart/pchartlegend.h"
#include "pgraphics/chart/pchartseries2dline.h"
#include "pgraphics/pgimage.h"
#include "pgraphics/pgpicture.h"

wxIMPLEMENT_ABSTRACT_CLASS(DynoFrame, TorvaneChildFrame);

// Typing in a field never recomputes the curves. The three tire fields update the diameter, the
// ratio and weight fields just repaint the sheet, and new numbers reach the results through
// Recalculate, a unit switch, a load or the next pull.
wxBEGIN_EVENT_TABLE(DynoFrame, TorvaneChildFrame)
    EVT_BUTTON(DynoFrame::ID_BEGIN_PULL, DynoFrame::OnBeginDynoPull)
    EVT_BUTTON(DynoFrame::ID_RECALCULATE, DynoFrame::OnRecalculateResults)
    EVT_BUTTON(DynoFrame::ID_LOAD_PULL, DynoFrame::OnLoadDynoPull)
    EVT_BUTTON(DynoFrame::ID_SAVE_PULL, DynoFrame::OnSaveDynoPull)
    EVT_BUTTON(DynoFrame::ID_PRINT_SHEET, DynoFrame::OnPrintDynoSheet)
    EVT_BUTTON(DynoFrame::ID_EXPORT, DynoFrame::OnExportGraph)
    EVT_RADIOBOX(DynoFrame::ID_UNIT_SYSTEM, DynoFrame::OnUnitSystemChanged)
    EVT_TEXT(DynoFrame::ID_TIRE_WIDTH, DynoFrame::OnTireWidthChanged)
    EVT_TEXT(DynoFrame::ID_TIRE_RATIO, DynoFrame::OnTireRatioChanged)
    EVT_TEXT(DynoFrame::ID_RIM_DIAMETER, DynoFrame::OnRimDiameterChanged)
    EVT_BUTTON(DynoFrame::ID_CALCULATE_RATIO, DynoFrame::OnCalculateFinalDriveRatio)
    EVT_TEXT(DynoFrame::ID_FINAL_DRIVE_RATIO, DynoFrame::OnSheetFieldChanged)
    EVT_TEXT(DynoFrame::ID_WEIGHT, DynoFrame::OnSheetFieldChanged)
wxEND_EVENT_TABLE()

namespace {

constexpr const char16_t *kSpeedPid = u"SAE.VSS";
constexpr const char16_t *kRpmPid = u"SAE.RPM";
constexpr int32_t kPidLogging = 1;
// The lowest speed, in mph, at which a pair of samples may count as steady; 15 itself is accepted.
constexpr double kSteadyFloorMph = 15.0;
// A fraction of the mean engine speed: around 2000 RPM two readings have to lie less than 100 RPM
// apart.
constexpr double kSteadyRpmTolerance = 0.05;

// "%.0f" or "%.3f" of a number in C form.
wxString FormatNumber(const char16_t *format, double value)
{
    PString text;
    // A number that cannot be formatted shows as "0", which reads back as 0 and is then refused by
    // CheckPullSpecs like an empty field.
    if (!FormatCNumber(text, format, value))
        return wxS("0");
    return text.ToWxString();
}

// The record is fetched just to learn whether it exists, and its contents are dropped. Without a
// configuration document the parameter counts as unsupported.
bool HasPidInfo(const char16_t *uniqueId)
{
    ConfigurationDocument *configuration = GetConfigurationDocument();
    if (!configuration)
        return false;
    ObdiiPidInfoRecord info;
    return configuration->GetPidSelection().GetPidInfoByUniqueId(PString(uniqueId), info);
}

} // namespace

DynoFrame::DynoFrame(wxAuiMDIParentFrame *parent, wxWindowID id, const wxString &title,
                     const wxPoint &position, const wxSize &size, long style)
{
    // Until a pull or a loaded file sets another time, this is the time a saved pull would carry.
    m_dynoTime = static_cast<uint32_t>(Now());
    TorvaneChildFrame::Create(parent, id, title, position, size, style);
    // The controls have to exist before LoadVehicleSpecs, which writes to the fields without
    // testing their pointers.
    CreateControls();
    Centre(wxBOTH);
    // The smoothing group is hidden but not removed: GetSmoothFactor still reads the "1" its field
    // was created with, so results are smoothed with a factor of 1. FitInside then works out the
    // scroll range again without the hidden group.
    if (wxSizer *column = m_smoothingSizer->GetStaticBox()->GetParent()->GetSizer()) {
        column->Hide(m_smoothingSizer, true);
        m_smoothingSizer->GetStaticBox()->GetParent()->FitInside();
        Layout();
    }
    SetUpChart();
    LoadVehicleSpecs();
}

// Fills the fields from the selected vehicle's record. With no open database or no record to load,
// they keep what they hold; a spec that is missing from the record leaves its own field alone in
// the same way.
void DynoFrame::LoadVehicleSpecs()
{
    VehicleManager *manager = GetVehicleManager();
    if (!manager || !manager->GetFleetDatabase().IsOpen())
        return;
    DynoVehicleSpecs specs;
    if (!specs.Load(manager->GetFleetDatabase(), manager->GetSelectedVehicleKey()))
        return;
    // The width stands for the whole tire size: StoreVehicleSpecs empties it when the size is
    // unusable, and ratio and rim are then ignored here too.
    if (!specs.tireWidth.IsEmpty()) {
        m_tireWidthText->ChangeValue(specs.tireWidth.ToWxString());
        m_tireRatioText->ChangeValue(specs.tireRatio.ToWxString());
        m_rimDiameterText->ChangeValue(specs.rimDiameter.ToWxString());
    }
    if (!specs.finalDriveRatio.IsEmpty())
        m_finalDriveRatioText->ChangeValue(specs.finalDriveRatio.ToWxString());
    if (specs.unitSystem != DynoVehicleSpecs::kUnknownUnits) {
        // The weight field follows the unit: kept in pounds, shown in the chosen unit.
        if (specs.weightPounds == 0)
            m_weightPounds = ReadWeightPounds(m_weightFieldMetric);
        // SetSelection sends no event, so OnUnitSystemChanged does not run and the weight field
        // has to be moved to the new unit here. The selection comes first because IsMetric reads
        // it.
        m_unitSystemBox->SetSelection(specs.unitSystem == DynoVehicleSpecs::kMetric ? 1 : 0);
        m_weightFieldMetric = IsMetric();
        WriteWeightField();
    }
    // A weight of 0 means none is stored, and the field keeps its own. The unit flag is already
    // settled above, so 3500 stored pounds show as 1588 in a metric field while m_weightPounds
    // stays 3500.
    if (specs.weightPounds > 0) {
        m_weightPounds = specs.weightPounds;
        WriteWeightField();
    }
    // ChangeValue sends no text event, so the diameter does not follow the new tire fields by
    // itself.
    UpdateTireDiameter();
}

// Writes the fields to the selected vehicle's record. Specs that could not be used in a
// calculation are handed over empty or as 0, the marks LoadVehicleSpecs takes as absent.
void DynoFrame::StoreVehicleSpecs()
{
    VehicleManager *manager = GetVehicleManager();
    if (!manager || !manager->GetFleetDatabase().IsOpen())
        return;
    DynoVehicleSpecs specs;
    specs.tireWidth = PString(m_tireWidthText->GetValue());
    specs.tireRatio = PString(m_tireRatioText->GetValue());
    specs.rimDiameter = PString(m_rimDiameterText->GetValue());
    // The width needs its own test because the diameter can be positive without it: width 0, ratio
    // 40 and rim 18 still give 18 inches. The negated comparison also catches a value that is not
    // a number.
    if (!(ReadFieldNumber(m_tireWidthText->GetValue()) > 0) || !(GetTireDiameter() > 0))
        specs.tireWidth = PString();
    if (GetFinalDriveRatio() > 0)
        specs.finalDriveRatio = PString(m_finalDriveRatioText->GetValue());
    const double pounds = GetVehicleWeightPounds();
    // The upper bound keeps the conversion to 32 bits in range, as converting a larger double
    // would be undefined. Adding 0.5 rounds to the nearest pound: 3499.6 is stored as 3500.
    if (pounds > 0 && pounds < 1e9)
        specs.weightPounds = static_cast<uint32_t>(pounds + 0.5);
    specs.unitSystem = IsMetric() ? DynoVehicleSpecs::kMetric : DynoVehicleSpecs::kEnglish;
    // A failed store is logged and nothing more, so the pull or calculation that asked for it goes
    // on.
    if (!specs.Store(manager->GetFleetDatabase(), manager->GetSelectedVehicleKey()))
        LogDebug(u"Dyno: the vehicle's dyno specs were not stored.");
}

// The system time unless SetWallClock has put another source in its place.
time_t DynoFrame::Now() const
{
    return m_clock ? m_clock() : time(nullptr);
}

void DynoFrame::SetWallClock(WallClock clock)
{
    m_clock = std::move(clock);
}

// --- Layout ---

void DynoFrame::CreateControls()
{
    // The graph has proportion 1 and takes the width that is left over; the controls beside it
    // have 0 and keep their minimum width.
    auto *top = new wxBoxSizer(wxHORIZONTAL);
    m_graphPanel = new DynoFrameGraphPanel(this, ID_GRAPH_PANEL, wxDefaultPosition, wxDefaultSize,
                                           wxSUNKEN_BORDER);
    top->Add(m_graphPanel, 1, wxEXPAND | wxALL, 5);

    // The controls scroll when the page is shorter than they are (a small window with the Data
    // Control Panel docked), so that every group stays within reach.
    auto *controls =
        new SteadyScrolledWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxVSCROLL);
    // A horizontal rate of 0 turns sideways scrolling off; vertically the window scrolls in steps
    // of 10 pixels.
    controls->SetScrollRate(0, 10);
    auto *column = new wxBoxSizer(wxVERTICAL);
    column->Add(CreateOperationsGroup(controls), 0, wxEXPAND | wxALL, 5);

    wxArrayString units;
    // The order is part of the logic: IsMetric takes index 1 as metric, and the loading code
    // selects 0 or 1 by the same rule.
    units.Add(_("&English"));
    units.Add(_("&Metric"));
    m_unitSystemBox = new wxRadioBox(controls, ID_UNIT_SYSTEM, _("Unit System"), wxDefaultPosition,
                                     wxDefaultSize, units, 1, wxRA_SPECIFY_ROWS);
    m_unitSystemBox->SetSelection(0);
    column->Add(m_unitSystemBox, 0, wxEXPAND | wxALL, 5);

    column->Add(CreateTireGroup(controls), 0, wxEXPAND | wxALL, 5);

    auto *ratioGroup = new wxStaticBoxSizer(wxHORIZONTAL, controls, _("Final Drive Ratio"));
    m_finalDriveRatioText = new wxTextCtrl(ratioGroup->GetStaticBox(), ID_FINAL_DRIVE_RATIO, wxS("0"),
                                           wxDefaultPosition, wxSize(80, -1));
    ratioGroup->Add(m_finalDriveRatioText, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    ratioGroup->Add(new wxButton(ratioGroup->GetStaticBox(), ID_CALCULATE_RATIO, _("Calculate")), 0,
                    wxALIGN_CENTER_VERTICAL | wxALL, 5);
    column->Add(ratioGroup, 0, wxEXPAND | wxALL, 5);

    auto *massGroup = new wxStaticBoxSizer(wxHORIZONTAL, controls, _("Vehicle Mass"));
    // Wide enough for either unit so that the switch does not shift the field.
    m_weightLabel = new wxStaticText(massGroup->GetStaticBox(), wxID_STATIC, _("Weight (lbs.)"));
    const wxSize lbs = m_weightLabel->GetTextExtent(_("Weight (lbs.)"));
    const wxSize kg = m_weightLabel->GetTextExtent(_("Weight (kg.)"));
    m_weightLabel->SetMinSize(wxSize(std::max(lbs.x, kg.x), -1));
    massGroup->Add(m_weightLabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_weightText = new wxTextCtrl(massGroup->GetStaticBox(), ID_WEIGHT, wxS("0"), wxDefaultPosition,
                                  wxSize(80, -1));
    massGroup->Add(m_weightText, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    column->Add(massGroup, 0, wxEXPAND | wxALL, 5);

    m_smoothingSizer = new wxStaticBoxSizer(wxHORIZONTAL, controls, _("Smoothing"));
    m_smoothingSizer->Add(new wxStaticText(m_smoothingSizer->GetStaticBox(), wxID_STATIC, _("Smooth Factor")),
                          0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_smoothFactorText = new wxTextCtrl(m_smoothingSizer->GetStaticBox(), ID_SMOOTH_FACTOR, wxS("1"),
                                        wxDefaultPosition, wxSize(80, -1));
    m_smoothingSizer->Add(m_smoothFactorText, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    column->Add(m_smoothingSizer, 0, wxEXPAND | wxALL, 5);

    controls->SetSizer(column);
    // Measured once all groups are in the column. The scroll bar's width is added so that the bar
    // does not take room from the fields when it appears, and the height of -1 leaves the window
    // free to become shorter than its contents.
    controls->SetMinSize(wxSize(column->GetMinSize().x + wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, controls), -1));
    top->Add(controls, 0, wxEXPAND | wxALL, 5);
    SetSizer(top);
}

wxSizer *DynoFrame::CreateOperationsGroup(wxWindow *parent)
{
    auto *group = new wxStaticBoxSizer(wxVERTICAL, parent, _("Dyno Operations"));
    // wxTRANSLATE only marks the labels for the message catalogue; the lookup happens in the loop,
    // through wxGetTranslation.
    const struct {
        int id;
        const char *label;
    } buttons[] = {
        {ID_BEGIN_PULL, wxTRANSLATE("Begin Dyno Pull")}, {ID_RECALCULATE, wxTRANSLATE("Recalculate Results")},
        {ID_LOAD_PULL, wxTRANSLATE("Load Dyno Pull")},   {ID_SAVE_PULL, wxTRANSLATE("Save Dyno Pull")},
        {ID_PRINT_SHEET, wxTRANSLATE("Print Dyno Sheet")}, {ID_EXPORT, wxTRANSLATE("Export")},
    };
    for (const auto &b : buttons)
        group->Add(new wxButton(group->GetStaticBox(), b.id, wxGetTranslation(b.label)), 0,
                   wxEXPAND | wxALL, 5);
    return group;
}

// Stacks a caption over a new text field. The field comes back through the reference, which is how
// CreateTireGroup sets the page's member pointers that the tire calculations read.
wxSizer *DynoFrame::CreateLabelledField(wxStaticBoxSizer *group, const wxString &label, int id,
                                        const wxString &value, wxTextCtrl *&field)
{
    auto *cell = new wxBoxSizer(wxVERTICAL);
    cell->Add(new wxStaticText(group->GetStaticBox(), wxID_STATIC, label), 0,
              wxALIGN_CENTER_HORIZONTAL | wxLEFT | wxRIGHT | wxTOP, 5);
    field = new wxTextCtrl(group->GetStaticBox(), id, value, wxDefaultPosition, wxSize(50, -1));
    cell->Add(field, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    return cell;
}

wxSizer *DynoFrame::CreateTireGroup(wxWindow *parent)
{
    auto *group = new wxStaticBoxSizer(wxVERTICAL, parent, _("Tire Specifications"));
    auto *row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(CreateLabelledField(group, _("Width"), ID_TIRE_WIDTH, wxS("0"), m_tireWidthText), 1, wxEXPAND);
    row->Add(CreateLabelledField(group, _("Ratio"), ID_TIRE_RATIO, wxS("0"), m_tireRatioText), 1, wxEXPAND);
    row->Add(CreateLabelledField(group, _("Rim Dia."), ID_RIM_DIAMETER, wxS("0"), m_rimDiameterText), 1,
             wxEXPAND);
    group->Add(row, 0, wxEXPAND);
    auto *diameter = new wxBoxSizer(wxHORIZONTAL);
    // Wide enough for either unit so that the switch does not shift the field.
    m_tireDiameterLabel = new wxStaticText(group->GetStaticBox(), wxID_STATIC, _("Tire Diameter (in.)"));
    const wxSize inches = m_tireDiameterLabel->GetTextExtent(_("Tire Diameter (in.)"));
    const wxSize millimetres = m_tireDiameterLabel->GetTextExtent(_("Tire Diameter (mm)"));
    m_tireDiameterLabel->SetMinSize(wxSize(std::max(inches.x, millimetres.x), -1));
    diameter->Add(m_tireDiameterLabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    // Read-only because it is derived: UpdateTireDiameter rewrites it from the three fields above,
    // and calculations use m_tireDiameterInches instead of this text.
    m_tireDiameterText = new wxTextCtrl(group->GetStaticBox(), ID_TIRE_DIAMETER, wxS("0"), wxDefaultPosition,
                                        wxSize(50, -1), wxTE_READONLY);
    // The whole diameter in either unit ("24.878" in., "631.9" mm) with room to spare.
    m_tireDiameterText->SetMinSize(
        wxSize(m_tireDiameterText->GetSizeFromTextSize(m_tireDiameterText->GetTextExtent(wxS("8888.888")).x).x, -1));
    diameter->Add(m_tireDiameterText, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    group->Add(diameter, 0, wxEXPAND);
    return group;
}

// --- The chart ---

void DynoFrame::SetUpAxis(PChartAxis2D *axis, const wxString &title, double major, double minor)
{
    axis->GetLabelText().GetFont().SetHeightAndWidth(kAxisLabelSize, kAxisLabelSize);
    axis->GetTitle().GetFont().SetHeightAndWidth(kAxisTitleSize, kAxisTitleSize);
    axis->GetTitle().SetText(PString(title).c_str());
    // The pen is changed as a copy, so without the SetMinorTickPen call the axis would keep its
    // old style.
    PGPen minorPen = axis->GetMinorTickPen();
    minorPen.SetStyle(1);
    axis->SetMinorTickPen(minorPen);
    // Intervals are in the axis's own units, before any label divisor. The engine-speed axis gets
    // 500 and 250: a tick, grid line and label each 500 RPM with one minor tick between, and its
    // divisor of 1000 turns 500 into 0.5.
    axis->GetMajorTicks().interval = major;
    axis->GetMinorTicks().interval = minor;
    axis->GetMajorGrid().interval = major;
    axis->GetLabels().interval = major;
}

// The id does two jobs. It binds the series to the value axis of the same id, and it is the text
// DynoDataSourceIterator::GetValue compares to choose power or torque; an id unknown there gets no
// values. The legend id has to match that of m_curveLegend for the curve to appear in the key.
PChartSeriesDataPid *DynoFrame::AddCurve(const char16_t *id, PGColor color, const wxString &name)
{
    auto *series = new PChartSeries2DLine(m_area, &m_dataSource);
    auto *data = new PChartSeriesDataPid;
    data->SetUniqueId(id);
    data->GetLinePen().SetColor(color);
    data->GetFillBrush().SetColor(PGColor(color.m_red, color.m_green, color.m_blue, 128));
    data->SetLegendId(u"L1");
    data->SetName(PString(name));
    series->AddItem(data);
    series->SetYAxisId(id);
    series->SetLineStyle(PChartSeries2DLine::kStyleSmooth);
    m_area->AddSeries(series);
    return data;
}

void DynoFrame::SetUpChart()
{
    m_chart.SetBackgroundColor(PGColor(255, 255, 255, 255));

    m_area = new PChartArea2D(&m_chart);
    PGPen frame = m_area->GetPen();
    frame.SetStyle(1);
    frame.SetWidth(0.1);
    m_area->SetPen(frame);
    // The plot ends above the curve key and the maxima, which lie below it with the engine-speed
    // labels and title between.
    m_area->SetX(10);
    m_area->SetY(kPlotTop);
    m_area->SetWidth(80);
    m_area->SetHeight(kPlotBottom - kPlotTop);
    m_chart.AddArea(m_area);

    m_rpmAxis = new PChartAxis2D(m_area);
    // The ranges set here are the scale of the chart before any results exist.
    m_rpmAxis->SetMinimum(0);
    m_rpmAxis->SetMaximum(6000);
    m_rpmAxis->SetLabelDivisor(1000);
    m_rpmAxis->SetPosition(kPlotBottom);
    m_powerAxis = new PChartAxis2D(m_area);
    m_torqueAxis = new PChartAxis2D(m_area);
    for (PChartAxis2D *value : {m_powerAxis, m_torqueAxis}) {
        value->SetMinimum(0);
        value->SetMaximum(500);
        value->SetOrientation(2);
        // Vertical positions grow downwards, as the plot's height of kPlotBottom - kPlotTop shows,
        // so an axis that starts at the bottom and ends at the top has its values rising up the
        // sheet.
        value->SetStart(kPlotBottom);
        value->SetEnd(kPlotTop);
        value->SetTitleOffset(8);
    }
    SetUpAxis(m_rpmAxis, _("Engine Speed (RPM x 1000)"), 500, 250);
    SetUpAxis(m_powerAxis, _("Power (HP)"), 50, 25);
    // The middle dot is outside ASCII, so the text is converted from UTF-8 explicitly and then
    // looked up with wxGetTranslation.
    SetUpAxis(m_torqueAxis, wxGetTranslation(wxString::FromUTF8("Torque (lb\u00b7ft)")), 50, 25);
    m_powerAxis->SetId(u"HP");
    // The plot starts at 10 and is 80 wide, so power stands on its left edge at 10 and torque on
    // its right edge at 90. Changing the area's X or width means moving both axes.
    m_powerAxis->SetPosition(10);
    m_powerAxis->SetSide(1);
    m_torqueAxis->SetId(u"TQ");
    m_torqueAxis->SetPosition(90);
    m_torqueAxis->SetSide(2);
    m_area->AddAxis(m_rpmAxis);
    m_area->AddAxis(m_powerAxis);
    m_area->AddAxis(m_torqueAxis);

    m_powerData = AddCurve(u"HP", PGColor(255, 0, 0, 255), _("Power"));
    m_torqueData = AddCurve(u"TQ", PGColor(0, 0, 255, 255), _("Torque"));

    const auto makeLegend = [](const char16_t *id, double x, double y, double width, double height,
                               uint32_t columns, uint32_t rows, int kind) {
        auto *legend = new PChartLegend;
        legend->SetId(id);
        legend->SetX(x);
        legend->SetY(y);
        legend->SetWidth(width);
        legend->SetHeight(height);
        legend->SetColumns(columns);
        legend->SetRows(rows);
        legend->SetMargin(0.8);
        legend->SetKind(kind);
        PGBrush brush = legend->GetBrush();
        brush.SetColor(PGColor(255, 255, 255, 128));
        legend->SetBrush(brush);
        return legend;
    };
    m_curveLegend = makeLegend(u"L1", 10, kLegendTop + 1.5, 40, 3.5, 2, 1, PChartLegend::kKindAutomatic);
    m_chart.AddLegend(m_curveLegend);
    m_maximaLegend = makeLegend(u"L2", 54, kLegendTop, 36, 6.5, 1, 2, 2);
    for (const char16_t *placeholder : {u"Max Power: 416.02 @ 5876 RPM", u"Max Torque: 396.78 @ 4230 RPM"}) {
        auto *entry = new PChartLegendEntry;
        entry->text = placeholder;
        m_maximaLegend->AddEntry(entry);
    }
    m_chart.AddLegend(m_maximaLegend);

    const wxImage logo = GetLogoImage();
    if (logo.IsOk()) {
        auto *picture = new PGPicture;
        picture->SetImage(PGImage(logo));
        // Placed by its centre: 40 wide around 30 reaches from 10 to 50, so its box begins at the
        // plot's left edge, and 10 high around 7.5 reaches from 2.5 to 12.5.
        picture->SetCenterPoint(PGPoint{30, 7.5});
        picture->SetSize(PGSize{40, 10});
        // The round logo stays round on a wide sheet.
        picture->SetKeepAspect(true);
        m_chart.AddPicture(picture);
    }
}

// --- Fields ---

double DynoFrame::ReadFieldNumber(const wxString &text)
{
    const PString wide(text);
    double value = 0.0;
    // Text that does not convert counts as 0. The callers rely on this: a spec of 0 is one that
    // has not been filled in.
    if (!CNumberTextToDouble(wide.c_str(), value, nullptr))
        return 0.0;
    return value;
}

// In inches in both unit systems. The field itself cannot be used for this, since in metric it
// shows millimetres.
double DynoFrame::GetTireDiameter() const
{
    return m_tireDiameterInches;
}

double DynoFrame::GetFinalDriveRatio() const
{
    return m_finalDriveRatioText ? ReadFieldNumber(m_finalDriveRatioText->GetValue()) : 0.0;
}

bool DynoFrame::IsMetric() const
{
    return m_unitSystemBox && m_unitSystemBox->GetSelection() == 1;
}

// The unit is a parameter because the radio box cannot be asked during a switch: by then it shows
// the new unit, while the text is still in the old one.
double DynoFrame::ReadWeightPounds(bool fieldIsMetric) const
{
    if (!m_weightText)
        return 0.0;
    const wxString text = m_weightText->GetValue();
    // The field still shows what the last switch wrote: the weight as it was before, so that
    // 3500 lbs come back as 3500 and not as the 3501 of 1588 kg.
    const double shown = fieldIsMetric ? m_weightPounds * kKilogramsPerPound : m_weightPounds;
    if (text == FormatNumber(u"%.0f", shown))
        return m_weightPounds;
    const double weight = ReadFieldNumber(text);
    return fieldIsMetric ? weight * kPoundsPerKilogram : weight;
}

// The weight for the calculation. In English units the text is read as typed, fractions included;
// in metric it is converted and rounded, so a typed 1600 kg becomes 3527 pounds.
double DynoFrame::GetVehicleWeightPounds() const
{
    if (!m_weightText)
        return 0.0;
    if (!IsMetric())
        return ReadFieldNumber(m_weightText->GetValue());
    // A whole number of pounds, as the pull file stores it.
    return ReadFieldNumber(FormatNumber(u"%.0f", ReadWeightPounds(true)));
}

double DynoFrame::GetSmoothFactor() const
{
    return m_smoothFactorText ? ReadFieldNumber(m_smoothFactorText->GetValue()) : 1.0;
}

wxString DynoFrame::GetTireSizeText() const
{
    if (!m_tireWidthText || !m_tireRatioText || !m_rimDiameterText)
        return wxString();
    // The fields as typed, without any check: 205, 55 and 16 give "205/55/16".
    return wxString::Format(wxS("%s/%s/%s"), m_tireWidthText->GetValue(), m_tireRatioText->GetValue(),
                            m_rimDiameterText->GetValue());
}

void DynoFrame::UpdateTireDiameter()
{
    if (!m_tireWidthText || !m_tireRatioText || !m_rimDiameterText || !m_tireDiameterText)
        return;
    // Traced for 205/55/16: one sidewall is 112.75 mm, two are 225.5 mm or 8.878 inches, and with
    // the rim that makes 24.878 inches. Fields that do not convert count as 0 here, so a
    // half-typed size gives an interim diameter.
    const double width = ReadFieldNumber(m_tireWidthText->GetValue());
    const double ratio = ReadFieldNumber(m_tireRatioText->GetValue());
    const double rim = ReadFieldNumber(m_rimDiameterText->GetValue());
    // Twice the sidewall, from millimetres to inches, plus the rim; kept as the field showed it
    // before it followed the unit system, so that the results stay the same.
    const double diameter = ratio * 0.01 * width * 2 * kMillimetresToInches + rim;
    m_tireDiameterInches = ReadFieldNumber(FormatNumber(u"%.3f", diameter));
    if (IsMetric())
        m_tireDiameterText->ChangeValue(FormatNumber(u"%.1f", m_tireDiameterInches / kMillimetresToInches));
    else
        m_tireDiameterText->ChangeValue(FormatNumber(u"%.3f", m_tireDiameterInches));
    if (m_tireDiameterLabel)
        m_tireDiameterLabel->SetLabel(IsMetric() ? _("Tire Diameter (mm)") : _("Tire Diameter (in.)"));
    // This repaints the sheet without touching the results, so the curves still belong to the
    // diameter they were computed with.
    RefreshSheet();
}

void DynoFrame::RefreshSheet()
{
    // The sheet's header shows the fields as they are, before any pull.
    if (m_graphPanel)
        m_graphPanel->Refresh(false);
}

void DynoFrame::OnSheetFieldChanged(wxCommandEvent &)
{
    RefreshSheet();
}

void DynoFrame::RecalculateResults()
{
    // CalcResults leaves the samples unchanged, so one pull can be recomputed with other specs as
    // often as wanted. The specs are read from the fields at this moment, not from the vehicle's
    // record. Refresh gets true here because the results may be new; RefreshSheet passes false
    // when just the header's fields have changed.
    m_dataSource.CalcResults(m_pullSamples, GetFinalDriveRatio(), GetTireDiameter(), GetVehicleWeightPounds(),
                             GetSmoothFactor());
    if (m_graphPanel)
        m_graphPanel->Refresh(true);
}

void DynoFrame::ShowError(const wxString &message)
{
    wxMessageBox(message, _("Error"), wxOK | wxICON_ERROR, this);
}

void DynoFrame::OnRecalculateResults(wxCommandEvent &)
{
    StoreVehicleSpecs();
    RecalculateResults();
}

void DynoFrame::OnTireWidthChanged(wxCommandEvent &)
{
    UpdateTireDiameter();
}

void DynoFrame::OnTireRatioChanged(wxCommandEvent &)
{
    UpdateTireDiameter();
}

void DynoFrame::OnRimDiameterChanged(wxCommandEvent &)
{
    UpdateTireDiameter();
}

// --- The pull ---

bool DynoFrame::CheckPullSpecs()
{
    // Negative specs are refused with the empty ones: they could only give meaningless curves.
    if (!(GetTireDiameter() > 0)) {
        ShowError(_("You must fill in the tire specs!"));
        return false;
    }
    // The checks stop at the first missing spec, so the driver sees one message per attempt.
    if (!(GetFinalDriveRatio() > 0)) {
        ShowError(_("You must fill in the final drive ratio!"));
        return false;
    }
    if (!(GetVehicleWeightPounds() > 0)) {
        ShowError(_("You must fill in the vehicle mass (weight)!"));
        return false;
    }
    return true;
}

// A pull needs road speed alone, because engine speed is worked out from it with the drive ratio
// and tire diameter. Measuring that ratio needs the real engine speed too, which is when needsRpm
// is set.
bool DynoFrame::CheckVehicleReady(bool needsRpm)
{
    if (!IsObdiiConnected()) {
        ShowError(_("You must be connected to the vehicle to do this!"));
        return false;
    }
    // The capture started here is later ended by a stop request that names no particular capture,
    // so no other logging may be running beside it.
    if (IsCaptureActive()) {
        ShowError(_("You must stop all data logging before doing this!"));
        return false;
    }
    if (!HasPidInfo(kSpeedPid)) {
        ShowError(_("The vehicle speed parameter is not supported!\nPlease validate the parameters."));
        return false;
    }
    if (needsRpm && !HasPidInfo(kRpmPid)) {
        ShowError(_("The engine RPM parameter is not supported!\nPlease validate the parameters."));
        return false;
    }
    return true;
}

void DynoFrame::OnBeginDynoPull(wxCommandEvent &)
{
    // The state is tested first because the wait loop of a running pull dispatches events, and a
    // second start from there would clear the samples being gathered. The short circuit also means
    // that at most one error box appears.
    if (m_pullState != kIdle || !CheckPullSpecs() || !CheckVehicleReady(false))
        return;
    wxMessageBox(_("Please make sure your vehicle is stopped, and put it into the gear that you will dyno "
                   "in.\nWhen you're ready, click OK and accelerate as fast as possible.\nThis software will "
                   "then calculate your dyno results up until you start to slow down."),
                 _("Information"), wxOK | wxICON_INFORMATION, this);
    // Stored before the pull so that the specs are kept even when it is cancelled.
    StoreVehicleSpecs();
    RunPull();
}

void DynoFrame::RunPull()
{
    PArrayString pids;
    pids.Add(kSpeedPid);
    // The state is set and the old samples are cleared before the capture is requested:
    // OnLogFramePidCaptured discards speed values that arrive while the state is idle. The file
    // name goes as well, since the new samples belong to no file yet.
    m_pullState = kPullRunning;
    m_pullSamples.Clear();
    m_pullFileName.clear();
    // The power comes from every speed sample, also those of frames the window was too busy
    // to show.
    SetWantsEveryFrame(true);
    PostObdiiWorkerRequest(ObdiiWorkerStartLogCaptureEvent(kObdiiCaptureDynoPull, kPidLogging, pids));
    // Both flags outlive the block so that the status box and the wait loop are gone before the
    // message box at the end is shown.
    bool cancelled = false;
    bool closing = false;
    {
        StatusDialogContext scope(PString(_("Dyno Pull In Progress...")), true);
        DynoWaitLoop loop(this);
        ObdiiPidValue peak;
        // The index of the first sample not yet weighed. It lives outside the wait loop so that
        // each pass carries on where the last one stopped.
        size_t checked = 0;
        bool lifted = false;
        while (!lifted && loop.KeepWaiting(scope)) {
            loop.DispatchOne();
            // One pass may bring several values (the main window hands on all it has queued):
            // each is weighed in turn so that none is passed over as the peak or the drop.
            for (; checked < m_pullSamples.GetCount() && !lifted; ++checked) {
                const ObdiiPidValue &sample = m_pullSamples[checked];
                // The peak is raised before the drop is tested, so a new highest speed is compared
                // with itself and not with an older one. With a peak of 90 mph the pull ends at
                // the first sample below 90 less kPullEndDropMph; a sample exactly at that speed
                // lets it run on.
                if (sample.m_metricValue > peak.m_metricValue)
                    peak = sample;
                // The driver has lifted: the speed fell more than the margin below the highest.
                lifted = peak.m_englishValue - kPullEndDropMph > sample.m_englishValue;
            }
        }
        // What came in the same pass after the drop is no part of the pull.
        if (lifted && checked < m_pullSamples.GetCount())
            m_pullSamples.RemoveAt(checked, m_pullSamples.GetCount() - checked);
        // Going idle before the stop request makes OnLogFramePidCaptured drop values that are
        // still on their way, so nothing is added to the samples that were just trimmed.
        m_pullState = kIdle;
        SetWantsEveryFrame(false);
        // A pull is dated by its end, not by its start.
        m_dynoTime = static_cast<uint32_t>(Now());
        PostObdiiWorkerRequest(ObdiiWorkerStopLogCaptureEvent());
        const double smoothFactor = GetSmoothFactor();
        const double weight = GetVehicleWeightPounds();
        const double diameter = GetTireDiameter();
        const double ratio = GetFinalDriveRatio();
        // This runs however the wait ended, so a cancelled pull is still computed from the samples
        // it gathered. With fewer than two rising speeds CalcResults keeps the earlier results,
        // which is the case explained to the driver below.
        m_dataSource.CalcResults(m_pullSamples, ratio, diameter, weight, smoothFactor);
        if (m_graphPanel)
            m_graphPanel->Refresh(true);
        cancelled = scope.IsCancelRequested();
        closing = loop.IsCloseRequested();
    }
    // A pull that gathered nothing to compute says why, instead of leaving the old graph as if
    // it were the new one. A main window on its way out shows nothing more.
    if (!closing && DynoDataSource::CountRisingSpeeds(m_pullSamples) < 2)
        wxMessageBox(EmptyPullReason(m_pullSamples.GetCount(), cancelled), _("Dyno Pull"),
                     wxOK | wxICON_INFORMATION, this);
}

// sampleCount counts kept samples, and speeds of 0 are not kept. A car that never moved therefore
// gets the message that no speed was recorded, while one that rolled without gaining speed gets
// the one that it did not rise.
wxString DynoFrame::EmptyPullReason(size_t sampleCount, bool cancelled)
{
    if (sampleCount == 0)
        return cancelled ? _("The dyno pull was cancelled before any vehicle speed was recorded, so there are no "
                             "results.\nStart the pull again and accelerate once the status box shows.")
                         : _("The dyno pull ended before any vehicle speed was recorded, so there are no results.");
    return cancelled ? _("The dyno pull was cancelled before the vehicle speed rose, so there are no results.\n"
                         "Start the pull again and accelerate once the status box shows.")
                     : _("The vehicle speed did not rise during the dyno pull, so there are no results.");
}

void DynoFrame::OnLogFramePidCaptured(const ObdiiPidValue &value)
{
    // Values of other capture modes are ignored, and so are those with a timestamp of 0, because
    // power is computed from speed over time and such a value has no time to offer.
    if (GetCaptureMode() != kObdiiCaptureDynoPull || value.m_timestamp == 0)
        return;
    const bool isSpeed = value.m_uniqueId.CompareNoCase(kSpeedPid) == 0;
    if (m_pullState == kPullRunning) {
        // Standing still adds nothing: the samples begin with the first speed above 0, however
        // long the driver waits before setting off.
        if (isSpeed && value.m_metricValue != 0.0)
            m_pullSamples.Add(value);
        return;
    }
    if (m_pullState != kRatioSampling)
        return;
    // Engine speed and road speed arrive as separate values, so each has its own pair, and the
    // steady test looks at both after either one changes.
    if (value.m_uniqueId.CompareNoCase(kRpmPid) == 0)
        m_rpmSamplePair.PushPair(value);
    else if (isSpeed)
        m_speedSamplePair.PushPair(value);
    else
        return;
    // Tested at each value: one pass of the wait may bring several, and the first steady pair
    // holds even when newer values follow it in the same pass.
    double mean = 0.0;
    if (!m_steadyFound && IsSteadyState(m_rpmSamplePair, m_speedSamplePair, mean)) {
        m_steadyFound = true;
        m_steadyRpmMean = mean;
        m_steadySpeedMph = m_speedSamplePair[0].m_englishValue;
    }
}

// --- The final drive ratio ---

bool DynoFrame::IsSteadyState(const DynoFramePidArray &rpmPair, const DynoFramePidArray &speedPair,
                              double &rpmMean)
{
    if (rpmPair.GetCount() < 2 || speedPair.GetCount() < 2)
        return false;
    // Both speed readings have to be equal and at least kSteadyFloorMph. Because of the floor,
    // CalcFinalDriveRatio never divides by a speed of 0 when it is given this pair.
    if (speedPair[0].m_metricValue != speedPair[1].m_metricValue ||
        !(speedPair[0].m_englishValue >= kSteadyFloorMph))
        return false;
    // Readings of 2000 and 2080 RPM have a mean of 2040 and a tolerance of 102, so their gap of 80
    // passes. For 2000 and 2110 the tolerance is 102.75 and the gap of 110 fails. With the engine
    // off, mean and tolerance are 0 and the strict comparison fails.
    const double mean = (rpmPair[1].m_metricValue + rpmPair[0].m_metricValue) * 0.5;
    const double tolerance = mean * kSteadyRpmTolerance;
    if (!(std::fabs(rpmPair[1].m_metricValue - rpmPair[0].m_metricValue) < tolerance))
        return false;
    rpmMean = mean;
    return true;
}

// The overall ratio between engine and wheel in the gear being driven, gearbox included, which is
// why it has to be measured in the gear of the pull. A 24.878 inch tire at 2500 RPM and 35 mph
// gives 62195 / 11760, about 5.289. The speed must not be 0.
double DynoFrame::CalcFinalDriveRatio(double tireDiameter, double rpmMean, double speedMph)
{
    return tireDiameter * rpmMean / (speedMph * DynoDataSource::kRpmFactor);
}

void DynoFrame::OnCalculateFinalDriveRatio(wxCommandEvent &)
{
    if (m_pullState != kIdle)
        return;
    // The tire diameter is the one spec the ratio formula uses, so a missing weight or ratio does
    // not stop the measurement.
    if (!(GetTireDiameter() > 0)) {
        ShowError(_("You must fill in the tire specs!"));
        return;
    }
    if (!CheckVehicleReady(true))
        return;
    wxMessageBox(_("Please put your vehicle into the same gear that you will dyno in, and slowly accelerate up "
                   "to about 30 to 40 MPH.\nOnce you reach speed, click OK and try to maintain a constant speed "
                   "while this software attempts to calculate your final drive ratio."),
                 _("Information"), wxOK | wxICON_INFORMATION, this);
    RunRatioMeasurement();
}

void DynoFrame::RunRatioMeasurement()
{
    PArrayString pids;
    pids.Add(kRpmPid);
    pids.Add(kSpeedPid);
    // State, pairs and flag are reset before the capture starts, so a steady pair left from an
    // earlier measurement cannot end this one at once.
    m_pullState = kRatioSampling;
    m_rpmSamplePair.Clear();
    m_speedSamplePair.Clear();
    m_steadyFound = false;
    // The capture mode is the same as for a pull, since OnLogFramePidCaptured accepts no other;
    // m_pullState tells it which of the two jobs the values are for.
    PostObdiiWorkerRequest(ObdiiWorkerStartLogCaptureEvent(kObdiiCaptureDynoPull, kPidLogging, pids));
    {
        StatusDialogContext scope(PString(_("Calculating Final Drive Ratio...")), true);
        DynoWaitLoop loop(this);
        while (!m_steadyFound && loop.KeepWaiting(scope))
            loop.DispatchOne();
        // When the wait is cancelled first, the ratio field and the vehicle's record stay as they
        // were.
        if (m_steadyFound) {
            const double ratio = CalcFinalDriveRatio(GetTireDiameter(), m_steadyRpmMean, m_steadySpeedMph);
            m_finalDriveRatioText->ChangeValue(FormatNumber(u"%.3f", ratio));
            StoreVehicleSpecs();
        }
        // Reached whether or not a ratio was found. As in RunPull, the state goes idle before the
        // stop request, so late values are dropped.
        m_steadyFound = false;
        m_pullState = kIdle;
        m_rpmSamplePair.Clear();
        m_speedSamplePair.Clear();
        PostObdiiWorkerRequest(ObdiiWorkerStopLogCaptureEvent());
    }
}

// --- Pull files and the unit system ---

namespace {

const wxString kDynoWildcard = wxS("Dyno Files (*.dyn)|*.dyn|All Files (*.*)|*.*||");

} // namespace

// Writes the raw samples and the specs, not the computed curves; LoadPull computes those again.
// Any earlier pull file name is replaced only when the save succeeds.
bool DynoFrame::SavePull(const wxString &path)
{
    StatusDialogContext scope(PString(_("Saving Dyno Pull")), false);
    DynoPullSpecs specs;
    specs.dynoTime = m_dynoTime;
    // LoadPull reads 1 as metric. The number says how to show the pull, while the diameter and
    // mass below are saved in inches and pounds in either case.
    specs.unitSystem = IsMetric() ? 1 : 0;
    specs.tireWidth = PString(m_tireWidthText->GetValue());
    specs.tireRatio = PString(m_tireRatioText->GetValue());
    specs.rimDiameter = PString(m_rimDiameterText->GetValue());
    // Taken from the kept inches because the field may be showing millimetres.
    specs.tireDiameter = PString(FormatNumber(u"%.3f", m_tireDiameterInches));
    specs.finalDriveRatio = PString(m_finalDriveRatioText->GetValue());
    if (IsMetric())
        specs.vehicleMassPounds = PString(FormatNumber(u"%.0f", ReadWeightPounds(true)));
    else
        specs.vehicleMassPounds = PString(m_weightText->GetValue());
    if (!DynoPullFile::Save(PString(path).c_str(), m_pullSamples, specs)) {
        ShowError(_("Failed to save dyno pull information!"));
        return false;
    }
    m_pullFileName = wxFileName(path).GetFullName();
    return true;
}

bool DynoFrame::LoadPull(const wxString &path)
{
    StatusDialogContext scope(PString(_("Loading Dyno Pull")), false);
    // Loaded into locals first, so a file that cannot be read or is no pull file leaves the page's
    // samples and fields untouched.
    DynoFramePidArray samples;
    DynoPullSpecs specs;
    switch (DynoPullFile::Load(PString(path).c_str(), samples, specs)) {
    case DynoPullFile::kUnreadable:
        ShowError(_("Failed to load dyno pull information!"));
        return false;
    case DynoPullFile::kNotAPullFile:
        ShowError(_("Invalid dyno pull information file!"));
        return false;
    case DynoPullFile::kLoaded:
        break;
    }
    // Nothing from here on can refuse the file, so the page is changed field by field. The calls
    // used send no change events, which is why the diameter and the results are brought up to date
    // explicitly at the end.
    m_pullSamples = std::move(samples);
    m_dynoTime = specs.dynoTime;
    // Only the two choices the box has; any other stored value shows English.
    const bool metric = specs.unitSystem == 1;
    m_unitSystemBox->SetSelection(metric ? 1 : 0);
    m_tireWidthText->ChangeValue(specs.tireWidth.ToWxString());
    m_tireRatioText->ChangeValue(specs.tireRatio.ToWxString());
    m_rimDiameterText->ChangeValue(specs.rimDiameter.ToWxString());
    m_tireDiameterText->ChangeValue(specs.tireDiameter.ToWxString());
    m_finalDriveRatioText->ChangeValue(specs.finalDriveRatio.ToWxString());
    wxString mass = specs.vehicleMassPounds.ToWxString();
    // The pounds from the file are kept before the field gets its rounded kilograms. A 3500 pound
    // pull shows 1588, and ReadWeightPounds recognises that text and returns 3500 again.
    m_weightPounds = ReadFieldNumber(mass);
    m_weightFieldMetric = metric;
    if (metric) {
        mass = FormatNumber(u"%.0f", ReadFieldNumber(mass) * kKilogramsPerPound);
        m_weightLabel->SetLabel(_("Weight (kg.)"));
    } else {
        m_weightLabel->SetLabel(_("Weight (lbs.)"));
    }
    m_weightText->ChangeValue(mass);
    // Replaces the diameter text just loaded with one worked out from the three size fields. It
    // comes after the unit selection because the text and its label depend on IsMetric.
    UpdateTireDiameter();
    m_pullFileName = wxFileName(path).GetFullName();
    // The loaded specs are used for the results but not stored for the vehicle; that waits for an
    // action that calls StoreVehicleSpecs, such as Recalculate.
    RecalculateResults();
    return true;
}

void DynoFrame::OnSaveDynoPull(wxCommandEvent &)
{
    wxFileDialog dialog(this, _("Save Dyno Pull"), wxString(), wxString(), kDynoWildcard,
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    wxString path;
    if (!RunFileDialog(dialog, path))
        return;
    SavePull(path);
}

void DynoFrame::OnLoadDynoPull(wxCommandEvent &)
{
    wxFileDialog dialog(this, _("Open Dyno Pull"), wxString(), wxString(), kDynoWildcard, wxFD_OPEN);
    wxString path;
    if (!RunFileDialog(dialog, path))
        return;
    LoadPull(path);
}

void DynoFrame::OnUnitSystemChanged(wxCommandEvent &)
{
    // The field holds the unit it was last written in: the weight is read in it and kept in
    // pounds; only a real change of unit rewrites it.
    if (IsMetric() != m_weightFieldMetric) {
        // The text is read in the old unit, then the flag changes, then the field is written in
        // the new one; any other order would convert with the wrong unit. 3500 lbs turn into 1588
        // kg and back into 3500. If 1600 is typed in between, the way back gives 3527.
        m_weightPounds = ReadWeightPounds(m_weightFieldMetric);
        m_weightFieldMetric = IsMetric();
        WriteWeightField();
    }
    // Only the shown diameter changes its unit. The inches behind it are worked out from the same
    // three fields and stay the same.
    UpdateTireDiameter();
    RecalculateResults();
    // The choice is the vehicle's, kept as it is made (a crash does not lose it).
    StoreVehicleSpecs();
}

// m_weightFieldMetric and m_weightPounds have to be set before the call. ReadWeightPounds
// recognises an untouched field by formatting the weight in exactly this way, so a change of
// format here has to be made there too, or each switch of units would add a rounding error.
void DynoFrame::WriteWeightField()
{
    if (m_weightFieldMetric) {
        m_weightText->ChangeValue(FormatNumber(u"%.0f", m_weightPounds * kKilogramsPerPound));
        m_weightLabel->SetLabel(_("Weight (kg.)"));
    } else {
        m_weightText->ChangeValue(FormatNumber(u"%.0f", m_weightPounds));
        m_weightLabel->SetLabel(_("Weight (lbs.)"));
    }
}

// --- Print and export ---

wxPrintout *DynoFrame::GetPrintHtml()
{
    return new DynoPrintout(m_graphPanel, wxString::Format(_("%s Dyno Sheet"), GetProductName()));
}

void DynoFrame::OnPrintDynoSheet(wxCommandEvent &)
{
    // As the menu item would: only while the main window's Print is enabled.
    if (auto *frame = dynamic_cast<wxFrame *>(GetMainFrame()))
        frame->ProcessCommand(kPrintCommandId);
}

bool DynoFrame::ExportGraph(const wxString &path, wxBitmapType type, int width, int height, bool greyscale)
{
    wxBusyCursor busy;
    // The panel draws itself into a bitmap of the requested size, so the export does not depend on
    // how large the window is.
    wxBitmap bitmap(width, height, wxBITMAP_SCREEN_DEPTH);
    if (bitmap.IsOk()) {
        wxMemoryDC dc(bitmap);
        m_graphPanel->Draw(dc, wxRect(0, 0, width, height));
        // The bitmap is released from the device context before it is converted, as it should not
        // be read while still selected there.
        dc.SelectObject(wxNullBitmap);
    }
    // A bitmap that could not be created becomes an invalid image, which skips the steps below and
    // ends at the same error box as a failed save.
    wxImage image = bitmap.IsOk() ? bitmap.ConvertToImage() : wxImage();
    if (image.IsOk() && greyscale)
        image = image.ConvertToGreyscale();
    // The chosen type holds whatever extension the path has. The toolkit's own log box stays
    // quiet: the failure gets the page's box, which names the path.
    bool saved = false;
    if (image.IsOk()) {
        wxLogNull quiet;
        saved = SaveImageFileSafely(image, path, type);
    }
    if (!saved) {
        ShowError(wxString::Format(_("The image could not be saved to \"%s\"."), path));
        return false;
    }
    return true;
}

void DynoFrame::OnExportGraph(wxCommandEvent &)
{
    ImageExportOptionsDialog options(this, 10033, _("Image Export Options"), wxDefaultPosition, wxSize(400, 300),
                                     wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    // The options come before the file dialog because the chosen image type supplies its wildcard.
    if (options.ShowModal() != wxID_OK)
        return;
    wxFileDialog dialog(this, _("Export Dyno Graph"), wxString(), wxString(), options.GetFileWildcard(),
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    wxString path;
    if (!RunFileDialog(dialog, path))
        return;
    ExportGraph(path, options.GetFileType(), options.GetImageWidth(), options.GetImageHeight(),
                options.IsGreyscale());
}
