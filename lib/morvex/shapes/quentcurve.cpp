/*
 * Keeps a cubic curve as four points in one array and handles them by index for drawing,
 * transforming, XML and the property grid. Index 0 is the start, 1 and 2 are the control points
 * and 3 is the end, and the name tables follow that order.
 */
#include "morvex/shapes/quentcurve.h"

#include <wx/intl.h>
#include <wx/propgrid/propgrid.h>

#include "morvex/core/quentrenderinfo.h"
#include "morvex/shapes/quentshapegeometry.h"
#include "morvex/core/quenttypecodes.h"
#include "morvex/core/quentxml.h"
#include "morvex/quentproperties/pgpointproperty.h"
#include "morvex/quentproperties/pgsizeproperty.h"
#include "morvex/quentproperties/quentgridrows.h"

namespace {

// Used for both writing and reading, so a changed name or order here changes what existing files
// load as.
const char16_t *const kPointElements[4] = {u"start_point", u"first_control_point",
                                           u"second_control_point", u"end_point"};

// Row names shared by AddGeometryRows and ReadGeometryRows; they are lookup keys, not the
// translated labels.
const char *const kPointRows[4] = {"Curve_StartPoint", "Curve_FirstControlPoint", "Curve_SecondControlPoint",
                                   "Curve_EndPoint"};

} // namespace

int32_t QuentCurve::GetTypeCode() const
{
    return kQuentTypeCurve;
}

PString QuentCurve::GetDisplayName() const
{
    return PString(wxGetTranslation("Curve"));
}

void QuentCurve::SetPoints(PGPoint start, PGPoint first, PGPoint second, PGPoint end)
{
    m_points[0] = start;
    m_points[1] = first;
    m_points[2] = second;
    m_points[3] = end;
}

bool QuentCurve::AddOutline(const QuentRenderInfo &info)
{
    cairo_t *cr = info.GetContext();
    // Starts a new subpath, so the curve does not join on to an earlier point. The path is left
    // open at the end point.
    cairo_move_to(cr, m_points[0].x, m_points[0].y);
    cairo_curve_to(cr, m_points[1].x, m_points[1].y, m_points[2].x, m_points[2].y, m_points[3].x,
                   m_points[3].y);
    return true;
}

void QuentCurve::ApplyTransform(const cairo_matrix_t *matrix, double sx, double sy)
{
    // A cubic curve under an affine matrix is the curve of its mapped points, so sx and sy are
    // needed only by the base class.
    for (PGPoint &point : m_points)
        point = quentshape::MapPoint(matrix, point);
    QuentShape::ApplyTransform(matrix, sx, sy);
}

void QuentCurve::WriteGeometry(TiXmlNode *properties)
{
    for (int i = 0; i < 4; ++i)
        QuentXmlWritePoint(properties, kPointElements[i], m_points[i]);
}

void QuentCurve::ReadGeometry(PXml &xml, PXmlNode properties)
{
    for (int i = 0; i < 4; ++i)
        m_points[i] = QuentXmlReadPoint(xml, properties, kPointElements[i]);
}

void QuentCurve::AddGeometryRows(wxPropertyGrid *grid) const
{
    static const char *const labels[4] = {"Start Point", "First Control Point", "Second Control Point", "End Point"};
    for (int i = 0; i < 4; ++i)
        grid->Append(new PGPointProperty(wxGetTranslation(labels[i]), kPointRows[i], m_points[i]));
}

void QuentCurve::ReadGeometryRows(wxPropertyGrid *grid)
{
    for (int i = 0; i < 4; ++i)
        m_points[i] = PGPointProperty::Get(grid, kPointRows[i]);
}
