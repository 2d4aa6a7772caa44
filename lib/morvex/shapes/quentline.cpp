/*
 * Builds a line as filled polygons whose thickness is interpolated between evenly spaced widths.
 * AddBody splits the line into dashes, or keeps it whole, and hands each piece to AddSegment as a
 * range in per cent of the full length; AddSegment asks WidthAt for the thickness at each corner.
 * AddOutline uses the line's own end points, while DrawLine and GetLinePath run the same code
 * between points given by the caller.
 */
#include "morvex/shapes/quentline.h"

#include <algorithm>
#include <cmath>

#include <wx/intl.h>
#include <wx/propgrid/propgrid.h>

#include "morvex/core/quentmath.h"
#include "morvex/core/quentrenderinfo.h"
#include "morvex/shapes/quentshapegeometry.h"
#include "morvex/core/quenttypecodes.h"
#include "morvex/core/quentxml.h"
#include "morvex/quentproperties/parrayfloat64property.h"
#include "morvex/quentproperties/pgpointproperty.h"

namespace {

double ClampPercent(double value)
{
    // The negated test also sends NaN to 0.
    if (!(value > 0.0))
        return 0.0;
    return value < 100.0 ? value : 100.0;
}

void Scale(PArrayFloat64 &values, double factor)
{
    for (uint32_t i = 0; i < values.GetCount(); ++i)
        values[i] *= factor;
}

} // namespace

QuentLine::QuentLine()
{
    // A single width means the same thickness all along. The pen starts out transparent, so the
    // brush fill is what shows.
    m_widths.Add(0.5);
    GetPen().SetWidth(0.1);
    GetPen().SetColor(PGColor(255, 255, 255, 255));
    GetPen().SetStyle(QuentPen::kStyleTransparent);
    GetBrush().SetColor(PGColor(0, 0, 0, 255));
}

int32_t QuentLine::GetTypeCode() const
{
    return kQuentTypeLine;
}

PString QuentLine::GetDisplayName() const
{
    return PString(wxGetTranslation("Line"));
}

void QuentLine::SetPoints(PGPoint start, PGPoint end)
{
    m_start = start;
    m_end = end;
}

void QuentLine::SetDashes(const PArrayFloat64 &dashes, const PArrayFloat64 &gaps)
{
    // The lists may differ in length; AddBody uses only as many pairs as the shorter one holds.
    m_dashes = dashes;
    m_gaps = gaps;
}

std::vector<double> QuentLine::Stations() const
{
    // Five widths give stations 0, 25, 50, 75 and 100. With none or one there are still two
    // stations, 0 and 100, so the widths must be counted before a station index is used on them.
    const uint32_t count = m_widths.GetCount();
    std::vector<double> stations{0.0};
    for (uint32_t k = 1; count > 2 && k + 1 < count; ++k)
        stations.push_back(double(k) * 100.0 / double(count - 1));
    stations.push_back(100.0);
    return stations;
}

double QuentLine::WidthAt(double x) const
{
    return WidthAt(x, Stations());
}

double QuentLine::WidthAt(double x, const std::vector<double> &stations) const
{
    const uint32_t count = m_widths.GetCount();
    if (count == 0)
        return 0.0;
    if (count == 1)
        return m_widths[0];
    // Two widths need no search: widths 1 and 3 at x 25 give 1.5.
    if (count == 2)
        return m_widths[0] + (m_widths[1] - m_widths[0]) * x * 0.01;
    // Finds the stations on either side of x. Widths 2, 6 and 4 at x 75 give lo 1 and hi 2, so the
    // result is 6 + 25 / 50 * (4 - 6) = 5. At x 100 no station lies above, so lo becomes 0 and hi
    // the last one, which still yields the last width.
    const auto above = std::upper_bound(stations.begin() + 1, stations.end(), x);
    const size_t lo = above == stations.end() ? 0 : size_t(above - stations.begin()) - 1;
    const auto notBelow = std::lower_bound(stations.begin() + lo, stations.end(), x);
    const size_t hi = notBelow == stations.end() ? stations.size() - 1 : size_t(notBelow - stations.begin());
    const double span = stations[hi] - stations[lo];
    // When x falls right on a station, lo and hi are the same and the division must be skipped.
    if (!(span != 0.0))
        return m_widths[uint32_t(lo)];
    return m_widths[uint32_t(lo)] + (x - stations[lo]) / span * (m_widths[uint32_t(hi)] - m_widths[uint32_t(lo)]);
}

