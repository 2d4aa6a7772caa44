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

// What the sheet's size asks of one drawing (chart units): every text at least the least pixel
// height, the header and the legends as tall as their texts then need.
struct DynoFrameGraphPanel::SheetMeasures {
    int width = 0;
    int height = 0;
    double labelSize = 0.0;
    double titleSize = 0.0;
    // The header's lines and the least of the title and the legends' texts.
    double textSize = 0.0;
    double linePitch = 0.0;
    double dateCentre = 0.0;
    double headerTop = 0.0;
    double headerBottom = 0.0;
    double legendTop = 0.0;
};

using SheetMeasures = DynoFrameGraphPanel::SheetMeasures;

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
constexpr double kLogoLeft = 10.0;
constexpr double kLogoRight = 50.0;
constexpr double kTitleGap = 1.5;
constexpr double kTitleHeight = 5.0;
// The logo's box on a sheet large enough for the header's own sizes.
constexpr double kLogoTop = 2.5;
constexpr double kLogoBottom = 12.5;
// Where a small sheet's texts keep from its edges.
constexpr double kSheetMargin = 2.0;

// Glyphs of their own proportions on a sheet of width x height pixels: the font's width is given
// in parts of the width, its height in parts of the height.
void SetFontSize(PGFont &font, double size, int width, int height)
{
    font.SetLayoutMethod(0);
    font.SetHeightAndWidth(size, size * height / width);
}

PGText *MakeText(const wxString &text, int justification, double x, double y, double size, int width, int height)
{
    auto *item = new PGText;
    item->SetText(PString(text).c_str());
    item->SetHorzJustification(justification);
    item->SetPosition(PGPoint{x, y});
    SetFontSize(item->GetFont(), size, width, height);
    return item;
}

// The text's size in chart units (0-100 each way) on a sheet of the size: its widest line, and
// its lines times the font's line height.
PGSize MeasureText(PGText &text, int width, int height)
{
    cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
    cairo_t *cr = cairo_create(surface);
    cairo_scale(cr, width * 0.01, height * 0.01);
    const PGSize measured = text.GetExtents(cr, width, height);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return PGSize{std::isfinite(measured.width) ? measured.width : 0.0,
                  std::isfinite(measured.height) ? measured.height : 0.0};
}

double MeasureWidth(PGText &text, int width, int height)
{
    return MeasureText(text, width, height).width;
}

