/*
 * Computes the ticks of a gauge scale and stamps a line and a number at each of them. GetTicks is
 * the centre: it turns each index into a fraction of the scale, has CircularTick or StraightTick
 * place it, and adds the label value and rotation. Render and GetHitPath both walk that list and
 * draw or outline it with the template children that FindTemplate returns. Nothing is cached, so a
 * changed setting takes effect at the next call. The XML holds only the settings of the active
 * geometry, while the property grid shows both.
 */
#include "morvex/live/quenttickmarks.h"

#include <algorithm>
#include <cmath>

#include <wx/intl.h>
#include <wx/propgrid/propgrid.h>

#include "base/text/pstring.h"
#include "base/xml/xmlfunctions.h"
#include "morvex/core/quentrenderinfo.h"
#include "morvex/shapes/quentshapegeometry.h"
#include "morvex/core/quenttypecodes.h"
#include "morvex/core/quentxml.h"
#include "morvex/quentproperties/parrayuint32property.h"
#include "morvex/quentproperties/pgpointproperty.h"
#include "morvex/quentproperties/quentgridrows.h"
#include "morvex/quentproperties/quentfloatproperty.h"

namespace {

// Turns the stored degrees into the radians that std::cos and std::sin expect.
constexpr double kTickRadiansPerDegree = 3.14159265 / 180.0;

// Each skipped index becomes an item element of its own, so a list of 0 and 20 gives two items
// with the texts 0 and 20.
void WriteSkipList(TiXmlNode *parent, const PArrayUint32 &skip)
{
    TiXmlElement *element = XmlAppendChildElement(parent, u"skip_tick_list");
    for (uint32_t i = 0; i < skip.GetCount(); ++i)
        XmlSetElementText(XmlAppendChildElement(element, u"item"), PString::Format(u"%u", skip[i]));
}

// Reads the items in document order, each as a decimal number. The order does not matter to
// GetTicks, which sorts a copy.
PArrayUint32 ReadSkipList(PXml &xml, PXmlNode parent)
{
    PArrayUint32 skip;
    PXmlElement element = xml.FindChildElement(parent, u"skip_tick_list");
    for (PXmlElement item = xml.FirstChildElement(element); item;
         item = xml.NextSiblingElement(element, item))
        skip.Add(PString(xml.GetElementText(item)).ToULong(10));
    return skip;
}

} // namespace

int32_t QuentTickMarks::GetTypeCode() const
{
    return kQuentTypeTickMarks;
}

PString QuentTickMarks::GetDisplayName() const
{
    return PString(wxGetTranslation("Tick Marks"));
}

void QuentTickMarks::SetLabelRange(double start, double end)
{
    m_labelStart = start;
    m_labelEnd = end;
}

void QuentTickMarks::SetLabelRotation(double start, double end)
{
    m_rotationStart = start;
    m_rotationEnd = end;
}

void QuentTickMarks::SetRadii(double rx, double ry)
{
    m_rx = rx;
    m_ry = ry;
}

void QuentTickMarks::SetCircularAngles(double angle, double sweep)
{
    m_angle = angle;
    m_sweep = sweep;
}

void QuentTickMarks::SetCircularLengths(double length, double labelPosition)
{
    m_circularLength = length;
    m_circularLabel = labelPosition;
}

void QuentTickMarks::SetStraightPoints(PGPoint start, PGPoint end)
{
    m_start = start;
    m_end = end;
}

void QuentTickMarks::SetStraightLengths(double length, double labelPosition)
{
    m_straightLength = length;
    m_straightLabel = labelPosition;
}

// The first child of the kind decides alone: when it is hidden the result is null, even if a later
// child of the same kind is visible. Hiding the first line child therefore removes all tick lines.
QuentObject *QuentTickMarks::FindTemplate(int32_t typeCode) const
{
    for (QuentObject *child = GetFirstChild(); child; child = child->GetNextSibling())
        if (child->GetTypeCode() == typeCode)
            return child->IsVisible(false) ? child : nullptr;
    return nullptr;
}

