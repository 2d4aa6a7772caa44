/*
 * Strokes the context's current path with a line style that may come from a file, and reads,
 * writes and scales that style. Stroke first turns the stored sizes into a dash list that cairo
 * accepts, then sets up the context between save and restore. A uniform pen is converted to device
 * units and stroked under the identity matrix, so its line keeps one thickness even where the x
 * and y scales differ.
 */
#include "morvex/quentpen.h"

#include <cairo.h>
#include <algorithm>
#include <cmath>
#include <vector>

#include "base/xml/xmlfunctions.h"
#include "morvex/quentrenderinfo.h"
#include "morvex/quentxml.h"
#include "pgraphics/pgpath.h"

namespace {

// A size cairo accepts in a dash array: a file can hold zero, negative, huge or NaN values, and
// one bad length would put the whole dashboard's context in error. Such pairs are left out.
constexpr double kMinimumDashPeriod = 0.05;
constexpr double kLargestWidth = 1e5;

bool UsableDashLength(double length)
{
    return std::isfinite(length) && length > 0.0;
}

// cairo takes only these codes; anything else from a file draws with the default.
cairo_line_cap_t CapOf(int32_t code)
{
    return code == 1 ? CAIRO_LINE_CAP_ROUND : code == 2 ? CAIRO_LINE_CAP_SQUARE : CAIRO_LINE_CAP_BUTT;
}

cairo_line_join_t JoinOf(int32_t code)
{
    return code == 1 ? CAIRO_LINE_JOIN_ROUND : code == 2 ? CAIRO_LINE_JOIN_BEVEL : CAIRO_LINE_JOIN_MITER;
}

// Falls back as CapOf does, so an unknown code is saved as the cap it was drawn with.
const char16_t *CapText(int32_t code)
{
    return code == 1 ? u"round" : code == 2 ? u"square" : u"butt";
}

const char16_t *JoinText(int32_t code)
{
    return code == 1 ? u"round" : code == 2 ? u"bevel" : u"miter";
}

int32_t CapCode(const PString &text)
{
    return text == u"round" ? 1 : text == u"square" ? 2 : 0;
}

int32_t JoinCode(const PString &text)
{
    return text == u"round" ? 1 : text == u"bevel" ? 2 : 0;
}

} // namespace

// Copies member by member, so a field added to the pen must be added here too.
QuentPen &QuentPen::operator=(const QuentPen &other)
{
    if (this == &other)
        return *this;
    m_width = other.m_width;
    m_uniformWidth = other.m_uniformWidth;
    m_dashSizes = other.m_dashSizes;
    m_gapSizes = other.m_gapSizes;
    m_color = other.m_color;
    m_cap = other.m_cap;
    m_join = other.m_join;
    m_style = other.m_style;
    return *this;
}

void QuentPen::SetDashAndGapSizes(const PArrayFloat64 &dashes, const PArrayFloat64 &gaps)
{
    m_dashSizes = dashes;
    m_gapSizes = gaps;
}

std::vector<double> QuentPen::DashArray(cairo_t *cr) const
{
    std::vector<double> dashes;
    // The shorter list is filled up with 0, which then fails the length test: for a pen that is
    // not uniform, dashes 4 and 2 with the single gap 1 leave just the pair 4, 1. With no pair
    // left the list is empty and the line is solid.
    const uint32_t count = std::max(m_dashSizes.GetCount(), m_gapSizes.GetCount());
    for (uint32_t i = 0; i < count; ++i) {
        double dash = i < m_dashSizes.GetCount() ? m_dashSizes[i] : 0.0;
        double gap = i < m_gapSizes.GetCount() ? m_gapSizes[i] : 0.0;
        if (m_uniformWidth) {
            dash = PGUniformLineWidth(cr, dash);
            gap = PGUniformLineWidth(cr, gap);
        }
        if (!UsableDashLength(dash) || !UsableDashLength(gap))
            continue;
        // A period far below a pixel looks solid but costs cairo one step per dash along the
        // whole path: such pairs are left out.
        const double period = m_uniformWidth ? dash + gap : PGUniformLineWidth(cr, dash + gap);
        // Negated so that a NaN period is left out too. A uniform dash and gap of 0.02 device
        // units each make 0.04 and are dropped.
        if (!(period >= kMinimumDashPeriod))
            continue;
        dashes.push_back(dash);
        dashes.push_back(gap);
    }
    return dashes;
}

