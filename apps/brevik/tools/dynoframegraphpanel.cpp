#include "brevik/tools/dynoframegraphpanel.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include <cairo.h>

#include <wx/datetime.h>
#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/radiobox.h>
#include <wx/textctrl.h>

#include "base/text/cformnumber.h"
#include "brevik/app/privatelabel.h"
#include "brevik/tools/dynoframe.h"
#include "pgraphics/chart/pchartarea2d.h"
#include "pgraphics/chart/pchartaxis2d.h"
#include "pgraphics/chart/pchartlegend.h"
#include "pgraphics/chart/pchartseriesdatapid.h"
#include "pgraphics/pgtext.h"

wxIMPLEMENT_DYNAMIC_CLASS(DynoFrameGraphPanel, wxPanel);

wxBEGIN_EVENT_TABLE(DynoFrameGraphPanel, wxPanel)
    EVT_SIZE(DynoFrameGraphPanel::OnSize)
    EVT_PAINT(DynoFrameGraphPanel::OnPaint)
    EVT_ERASE_BACKGROUND(DynoFrameGraphPanel::OnEraseBackground)
wxEND_EVENT_TABLE()

namespace {

constexpr uint32_t kRpmStep = 500;
constexpr uint32_t kLeastRpmTop = 4000;
constexpr uint32_t kValueStep = 50;
constexpr uint32_t kLeastValueTop = 200;

// value rounded up to a whole step; a value too near the top of 32 bits stays at its last step.
uint32_t RoundUp(uint32_t value, uint32_t step)
{
    const uint64_t rounded = (static_cast<uint64_t>(value) + step - 1) / step * step;
    return rounded > UINT32_MAX ? value / step * step : static_cast<uint32_t>(rounded);
}

// The least label step of 1, 2, 2.5 or 5 times a power of ten, from 50 up, that reaches the value
// within the most intervals.
uint32_t ValueStep(uint32_t value)
{
    static const uint32_t kMantissas[] = {10, 20, 25, 50};
    for (uint64_t scale = 10; scale <= UINT32_MAX; scale *= 10) {
        for (uint32_t mantissa : kMantissas) {
            const uint64_t step = scale * mantissa / 10;
            if (step < kValueStep)
                continue;
            if ((value + step - 1) / step <= DynoFrameGraphPanel::kMostValueIntervals)
                return static_cast<uint32_t>(step);
        }
    }
    return 1000000000u;
}

void SetValueAxis(PChartAxis2D *axis, uint32_t top, uint32_t step)
{
    axis->SetMaximum(top);
    axis->GetMajorTicks().interval = step;
    axis->GetMinorTicks().interval = step / 2.0;
    axis->GetMajorGrid().interval = step;
    axis->GetLabels().interval = step;
}

// The header's right-aligned column ends here; the logo's right edge.
constexpr double kHeaderRight = 89.5;
constexpr double kLogoRight = 50.0;
constexpr double kTitleGap = 1.5;
constexpr double kTitleWidth = 20.0;
constexpr double kTitleHeight = 5.0;

PGText *AddText(PChart &chart, const wxString &text, int justification, double x, double y)
{
    auto *item = new PGText;
    item->SetText(PString(text).c_str());
    item->SetHorzJustification(justification);
    item->SetPosition(PGPoint{x, y});
    item->GetFont().SetHeightAndWidth(DynoFrame::kHeaderTextSize, DynoFrame::kHeaderTextSize);
    chart.AddText(item);
    return item;
}

// The text's width in chart units (0-100 across) on a sheet of the size.
double MeasureWidth(PGText &text, int width, int height)
{
    cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
    cairo_t *cr = cairo_create(surface);
    cairo_scale(cr, width * 0.01, height * 0.01);
    const double measured = text.GetExtents(cr, width, height).width;
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return std::isfinite(measured) ? measured : 0.0;
}

// The least height, in pixels, of the axes' texts: the size at which the program's other charts
// draw their tick labels. The sheet is laid out in parts of its size, which on a small sheet (the
// page's own panel) would make its texts a few pixels high.
constexpr double kLeastAxisTextPixels = 18.0;
// The sheet's own layout, for a sheet large enough for it: the plot's edges, the key's top and
// where the axes' labels and titles lie from their lines (chart units, 0-100 each way).
constexpr double kPlotSide = 10.0;
constexpr double kLabelOffset = 4.5;
constexpr double kRpmTitleOffset = 7.0;
constexpr double kValueTitleOffset = 8.0;
constexpr double kTextGap = 1.0;
// The header's last line (the date) and where it ends.
constexpr double kDateLineTop = 13.5;
constexpr double kHeaderBottom = kDateLineTop + DynoFrame::kHeaderTextSize;

// The axes' texts at their share of the sheet, or larger where that share is under the least
// pixel height; the plot then gives up room to them, so that labels, titles, the header above and
// the key below stay apart, and the engine-speed labels are spaced out until they fit side by side.
void LayOutAxes(DynoFrame &page, int width, int height)
{
    PChartArea2D *area = page.GetChartArea();
    PChartAxis2D *rpm = page.GetRpmAxis();
    PChartAxis2D *power = page.GetPowerAxis();
    PChartAxis2D *torque = page.GetTorqueAxis();
    if (!area || !rpm || !power || !torque || width <= 0 || height <= 0)
        return;
    const double grow = std::max(1.0, kLeastAxisTextPixels * 100.0 / height / DynoFrame::kAxisLabelSize);
    const double labelSize = DynoFrame::kAxisLabelSize * grow;
    const double titleSize = DynoFrame::kAxisTitleSize * grow;
    for (PChartAxis2D *axis : {rpm, power, torque}) {
        axis->GetLabelText().GetFont().SetHeightAndWidth(labelSize, labelSize);
        axis->GetTitle().GetFont().SetHeightAndWidth(titleSize, titleSize);
    }
    // Down the sheet: the header, the plot, the engine-speed labels and title, then the key.
    const double top = grow > 1.0 ? std::max(DynoFrame::kPlotTop, kHeaderBottom + kTextGap * 0.5 + labelSize * 0.5)
                                  : DynoFrame::kPlotTop;
    const double rpmLabelOffset = std::max(kLabelOffset, rpm->GetMajorTickLength() + kTextGap + labelSize * 0.5);
    const double rpmTitleOffset =
        std::max(kRpmTitleOffset, rpmLabelOffset + labelSize * 0.5 + kTextGap * 0.5 + titleSize * 0.5);
    const double bottom = std::min(DynoFrame::kPlotBottom,
                                   DynoFrame::kLegendTop - kTextGap - rpmTitleOffset - titleSize * 0.5);
    rpm->SetLabelOffset(rpmLabelOffset);
    rpm->SetTitleOffset(rpmTitleOffset);
    rpm->SetPosition(bottom);
    // Across the sheet: each value axis's widest label (its top), then its title, turned in the
    // chart's units, so that its height becomes its thickness across in parts of the width.
    double widest = 0.0;
    for (PChartAxis2D *axis : {power, torque}) {
        PGText &label = axis->GetLabelText();
        label.SetText(PString::Format(u"%.0f", axis->GetMaximum()).c_str());
        widest = std::max(widest, MeasureWidth(label, width, height));
    }
    const double titleThickness = titleSize;
    const double labelOffset = std::max(kLabelOffset, power->GetMajorTickLength() + kTextGap + widest * 0.5);
    const double titleOffset =
        std::max(kValueTitleOffset, labelOffset + widest * 0.5 + kTextGap + titleThickness * 0.5);
    const double side = std::max(kPlotSide, titleOffset + titleThickness * 0.5 + kTextGap * 0.5);
    for (PChartAxis2D *axis : {power, torque}) {
        axis->SetLabelOffset(labelOffset);
        axis->SetTitleOffset(titleOffset);
        axis->SetStart(bottom);
        axis->SetEnd(top);
    }
    power->SetPosition(side);
    torque->SetPosition(100.0 - side);
    rpm->SetStart(side);
    rpm->SetEnd(100.0 - side);
    area->SetX(side);
    area->SetY(top);
    area->SetWidth(100.0 - 2.0 * side);
    area->SetHeight(bottom - top);
    // The engine-speed labels every major tick, or every second, fourth... where they would touch.
    PGText &rpmLabel = rpm->GetLabelText();
    rpmLabel.SetText(PString::Format(u"%.1f", rpm->GetMaximum() / rpm->GetLabelDivisor()).c_str());
    const double rpmWidest = MeasureWidth(rpmLabel, width, height) + kTextGap;
    const double span = rpm->GetMaximum() - rpm->GetMinimum();
    double interval = rpm->GetMajorTicks().interval;
    while (interval > 0.0 && span > 0.0 && interval < span &&
           (span / interval + 1.0) * rpmWidest > 100.0 - 2.0 * side)
        interval *= 2.0;
    rpm->GetLabels().interval = interval;
}

} // namespace

