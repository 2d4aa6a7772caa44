/*
 * Turns a live value or a tester percent into a fraction of the needle's travel, and that fraction
 * into a turn, a slide or a clip band for the children. Setting a value only stores it and
 * invalidates; the position is worked out anew whenever it is needed. Rendering, hit paths and
 * coordinate transforms take the needle's move from the same helper, so they agree on it. The XML
 * and property grid methods carry the same settings, but not the tester percent, which lasts only
 * as long as the object.
 */
#include "morvex/live/quentneedle.h"

#include <cmath>
#include <vector>

#include <wx/intl.h>
#include <wx/propgrid/advprops.h>
#include <wx/propgrid/propgrid.h>

#include "base/xml/xmlfunctions.h"
#include "morvex/model/quentcontainer.h"
#include "morvex/core/quentmath.h"
#include "morvex/core/quentrenderinfo.h"
#include "morvex/core/quenttypecodes.h"
#include "morvex/core/quentxml.h"
#include "pgraphics/pgpath.h"
#include "morvex/quentproperties/pgpointproperty.h"
#include "morvex/quentproperties/quentgridrows.h"
#include "morvex/quentproperties/quentfloatproperty.h"

namespace {

// Sweep and angle are kept in degrees, while cairo rotates in radians.
constexpr double kRadiansPerDegree = 0.017453292519943295;
// Half the width of the band a Clip needle shows, across its line.
constexpr double kClipHalfWidth = 100.0;

// The point comes in by value, so cairo's change in place affects only this copy.
PGPoint MapPoint(const cairo_matrix_t *matrix, PGPoint point)
{
    cairo_matrix_transform_point(matrix, &point.x, &point.y);
    return point;
}

// The point moved by the distance at right angles to the line from `from` to `to`.
PGPoint OffsetPerpendicular(PGPoint from, PGPoint to, PGPoint point, double distance)
{
    const double dx = to.x - from.x;
    const double dy = to.y - from.y;
    const double length = std::hypot(dx, dy);
    // Written as a negated test so that a NaN length is caught along with zero; either way there
    // is no direction to divide by and the point stays where it is.
    if (!(length > 0.0))
        return point;
    // For a line from (0, 0) to (10, 0), the point (10, 0) and distance 100 this gives (10, 100);
    // a negative distance goes to the other side.
    return PGPoint{point.x - dy / length * distance, point.y + dx / length * distance};
}

} // namespace

// The tester percent isn't copied: a clone made during a test starts at -1 and follows its live
// value. A field added to the class has to be added to this list too, or copies get its default.
QuentNeedle::QuentNeedle(const QuentNeedle &other)
    : QuentObject(other), m_needleType(other.m_needleType), m_rangeStart(other.m_rangeStart),
      m_rangeEnd(other.m_rangeEnd), m_center(other.m_center), m_sweep(other.m_sweep),
      m_linearType(other.m_linearType), m_linearStart(other.m_linearStart),
      m_linearEnd(other.m_linearEnd), m_clipPoint(other.m_clipPoint), m_percent(-1.0),
      m_value(other.m_value)
{
}

int32_t QuentNeedle::GetTypeCode() const
{
    return kQuentTypeNeedle;
}

PString QuentNeedle::GetDisplayName() const
{
    return PString(wxGetTranslation("Needle"));
}

bool QuentNeedle::CanAcceptChild(const QuentObject *candidate) const
{
    return QuentAcceptsContainedChild(candidate);
}

void QuentNeedle::UpdateLiveValue(Quentboard &dashboard)
{
    if (m_value.Update(dashboard))
        Invalidate(true);
}

void QuentNeedle::SetLiveNumber(double number)
{
    if (m_value.SetNumber(number, true))
        Invalidate(true);
}

void QuentNeedle::SetLiveString(const PString &text)
{
    if (m_value.SetString(text))
        Invalidate(true);
}

void QuentNeedle::SetValueSmoothing(bool on, int32_t first, int32_t second, int32_t third)
{
    m_value.SetSmoothing(on, first, second, third);
}

PArrayString QuentNeedle::GetRequiredPids() const
{
    PArrayString pids;
    m_value.AddRequiredPids(pids);
    return pids;
}

void QuentNeedle::SetTestValue(Quentboard &, double percent)
{
    // A repeated percent causes no redraw. The live value isn't touched by a test, so it is still
    // there when -1 ends the override.
    if (QuentDoublesEqual(percent, m_percent))
        return;
    m_percent = percent;
    Invalidate(true);
}