void QuentPen::Stroke(const QuentRenderInfo &info)
{
    // Returns before cairo_stroke, which clears the path, so a transparent pen leaves the path on
    // the context.
    if (m_style == kStyleTransparent)
        return;
    cairo_t *cr = info.GetContext();
    // Must run before the identity matrix is set below, as the uniform lengths are worked out from
    // the context as the caller left it.
    const std::vector<double> dashes = DashArray(cr);
    cairo_save(cr);
    const double width = std::isfinite(m_width) && m_width >= 0.0 ? std::min(m_width, kLargestWidth) : 0.0;
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CapOf(m_cap));
    cairo_set_line_join(cr, JoinOf(m_join));
    cairo_set_dash(cr, dashes.data(), int(dashes.size()), 0.0);
    m_color.SetSource(cr);
    if (m_uniformWidth) {
        double device = PGUniformLineWidth(cr, width);
        if (!std::isfinite(device) || device < 0.0)
            device = 0.0;
        device = std::min(device, kLargestWidth);
        // cairo keeps the path in device space, so dropping the matrix does not move it; width and
        // dashes are read in the matrix in force at the stroke.
        cairo_identity_matrix(cr);
        cairo_set_line_width(cr, device);
    }
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0.0);
    cairo_restore(cr);
}

void QuentPen::Scale(const cairo_matrix_t *, double sx, double sy)
{
    // Width and dashes follow the mean of the two factors: 2 and 1 give 1.5, so a width of 4
    // becomes 6.
    const double f = (sx + sy) * 0.5;
    m_width *= f;
    for (uint32_t i = 0; i < m_dashSizes.GetCount(); ++i)
        m_dashSizes[i] *= f;
    for (uint32_t i = 0; i < m_gapSizes.GetCount(); ++i)
        m_gapSizes[i] *= f;
}

void QuentPen::WriteXml(TiXmlNode *parent, const char16_t *name) const
{
    TiXmlElement *element = XmlAppendChildElement(parent, name);
    // A pen with a fully see-through colour is saved as the transparent style alone, so its width,
    // dashes and colour do not come back on reading.
    if (m_style == kStyleTransparent || m_color.m_alpha == 0) {
        XmlReplaceChildUInt(element, u"style", uint32_t(kStyleTransparent));
        return;
    }
    XmlReplaceChildDouble(element, u"width", m_width);
    XmlReplaceChildBool(element, u"uniform_width", m_uniformWidth);
    QuentWriteDoubleArray(element, u"dash_sizes", m_dashSizes);
    QuentWriteDoubleArray(element, u"gap_sizes", m_gapSizes);
    QuentWriteColor(element, u"color", m_color);
    XmlReplaceChildUInt(element, u"opacity", m_color.m_alpha);
    XmlReplaceChildText(element, u"cap", CapText(m_cap));
    XmlReplaceChildText(element, u"join", JoinText(m_join));
    XmlReplaceChildUInt(element, u"style", uint32_t(m_style));
}

void QuentPen::ReadXml(PXml &xml, PXmlNode parent, const char16_t *name)
{
    PXmlElement element = xml.FindChildElement(parent, name);
    m_style = int32_t(xml.GetChildUInt32(element, u"style"));
    // The other fields keep their earlier values, since a transparent pen is written without them.
    if (m_style == kStyleTransparent)
        return;
    m_width = xml.GetChildDouble(element, u"width");
    m_uniformWidth = PString(xml.GetChildText(element, u"uniform_width")) == u"yes";
    m_dashSizes = QuentReadDoubleArray(xml, element, u"dash_sizes");
    m_gapSizes = QuentReadDoubleArray(xml, element, u"gap_sizes");
    m_color = QuentReadColor(xml, element, u"color");
    m_color.m_alpha = uint8_t(xml.GetChildUInt32(element, u"opacity"));
    m_cap = CapCode(PString(xml.GetChildText(element, u"cap")));
    m_join = JoinCode(PString(xml.GetChildText(element, u"join")));
}

void QuentPen::PopulateProperties(wxPropertyGrid *) const
{
}

void QuentPen::ApplyProperties(wxPropertyGrid *)
{
}