// Places one tick on the ellipse, f being its fraction of the sweep. Length and label position are
// percentages of the radius, measured from the arc inward or outward. With the defaults and f = 0
// the angle is 135 degrees: the tick starts near (25.9, 54.1), ends at 0.8 of the radius near
// (28.7, 51.3), and its label sits at 0.7 near (30.1, 49.9).
QuentTickMarks::Tick QuentTickMarks::CircularTick(double f) const
{
    const double a = (f * m_sweep + m_angle) * kTickRadiansPerDegree;
    const double c = std::cos(a);
    const double s = std::sin(a);
    // Anything but kOutside counts as inside, so an unexpected stored direction still gives a
    // tick.
    const bool outside = m_circularDirection == kOutside;
    const double t = m_circularLength * 0.01;
    // A length of 20 gives 0.8 inside and 1.2 outside; an inside length above 100 makes the factor
    // negative and carries the tick past the centre.
    const double reach = outside ? 1.0 + t : 1.0 - t;
    const double u = outside ? 1.0 + m_circularLabel * 0.01 : 1.0 - m_circularLabel * 0.01;
    Tick tick;
    tick.from = PGPoint{m_center.x + c * m_rx, m_center.y + s * m_ry};
    tick.to = PGPoint{m_center.x + c * m_rx * reach, m_center.y + s * m_ry * reach};
    tick.label = PGPoint{m_center.x + u * m_rx * c, m_center.y + u * m_ry * s};
    return tick;
}

// Places one tick on the line from m_start to m_end. Here length and label position are distances
// in dashboard units, not percentages as on the arc, and both are set off from p on the same side.
QuentTickMarks::Tick QuentTickMarks::StraightTick(double f) const
{
    // At f = 0 the point p would coincide with m_start, and the two points passed to
    // OffsetEndPoint would give no direction. The small step keeps them apart: on the default line
    // from x 20 to 80 the first tick stands at 20.06.
    const double g = f == 0.0 ? 0.001 : f;
    const PGPoint p{m_start.x + g * (m_end.x - m_start.x), m_start.y + g * (m_end.y - m_start.y)};
    const bool first = m_straightDirection == kFirstSide;
    Tick tick;
    tick.from = p;
    tick.to = quentshape::OffsetEndPoint(m_start, p, m_straightLength, first);
    tick.label = quentshape::OffsetEndPoint(m_start, p, m_straightLabel, first);
    return tick;
}

// Works out every tick from its index. A skipped tick leaves a gap and the others keep their
// places, because the fraction depends on the index and the full count. With the default 21 ticks
// and labels from 0 to 100, index 5 has fraction 0.25 and value 25.
std::vector<QuentTickMarks::Tick> QuentTickMarks::GetTicks() const
{
    std::vector<Tick> ticks;
    // A negative count, such as one wrapped by the cast in ReadXml, ends here too, before the
    // loop.
    if (m_count <= 0 || m_count > kMaxTickCount)
        return ticks;
    // binary_search needs sorted data; sorting a copy leaves the stored list in the order it was
    // entered. Duplicates and indices beyond the count do no harm.
    std::vector<uint32_t> skip(m_skip.GetData(), m_skip.GetData() + m_skip.GetCount());
    std::sort(skip.begin(), skip.end());
    for (int32_t i = 0; i < m_count; ++i) {
        if (std::binary_search(skip.begin(), skip.end(), uint32_t(i)))
            continue;
        // The last index gives exactly 1, so the scale ends on its end value. A single tick would
        // divide by zero and is put at the start instead.
        const double f = m_count == 1 ? 0.0 : double(i) / double(m_count - 1);
        // Any type other than kStraight is laid out as circular.
        Tick tick = m_type == kStraight ? StraightTick(f) : CircularTick(f);
        // Start may be greater than end, in which case the values simply run downward.
        tick.value = m_labelStart + f * (m_labelEnd - m_labelStart);
        tick.rotation = m_rotationStart + f * (m_rotationEnd - m_rotationStart);
        ticks.push_back(tick);
    }
    return ticks;
}