double QuentNeedle::GetDeflection() const
{
    double fraction = 0.0;
    // -1 means no test is running. Any other percent is used unclamped: 25 gives 0.25, and 150
    // gives 1.5, which carries the needle past its end.
    if (!QuentDoublesEqual(m_percent, -1.0)) {
        fraction = m_percent * 0.01;
    } else {
        const double s = m_rangeStart;
        const double e = m_rangeEnd;
        // Codes of neither kind (0, 9) update as numbers: they drive the needle too.
        double v = m_value.IsStringValue() ? 0.0 : m_value.GetNumber();
        // The range may run either way, so the clamp has two forms. With start 100 and end 0 a
        // value of 120 is held at 100 and gives 0, while 25 gives (25 - 100) / (0 - 100) = 0.75.
        if (e > s)
            v = v < s ? s : (v > e ? e : v);
        else
            v = v > s ? s : (v < e ? e : v);
        // With start equal to end the clamp leaves v on that same number, and 0 / 0 yields the NaN
        // that is caught below.
        fraction = (v - s) / (e - s);
    }
    // An empty range, a NaN value or an infinite percent has no deflection to draw: it rests.
    return std::isfinite(fraction) ? fraction : 0.0;
}

// A distance from the start point, not a position: with the default points (20, 40) and (80, 40),
// half deflection gives (30, 0).
PGPoint QuentNeedle::GetOffset() const
{
    const double f = GetDeflection();
    return PGPoint{f * (m_linearEnd.x - m_linearStart.x), f * (m_linearEnd.y - m_linearStart.y)};
}

void QuentNeedle::AddOwnTransform(cairo_matrix_t *matrix) const
{
    if (IsLinear()) {
        // A Clip needle's children stay in place, so the matrix is left as it came.
        if (IsClip())
            return;
        const PGPoint offset = GetOffset();
        cairo_matrix_translate(matrix, offset.x, offset.y);
        return;
    }
    // Cairo applies the call made last to a point first, so these read from the bottom up: the
    // centre goes to the origin, the turn is made, the centre goes back. In another order the
    // children would swing about the wrong point. With the default sweep of 270, half deflection
    // turns them 135 degrees about (50, 50).
    cairo_matrix_translate(matrix, m_center.x, m_center.y);
    cairo_matrix_rotate(matrix, GetAngle() * kRadiansPerDegree);
    cairo_matrix_translate(matrix, -m_center.x, -m_center.y);
}

// Limits drawing to a rectangle running from the current position to the clip point. With the
// default points and no deflection it spans x 20 to 50 and y -60 to 140. At half deflection the
// position meets the clip point, the rectangle has no area and nothing shows; beyond that it opens
// on the other side, up to x 50 to 80.
void QuentNeedle::ClipToBand(cairo_t *cr) const
{
    const PGPoint offset = GetOffset();
    const PGPoint p{m_linearStart.x + offset.x, m_linearStart.y + offset.y};
    const PGPoint c = m_clipPoint;
    // Listed in order round the outline; swapping two neighbours would make the sides cross.
    const PGPoint corners[4] = {
        OffsetPerpendicular(p, c, c, kClipHalfWidth),
        OffsetPerpendicular(p, c, p, kClipHalfWidth),
        OffsetPerpendicular(p, c, p, -kClipHalfWidth),
        OffsetPerpendicular(p, c, c, -kClipHalfWidth),
    };
    // A path left on the context would otherwise become part of the clip.
    cairo_new_path(cr);
    cairo_move_to(cr, corners[0].x, corners[0].y);
    for (int i = 1; i < 4; ++i)
        cairo_line_to(cr, corners[i].x, corners[i].y);
    cairo_close_path(cr);
    cairo_clip(cr);
}

void QuentNeedle::Render(const QuentRenderInfo &info)
{
    cairo_t *cr = info.GetContext();
    // Paired with the restore at the end, which takes both the transform and the clip off again
    // for whatever is drawn next.
    cairo_save(cr);
    if (IsLinear() && IsClip()) {
        ClipToBand(cr);
    } else {
        cairo_matrix_t own;
        cairo_matrix_init_identity(&own);
        AddOwnTransform(&own);
        cairo_transform(cr, &own);
    }
    RenderChildren(info, false);
    // Still inside the save, so anything the base class draws is moved or clipped along with the
    // children.
    QuentObject::Render(info);
    cairo_restore(cr);
}

