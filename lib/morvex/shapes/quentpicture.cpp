/*
 * Draws a raster image scaled into a rectangle given by its centre and size, and moves the same
 * state to and from XML and the property grid. Render paints the image when there is one and a
 * dashed frame otherwise, then the children. The frame and the hit path come from one rectangle
 * helper, so a picture can be hit over its whole rectangle with or without an image. The filter
 * number is range-checked wherever it is used as an enum value or an index, because the setter
 * takes any number.
 */
#include "morvex/shapes/quentpicture.h"

#include <cmath>

#include <wx/intl.h>
#include <wx/propgrid/propgrid.h>

#include "base/xml/xmlfunctions.h"
#include "morvex/core/quentrenderinfo.h"
#include "morvex/shapes/quentshapegeometry.h"
#include "morvex/core/quenttypecodes.h"
#include "morvex/core/quentxml.h"
#include "morvex/quentproperties/pgpointproperty.h"
#include "morvex/quentproperties/pgsizeproperty.h"
#include "morvex/quentproperties/quentgridrows.h"
#include "morvex/quentproperties/wximageproperty.h"

namespace {

// The position in this table is the filter number, and the first five cairo_filter_t values have
// the same order. FilterLabels must keep that order too, since the grid turns a label back into
// its index.
const char16_t *const kFilterTexts[] = {u"fast", u"good", u"best", u"nearest", u"bilinear"};
constexpr int32_t kFilterCount = 5;

const wxArrayString &FilterLabels()
{
    static const char *const labels[] = {"Fast", "Good", "Best", "Nearest", "Bilinear"};
    // Built on the first call and shared by all pictures, so a language change later in the run
    // does not reach these labels.
    static const wxArrayString translated = QuentTranslatedLabels(labels, kFilterCount);
    return translated;
}

} // namespace

int32_t QuentPicture::GetTypeCode() const
{
    return kQuentTypePicture;
}

PString QuentPicture::GetDisplayName() const
{
    return PString(wxGetTranslation("Picture"));
}

void QuentPicture::AddRectangle(cairo_t *cr) const
{
    // The stored point is the centre: the default centre (30, 30) with size 20 by 20 gives the
    // corner (20, 20) and a rectangle reaching (40, 40).
    const double x0 = m_center.x - m_size.width * 0.5;
    const double y0 = m_center.y - m_size.height * 0.5;
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x0 + m_size.width, y0);
    cairo_line_to(cr, x0 + m_size.width, y0 + m_size.height);
    cairo_line_to(cr, x0, y0 + m_size.height);
    cairo_close_path(cr);
}

void QuentPicture::PaintImage(cairo_t *cr)
{
    // A zero (or non-finite) side has no pattern scale that cairo could invert: no image then.
    const double sx = double(m_image.GetWidth()) / m_size.width;
    const double sy = double(m_image.GetHeight()) / m_size.height;
    if (!std::isfinite(sx) || !std::isfinite(sy) || sx == 0.0 || sy == 0.0)
        return;
    cairo_surface_t *surface = m_image.CreateSurface();
    if (!surface)
        return;
    cairo_pattern_t *pattern = cairo_pattern_create_for_surface(surface);
    // The translation and the source set below last only until the restore, so the children are
    // drawn with the caller's context state.
    cairo_save(cr);
    cairo_translate(cr, m_center.x - m_size.width * 0.5, m_center.y - m_size.height * 0.5);
    cairo_matrix_t matrix;
    // A pattern matrix maps user space to pattern space, hence pixels per unit and not the
    // reverse: 200 pixels over a width of 20 gives sx = 10, so the right edge at x = 20 samples
    // pixel 200.
    cairo_matrix_init_scale(&matrix, sx, sy);
    cairo_pattern_set_matrix(pattern, &matrix);
    const int32_t filter = m_filter >= 0 && m_filter < kFilterCount ? m_filter : kFilterGood;
    cairo_pattern_set_filter(pattern, cairo_filter_t(filter));
    cairo_set_source(cr, pattern);
    // Opacity 255 becomes 1.0 and 51 becomes 0.2. The paint covers the whole clip, but a surface
    // pattern is by default transparent beyond its pixels, so nothing outside the image changes.
    cairo_paint_with_alpha(cr, m_opacity * 0.00392156862745098);
    cairo_restore(cr);
    // The context has dropped its hold on the pattern at the restore; these two calls release the
    // references taken in this method.
    cairo_pattern_destroy(pattern);
    cairo_surface_destroy(surface);
}

void QuentPicture::DrawPlaceholder(const QuentRenderInfo &info)
{
    cairo_t *cr = info.GetContext();
    cairo_new_path(cr);
    // One path serves both the brush and the pen, so it is built once and cleared only after the
    // stroke.
    AddRectangle(cr);
    QuentBrush brush;
    brush.Fill(info);
    QuentPen pen;
    pen.SetWidth(0.3);
    pen.SetColor(PGColor(255, 0, 0, 255));
    PArrayFloat64 dashes;
    dashes.Add(1.0);
    PArrayFloat64 gaps;
    gaps.Add(0.5);
    pen.SetDashAndGapSizes(dashes, gaps);
    pen.Stroke(info);
    cairo_new_path(cr);
}