void QuentLine::AddSegment(cairo_t *cr, PGPoint p, PGPoint q, double a, double b,
                           const std::vector<double> &stations) const
{
    // A dash may run past the end of the line, as when it covers 80 to 110; it is cut off at 100
    // here.
    a = ClampPercent(a);
    b = ClampPercent(b);
    if (m_widths.GetCount() == 0)
        return;
    const PGPoint s = quentshape::PointAtPercent(p, q, a);
    const PGPoint e = quentshape::PointAtPercent(p, q, b);
    const size_t lastIndex = stations.size() - 1;
    // Picks the stations that enclose a to b. With stations 0, 25, 50, 75 and 100, a 30 and b 60
    // give first 1 and last 3, so three centres are made: at 30, 50 and 60.
    const auto above = std::upper_bound(stations.begin() + 1, stations.end(), a);
    size_t first = 0;
    size_t last = lastIndex;
    if (above != stations.end()) {
        first = size_t(above - stations.begin()) - 1;
        const auto notBelow = std::lower_bound(stations.begin() + first, stations.end(), b);
        if (notBelow != stations.end())
            last = size_t(notBelow - stations.begin());
    }
    // A dash of no length that sits on a station finds the same index twice. Widening to two
    // points keeps n - 1 above zero for the division below.
    if (last <= first)
        last = first + 1;
    const size_t n = last - first + 1;
    std::vector<PGPoint> centres(n);
    std::vector<double> halves(n);
    for (size_t k = 0; k < n; ++k) {
        // The outer stations can lie outside the dash, so the first and last centres take t 0 and
        // 1 instead of a station's place.
        double t = (k == 0 || k == n - 1) ? double(k) / double(n - 1)
                                          : (stations[first + k] - a) / (b - a);
        // Each centre is offset relative to s. At t 0 both would be the same point, with no
        // direction between them, so the first centre is moved slightly along.
        if (t == 0.0)
            t = 0.001;
        centres[k] = PGPoint{s.x + t * (e.x - s.x), s.y + t * (e.y - s.y)};
        // t counts within the dash, but widths are spread over the whole line, so t is turned back
        // into a line percentage.
        halves[k] = WidthAt(a + t * (b - a), stations) / 2;
    }
    for (size_t k = 0; k < n; ++k) {
        const PGPoint v = quentshape::OffsetEndPoint(s, centres[k], halves[k], true);
        if (k == 0)
            cairo_move_to(cr, v.x, v.y);
        else
            cairo_line_to(cr, v.x, v.y);
    }
    // Goes back along the other side to make one closed polygon. The test comes before the
    // decrement takes effect in the body, so index 0 is included and the unsigned counter ends the
    // loop cleanly.
    for (size_t k = n; k-- > 0;) {
        const PGPoint v = quentshape::OffsetEndPoint(s, centres[k], halves[k], false);
        cairo_line_to(cr, v.x, v.y);
    }
    cairo_close_path(cr);
}

void QuentLine::AddBody(cairo_t *cr, PGPoint p, PGPoint q) const
{
    // The stations are made once per line: a file may hold very many widths.
    const std::vector<double> stations = Stations();
    const uint32_t n = std::min(m_dashes.GetCount(), m_gaps.GetCount());
    const double length = std::hypot(q.x - p.x, q.y - p.y);
    double cycle = 0.0;
    for (uint32_t i = 0; i < n; ++i)
        cycle += m_dashes[i] + m_gaps[i];
    // A cycle that does not move on, or one that would cut the line into more pieces than any
    // screen shows, draws the line whole instead of walking without end.
    const bool dashed = n > 0 && length > 0.0 && std::isfinite(length) && cycle > 0.0 &&
                        std::isfinite(cycle) && length / cycle * double(n) <= kMaxDashSegments;
    // A line of length 200 with dash 10 and gap 10 has 200 / 20 * 1 = 10 pieces, well within the
    // limit.
    if (!dashed) {
        AddSegment(cr, p, q, 0.0, 100.0, stations);
        return;
    }
    // Positions are per cent of the length: with length 200, dash 10 and gap 10 the pieces are 0
    // to 5, 10 to 15 and so on up to 90 to 95.
    double pos = 0.0;
    uint32_t i = 0;
    // The extra n leaves room for a last cycle that is only partly used, and the count ends the
    // walk even if pos fails to reach 100.
    for (uint32_t pieces = 0; pos < 100.0 && pieces <= uint32_t(kMaxDashSegments) + n; ++pieces) {
        const double start = pos;
        const double end = pos + m_dashes[i] / length * 100.0;
        pos = end + m_gaps[i] / length * 100.0;
        i = i + 1 < n ? i + 1 : 0;
        AddSegment(cr, p, q, start, end, stations);
    }
}