DynoFrameGraphPanel::DynoFrameGraphPanel(wxWindow *parent, wxWindowID id, const wxPoint &position,
                                         const wxSize &size, long style)
    : wxPanel(parent, id, position, size, style)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
}

DynoFrame *DynoFrameGraphPanel::GetPage() const
{
    return dynamic_cast<DynoFrame *>(GetParent());
}

uint32_t DynoFrameGraphPanel::ToWholeNumber(double value)
{
    if (!std::isfinite(value) || value <= 0.0)
        return 0;
    if (value >= static_cast<double>(UINT32_MAX))
        return UINT32_MAX;
    return static_cast<uint32_t>(value);
}

DynoFrameGraphPanel::AxisRanges DynoFrameGraphPanel::CalcAxisRanges(double minRpm, double maxRpm,
                                                                    double maxPower, double maxTorque)
{
    AxisRanges ranges;
    const uint32_t low = ToWholeNumber(minRpm);
    ranges.rpmMinimum = low - low % kRpmStep;
    ranges.rpmMaximum = std::max(RoundUp(ToWholeNumber(maxRpm), kRpmStep), kLeastRpmTop);
    // Each axis its own range: a shared one laid a curve of half the other's size flat along the
    // bottom.
    const auto valueAxis = [](double maximum, uint32_t &top, uint32_t &step) {
        const uint32_t value = std::max(ToWholeNumber(maximum), kLeastValueTop);
        step = ValueStep(value);
        top = RoundUp(value, step);
    };
    valueAxis(maxPower, ranges.powerTop, ranges.powerStep);
    valueAxis(maxTorque, ranges.torqueTop, ranges.torqueStep);
    return ranges;
}

