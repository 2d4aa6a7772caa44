/*
 * Turns stored pen settings into a cairo stroke, and carries the same settings to and from the
 * dashboard file and the property grid. Stroke asks DashArray for the pattern under the current
 * matrix, then strokes either in user space or, for a uniform pen, in device space. Values are
 * kept as they were set or read; Stroke and DashArray bound widths and lengths only on the way to
 * cairo. Cap and join exist as number codes, as file words and as grid label positions, and the
 * small mapping functions and label tables here must agree with each other.
 */
#include "morvex/model/quentpen.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <vector>
#include <wx/intl.h>
#include <wx/propgrid/propgrid.h>

#include "base/xml/xmlfunctions.h"
#include "morvex/quentproperties/morvexcolourproperty.h"
#include "morvex/quentproperties/parrayfloat64property.h"
#include "morvex/quentproperties/quentfloatproperty.h"
#include "morvex/quentproperties/quentgridrows.h"
#include "morvex/core/quentrenderinfo.h"
#include "morvex/core/quentxml.h"
#include "pgraphics/pgpath.h"

namespace {

// A size cairo accepts in a dash array: a file can hold zero, negative, huge or NaN values, and
// one bad length would put the whole dashboard's context in error. Such pairs are left out.
constexpr double kMinimumDashPeriod = 0.05;
// Applied to the stored width and again to its device size, since a large matrix scale can push an
// accepted width past the limit.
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

// Inverse of CapCode for codes 0 to 2. Any other code is written as "butt", matching what CapOf
// draws, so a stray 7 comes back from the file as 0.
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

// Unknown or empty text gives 0, the miter join, which is also the fallback in JoinOf and
// JoinText.
int32_t JoinCode(const PString &text)
{
    return text == u"round" ? 1 : text == u"bevel" ? 2 : 0;
}

} // namespace

// The copy constructor runs through here too, so a new field has to be added to this list;
// otherwise copied pens silently keep that field's default.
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

// The lists may differ in length and hold unusable numbers; DashArray pairs and filters them at
// each stroke.
void QuentPen::SetDashAndGapSizes(const PArrayFloat64 &dashes, const PArrayFloat64 &gaps)
{
    m_dashSizes = dashes;
    m_gapSizes = gaps;
}

std::vector<double> QuentPen::DashArray(cairo_t *cr) const
{
    std::vector<double> dashes;
    const uint32_t count = std::max(m_dashSizes.GetCount(), m_gapSizes.GetCount());
    // Entries are paired by index and the shorter list is padded with 0. For a pen that is not
    // uniform, dashes 4, 2 with the single gap 3 give the pairs (4, 3) and (2, 0); the second is
    // dropped for its zero gap, leaving the pattern 4, 3.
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
        // Written as a negated comparison so that a NaN period is left out as well.
        if (!(period >= kMinimumDashPeriod))
            continue;
        dashes.push_back(dash);
        dashes.push_back(gap);
    }
    // An empty result is valid: cairo takes a count of 0 as dashing switched off, so the line is
    // solid.
    return dashes;
}

void QuentPen::Stroke(const QuentRenderInfo &info)
{
    if (m_style == kStyleTransparent)
        return;
    cairo_t *cr = info.GetContext();
    const std::vector<double> dashes = DashArray(cr);
    cairo_save(cr);
    // NaN, infinite and negative widths become 0, with which cairo draws no line.
    const double width = std::isfinite(m_width) && m_width >= 0.0 ? std::min(m_width, kLargestWidth) : 0.0;
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CapOf(m_cap));
    cairo_set_line_join(cr, JoinOf(m_join));
    cairo_set_dash(cr, dashes.data(), int(dashes.size()), 0.0);
    m_color.SetSource(cr);
    if (m_uniformWidth) {
        // The device width has to be measured before the identity matrix is set, because it
        // depends on the current matrix; DashArray ran earlier for the same reason. Cairo keeps
        // the path in device coordinates, so changing the matrix does not move it, and it reads
        // width and dashes under the matrix in force at the stroke. With the identity, both are
        // device lengths and the outline is equally thick in every direction, even under an uneven
        // scale.
        double device = PGUniformLineWidth(cr, width);
        if (!std::isfinite(device) || device < 0.0)
            device = 0.0;
        device = std::min(device, kLargestWidth);
        cairo_identity_matrix(cr);
        cairo_set_line_width(cr, device);
    }
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0.0);
    cairo_restore(cr);
}

void QuentPen::Scale(const cairo_matrix_t *, double sx, double sy)
{
    // Factors 2 and 1 give 1.5, so a width of 0.5 becomes 0.75. Dashes and gaps take the same
    // factor, which keeps the pattern in proportion to the width.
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
    // A fully transparent colour is stored as the transparent style, and nothing but the style is
    // written. Such a pen reads back with style 2, whatever style it had before.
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
    // The other elements are not read for a transparent pen, so width, dashes, colour, cap and
    // join keep the values this object already had.
    if (m_style == kStyleTransparent)
        return;
    m_width = xml.GetChildDouble(element, u"width");
    m_uniformWidth = PString(xml.GetChildText(element, u"uniform_width")) == u"yes";
    m_dashSizes = QuentReadDoubleArray(xml, element, u"dash_sizes");
    m_gapSizes = QuentReadDoubleArray(xml, element, u"gap_sizes");
    m_color = QuentReadColor(xml, element, u"color");
    // Has to follow the colour assignment, which replaces the whole colour including its alpha.
    m_color.m_alpha = uint8_t(xml.GetChildUInt32(element, u"opacity"));
    m_cap = CapCode(PString(xml.GetChildText(element, u"cap")));
    m_join = JoinCode(PString(xml.GetChildText(element, u"join")));
}

