/*
 * Paints a cairo context's current path in one of five styles (plain colour, nothing, gradient,
 * hatch or tiled image) and keeps, saves, loads, transforms and edits the settings behind them.
 * Fill picks the painter from m_style; the gradient, hatch and image painters turn to FillSolid
 * for settings they cannot use, so m_color matters to them as well. The path stays on the context
 * after a fill, ready for the caller's next step. WriteXml and ReadXml handle just the fields that
 * the current style needs, while PopulateProperties and ApplyProperties carry the fields of all
 * styles. These two depend on each other through the "Brush_" row names and the order of the label
 * tables.
 */
#include "morvex/model/quentbrush.h"

#include <cmath>
#include <memory>
#include <wx/intl.h>
#include <wx/propgrid/propgrid.h>

#include "base/xml/xmlfunctions.h"
#include "morvex/core/quentmath.h"
#include "morvex/quentproperties/morvexcolourproperty.h"
#include "morvex/quentproperties/pgpointproperty.h"
#include "morvex/quentproperties/quentcolorstoparrayproperty.h"
#include "morvex/quentproperties/quentfloatproperty.h"
#include "morvex/quentproperties/quentgridrows.h"
#include "morvex/quentproperties/wximageproperty.h"
#include "morvex/core/quentrenderinfo.h"
#include "morvex/core/quentxml.h"
#include "pgraphics/pgfillpattern.h"

namespace {

constexpr double kDegreesToRadians = 0.017453292519943295;

// Drops the one reference the handle holds. Cairo counts references, so a pattern or surface still
// in use by a context or another pattern outlives its handle.
struct PatternDeleter {
    void operator()(cairo_pattern_t *pattern) const { cairo_pattern_destroy(pattern); }
};
struct SurfaceDeleter {
    void operator()(cairo_surface_t *surface) const { cairo_surface_destroy(surface); }
};
using PatternHandle = std::unique_ptr<cairo_pattern_t, PatternDeleter>;
using SurfaceHandle = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

// Needed besides range tests, because a NaN slips through a comparison such as radius < 0.0. An
// empty list gives true.
bool AllFinite(std::initializer_list<double> values)
{
    for (double v : values)
        if (!std::isfinite(v))
            return false;
    return true;
}

// Cairo takes channels as fractions, hence the scale on each byte. It also clamps offsets to 0..1,
// so a stop at 120 percent lands on 1.0.
void AddStop(cairo_pattern_t *pattern, double offset, PGColor color)
{
    cairo_pattern_add_color_stop_rgba(pattern, offset, color.m_red * kPGChannelScale,
                                      color.m_green * kPGChannelScale, color.m_blue * kPGChannelScale,
                                      color.m_alpha * kPGChannelScale);
}

// Cairo transforms in place; taking the point by value keeps the caller's copy unchanged until the
// result is assigned.
PGPoint TransformPoint(const cairo_matrix_t *matrix, PGPoint point)
{
    cairo_matrix_transform_point(matrix, &point.x, &point.y);
    return point;
}

} // namespace

QuentBrush::QuentBrush()
{
    // These are only the stops after the start: FillGradient puts m_color at offset 0 itself. A
    // new brush therefore runs from m_color through half-transparent red at 0.5 to opaque black at
    // 1.0.
    m_colorStops.Add(QuentColorStop{50.0, PGColor(255, 0, 0, 128)});
    m_colorStops.Add(QuentColorStop{100.0, PGColor(0, 0, 0, 255)});
}

// Copies field by field, so a field added to the class has to be added here too, or an assigned
// brush silently keeps its old value.
QuentBrush &QuentBrush::operator=(const QuentBrush &other)
{
    if (this == &other)
        return *this;
    m_color = other.m_color;
    m_style = other.m_style;
    m_gradientStyle = other.m_gradientStyle;
    m_gradientPoint1 = other.m_gradientPoint1;
    m_gradientPoint2 = other.m_gradientPoint2;
    m_gradientRadius1 = other.m_gradientRadius1;
    m_gradientRadius2 = other.m_gradientRadius2;
    m_colorStops = other.m_colorStops;
    m_hatchColor = other.m_hatchColor;
    m_hatchScale = other.m_hatchScale;
    m_hatchStyle = other.m_hatchStyle;
    m_imagePattern = other.m_imagePattern;
    m_imageOpacity = other.m_imageOpacity;
    m_imageScale = other.m_imageScale;
    m_imageRotation = other.m_imageRotation;
    return *this;
}