double MeasureHeight(PGText &text, int width, int height)
{
    return MeasureText(text, width, height).height;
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
// The header's last line (the date) on a sheet large enough for the header's own size, the
// lines' spacing there, and the bottom of the legends.
constexpr double kDateLineCentre = 13.5;
constexpr double kLinePitch = 2.0;
constexpr double kLineSpacing = 1.2;
constexpr double kLegendBottom = 97.5;
constexpr double kLegendMargin = 0.8;
// The legends' own text heights on a large sheet: the curves' key and the maxima.
constexpr double kCurveTextSize = 1.9;
constexpr double kMaximaTextSize = 1.65;
// The samples of the curves' key are this many times their height wide.
constexpr double kSampleAspect = 1.4;
// The legends' own sizes on a large sheet, and the room between them side by side.
constexpr double kCurveLegendWidth = 40.0;
constexpr double kCurveLegendHeight = 3.5;
constexpr double kMaximaLegendWidth = 36.0;
constexpr double kMaximaLegendHeight = 6.5;
constexpr double kLegendGap = 4.0;

SheetMeasures MeasureSheet(int width, int height, int headerLines)
{
    SheetMeasures m;
    m.width = width;
    m.height = height;
    const double grow = std::max(1.0, kLeastAxisTextPixels * 100.0 / height / DynoFrame::kAxisLabelSize);
    m.labelSize = DynoFrame::kAxisLabelSize * grow;
    m.titleSize = DynoFrame::kAxisTitleSize * grow;
    // The header and the legends read at least as large as the tick labels.
    m.textSize = std::max(DynoFrame::kHeaderTextSize, m.labelSize);
    m.linePitch = std::max(kLinePitch, m.textSize * kLineSpacing);
    const double lastBelowTop = (headerLines - 1) * m.linePitch;
    m.dateCentre = std::max(kDateLineCentre, kSheetMargin + m.textSize * 0.5 + lastBelowTop);
    m.headerTop = m.dateCentre - lastBelowTop - m.textSize * 0.5;
    m.headerBottom = m.dateCentre + m.textSize * 0.5;
    return m;
}

// A legend cell's height for a text of the size: the text and the margins above and below it.
double LegendCellHeight(double textSize)
{
    return textSize + 2.0 * kLegendMargin;
}

// The widest of the texts at the legend's text height, in chart units.
double WidestLegendText(const std::vector<PString> &texts, double textSize, const SheetMeasures &m)
{
    double widest = 0.0;
    for (const PString &text : texts) {
        PGText measured;
        measured.SetText(text.c_str());
        measured.GetFont().SetHeightAndWidth(textSize, textSize * m.height / m.width);
        widest = std::max(widest, MeasureWidth(measured, m.width, m.height));
    }
    return widest;
}

// The curves' key and the maxima as large as their texts (never cut), side by side when they fit
// beside each other, else the key above the maxima; both end at the legends' bottom. Answers the
// top of the two.
double LayOutLegends(DynoFrame &page, const SheetMeasures &m)
{
    PChartLegend *curves = page.GetCurveLegend();
    PChartLegend *maxima = page.GetMaximaLegend();
    if (!curves || !maxima || !page.GetPowerData() || !page.GetTorqueData())
        return DynoFrame::kLegendTop;
    const double scale = static_cast<double>(m.height) / m.width;
    const double curveText = std::max(kCurveTextSize, m.textSize);
    const double maximaText = std::max(kMaximaTextSize, m.textSize);
    // A little more than the measured width: the legend cuts a text that is wider than its cell.
    const double slack = 0.5;
    const double curveCell =
        kSampleAspect * curveText +
        WidestLegendText({page.GetPowerData()->GetName(), page.GetTorqueData()->GetName()}, curveText, m) +
        2.0 * kLegendMargin + slack;
    std::vector<PString> maximaTexts;
    for (uint32_t i = 0; i < maxima->GetEntryCount(); ++i)
        maximaTexts.push_back(maxima->GetEntry(i)->text);
    const double curvesWidth = std::max(kCurveLegendWidth, 2.0 * curveCell);
    const double maximaWidth =
        std::max(kMaximaLegendWidth, WidestLegendText(maximaTexts, maximaText, m) + 2.0 * kLegendMargin + slack);
    const double curvesHeight = std::max(kCurveLegendHeight, LegendCellHeight(curveText));
    const double maximaHeight = std::max(kMaximaLegendHeight, 2.0 * LegendCellHeight(maximaText));
    curves->SetTextWidthScale(scale);
    maxima->SetTextWidthScale(scale);
    curves->SetWidth(curvesWidth);
    curves->SetHeight(curvesHeight);
    maxima->SetWidth(maximaWidth);
    maxima->SetHeight(maximaHeight);
    // From the plot's usual side, or nearer the edges for legends wider than the plot.
    const double widest = std::max(curvesWidth, maximaWidth);
    const double left = std::max(kSheetMargin, std::min(kLogoLeft, 100.0 - kSheetMargin - widest));
    const double right = 100.0 - left;
    if (left + curvesWidth + kLegendGap + maximaWidth <= right) {
        const double top = std::min(DynoFrame::kLegendTop, kLegendBottom - std::max(curvesHeight, maximaHeight));
        const double middle = top + std::max(curvesHeight, maximaHeight) * 0.5;
        curves->SetX(left);
        curves->SetY(middle - curvesHeight * 0.5);
        maxima->SetX(right - maximaWidth);
        maxima->SetY(middle - maximaHeight * 0.5);
        return top;
    }
    const double top = kLegendBottom - curvesHeight - kTextGap - maximaHeight;
    curves->SetX(left);
    curves->SetY(top);
    maxima->SetX(right - maximaWidth);
    maxima->SetY(top + curvesHeight + kTextGap);
    return top;
}

// The axes' texts at their share of the sheet, or larger where that share is under the least
// pixel height; the plot then gives up room to them, so that labels, titles, the header above and
// the key below stay apart, and the engine-speed labels are spaced out until they fit side by side.
void LayOutAxes(DynoFrame &page, const SheetMeasures &m)
{
    PChartArea2D *area = page.GetChartArea();
    PChartAxis2D *rpm = page.GetRpmAxis();
    PChartAxis2D *power = page.GetPowerAxis();
    PChartAxis2D *torque = page.GetTorqueAxis();
    const int width = m.width;
    const int height = m.height;
    if (!area || !rpm || !power || !torque || width <= 0 || height <= 0)
        return;
    const double labelSize = m.labelSize;
    const double titleSize = m.titleSize;
    for (PChartAxis2D *axis : {rpm, power, torque}) {
        axis->GetLabelText().GetFont().SetHeightAndWidth(labelSize, labelSize);
        axis->GetTitle().GetFont().SetHeightAndWidth(titleSize, titleSize);
    }
    // Down the sheet: the header, the plot, the engine-speed labels and title, then the key.
    const double top = std::max(DynoFrame::kPlotTop, m.headerBottom + kTextGap * 0.5 + labelSize * 0.5);
    const double rpmLabelOffset = std::max(kLabelOffset, rpm->GetMajorTickLength() + kTextGap + labelSize * 0.5);
    const double rpmTitleOffset =
        std::max(kRpmTitleOffset, rpmLabelOffset + labelSize * 0.5 + kTextGap * 0.5 + titleSize * 0.5);
    const double bottom = std::min(DynoFrame::kPlotBottom,
                                   m.legendTop - kTextGap - rpmTitleOffset - titleSize * 0.5);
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

namespace {

// The title on two lines, broken at the space nearest its middle; as it is without a space.
wxString BreakInTwo(const wxString &title)
{
    const size_t middle = title.length() / 2;
    size_t best = wxString::npos;
    for (size_t i = 0; i < title.length(); ++i) {
        if (title[i] != ' ')
            continue;
        const size_t distance = i > middle ? i - middle : middle - i;
        if (best == wxString::npos || distance < (best > middle ? best - middle : middle - best))
            best = i;
    }
    if (best == wxString::npos)
        return title;
    return title.Left(best) + wxS("\n") + title.Mid(best + 1);
}

} // namespace

DynoFrameGraphPanel::TitleBox DynoFrameGraphPanel::AddSheetTexts(DynoFrame &page, int width, int height)
{
    return AddSheetTexts(page, MeasureSheet(width, height, page.GetPullFileName().empty() ? 4 : 5));
}

DynoFrameGraphPanel::TitleBox DynoFrameGraphPanel::AddSheetTexts(DynoFrame &page, const SheetMeasures &m)
{
    const int width = m.width;
    const int height = m.height;
    PChart &chart = page.GetChart();
    chart.RemoveAllTexts();
    std::vector<PGText *> column;
    // The date on the last line, the other lines above it.
    const auto line = [&](const wxString &text, int fromBottom) {
        return MakeText(text, 2, kHeaderRight, m.dateCentre - fromBottom * m.linePitch, m.textSize, width, height);
    };
    const auto add = [&](PGText *text) {
        chart.AddText(text);
        column.push_back(text);
    };
    const wxDateTime when(static_cast<time_t>(page.GetDynoTime()));
    add(line(when.Format(wxS("%m/%d/%Y %I:%M %p")), 0));
    const wxString weight = page.GetWeightText() ? page.GetWeightText()->GetValue() : wxString();
    add(line(wxString::Format(page.IsMetric() ? _("Vehicle Mass: %s kg") : _("Vehicle Mass: %s lbs"), weight), 1));
    // Numbers on the sheet are in C form whatever the language.
    PString ratio;
    if (!FormatCNumber(ratio, PString(_("Final Drive Ratio: %g:1")).c_str(), page.GetFinalDriveRatio()))
        FormatCNumber(ratio, u"Final Drive Ratio: %g:1", page.GetFinalDriveRatio());
    add(line(ratio.ToWxString(), 2));
    add(line(wxString::Format(_("Tire Size: %s"), page.GetTireSizeText()), 3));
    // The file's name comes after the title in the chart's texts; it is measured with the column.
    std::unique_ptr<PGText> fileName;
    if (!page.GetPullFileName().empty()) {
        fileName.reset(line(page.GetPullFileName(), 4));
        column.push_back(fileName.get());
    }
    double widest = 0.0;
    for (PGText *text : column)
        widest = std::max(widest, MeasureWidth(*text, width, height));

    TitleBox box;
    box.columnLeft = kHeaderRight - widest;
    box.columnTop = m.headerTop;
    box.columnBottom = m.headerBottom;
    const wxString titleText = wxString::Format(_("%s Dyno"), GetProductName());
    auto title = std::unique_ptr<PGText>(MakeText(titleText, 5, 0.0, 0.0, m.textSize, width, height));
    const double titleAtLeast = MeasureWidth(*title, width, height);
    const double room = box.columnLeft - kTitleGap - (kLogoRight + kTitleGap);
    const double blockMiddle = (m.headerTop + m.headerBottom) * 0.5;
    double logoTop = std::min(kLogoTop, m.headerTop);
    double logoBottom = std::max(kLogoBottom, m.headerBottom);
    double logoLeft = kLogoLeft;
    double logoRight = kLogoRight;
    if (titleAtLeast > 0.0 && titleAtLeast <= room) {
        // Between the logo and the column, as large as the room allows up to its own size.
        const double size = std::min(std::max(kTitleHeight, m.textSize), m.textSize * room / titleAtLeast);
        SetFontSize(title->GetFont(), std::max(size, m.textSize), width, height);
        const double titleWidth = MeasureWidth(*title, width, height);
        const double centre = kLogoRight + kTitleGap + room * 0.5;
        box.left = centre - titleWidth * 0.5;
        box.right = centre + titleWidth * 0.5;
        title->SetPosition(PGPoint{centre, blockMiddle});
    } else {
        // No room beside the logo: the title under it, left of the column, on two lines where
        // one is too wide, and smaller only where even those are.
        logoLeft = std::min(kLogoLeft, kSheetMargin + 1.0);
        logoRight = box.columnLeft - kTitleGap;
        const double region = std::max(logoRight - logoLeft, 1.0);
        if (titleAtLeast > region)
            title->SetText(PString(BreakInTwo(titleText)).c_str());
        const double broken = MeasureWidth(*title, width, height);
        if (broken > region)
            SetFontSize(title->GetFont(), m.textSize * region / broken, width, height);
        const double titleWidth = MeasureWidth(*title, width, height);
        const double titleHeight = MeasureHeight(*title, width, height);
        const double centre = (logoLeft + logoRight) * 0.5;
        box.left = centre - titleWidth * 0.5;
        box.right = centre + titleWidth * 0.5;
        title->SetPosition(PGPoint{centre, m.headerBottom - titleHeight * 0.5});
        logoTop = m.headerTop;
        logoBottom = m.headerBottom - titleHeight - kTextGap * 0.5;
    }
    const double titleHeight = MeasureHeight(*title, width, height);
    box.top = title->GetPosition().y - titleHeight * 0.5;
    box.bottom = title->GetPosition().y + titleHeight * 0.5;
    chart.AddText(title.release());
    if (fileName)
        chart.AddText(fileName.release());
    // The logo fills its box in its own proportions.
    if (chart.GetPictureCount() > 0) {
        PGPicture *logo = chart.GetPicture(0);
        logo->SetCenterPoint(PGPoint{(logoLeft + logoRight) * 0.5, (logoTop + logoBottom) * 0.5});
        logo->SetSize(PGSize{std::max(logoRight - logoLeft, 0.0), std::max(logoBottom - logoTop, 0.0)});
    }
    box.logoLeft = logoLeft;
    box.logoRight = logoRight;
    box.logoTop = logoTop;
    box.logoBottom = logoBottom;
    return box;
}

void DynoFrameGraphPanel::Draw(wxDC &dc, const wxRect &rect)
{
    DynoFrame *page = GetPage();
    // Before the page has built its chart there is nothing to draw.
    if (!page || !page->GetPowerData() || rect.GetWidth() <= 0 || rect.GetHeight() <= 0)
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

    SheetMeasures measures =
        MeasureSheet(rect.GetWidth(), rect.GetHeight(), page->GetPullFileName().empty() ? 4 : 5);
    measures.legendTop = LayOutLegends(*page, measures);
    LayOutAxes(*page, measures);
    m_titleBox = AddSheetTexts(*page, measures);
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