namespace {

// The order matters: rows are selected and read back by position. Cap labels do not follow the cap
// codes (Round is position 0 but code 1), while join labels do (Miter 0, Round 1, Bevel 2).
// Reordering a table means changing both PopulateProperties and ApplyProperties.
const char *const kCapLabels[] = {"Round", "Square", "Butt"};
const char *const kJoinLabels[] = {"Miter", "Round", "Bevel"};
const char *const kStyleLabels[] = {"Solid", "Transparent"};

// Translated once per run, on first use, and shared by every pen.
const wxArrayString &CapLabels()
{
    static const wxArrayString labels = QuentTranslatedLabels(kCapLabels, 3);
    return labels;
}

const wxArrayString &JoinLabels()
{
    static const wxArrayString labels = QuentTranslatedLabels(kJoinLabels, 3);
    return labels;
}

const wxArrayString &StyleLabels()
{
    static const wxArrayString labels = QuentTranslatedLabels(kStyleLabels, 2);
    return labels;
}

// A choice row showing the given label.
wxEnumProperty *ChoiceRow(const char *label, const char *name, const wxArrayString &labels, int shown)
{
    auto *row = new wxEnumProperty(wxGetTranslation(label), name, labels);
    row->SetChoiceSelection(shown);
    return row;
}

} // namespace

// ApplyProperties looks rows up by the "Pen_" names given here, so a renamed row has to be renamed
// in both places.
void QuentPen::PopulateProperties(wxPropertyGrid *grid) const
{
    grid->Append(new wxPropertyCategory(wxGetTranslation("Pen"), wxGetTranslation("Pen")));
    grid->Append(new QuentFloatProperty(wxGetTranslation("Width"), "Pen_Width", m_width));
    grid->Append(new wxBoolProperty(wxGetTranslation("Uniform Width"), "Pen_UniformWidth", m_uniformWidth));
    grid->Append(new PArrayFloat64Property(wxGetTranslation("Dash Sizes"), "Pen_DashSize", m_dashSizes));
    grid->Append(new PArrayFloat64Property(wxGetTranslation("Gap Sizes"), "Pen_GapSizes", m_gapSizes));
    grid->Append(new MorvexColourProperty(wxGetTranslation("Color"), "Pen_Color",
                                          wxColour(m_color.m_red, m_color.m_green, m_color.m_blue)));
    grid->Append(new wxIntProperty(wxGetTranslation("Opacity"), "Pen_Opacity", m_color.m_alpha));
    // Code to label position: 1 to 0, 2 to 1, anything else to 2 (Butt). ApplyProperties reverses
    // it, so a square cap goes 2, 1, 2.
    const int cap = m_cap == 1 ? 0 : m_cap == 2 ? 1 : 2;
    grid->Append(ChoiceRow("Cap", "Pen_Cap", CapLabels(), cap));
    const int join = m_join == 1 ? 1 : m_join == 2 ? 2 : 0;
    grid->Append(ChoiceRow("Join", "Pen_Join", JoinLabels(), join));
    grid->Append(ChoiceRow("Style", "Pen_Style", StyleLabels(), m_style == kStyleTransparent ? 1 : 0));
}

void QuentPen::ApplyProperties(wxPropertyGrid *grid)
{
    m_width = QuentGridDouble(grid, "Pen_Width");
    m_uniformWidth = QuentGridBool(grid, "Pen_UniformWidth");
    m_dashSizes = PArrayFloat64Property::Get(grid, "Pen_DashSize");
    m_gapSizes = PArrayFloat64Property::Get(grid, "Pen_GapSizes");
    const wxColour colour = MorvexColourProperty::Get(grid, "Pen_Color");
    m_color = PGColor(colour.Red(), colour.Green(), colour.Blue(), uint8_t(QuentGridLong(grid, "Pen_Opacity")));
    // The fallback of -1 matches no label position and so ends as code 0, butt.
    const int32_t cap = QuentGridLabelIndex(grid, "Pen_Cap", CapLabels(), -1);
    m_cap = cap == 0 ? 1 : cap == 1 ? 2 : 0;
    const int32_t join = QuentGridLabelIndex(grid, "Pen_Join", JoinLabels(), 0);
    m_join = join < 0 ? 0 : join;
    // Label positions 0 and 1 stand for styles 1 and 2, so the position cannot be stored directly.
    m_style = QuentGridLabelIndex(grid, "Pen_Style", StyleLabels(), 0) == 1 ? kStyleTransparent : kStyleSolid;
}