// Points are in the user space of the context at fill time. They are the ends of a linear
// gradient, or the centres of the two circles of a radial one.
void QuentBrush::SetGradientPoints(PGPoint first, PGPoint second)
{
    m_gradientPoint1 = first;
    m_gradientPoint2 = second;
}

// A linear gradient ignores the radii. A negative one makes a radial gradient fall back to the
// solid fill.
void QuentBrush::SetGradientRadii(double first, double second)
{
    m_gradientRadius1 = first;
    m_gradientRadius2 = second;
}

// Expects the shape to be the current path already. No branch consumes that path, so the caller
// can go on to use the same outline.
void QuentBrush::Fill(const QuentRenderInfo &info)
{
    switch (m_style) {
    case kStyleTransparent:
        return;
    case kStyleGradient:
        FillGradient(info);
        return;
    case kStyleHatch:
        FillHatch(info);
        return;
    case kStyleImagePattern:
        FillImagePattern(info);
        return;
    // Takes the solid style and also any code not listed above, such as an unknown number read
    // from a file.
    default:
        FillSolid(info);
    }
}

// Also the fallback of the other painters. It leaves m_color as the context's source, so code that
// draws afterwards has to set its own.
void QuentBrush::FillSolid(const QuentRenderInfo &info)
{
    m_color.SetSource(info.GetContext());
    cairo_fill_preserve(info.GetContext());
}

void QuentBrush::FillGradient(const QuentRenderInfo &info)
{
    const PGPoint &p1 = m_gradientPoint1;
    const PGPoint &p2 = m_gradientPoint2;
    // Values from a file that cairo would turn into an error pattern (not finite, negative radii)
    // paint the fill colour instead.
    const bool linear = m_gradientStyle == kGradientLinear;
    // The radii are tested for a radial gradient only: a linear one with a radius of -1 still
    // draws as a gradient.
    if (!AllFinite({p1.x, p1.y, p2.x, p2.y}) ||
        (!linear && (!AllFinite({m_gradientRadius1, m_gradientRadius2}) || m_gradientRadius1 < 0.0 ||
                     m_gradientRadius2 < 0.0))) {
        FillSolid(info);
        return;
    }
    PatternHandle pattern(linear ? cairo_pattern_create_linear(p1.x, p1.y, p2.x, p2.y)
                                 : cairo_pattern_create_radial(p1.x, p1.y, m_gradientRadius1, p2.x,
                                                               p2.y, m_gradientRadius2));
    // Beyond the end of the gradient the colours run backwards instead of stopping: a place at 1.2
    // looks like one at 0.8.
    cairo_pattern_set_extend(pattern.get(), CAIRO_EXTEND_REFLECT);
    AddStop(pattern.get(), 0.0, m_color);
    for (uint32_t i = 0; i < m_colorStops.GetCount(); ++i) {
        const QuentColorStop &stop = m_colorStops.GetAt(i);
        // Stops are kept in percent and cairo wants fractions, so 50 becomes 0.5. A value that is
        // not finite goes to the start.
        const double offset = std::isfinite(stop.offset) ? stop.offset * 0.01 : 0.0;
        AddStop(pattern.get(), offset, stop.color);
    }
    // The context takes its own reference, so the handle may release the pattern on return while
    // it stays the current source.
    cairo_set_source(info.GetContext(), pattern.get());
    cairo_fill_preserve(info.GetContext());
}

