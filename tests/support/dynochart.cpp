/*
 * Assembles a complete dyno chart over a list of samples held in memory, and computes the samples
 * of a synthetic pull to draw in it. BuildDynoChart gives both curves the same source; the ids
 * "HP" and "TQ" join the parts, since each names a value axis, the axis its curve is measured on
 * and the item whose value the iterator looks up. A chart reads the data by asking the source for
 * an iterator over a range, then positioning it with First, reading with GetValue and advancing
 * with Next.
 */
#include "support/dynochart.h"

#include <cmath>

#include "pgraphics/chart/pchartarea2d.h"
#include "pgraphics/chart/pchartaxis2d.h"
#include "pgraphics/chart/pchartlegend.h"
#include "pgraphics/chart/pchartseries2dline.h"
#include "pgraphics/pgimage.h"
#include "pgraphics/pgpath.h"
#include "pgraphics/pgpicture.h"

namespace chartfixture {

namespace {

// Relies on the samples being sorted by engine speed: First skips those below the range, and the
// walk ends at the first one above it, so a stray high sample would cut off everything behind it.
class DynoIterator : public PChartDataSourceIterator {
public:
    DynoIterator(const std::vector<DynoSample> &samples, double minimumX, double maximumX, int parameter)
        : PChartDataSourceIterator(minimumX, maximumX, parameter), m_samples(samples)
    {
    }

    bool First(double &x) override
    {
        // The sample found may already lie past the maximum. With samples every 500 RPM and a
        // range of 2100 to 2400 the search stops at 2500, which Current then turns down.
        for (m_index = 0; m_index < m_samples.size(); ++m_index) {
            if (m_samples[m_index].rpm >= GetMinimum())
                return Current(x);
        }
        return false;
    }
    bool Next(double &x) override
    {
        // Checked before the step so that calls after the end do not push the index further.
        if (m_index >= m_samples.size())
            return false;
        ++m_index;
        return Current(x);
    }
    bool GetValue(double &y, double, const PChartDataPid &item, int) override
    {
        // The x passed in is ignored: the value belongs to the sample First or Next stopped at. On
        // false y is left as it was.
        if (m_index >= m_samples.size())
            return false;
        if (item.GetUniqueId() == u"HP")
            y = m_samples[m_index].power;
        else if (item.GetUniqueId() == u"TQ")
            y = m_samples[m_index].torque;
        else
            return false;
        return true;
    }
    bool GetSampleInfo(double, int) override { return false; }

private:
    bool Current(double &x)
    {
        if (m_index >= m_samples.size() || m_samples[m_index].rpm > GetMaximum())
            return false;
        x = m_samples[m_index].rpm;
        return true;
    }