DynoFrameGraphPanel::TitleBox DynoFrameGraphPanel::AddSheetTexts(DynoFrame &page, int width, int height)
{
    PChart &chart = page.GetChart();
    chart.RemoveAllTexts();
    std::vector<PGText *> column;
    const wxDateTime when(static_cast<time_t>(page.GetDynoTime()));
    column.push_back(AddText(chart, when.Format(wxS("%m/%d/%Y %I:%M %p")), 2, kHeaderRight, kDateLineTop));
    const wxString weight = page.GetWeightText() ? page.GetWeightText()->GetValue() : wxString();
    column.push_back(AddText(
        chart, wxString::Format(page.IsMetric() ? _("Vehicle Mass: %s kg") : _("Vehicle Mass: %s lbs"), weight), 2,
        kHeaderRight, 11.5));
    // Numbers on the sheet are in C form whatever the language.
    PString ratio;
    if (!FormatCNumber(ratio, PString(_("Final Drive Ratio: %g:1")).c_str(), page.GetFinalDriveRatio()))
        FormatCNumber(ratio, u"Final Drive Ratio: %g:1", page.GetFinalDriveRatio());
    column.push_back(AddText(chart, ratio.ToWxString(), 2, kHeaderRight, 9.5));
    column.push_back(AddText(chart, wxString::Format(_("Tire Size: %s"), page.GetTireSizeText()), 2, kHeaderRight, 7.5));
    // The file's name comes after the title in the chart's texts; it is measured with the column.
    std::unique_ptr<PGText> fileName;
    if (!page.GetPullFileName().empty()) {
        fileName = std::make_unique<PGText>();
        fileName->SetText(PString(page.GetPullFileName()).c_str());
        fileName->SetHorzJustification(2);
        fileName->SetPosition(PGPoint{kHeaderRight, 5.5});
        fileName->GetFont().SetHeightAndWidth(DynoFrame::kHeaderTextSize, DynoFrame::kHeaderTextSize);
        column.push_back(fileName.get());
    }

    // The title fills the room between the logo and the widest line of the column as measured
    // on this sheet, at most its own size: in a wide font or on a narrow sheet it gets smaller
    // instead of running into the lines.
    double widest = 0.0;
    for (PGText *line : column)
        widest = std::max(widest, MeasureWidth(*line, width, height));
    TitleBox box;
    box.right = kHeaderRight - widest - kTitleGap;
    box.left = kLogoRight + kTitleGap;
    const double room = std::max(box.right - box.left, 1.0);
    const double titleWidth = std::min(room, kTitleWidth);
    box.left = box.right - room;
    const double centre = box.left + room / 2;
    box.left = centre - titleWidth / 2;
    box.right = centre + titleWidth / 2;
    auto *title = new PGText;
    title->SetText(PString(wxString::Format(_("%s Dyno"), GetProductName())).c_str());
    title->SetHorzJustification(5);
    title->SetPosition(PGPoint{centre, 8.5});
    title->GetFont().SetLayoutMethod(1);
    title->GetFont().SetHeightAndWidth(kTitleHeight, titleWidth);
    chart.AddText(title);
    if (fileName)
        chart.AddText(fileName.release());
    box.columnLeft = kHeaderRight - widest;
    return box;
}