// Stamps the templates tick by tick, the line before its label, so a label covers its own line
// where they overlap, and a later tick covers an earlier one.
void QuentTickMarks::Render(const QuentRenderInfo &info)
{
    cairo_t *cr = info.GetContext();
    for (const Tick &tick : GetTicks()) {
        if (QuentObject *line = FindTemplate(kQuentTypeLine)) {
            // Each stamp is bracketed so that what a template changes in the context, such as its
            // transform or clip, does not carry over to the next one.
            cairo_save(cr);
            line->DrawLine(info, tick.from, tick.to);
            cairo_restore(cr);
        }
        // Without a visible text child the ticks are drawn without numbers, even when labels are
        // switched on.
        QuentObject *text = m_showLabels ? FindTemplate(kQuentTypeText) : nullptr;
        if (text) {
            cairo_save(cr);
            text->DrawNumericValue(info, tick.label, tick.value, tick.rotation);
            cairo_restore(cr);
        }
    }
    QuentObject::Render(info);
}

// Joins the outlines of all ticks and labels into one path, using the same templates and positions
// as Render, so that what can be hit follows what is drawn. Null means that there is nothing to
// hit.
cairo_path_t *QuentTickMarks::GetHitPath(const QuentRenderInfo &info)
{
    const std::vector<Tick> ticks = GetTicks();
    if (ticks.empty())
        return nullptr;
    // The outlines are collected first and joined afterwards, because the templates are given the
    // same context and may use its current path while they build their own.
    std::vector<cairo_path_t *> paths;
    for (const Tick &tick : ticks) {
        if (QuentObject *line = FindTemplate(kQuentTypeLine))
            if (cairo_path_t *path = line->GetLinePath(info, tick.from, tick.to))
                paths.push_back(path);
        QuentObject *text = m_showLabels ? FindTemplate(kQuentTypeText) : nullptr;
        if (text)
            if (cairo_path_t *path = text->GetNumericValuePath(info, tick.label, tick.value, tick.rotation))
                paths.push_back(path);
    }
    if (paths.empty())
        return nullptr;
    cairo_t *cr = info.GetContext();
    // Clears whatever the templates left as the current path, so that the result holds only the
    // collected outlines.
    cairo_new_path(cr);
    for (cairo_path_t *path : paths) {
        cairo_append_path(cr, path);
        // cairo_append_path copies the data, so each collected path can be freed at once; this
        // method owns them all.
        cairo_path_destroy(path);
    }
    return quentshape::TakePath(cr);
}

// Moves the points through the matrix and scales the sizes by the two factors. Both geometries are
// changed whatever the type, so switching the type later still finds the other one in the right
// place.
void QuentTickMarks::ApplyTransform(const cairo_matrix_t *matrix, double sx, double sy)
{
    m_center = quentshape::MapPoint(matrix, m_center);
    m_start = quentshape::MapPoint(matrix, m_start);
    m_end = quentshape::MapPoint(matrix, m_end);
    m_rx *= sx;
    m_ry *= sy;
    // The circular length and label position are percentages of the radius, which has just been
    // scaled: scaling them too would count the change twice.
    const double mean = (sx + sy) / 2;
    // A single distance cannot follow two factors, so it takes their mean: with factors 2 and 1, a
    // length of 5 becomes 7.5.
    m_straightLength *= mean;
    m_straightLabel *= mean;
    QuentObject::ApplyTransform(matrix, sx, sy);
}