    // A reference to the source's own vector, so the source has to outlive its iterators.
    const std::vector<DynoSample> &m_samples;
    size_t m_index = 0;
};

PChartAxis2D *MakeAxis(PChartArea2D *area, const char16_t *title, double interval)
{
    auto *axis = new PChartAxis2D(area);
    axis->GetLabelText().GetFont().SetHeightAndWidth(1.5, 1.5);
    axis->GetTitle().GetFont().SetHeightAndWidth(1.5, 1.5);
    axis->GetTitle().SetText(title);
    // The pen is a local copy, so the change counts once it is set back.
    PGPen minor = axis->GetMinorTickPen();
    minor.SetStyle(1);
    axis->SetMinorTickPen(minor);
    axis->GetMajorTicks().interval = interval;
    axis->GetMinorTicks().interval = interval / 2;
    axis->GetMajorGrid().interval = interval;
    axis->GetLabels().interval = interval;
    return axis;
}

PChartAxis2D *MakeValueAxis(PChartArea2D *area, const char16_t *id, const char16_t *title, double position, int side)
{
    PChartAxis2D *axis = MakeAxis(area, title, 50);
    axis->SetId(id);
    axis->SetOrientation(2);
    axis->SetPosition(position);
    // 90 and 15 are the lower and upper edges of the plot area, which starts at Y 15 and is 75
    // high.
    axis->SetStart(90);
    axis->SetEnd(15);
    axis->SetSide(side);
    axis->SetTitleOffset(8);
    axis->SetMinimum(0);
    axis->SetMaximum(500);
    return axis;
}

PChartSeries2DLine *MakeSeries(PChartArea2D *area, PChartDataSource *source, const char16_t *id,
                               const char16_t *name, PGColor line, PGColor fill, bool filled)
{
    auto *series = new PChartSeries2DLine(area, source);
    auto *item = new PChartSeriesDataPid;
    // One id serves the data item and the Y axis, so the area needs an axis with that same id.
    item->SetUniqueId(id);
    item->GetLinePen().SetColor(line);
    item->GetFillBrush().SetColor(fill);
    item->SetLegendId(u"L1");
    item->SetName(name);
    series->AddItem(item);
    series->SetYAxisId(id);
    series->SetLineStyle(PChartSeries2DLine::kStyleSmooth);
    series->SetFill(filled);
    return series;
}

PChartLegend *MakeLegend(const char16_t *id, double x, double y, double width, double height, uint32_t columns,
                         uint32_t rows)
{
    auto *legend = new PChartLegend;
    legend->SetId(id);
    legend->SetX(x);
    legend->SetY(y);
    legend->SetWidth(width);
    legend->SetHeight(height);
    legend->SetColumns(columns);
    legend->SetRows(rows);
    legend->SetMargin(0.8);
    PGBrush brush = legend->GetBrush();
    brush.SetColor(PGColor(255, 255, 255, 128));
    legend->SetBrush(brush);
    return legend;
}

PChartLegendEntry *TextEntry(const char16_t *text)
{
    auto *entry = new PChartLegendEntry;
    entry->text = text;
    return entry;
}

// A stand-in logo: an orange rounded plate with a dark ring.
PGImage MakeLogo()
{
    PGImage image(160, 40, 0);
    cairo_surface_t *surface = image.CreateSurface();
    cairo_t *cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    PGDrawRoundedRectangle(cr, 4, 4, 152, 32, 10, 10, false, PG_CORNER_ALL);
    cairo_set_source_rgb(cr, 0.95, 0.55, 0.1);
    cairo_fill(cr);
    PGDrawEllipse(cr, 30, 20, 12, 12);
    cairo_set_source_rgb(cr, 0.2, 0.2, 0.3);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return image;
}

} // namespace

PChartDataSourceIterator *DynoSource::CreateIterator(double minimumX, double maximumX, int parameter)
{
    return new DynoIterator(m_samples, minimumX, maximumX, parameter);
}

std::vector<DynoSample> MakePull(int count)
{
    std::vector<DynoSample> samples;
    for (int i = 0; i < count; ++i) {
        // The last sample lands exactly on 6000: a count of 4 gives 1500, 3000, 4500 and 6000. The
        // inner test keeps a count of 1 from dividing by zero.
        const double rpm = 1500.0 + 4500.0 * i / (count > 1 ? count - 1 : 1);
        const double u = (rpm - 1500.0) / 4500.0;
        const double torque = 250.0 + 150.0 * std::sin(u * 2.6) - 40.0 * u * u;
        // Torque in foot-pounds times RPM over 5252 is horsepower, here scaled by 0.8. At 1500 RPM
        // the torque of 250 gives about 57.
        samples.push_back({rpm, torque * rpm / 5252.0 * 0.8, torque});
    }
    return samples;
}

void BuildDynoChart(PChart &chart, PChartDataSource *source, bool filled)
{
    chart.SetBackgroundColor(PGColor(255, 255, 255, 255));
    auto *area = new PChartArea2D(&chart);
    PGPen frame = area->GetPen();
    frame.SetStyle(1);
    frame.SetWidth(0.1);
    area->SetPen(frame);
    area->SetX(10);
    area->SetY(15);
    area->SetWidth(80);
    area->SetHeight(75);
    area->SetShadow(true);
    chart.AddArea(area);

    PChartAxis2D *rpm = MakeAxis(area, u"Engine Speed (RPM x 1000)", 500);
    rpm->SetMinimum(0);
    rpm->SetMaximum(6000);
    rpm->SetLabelDivisor(1000);
    area->AddAxis(rpm);
    area->AddAxis(MakeValueAxis(area, u"HP", u"Power", 10, 1));
    area->AddAxis(MakeValueAxis(area, u"TQ", u"Torque", 90, 2));
    area->AddSeries(MakeSeries(area, source, u"HP", u"Power (HP)", PGColor(255, 0, 0, 255),
                               PGColor(255, 0, 0, 128), filled));
    area->AddSeries(MakeSeries(area, source, u"TQ", u"Torque (Ft/lbs)", PGColor(0, 0, 255, 255),
                               PGColor(0, 0, 255, 128), filled));

    chart.AddLegend(MakeLegend(u"L1", 12, 84, 35, 3.5, 2, 1));
    PChartLegend *maxima = MakeLegend(u"L2", 55, 81, 34, 7, 1, 2);
    maxima->SetKind(2);
    // Fixed text, not worked out from the source, so other samples do not change it.
    maxima->AddEntry(TextEntry(u"Max Power: 416.02 @ 5876 RPM"));
    maxima->AddEntry(TextEntry(u"Max Torque: 396.78 @ 4230 RPM"));
    chart.AddLegend(maxima);

    auto *logo = new PGPicture;
    logo->SetImage(MakeLogo());
    // Centre and size put the logo at X 10 to 50 and Y 2.5 to 12.5, above the plot area's top edge
    // at 15.
    logo->SetCenterPoint({30, 7.5});
    logo->SetSize({40, 10});
    chart.AddPicture(logo);
}

} // namespace chartfixture