void QuentPicture::Render(const QuentRenderInfo &info)
{
    // PaintImage may return without drawing, for example for a zero width; the frame is not drawn
    // then, but the children still are.
    if (!m_image.IsEmpty())
        PaintImage(info.GetContext());
    else
        DrawPlaceholder(info);
    RenderChildren(info, false);
    QuentObject::Render(info);
}

cairo_path_t *QuentPicture::GetHitPath(const QuentRenderInfo &info)
{
    cairo_t *cr = info.GetContext();
    cairo_new_path(cr);
    AddRectangle(cr);
    // The caller owns the copied path and frees it with cairo_path_destroy.
    return quentshape::TakePath(cr);
}

void QuentPicture::ApplyTransform(const cairo_matrix_t *matrix, double sx, double sy)
{
    // Only the centre goes through the matrix; the sides take the scale factors, so the rectangle
    // stays parallel to the axes. A 20 by 20 picture with factors 2 and 0.5 becomes 40 by 10.
    m_center = quentshape::MapPoint(matrix, m_center);
    m_size.width *= sx;
    m_size.height *= sy;
    QuentObject::ApplyTransform(matrix, sx, sy);
}

void QuentPicture::WriteXml(TiXmlNode *properties)
{
    QuentObject::WriteXml(properties);
    QuentXmlWritePoint(properties, u"center_point", m_center);
    QuentXmlWritePoint(properties, u"width_and_height", PGPoint{m_size.width, m_size.height});
    if (!m_image.IsEmpty())
        m_image.WriteXml(properties, u"picture_image");
    XmlReplaceChildUInt(properties, u"opacity", uint32_t(m_opacity));
    // An out-of-range filter is saved as "good", the same choice PaintImage makes, so the reopened
    // picture looks as it did.
    const int32_t filter = m_filter >= 0 && m_filter < kFilterCount ? m_filter : kFilterGood;
    XmlReplaceChildText(properties, u"filter", kFilterTexts[filter]);
}

void QuentPicture::ReadXml(PXml &xml, PXmlNode properties)
{
    QuentObject::ReadXml(xml, properties);
    m_center = QuentXmlReadPoint(xml, properties, u"center_point");
    const PGPoint size = QuentXmlReadPoint(xml, properties, u"width_and_height");
    m_size = PGSize{size.x, size.y};
    // The old image goes first, because WriteXml leaves the element out for a picture without an
    // image.
    m_image.Free();
    m_image.ReadXml(xml, properties, u"picture_image");
    m_opacity = int32_t(xml.GetChildUInt32(properties, u"opacity"));
    // Stays in force when the text is missing or matches no name in the table.
    m_filter = kFilterGood;
    const PString filter(xml.GetChildText(properties, u"filter"));
    for (int32_t i = 0; i < kFilterCount; ++i)
        if (filter == kFilterTexts[i])
            m_filter = i;
}

void QuentPicture::PopulateProperties(wxPropertyGrid *grid)
{
    QuentObject::PopulateProperties(grid);
    grid->Append(new wxPropertyCategory(wxGetTranslation("Picture")));
    grid->Append(new PGPointProperty(wxGetTranslation("Center Point"), "Picture_CenterPoint", m_center));
    grid->Append(new PGSizeProperty(wxGetTranslation("Size"), "Picture_Size", m_size));
    // The row gets a copy: converting the pixels for the toolkit leaves the drawn image as it is.
    PGImage shown = m_image;
    grid->Append(new wxImageProperty(wxGetTranslation("Picture"), "Picture_Picture",
                                     shown.IsEmpty() ? wxImage() : shown.ToWxImage()));
    grid->Append(new wxIntProperty(wxGetTranslation("Opacity"), "Picture_Opacity", m_opacity));
    wxPGProperty *filter = grid->Append(new wxEnumProperty(wxGetTranslation("Filter"), "Picture_Filter", FilterLabels()));
    filter->SetValueFromString(FilterLabels()[size_t(m_filter >= 0 && m_filter < kFilterCount ? m_filter : kFilterGood)]);
}

void QuentPicture::ApplyProperties(wxPropertyGrid *grid)
{
    QuentObject::ApplyProperties(grid);
    m_center = PGPointProperty::Get(grid, "Picture_CenterPoint");
    m_size = PGSizeProperty::Get(grid, "Picture_Size");
    // An image that is not valid (a file that could not be read), or one larger than the file
    // form holds (it would be dropped on reopening), keeps the pixels as they were.
    const wxImage image = wxImageProperty::Get(grid, "Picture_Picture");
    // Both sides must fit: an image at the limit in width but one pixel over in height is refused.
    if (image.IsOk() && image.GetWidth() <= kPGMaxXmlImageSide && image.GetHeight() <= kPGMaxXmlImageSide)
        m_image.Assign(image);
    m_opacity = int32_t(QuentGridLong(grid, "Picture_Opacity"));
    m_filter = QuentGridLabelIndex(grid, "Picture_Filter", FilterLabels(), kFilterGood);
}