cairo_path_t *QuentNeedle::GetHitPath(const QuentRenderInfo &info)
{
    cairo_t *cr = info.GetContext();
    std::vector<cairo_path_t *> paths;
    // The children share one context, and a needle among them clears its current path in this very
    // method. Their paths are therefore gathered first and joined afterwards.
    for (QuentObject *child = GetFirstChild(); child; child = child->GetNextSibling()) {
        if (!child->IsVisible(false))
            continue;
        if (cairo_path_t *path = child->GetHitPath(info))
            paths.push_back(path);
    }
    cairo_new_path(cr);
    for (cairo_path_t *path : paths) {
        // Cairo copies the data on appending, so the child's path can be freed at once.
        cairo_append_path(cr, path);
        cairo_path_destroy(path);
    }
    // A fresh copy that the caller has to destroy. Without visible children it is an empty path,
    // not null.
    cairo_path_t *combined = cairo_copy_path(cr);
    cairo_new_path(cr);
    cairo_matrix_t own;
    cairo_matrix_init_identity(&own);
    AddOwnTransform(&own);
    // The move is applied to the copied points and not to the context, so the context's matrix is
    // unchanged for the caller.
    PGTransformPath(combined, &own);
    return combined;
}

cairo_matrix_t *QuentNeedle::GetTransform(cairo_matrix_t *out, bool withParents) const
{
    QuentObject::GetTransform(out, withParents);
    // Added after the base class's result, so a child's coordinates go through the needle's own
    // move first and then through the rest.
    AddOwnTransform(out);
    return out;
}

// Maps the points of both kinds, including those not in use, so that switching the type later
// finds them in the right place. Range and sweep aren't geometry on the canvas and keep their
// values.
void QuentNeedle::ApplyTransform(const cairo_matrix_t *matrix, double sx, double sy)
{
    m_center = MapPoint(matrix, m_center);
    m_linearStart = MapPoint(matrix, m_linearStart);
    m_linearEnd = MapPoint(matrix, m_linearEnd);
    m_clipPoint = MapPoint(matrix, m_clipPoint);
    QuentObject::ApplyTransform(matrix, sx, sy);
}

void QuentNeedle::WriteXml(TiXmlNode *properties)
{
    QuentObject::WriteXml(properties);
    XmlReplaceChildUInt(properties, u"needle_type", uint32_t(m_needleType));
    // Only the settings of the current kind are written. The range has one pair of fields but a
    // different element name for each kind, so ReadXml has to make the same choices.
    if (m_needleType == kCircular) {
        QuentXmlWritePoint(properties, u"circular_center_point", m_center);
        XmlReplaceChildDouble(properties, u"circular_sweep", m_sweep);
        XmlReplaceChildDouble(properties, u"circular_range_start", m_rangeStart);
        XmlReplaceChildDouble(properties, u"circular_range_end", m_rangeEnd);
    } else if (m_needleType == kLinear) {
        XmlReplaceChildUInt(properties, u"linear_type", uint32_t(m_linearType));
        QuentXmlWritePoint(properties, u"linear_start_point", m_linearStart);
        QuentXmlWritePoint(properties, u"linear_end_point", m_linearEnd);
        XmlReplaceChildDouble(properties, u"linear_range_start", m_rangeStart);
        XmlReplaceChildDouble(properties, u"linear_range_end", m_rangeEnd);
        if (m_linearType == kLinearClip)
            QuentXmlWritePoint(properties, u"linear_clip_point", m_clipPoint);
    }
    m_value.WriteXml(properties, u"needle_obdii_value");
}

void QuentNeedle::ReadXml(PXml &xml, PXmlNode properties)
{
    QuentObject::ReadXml(xml, properties);
    // Read first because it decides which elements follow. Settings of the other kind keep what
    // the object already held, which for a new needle is the defaults.
    m_needleType = int32_t(xml.GetChildUInt32(properties, u"needle_type"));
    if (m_needleType == kCircular) {
        m_center = QuentXmlReadPoint(xml, properties, u"circular_center_point");
        m_sweep = xml.GetChildDouble(properties, u"circular_sweep");
        m_rangeStart = xml.GetChildDouble(properties, u"circular_range_start");
        m_rangeEnd = xml.GetChildDouble(properties, u"circular_range_end");
    } else if (m_needleType == kLinear) {
        m_linearType = int32_t(xml.GetChildUInt32(properties, u"linear_type"));
        m_linearStart = QuentXmlReadPoint(xml, properties, u"linear_start_point");
        m_linearEnd = QuentXmlReadPoint(xml, properties, u"linear_end_point");
        m_rangeStart = xml.GetChildDouble(properties, u"linear_range_start");
        m_rangeEnd = xml.GetChildDouble(properties, u"linear_range_end");
        if (m_linearType == kLinearClip)
            m_clipPoint = QuentXmlReadPoint(xml, properties, u"linear_clip_point");
    }
    m_value.ReadXml(xml, properties, u"needle_obdii_value");
}