void QuentBrush::FillHatch(const QuentRenderInfo &info)
{
    cairo_t *cr = info.GetContext();
    // Measures how many device pixels one user unit covers, so that the hatch grows with the zoom.
    // At an unrotated zoom of 2, dx and dy both become 2; with a hatch scale of 1.5 the cell scale
    // is 2 * 1.5 * 0.2 = 0.6.
    double dx = 1.0;
    double dy = 1.0;
    cairo_user_to_device_distance(cr, &dx, &dy);
    const double cellScale = (std::fabs(dx) + std::fabs(dy)) * 0.5 * m_hatchScale * 0.2;
    // Only a file can hold a style outside the 61 cells, and no cell can be built for a scale
    // that is not a positive number: such a hatch fills solid with the fill colour.
    PatternHandle pattern;
    if (m_hatchStyle >= 0 && m_hatchStyle < kPGHatchStyleCount)
        pattern.reset(CreateFillPattern(cr, m_hatchStyle, m_hatchColor, m_color, cellScale));
    if (!pattern) {
        FillSolid(info);
        return;
    }
    cairo_save(cr);
    // A pattern is bound to the matrix in force when it becomes the source. The cells already
    // include the zoom in cellScale, so they are set under the identity matrix; otherwise they
    // would be scaled twice. The path does not move, since cairo holds it in device coordinates.
    cairo_identity_matrix(cr);
    cairo_set_source(cr, pattern.get());
    cairo_fill_preserve(cr);
    cairo_restore(cr);
}

void QuentBrush::FillImagePattern(const QuentRenderInfo &info)
{
    if (m_imagePattern.IsEmpty()) {
        FillSolid(info);
        return;
    }
    cairo_t *cr = info.GetContext();
    const double w = m_imagePattern.GetWidth();
    const double h = m_imagePattern.GetHeight();
    cairo_matrix_t matrix;
    // Builds the mapping from image pixels to user units. Each cairo call puts its step in front
    // of the earlier ones, so a pixel is moved by (w, h), rotated, moved back, then scaled: the
    // image turns about the tile corner (-w, -h). At an image scale of 1 a 200 x 100 image gives
    // tiles of 20 x 10 units, and a scale of 10 gives one unit per pixel.
    cairo_matrix_init_scale(&matrix, 0.1, 0.1);
    cairo_matrix_scale(&matrix, m_imageScale, m_imageScale);
    cairo_matrix_translate(&matrix, -w, -h);
    cairo_matrix_rotate(&matrix, m_imageRotation * kDegreesToRadians);
    cairo_matrix_translate(&matrix, w, h);
    // A scale of zero or a value that is not finite has no inverse: nothing can be tiled.
    if (!AllFinite({m_imageScale, m_imageRotation}) || cairo_matrix_invert(&matrix) != CAIRO_STATUS_SUCCESS)
        return;
    SurfaceHandle surface(m_imagePattern.CreateSurface());
    if (!surface)
        return;
    PatternHandle pattern(cairo_pattern_create_for_surface(surface.get()));
    cairo_pattern_set_extend(pattern.get(), CAIRO_EXTEND_REPEAT);
    // Cairo's pattern matrix leads from user space to pattern space, the reverse of the mapping
    // built above, which is why it was inverted first.
    cairo_pattern_set_matrix(pattern.get(), &matrix);
    cairo_save(cr);
    cairo_set_source(cr, pattern.get());
    // Filling has no opacity argument, so the path becomes a clip and the tiles are painted
    // through it with alpha. The restore removes the clip and the source; the path is not part of
    // the saved state and survives.
    cairo_clip_preserve(cr);
    // Brings a stored value into the byte range: 300 paints as 255, -5 as 0.
    const int32_t opacity = m_imageOpacity < 0 ? 0 : m_imageOpacity > 255 ? 255 : m_imageOpacity;
    cairo_paint_with_alpha(cr, opacity * kPGChannelScale);
    cairo_restore(cr);
}