// Writes the common settings and then only those of the active type. The settings of the other
// geometry are not stored and do not survive a save and load.
void QuentTickMarks::WriteXml(TiXmlNode *properties)
{
    QuentObject::WriteXml(properties);
    XmlReplaceChildUInt(properties, u"tick_marks_type", uint32_t(m_type));
    XmlReplaceChildUInt(properties, u"tick_count", uint32_t(m_count));
    // An empty list writes no element at all.
    if (m_skip.GetCount() > 0)
        WriteSkipList(properties, m_skip);
    XmlReplaceChildBool(properties, u"show_tick_labels", m_showLabels);
    XmlReplaceChildDouble(properties, u"label_start_range", m_labelStart);
    XmlReplaceChildDouble(properties, u"label_end_range", m_labelEnd);
    XmlReplaceChildDouble(properties, u"label_start_rotation", m_rotationStart);
    XmlReplaceChildDouble(properties, u"label_end_rotation", m_rotationEnd);
    // The element names and the branches must match those in ReadXml.
    if (m_type == kCircular) {
        XmlReplaceChildUInt(properties, u"circular_direction", uint32_t(m_circularDirection));
        QuentXmlWritePoint(properties, u"circular_center_point", m_center);
        XmlReplaceChildDouble(properties, u"circular_horz_radius", m_rx);
        XmlReplaceChildDouble(properties, u"circular_vert_radius", m_ry);
        XmlReplaceChildDouble(properties, u"circular_angle", m_angle);
        XmlReplaceChildDouble(properties, u"circular_sweep", m_sweep);
        XmlReplaceChildDouble(properties, u"circular_length", m_circularLength);
        XmlReplaceChildDouble(properties, u"circular_label_position", m_circularLabel);
    } else if (m_type == kStraight) {
        XmlReplaceChildUInt(properties, u"straight_direction", uint32_t(m_straightDirection));
        QuentXmlWritePoint(properties, u"straight_start_point", m_start);
        QuentXmlWritePoint(properties, u"straight_end_point", m_end);
        XmlReplaceChildDouble(properties, u"straight_length", m_straightLength);
        XmlReplaceChildDouble(properties, u"straight_label_position", m_straightLabel);
    }
}

// Reads the type before the rest because it decides which group follows. The members of the other
// geometry keep the values they had, which on a new object are the defaults in the class.
void QuentTickMarks::ReadXml(PXml &xml, PXmlNode properties)
{
    QuentObject::ReadXml(xml, properties);
    m_type = int32_t(xml.GetChildUInt32(properties, u"tick_marks_type"));
    // A number above the int32_t range turns negative in the cast, 4294967295 becoming -1, and
    // GetTicks then returns no ticks.
    m_count = int32_t(xml.GetChildUInt32(properties, u"tick_count"));
    m_skip = ReadSkipList(xml, properties);
    // Only the exact text "yes" switches the labels on; any other text leaves them off.
    m_showLabels = PString(xml.GetChildText(properties, u"show_tick_labels")) == u"yes";
    m_labelStart = xml.GetChildDouble(properties, u"label_start_range");
    m_labelEnd = xml.GetChildDouble(properties, u"label_end_range");
    m_rotationStart = xml.GetChildDouble(properties, u"label_start_rotation");
    m_rotationEnd = xml.GetChildDouble(properties, u"label_end_rotation");
    if (m_type == kCircular) {
        m_circularDirection = int32_t(xml.GetChildUInt32(properties, u"circular_direction"));
        m_center = QuentXmlReadPoint(xml, properties, u"circular_center_point");
        m_rx = xml.GetChildDouble(properties, u"circular_horz_radius");
        m_ry = xml.GetChildDouble(properties, u"circular_vert_radius");
        m_angle = xml.GetChildDouble(properties, u"circular_angle");
        m_sweep = xml.GetChildDouble(properties, u"circular_sweep");
        m_circularLength = xml.GetChildDouble(properties, u"circular_length");
        m_circularLabel = xml.GetChildDouble(properties, u"circular_label_position");
    } else if (m_type == kStraight) {
        m_straightDirection = int32_t(xml.GetChildUInt32(properties, u"straight_direction"));
        m_start = QuentXmlReadPoint(xml, properties, u"straight_start_point");
        m_end = QuentXmlReadPoint(xml, properties, u"straight_end_point");
        m_straightLength = xml.GetChildDouble(properties, u"straight_length");
        m_straightLabel = xml.GetChildDouble(properties, u"straight_label_position");
    }
}