void DynoFrameGraphPanel::Draw(wxDC &dc, const wxRect &rect)
{
    DynoFrame *page = GetPage();
    // Before the page has built its chart there is nothing to draw.
    if (!page || !page->GetPowerData())
        return;
    DynoDataSource &results = page->GetDataSource();
    const bool metric = page->IsMetric();
    const wxString power = metric ? _("Power (kW)") : _("Power (HP)");
    const wxString torque = metric ? _("Torque (Nm)") : wxGetTranslation(wxString::FromUTF8("Torque (lb\u00b7ft)"));
    page->GetPowerData()->SetName(PString(power));
    page->GetTorqueData()->SetName(PString(torque));
    // The axes carry the units of their curves.
    page->GetPowerAxis()->GetTitle().SetText(PString(power).c_str());
    page->GetTorqueAxis()->GetTitle().SetText(PString(torque).c_str());
    results.SetMetricUnits(metric);

    PChartLegend *maxima = page->GetMaximaLegend();
    maxima->RemoveAllEntries();
    // Each maximum with its unit, as the axes carry them.
    const wxString powerUnit = metric ? wxS("kW") : wxS("HP");
    const wxString torqueUnit = metric ? wxS("Nm") : wxString::FromUTF8("lb\u00b7ft");
    const struct {
        const char16_t *label;
        double value;
        const wxString &unit;
        double rpm;
    } lines[] = {
        {u"Max Power: ", results.GetMaxPower(), powerUnit, results.GetMaxPowerRpm()},
        {u"Max Torque: ", results.GetMaxTorque(), torqueUnit, results.GetMaxTorqueRpm()},
    };
    for (const auto &line : lines) {
        auto *entry = new PChartLegendEntry;
        entry->text = PString(PString(line.label).ToWxString() + PString::Format(u"%.2f", line.value).ToWxString() +
                              wxS(" ") + line.unit + PString::Format(u" @ %.0f RPM", line.rpm).ToWxString());
        maxima->AddEntry(entry);
    }

    const AxisRanges ranges =
        CalcAxisRanges(results.GetMinRpm(), results.GetMaxRpm(), results.GetMaxPower(), results.GetMaxTorque());
    page->GetRpmAxis()->SetMinimum(ranges.rpmMinimum);
    page->GetRpmAxis()->SetMaximum(ranges.rpmMaximum);
    SetValueAxis(page->GetPowerAxis(), ranges.powerTop, ranges.powerStep);
    SetValueAxis(page->GetTorqueAxis(), ranges.torqueTop, ranges.torqueStep);

    LayOutAxes(*page, rect.GetWidth(), rect.GetHeight());
    m_titleBox = AddSheetTexts(*page, rect.GetWidth(), rect.GetHeight());
    page->GetChart().Draw(dc, rect.GetWidth(), rect.GetHeight());
}

void DynoFrameGraphPanel::OnPaint(wxPaintEvent &)
{
    wxPaintDC dc(this);
    const wxSize size = GetClientSize();
    if (size.x <= 0 || size.y <= 0)
        return;
    // Drawn off-screen and copied: the paint context of a child window may carry the window's
    // own offset, which the chart's drawing would not keep.
    wxBitmap buffer(size.x, size.y, wxBITMAP_SCREEN_DEPTH);
    if (!buffer.IsOk())
        return;
    {
        wxMemoryDC memory(buffer);
        Draw(memory, wxRect(GetClientAreaOrigin(), size));
    }
    dc.DrawBitmap(buffer, 0, 0);
}

void DynoFrameGraphPanel::OnSize(wxSizeEvent &event)
{
    event.Skip();
    Refresh(false);
}

void DynoFrameGraphPanel::OnEraseBackground(wxEraseEvent &)
{
}