// Slope of the gradient line in degrees, from -90 to 90. It ignores direction: (0,0) to (10,10)
// and the reverse both give 45.
double QuentBrush::LinearAngle() const
{
    double dxs = m_gradientPoint2.x - m_gradientPoint1.x;
    // Avoids dividing by zero on a vertical line: (0,0) to (0,10) gives practically 90 degrees,
    // and two equal points give 0.
    if (QuentDoublesEqual(dxs, 0.0))
        dxs = 1e-8;
    return std::atan((m_gradientPoint2.y - m_gradientPoint1.y) / dxs) * 57.29577951308232;
}

// Changes the brush for good, so repeated calls add up. The points go through the full matrix,
// while radii and scales, being single numbers, take the mean of sx and sy: 2 and 4 make them 3
// times as large.
void QuentBrush::ApplyTransform(const cairo_matrix_t *matrix, double sx, double sy)
{
    const bool linear = m_gradientStyle == kGradientLinear;
    // Has to be taken before the points are overwritten, as the correction below compares the old
    // slope with the new one.
    const double before = linear ? LinearAngle() : 0.0;
    m_gradientPoint1 = TransformPoint(matrix, m_gradientPoint1);
    m_gradientPoint2 = TransformPoint(matrix, m_gradientPoint2);
    const double k = (sx + sy) * 0.5;
    m_gradientRadius1 *= k;
    m_gradientRadius2 *= k;
    m_hatchScale *= k;
    m_imageScale *= k;
    if (!linear)
        return;
    const double after = LinearAngle();
    // Moving or scaling evenly keeps the slope, so the gradient needs no correction.
    if (QuentDoublesEqual(before, after))
        return;
    const PGPoint middle{m_gradientPoint1.x + (m_gradientPoint2.x - m_gradientPoint1.x) * 0.5,
                         m_gradientPoint1.y + (m_gradientPoint2.y - m_gradientPoint1.y) * 0.5};
    // Half of the change in slope, applied to both ends about their middle so that the middle
    // stays put. Scaling (0,0)-(10,10) by 2 and 1 gives (0,0)-(20,10): the slope goes from 45 to
    // about 26.6 degrees and the turn is about 9.2.
    const double turn = (before - after) * 0.5;
    m_gradientPoint1 = QuentRotatePoint(turn, m_gradientPoint1, middle);
    m_gradientPoint2 = QuentRotatePoint(turn, m_gradientPoint2, middle);
}

// The image and its opacity are written to the parent, beside the brush's own element and not
// inside it; ReadXml looks for them in the same place. A transparent brush stores nothing but its
// style, so its colour is not kept in the file.
void QuentBrush::WriteXml(TiXmlNode *parent, const char16_t *name)
{
    if (m_style == kStyleImagePattern) {
        m_imagePattern.WriteXml(parent, u"image_pattern");
        XmlReplaceChildUInt(parent, u"image_opacity", uint32_t(m_imageOpacity));
    }
    TiXmlElement *element = XmlAppendChildElement(parent, name);
    XmlReplaceChildUInt(element, u"style", uint32_t(m_style));
    if (m_style == kStyleTransparent)
        return;
    QuentWriteColor(element, u"color", m_color);
    XmlReplaceChildUInt(element, u"opacity", m_color.m_alpha);
    if (m_style == kStyleGradient) {
        XmlReplaceChildUInt(element, u"gradient_style", uint32_t(m_gradientStyle));
        QuentWritePoint(element, u"gradient_point_1", m_gradientPoint1);
        QuentWritePoint(element, u"gradient_point_2", m_gradientPoint2);
        XmlReplaceChildDouble(element, u"gradient_radius_1", m_gradientRadius1);
        XmlReplaceChildDouble(element, u"gradient_radius_2", m_gradientRadius2);
        QuentWriteColorStops(element, u"gradient_color_stops", m_colorStops);
    } else if (m_style == kStyleHatch) {
        XmlReplaceChildUInt(element, u"hatch_style", uint32_t(m_hatchStyle));
        QuentWriteColor(element, u"hatch_color", m_hatchColor);
        XmlReplaceChildUInt(element, u"hatch_opacity", m_hatchColor.m_alpha);
        XmlReplaceChildDouble(element, u"hatch_scale", m_hatchScale);
    } else if (m_style == kStyleImagePattern) {
        XmlReplaceChildDouble(element, u"image_scale", m_imageScale);
        XmlReplaceChildDouble(element, u"image_rotation", m_imageRotation);
    }
}