namespace {

// Translated once, on the first call, and then kept. The rows are filled and read back through the
// same array, since ApplyProperties recognises a choice by its label; the order fixes the index, 0
// being circular and 1 straight.
const wxArrayString &TickTypeLabels()
{
    static const char *const labels[] = {"Circular", "Straight"};
    static const wxArrayString translated = QuentTranslatedLabels(labels, 2);
    return translated;
}

// Index 0 is kInside and 1 is kOutside; the stored constants are 3 and 4, so callers translate
// between the two.
const wxArrayString &CircularDirectionLabels()
{
    static const char *const labels[] = {"Inside", "Outside"};
    static const wxArrayString translated = QuentTranslatedLabels(labels, 2);
    return translated;
}

// Index 0 is kFirstSide and 1 is kSecondSide, one less than the stored constants.
const wxArrayString &StraightDirectionLabels()
{
    static const char *const labels[] = {"First Side", "Second Side"};
    static const wxArrayString translated = QuentTranslatedLabels(labels, 2);
    return translated;
}

// Selects the row's choice by its label text. The index must lie within labels, which the callers
// ensure by passing just 0 or 1.
void AppendChoice(wxPropertyGrid *grid, const wxString &label, const wxString &name,
                  const wxArrayString &labels, int selected)
{
    wxPGProperty *row = grid->Append(new wxEnumProperty(label, name, labels));
    row->SetValueFromString(labels[size_t(selected)]);
}

} // namespace

// Adds the rows of both geometries whatever the type, because ApplyProperties reads them all.
// Labels such as Direction and Length occur twice, so the row names, which must be unique, tell
// them apart and have to match those used there.
void QuentTickMarks::PopulateProperties(wxPropertyGrid *grid)
{
    QuentObject::PopulateProperties(grid);
    grid->Append(new wxPropertyCategory(wxGetTranslation("Tick Marks")));
    AppendChoice(grid, wxGetTranslation("Type"), "TickMarks_Type", TickTypeLabels(), m_type == kStraight ? 1 : 0);
    grid->Append(new wxIntProperty(wxGetTranslation("Tick Count"), "TickMarks_TickCount", m_count));
    grid->Append(new PArrayUint32Property(wxGetTranslation("Skip Tick List"), "TickMarks_SkipTickList", m_skip));
    grid->Append(new wxBoolProperty(wxGetTranslation("Show Tick Labels"), "TickMarks_ShowTickLabels", m_showLabels));
    grid->Append(new QuentFloatProperty(wxGetTranslation("Label Start Range"), "TickMarks_LabelStartRange", m_labelStart));
    grid->Append(new QuentFloatProperty(wxGetTranslation("Label End Range"), "TickMarks_LabelEndRange", m_labelEnd));
    grid->Append(new QuentFloatProperty(wxGetTranslation("Label Start Rotation"), "TickMarks_LabelStartRotation",
                                     m_rotationStart));
    grid->Append(new QuentFloatProperty(wxGetTranslation("Label End Rotation"), "TickMarks_LabelEndRotation",
                                     m_rotationEnd));
    grid->Append(new wxPropertyCategory(wxGetTranslation("Circular Ticks")));
    AppendChoice(grid, wxGetTranslation("Direction"), "TickMarks_Circular_Direction", CircularDirectionLabels(),
                 m_circularDirection == kOutside ? 1 : 0);
    grid->Append(new PGPointProperty(wxGetTranslation("Center Point"), "TickMarks_Circular_CenterPoint", m_center));
    grid->Append(new QuentFloatProperty(wxGetTranslation("Horizontal Radius"), "TickMarks_Circular_HorizontalRadius", m_rx));
    grid->Append(new QuentFloatProperty(wxGetTranslation("Vertical Radius"), "TickMarks_Circular_VerticalRadius", m_ry));
    grid->Append(new QuentFloatProperty(wxGetTranslation("Angle"), "TickMarks_Circular_Angle", m_angle));
    grid->Append(new QuentFloatProperty(wxGetTranslation("Sweep"), "TickMarks_Circular_Sweep", m_sweep));
    grid->Append(new QuentFloatProperty(wxGetTranslation("Length"), "TickMarks_Circular_Length", m_circularLength));
    grid->Append(new QuentFloatProperty(wxGetTranslation("Label Position"), "TickMarks_Circular_LabelPosition",
                                     m_circularLabel));
    grid->Append(new wxPropertyCategory(wxGetTranslation("Straight Ticks")));
    // Every value but kFirstSide shows as the second side, in line with StraightTick.
    AppendChoice(grid, wxGetTranslation("Direction"), "TickMarks_Straight_Direction", StraightDirectionLabels(),
                 m_straightDirection == kFirstSide ? 0 : 1);
    grid->Append(new PGPointProperty(wxGetTranslation("Start Point"), "TickMarks_Straight_StartPoint", m_start));
    grid->Append(new PGPointProperty(wxGetTranslation("End Point"), "TickMarks_Straight_EndPoint", m_end));
    grid->Append(new QuentFloatProperty(wxGetTranslation("Length"), "TickMarks_Straight_Length", m_straightLength));
    grid->Append(new QuentFloatProperty(wxGetTranslation("Label Position"), "TickMarks_Straight_LabelPosition",
                                     m_straightLabel));
}