// The start may be greater than the end. No redraw is requested here, and the other plain setters
// leave that to the caller as well.
void QuentNeedle::SetRange(double start, double end)
{
    m_rangeStart = start;
    m_rangeEnd = end;
}

void QuentNeedle::SetLinearPoints(PGPoint start, PGPoint end)
{
    m_linearStart = start;
    m_linearEnd = end;
}

namespace {

const wxArrayString &NeedleTypeLabels()
{
    static const char *const labels[] = {"Circular", "Linear"};
    static const wxArrayString translated = QuentTranslatedLabels(labels, 2);
    return translated;
}

// The order counts: index 0 stands for kLinearOffset (1) and index 1 for kLinearClip (2), so an
// index must be translated and can't be stored as the code.
const wxArrayString &LinearTypeLabels()
{
    static const char *const labels[] = {"Offset", "Clip"};
    static const wxArrayString translated = QuentTranslatedLabels(labels, 2);
    return translated;
}

void AppendChoice(wxPropertyGrid *grid, const wxString &label, const wxString &name,
                  const wxArrayString &labels, int selected)
{
    wxPGProperty *row = grid->Append(new wxEnumProperty(label, name, labels));
    row->SetValueFromString(labels[selected]);
}

} // namespace

// Rows for both kinds are added whatever the current type, so the type can be changed and its
// settings filled in together. ApplyProperties finds the rows by the names given here.
void QuentNeedle::PopulateProperties(wxPropertyGrid *grid)
{
    QuentObject::PopulateProperties(grid);
    grid->Append(new wxPropertyCategory(wxGetTranslation("Needle")));
    AppendChoice(grid, wxGetTranslation("Type"), "Needle_Type", NeedleTypeLabels(), IsLinear() ? 1 : 0);
    grid->Append(new QuentFloatProperty(wxGetTranslation("Range Start"), "Needle_RangeStart", m_rangeStart));
    grid->Append(new QuentFloatProperty(wxGetTranslation("Range End"), "Needle_RangeEnd", m_rangeEnd));
    grid->Append(new wxPropertyCategory(wxGetTranslation("Circular Needle")));
    grid->Append(new PGPointProperty(wxGetTranslation("Center Point"), "Needle_CircularCenterPoint", m_center));
    grid->Append(new QuentFloatProperty(wxGetTranslation("Sweep"), "Needle_CircularSweep", m_sweep));
    grid->Append(new wxPropertyCategory(wxGetTranslation("Linear Needle")));
    AppendChoice(grid, wxGetTranslation("Type"), "Needle_LinearType", LinearTypeLabels(), IsClip() ? 1 : 0);
    grid->Append(new PGPointProperty(wxGetTranslation("Start Point"), "Needle_LinearStartPoint", m_linearStart));
    grid->Append(new PGPointProperty(wxGetTranslation("End Point"), "Needle_LinearEndPoint", m_linearEnd));
    grid->Append(new PGPointProperty(wxGetTranslation("Clip Point"), "Needle_LinearClipPoint", m_clipPoint));
    m_value.PopulateProperties(grid);
}

void QuentNeedle::ApplyProperties(wxPropertyGrid *grid)
{
    QuentObject::ApplyProperties(grid);
    // Any index other than 1 gives a circular needle; the linear type below falls back to Offset
    // in the same way.
    m_needleType = QuentGridLabelIndex(grid, "Needle_Type", NeedleTypeLabels(), 0) == 1 ? kLinear : kCircular;
    m_rangeStart = QuentGridDouble(grid, "Needle_RangeStart");
    m_rangeEnd = QuentGridDouble(grid, "Needle_RangeEnd");
    m_center = PGPointProperty::Get(grid, "Needle_CircularCenterPoint");
    m_sweep = QuentGridDouble(grid, "Needle_CircularSweep");
    m_linearType = QuentGridLabelIndex(grid, "Needle_LinearType", LinearTypeLabels(), 0) == 1 ? kLinearClip
                                                                                                : kLinearOffset;
    m_linearStart = PGPointProperty::Get(grid, "Needle_LinearStartPoint");
    m_linearEnd = PGPointProperty::Get(grid, "Needle_LinearEndPoint");
    m_clipPoint = PGPointProperty::Get(grid, "Needle_LinearClipPoint");
    m_value.ReadProperties(grid);
}