// Fields that belong to other styles are not touched and keep the values they had before the call.
// For a transparent brush that includes the colour.
void QuentBrush::ReadXml(PXml &xml, PXmlNode parent, const char16_t *name)
{
    PXmlElement element = xml.FindChildElement(parent, name);
    m_style = int32_t(xml.GetChildUInt32(element, u"style"));
    if (m_style == kStyleTransparent)
        return;
    m_color = QuentReadColor(xml, element, u"color");
    // Alpha is stored apart from the colour, and has to be set after it because the line before
    // replaces the whole colour.
    m_color.m_alpha = uint8_t(xml.GetChildUInt32(element, u"opacity"));
    if (m_style == kStyleGradient) {
        m_gradientStyle = int32_t(xml.GetChildUInt32(element, u"gradient_style"));
        m_gradientPoint1 = QuentReadPoint(xml, element, u"gradient_point_1");
        m_gradientPoint2 = QuentReadPoint(xml, element, u"gradient_point_2");
        m_gradientRadius1 = xml.GetChildDouble(element, u"gradient_radius_1");
        m_gradientRadius2 = xml.GetChildDouble(element, u"gradient_radius_2");
        // Emptied first so that the default stops of a new brush cannot remain among those of the
        // file.
        m_colorStops.RemoveAll();
        QuentReadColorStops(xml, element, u"gradient_color_stops", m_colorStops);
    } else if (m_style == kStyleHatch) {
        m_hatchStyle = xml.GetChildInt32(element, u"hatch_style");
        m_hatchColor = QuentReadColor(xml, element, u"hatch_color");
        m_hatchColor.m_alpha = uint8_t(xml.GetChildUInt32(element, u"hatch_opacity"));
        m_hatchScale = xml.GetChildDouble(element, u"hatch_scale");
    } else if (m_style == kStyleImagePattern) {
        m_imagePattern.ReadXml(xml, parent, u"image_pattern");
        m_imageOpacity = xml.GetChildInt32(parent, u"image_opacity");
        m_imageScale = xml.GetChildDouble(element, u"image_scale");
        m_imageRotation = xml.GetChildDouble(element, u"image_rotation");
    }
}