// Copies every row back into the members, including those of the geometry not in use, so edits to
// it are kept while the object lives.
void QuentTickMarks::ApplyProperties(wxPropertyGrid *grid)
{
    QuentObject::ApplyProperties(grid);
    // A label that is not found falls back to index 0, circular.
    m_type = QuentGridLabelIndex(grid, "TickMarks_Type", TickTypeLabels(), 0) == 1 ? kStraight : kCircular;
    // The count is taken as entered; the range is checked in GetTicks, not here.
    m_count = int32_t(QuentGridLong(grid, "TickMarks_TickCount"));
    m_skip = PArrayUint32Property::Get(grid, "TickMarks_SkipTickList");
    m_showLabels = QuentGridBool(grid, "TickMarks_ShowTickLabels");
    m_labelStart = QuentGridDouble(grid, "TickMarks_LabelStartRange");
    m_labelEnd = QuentGridDouble(grid, "TickMarks_LabelEndRange");
    m_rotationStart = QuentGridDouble(grid, "TickMarks_LabelStartRotation");
    m_rotationEnd = QuentGridDouble(grid, "TickMarks_LabelEndRotation");
    const int32_t circular = QuentGridLabelIndex(grid, "TickMarks_Circular_Direction", CircularDirectionLabels(), 0);
    m_circularDirection = circular == 1 ? kOutside : kInside;
    m_center = PGPointProperty::Get(grid, "TickMarks_Circular_CenterPoint");
    m_rx = QuentGridDouble(grid, "TickMarks_Circular_HorizontalRadius");
    m_ry = QuentGridDouble(grid, "TickMarks_Circular_VerticalRadius");
    m_angle = QuentGridDouble(grid, "TickMarks_Circular_Angle");
    m_sweep = QuentGridDouble(grid, "TickMarks_Circular_Sweep");
    m_circularLength = QuentGridDouble(grid, "TickMarks_Circular_Length");
    m_circularLabel = QuentGridDouble(grid, "TickMarks_Circular_LabelPosition");
    // An unmatched label gives 3, which behaves as the second side.
    const int32_t straight = QuentGridLabelIndex(grid, "TickMarks_Straight_Direction", StraightDirectionLabels(), -1);
    m_straightDirection = straight == 0 ? kFirstSide : straight == 1 ? kSecondSide : kInside;
    m_start = PGPointProperty::Get(grid, "TickMarks_Straight_StartPoint");
    m_end = PGPointProperty::Get(grid, "TickMarks_Straight_EndPoint");
    m_straightLength = QuentGridDouble(grid, "TickMarks_Straight_Length");
    m_straightLabel = QuentGridDouble(grid, "TickMarks_Straight_LabelPosition");
}