bool QuentLine::AddOutline(const QuentRenderInfo &info)
{
    AddBody(info.GetContext(), m_start, m_end);
    return true;
}

void QuentLine::DrawLine(const QuentRenderInfo &info, PGPoint start, PGPoint end)
{
    cairo_t *cr = info.GetContext();
    // Drops any path left in the context, so that only this body is painted; the call after the
    // stroke does the same for whatever is drawn next.
    cairo_new_path(cr);
    AddBody(cr, start, end);
    GetBrush().Fill(info);
    GetPen().Stroke(info);
    cairo_new_path(cr);
    RenderChildren(info, false);
    QuentObject::Render(info);
}

cairo_path_t *QuentLine::GetLinePath(const QuentRenderInfo &info, PGPoint start, PGPoint end)
{
    cairo_t *cr = info.GetContext();
    cairo_new_path(cr);
    AddBody(cr, start, end);
    return quentshape::TakePath(cr);
}

void QuentLine::ApplyTransform(const cairo_matrix_t *matrix, double sx, double sy)
{
    m_start = quentshape::MapPoint(matrix, m_start);
    m_end = quentshape::MapPoint(matrix, m_end);
    // The direction is taken from the end points after mapping, so they must be moved first.
    double dx = m_end.x - m_start.x;
    const double dy = m_end.y - m_start.y;
    // Keeps the slope of a vertical line finite.
    if (QuentDoublesEqual(dx, 0.0))
        dx = 1e-8;
    double angle = std::fmod(std::atan(dy / dx) * 57.29577951308232, 90.0);
    if (angle < 0.0)
        angle += 90.0;
    // Turns 0 to 90 degrees into a share from 0 to 1. A level line scales its thickness by sy
    // alone; at 45 degrees, sx 2 and sy 4 give a factor of 3.
    const double e = angle * 0.011111111111111112;
    const double factor = e * sx + (1.0 - e) * sy;
    Scale(m_widths, factor);
    Scale(m_dashes, factor);
    Scale(m_gaps, factor);
    QuentShape::ApplyTransform(matrix, sx, sy);
}

void QuentLine::WriteGeometry(TiXmlNode *properties)
{
    QuentXmlWritePoint(properties, u"start_point", m_start);
    QuentXmlWritePoint(properties, u"end_point", m_end);
    QuentXmlWriteDoubleArray(properties, u"width", m_widths);
    // A line without dashes or gaps writes no element for them.
    if (m_dashes.GetCount() > 0)
        QuentXmlWriteDoubleArray(properties, u"dash_list", m_dashes);
    if (m_gaps.GetCount() > 0)
        QuentXmlWriteDoubleArray(properties, u"gap_list", m_gaps);
}

void QuentLine::ReadGeometry(PXml &xml, PXmlNode properties)
{
    m_start = QuentXmlReadPoint(xml, properties, u"start_point");
    m_end = QuentXmlReadPoint(xml, properties, u"end_point");
    // Here the width element holds a list, not the single number the arc stores under that name.
    m_widths = QuentXmlReadDoubleArray(xml, properties, u"width");
    m_dashes = QuentXmlReadDoubleArray(xml, properties, u"dash_list");
    m_gaps = QuentXmlReadDoubleArray(xml, properties, u"gap_list");
}

void QuentLine::AddGeometryRows(wxPropertyGrid *grid) const
{
    grid->Append(new PGPointProperty(wxGetTranslation("Start Point"), "Line_StartPoint", m_start));
    grid->Append(new PGPointProperty(wxGetTranslation("End Point"), "Line_EndPoint", m_end));
    grid->Append(new PArrayFloat64Property(wxGetTranslation("Width"), "Line_Width", m_widths));
    grid->Append(new PArrayFloat64Property(wxGetTranslation("Dash Sizes"), "Line_DashList", m_dashes));
    grid->Append(new PArrayFloat64Property(wxGetTranslation("Gap Sizes"), "Line_GapList", m_gaps));
}

void QuentLine::ReadGeometryRows(wxPropertyGrid *grid)
{
    m_start = PGPointProperty::Get(grid, "Line_StartPoint");
    m_end = PGPointProperty::Get(grid, "Line_EndPoint");
    // The lists are taken as entered, even empty; a line with no widths then draws nothing.
    m_widths = PArrayFloat64Property::Get(grid, "Line_Width");
    m_dashes = PArrayFloat64Property::Get(grid, "Line_DashList");
    m_gaps = PArrayFloat64Property::Get(grid, "Line_GapList");
}