namespace {

// The order has to match kStyleCodes in ApplyProperties and the row numbers in kShownStyle;
// StyleLabels passes the length as a literal 5.
const char *const kStyleLabels[] = {"Solid", "Transparent", "Gradient", "Hatch", "Image Pattern"};
const char *const kGradientLabels[] = {"Radial", "Linear"};
// The position in this table is the stored hatch style itself, with no code table between, so
// reordering or inserting a label would change what existing files show.
const char *const kHatchLabels[] = {
    "Horizontal", "Vertical", "Forward Diagonal", "Backward Diagonal",
    "Cross", "Diagonal Cross", "05 Percent", "10 Percent",
    "20 Percent", "25 Percent", "30 Percent", "40 Percent",
    "50 Percent", "60 Percent", "70 Percent", "75 Percent",
    "80 Percent", "90 Percent", "Light Downward Diagonal", "Light Upward Diagonal",
    "Dark Downward Diagonal", "Dark Upward Diagonal", "Wide Downward Diagonal", "Wide Upward Diagonal",
    "Light Vertical", "Light Horizontal", "Narrow Vertical", "Narrow Horizontal",
    "Dark Vertical", "Dark Horizontal", "Dashed Downward Diagonal", "Dashed Upward Diagonal",
    "Dashed Horizontal", "Dashed Vertical", "Small Confetti", "Large Confetti",
    "Zig Zag", "Wave", "Diagonal Brick", "Horizontal Brick",
    "Weave", "Plaid", "Divot", "Dotted Grid",
    "Dotted Diamond", "Shingle", "Trellis", "Sphere",
    "Small Grid", "Small CheckerBoard", "Large CheckerBoard", "Outlined Diamond",
    "Solid Diamond", "Honeycomb", "Mesh Round", "Carbon Fiber 1",
    "Carbon Fiber 2", "Carbon Fiber 3", "Carbon Fiber 4", "Carbon Fiber 5",
    "Carbon Fiber 6"};
constexpr int32_t kHatchCount = int32_t(sizeof(kHatchLabels) / sizeof(kHatchLabels[0]));

// Translated once per run, on first use, and shared by every brush.
const wxArrayString &StyleLabels()
{
    static const wxArrayString labels = QuentTranslatedLabels(kStyleLabels, 5);
    return labels;
}

const wxArrayString &GradientLabels()
{
    static const wxArrayString labels = QuentTranslatedLabels(kGradientLabels, 2);
    return labels;
}

const wxArrayString &HatchLabels()
{
    static const wxArrayString labels = QuentTranslatedLabels(kHatchLabels, size_t(kHatchCount));
    return labels;
}

// Only the label is translated. The name stays fixed because ApplyProperties finds the row by it.
wxEnumProperty *ChoiceRow(const char *label, const char *name, const wxArrayString &labels, int shown)
{
    auto *row = new wxEnumProperty(wxGetTranslation(label), name, labels);
    row->SetChoiceSelection(shown);
    return row;
}

// The colour row shows no alpha; that is edited in a separate opacity row.
wxColour Opaque(PGColor color)
{
    return wxColour(color.m_red, color.m_green, color.m_blue);
}

// The red, green and blue of the row; the colour's own alpha stays.
PGColor WithRgbOf(wxPropertyGrid *grid, const char *name, PGColor color)
{
    const wxColour shown = MorvexColourProperty::Get(grid, name);
    return PGColor(shown.Red(), shown.Green(), shown.Blue(), color.m_alpha);
}

} // namespace

// Adds the rows for all styles, whatever the current one, so settings of a style not in use can be
// edited too.
void QuentBrush::PopulateProperties(wxPropertyGrid *grid) const
{
    grid->Append(new wxPropertyCategory(wxGetTranslation("Brush")));
    grid->Append(new MorvexColourProperty(wxGetTranslation("Color"), "Brush_Color", Opaque(m_color)));
    grid->Append(new wxIntProperty(wxGetTranslation("Opacity"), "Brush_Opacity", m_color.m_alpha));
    static const int kShownStyle[] = {0, 1, 0, 2, 3, 4}; // by code 0..5: codes 1, 3, 4, 5 their own
    // Turns a style code into a row of kStyleLabels: code 4 shows row 3, "Hatch". A code outside
    // 0..5 shows as "Solid", and applying the grid then stores it as solid.
    const int style = m_style >= 0 && m_style <= 5 ? kShownStyle[m_style] : 0;
    grid->Append(ChoiceRow("Style", "Brush_Style", StyleLabels(), style));
    grid->Append(ChoiceRow("Gradient Style", "Brush_GradientStyle", GradientLabels(),
                           m_gradientStyle == kGradientLinear ? 1 : 0));
    grid->Append(new PGPointProperty(wxGetTranslation("Gradient Point 1"), "Brush_GradientPoint1", m_gradientPoint1));
    grid->Append(new PGPointProperty(wxGetTranslation("Gradient Point 2"), "Brush_GradientPoint2", m_gradientPoint2));
    grid->Append(new QuentFloatProperty(wxGetTranslation("Gradient Radius 1"), "Brush_GradientRadius1",
                                        m_gradientRadius1));
    grid->Append(new QuentFloatProperty(wxGetTranslation("Gradient Radius 2"), "Brush_GradientRadius2",
                                        m_gradientRadius2));
    grid->Append(new QuentColorStopArrayProperty(wxGetTranslation("Gradient Color Stops"),
                                                 "Brush_GradientColorStops", m_colorStops));
    // A style outside the table shows as row 5, "Diagonal Cross", the same fallback that
    // ApplyProperties uses.
    const int hatch = m_hatchStyle >= 0 && m_hatchStyle < kHatchCount ? m_hatchStyle : 5;
    grid->Append(ChoiceRow("Hatch Style", "Brush_HatchStyle", HatchLabels(), hatch));
    grid->Append(new MorvexColourProperty(wxGetTranslation("Hatch Color"), "Brush_HatchColor", Opaque(m_hatchColor)));
    grid->Append(new wxIntProperty(wxGetTranslation("Hatch Opacity"), "Brush_HatchOpacity", m_hatchColor.m_alpha));
    grid->Append(new QuentFloatProperty(wxGetTranslation("Hatch Scale"), "Brush_HatchScale", m_hatchScale));
    // An empty image becomes a default wxImage, which is not valid by IsOk, the test
    // ApplyProperties makes before it replaces the pixels.
    PGImage pattern = m_imagePattern;
    grid->Append(new wxImageProperty(wxGetTranslation("Image Pattern"), "Brush_ImagePattern",
                                     pattern.IsEmpty() ? wxImage() : pattern.ToWxImage()));
    grid->Append(new wxIntProperty(wxGetTranslation("Image Opacity"), "Brush_ImageOpacity", m_imageOpacity));
    grid->Append(new QuentFloatProperty(wxGetTranslation("Image Scale"), "Brush_ImageScale", m_imageScale));
    grid->Append(new QuentFloatProperty(wxGetTranslation("Image Rotation"), "Brush_ImageRotation", m_imageRotation));
}

