/*
 * Adds a corner radius and a uniform flag to the plain rectangle. The centre, size, pen and brush
 * stay with the base classes, so each override here calls QuentRectangle and handles only the two
 * extra values. The outline takes the base geometry through its getters and lets one of two path
 * helpers round the corners.
 */
#include "morvex/shapes/quentroundrectangle.h"

#include <wx/intl.h>
#include <wx/propgrid/propgrid.h>

#include "base/xml/xmlfunctions.h"
#include "morvex/quentproperties/quentgridrows.h"
#include "morvex/core/quentrenderinfo.h"
#include "morvex/core/quenttypecodes.h"
#include "morvex/quentproperties/quentfloatproperty.h"
#include "pgraphics/pgpath.h"

int32_t QuentRoundRectangle::GetTypeCode() const
{
    return kQuentTypeRoundRectangle;
}

PString QuentRoundRectangle::GetDisplayName() const
{
    return PString(wxGetTranslation("Rounded Rectangle"));
}

bool QuentRoundRectangle::AddOutline(const QuentRenderInfo &info)
{
    const PGPoint center = GetCenterPoint();
    const PGSize size = GetSize();
    const double left = center.x - size.width / 2;
    const double top = center.y - size.height / 2;
    // Both branches round all four corners with the same radius; the flag only selects the helper.
    if (m_uniformRadius)
        PGDrawRoundedRectangleUniform(info.GetContext(), left, top, size.width, size.height, m_radius,
                                      false, PG_CORNER_ALL);
    else
        PGDrawRoundedRectangle(info.GetContext(), left, top, size.width, size.height, m_radius,
                               m_radius, false, PG_CORNER_ALL);
    return true;
}

void QuentRoundRectangle::ApplyTransform(const cairo_matrix_t *matrix, double sx, double sy)
{
    // One radius cannot follow two scale factors, so it takes their mean: radius 5 with factors 2
    // and 1 becomes 7.5.
    m_radius *= (sx + sy) / 2;
    QuentRectangle::ApplyTransform(matrix, sx, sy);
}

void QuentRoundRectangle::WriteXml(TiXmlNode *properties)
{
    // The base call writes the geometry, pen and brush first, so the two elements below are looked
    // up by name beside them, not inside the geometry hook.
    QuentRectangle::WriteXml(properties);
    XmlReplaceChildDouble(properties, u"round_rect_radius", m_radius);
    XmlReplaceChildBool(properties, u"round_rect_uniform_radius", m_uniformRadius);
}

void QuentRoundRectangle::ReadXml(PXml &xml, PXmlNode properties)
{
    QuentRectangle::ReadXml(xml, properties);
    m_radius = xml.GetChildDouble(properties, u"round_rect_radius");
    // Only the exact text "yes" turns the flag on; any other text reads as false.
    m_uniformRadius = PString(xml.GetChildText(properties, u"round_rect_uniform_radius")) == u"yes";
}

void QuentRoundRectangle::PopulateProperties(wxPropertyGrid *grid)
{
    QuentRectangle::PopulateProperties(grid);
    auto category = new wxPropertyCategory(wxGetTranslation("Rounded Rectangle"));
    // The pen is found by its translated name, and the base call must have added its rows by now.
    // Without such a row the category goes to the end of the grid.
    if (wxPGProperty *pen = grid->GetPropertyByName(wxGetTranslation("Pen")))
        grid->Insert(pen, category);
    else
        grid->Append(category);
    // Index -1 adds the row as the category's last child, so radius comes before uniform radius.
    grid->Insert(category, -1, new QuentFloatProperty(wxGetTranslation("Radius"), "RoundRectangle_Radius", m_radius));
    grid->Insert(category, -1, new wxBoolProperty(wxGetTranslation("Uniform Radius"), "RoundRectangle_UniformRadius",
                                                  m_uniformRadius));
}

void QuentRoundRectangle::ApplyProperties(wxPropertyGrid *grid)
{
    QuentRectangle::ApplyProperties(grid);
    m_radius = QuentGridDouble(grid, "RoundRectangle_Radius");
    m_uniformRadius = QuentGridBool(grid, "RoundRectangle_UniformRadius");
}