// Reads back the rows by the names given in PopulateProperties; a name changed in one method has
// to change in the other.
void QuentBrush::ApplyProperties(wxPropertyGrid *grid)
{
    m_color = WithRgbOf(grid, "Brush_Color", m_color);
    // Comes after the colour, since WithRgbOf carries the old alpha over and the opacity row has
    // the final say.
    m_color.m_alpha = uint8_t(QuentGridLong(grid, "Brush_Opacity"));
    static const int32_t kStyleCodes[] = {kStyleSolid, kStyleTransparent, kStyleGradient, kStyleHatch,
                                          kStyleImagePattern};
    const int32_t style = QuentGridLabelIndex(grid, "Brush_Style", StyleLabels(), 0);
    // The reverse of kShownStyle: row 3 gives kStyleHatch. The index has to stay within the five
    // entries, and the fallback 0 means solid.
    m_style = kStyleCodes[style];
    m_gradientStyle = QuentGridLabelIndex(grid, "Brush_GradientStyle", GradientLabels(), 0) == 1 ? kGradientLinear
                                                                                                : kGradientRadial;
    m_gradientPoint1 = PGPointProperty::Get(grid, "Brush_GradientPoint1");
    m_gradientPoint2 = PGPointProperty::Get(grid, "Brush_GradientPoint2");
    m_gradientRadius1 = QuentGridDouble(grid, "Brush_GradientRadius1");
    m_gradientRadius2 = QuentGridDouble(grid, "Brush_GradientRadius2");
    // Without this row in the grid the brush keeps its present stops.
    if (grid->GetProperty("Brush_GradientColorStops"))
        m_colorStops = QuentColorStopArrayProperty::Get(grid, "Brush_GradientColorStops");
    m_hatchStyle = QuentGridLabelIndex(grid, "Brush_HatchStyle", HatchLabels(), 5);
    m_hatchColor = WithRgbOf(grid, "Brush_HatchColor", m_hatchColor);
    m_hatchColor.m_alpha = uint8_t(QuentGridLong(grid, "Brush_HatchOpacity"));
    m_hatchScale = QuentGridDouble(grid, "Brush_HatchScale");
    // An image that is not valid (a file that could not be read) leaves the pixels as they were.
    const wxImage pattern = wxImageProperty::Get(grid, "Brush_ImagePattern");
    if (pattern.IsOk())
        m_imagePattern.Assign(pattern);
    m_imageOpacity = int32_t(QuentGridLong(grid, "Brush_ImageOpacity"));
    m_imageScale = QuentGridDouble(grid, "Brush_ImageScale");
    m_imageRotation = QuentGridDouble(grid, "Brush_ImageRotation");
}
