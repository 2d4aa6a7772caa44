/*
 * Draws a text that is either fixed or a format string filled with a live number or string, as a
 * glyph path that the brush fills and the pen strokes. Render and GetHitPath make the same choice
 * between fixed, string and number, so the hit path follows the text on screen. Setters that
 * change what is shown call Invalidate(true), and drawing ends with Invalidate(false). A test
 * value of -1 means that none is set and the live number is shown. The second half converts the
 * text's settings to and from XML and the property grid.
 */
#include "morvex/shapes/quenttext.h"

#include <cmath>

#include <algorithm>
#include <wx/fontenum.h>
#include <wx/intl.h>
#include <wx/propgrid/advprops.h>
#include <wx/propgrid/propgrid.h>

#include "base/text/onevalueformat.h"
#include "base/xml/xmlfunctions.h"
#include "morvex/model/quentboard.h"
#include "morvex/core/quentmath.h"
#include "morvex/quentproperties/pgpointproperty.h"
#include "morvex/quentproperties/quentfloatproperty.h"
#include "morvex/quentproperties/quentgridrows.h"
#include "morvex/core/quenttypecodes.h"
#include "pgraphics/pgbuiltinfonts.h"
#include "morvex/core/quentrenderinfo.h"
#include "morvex/core/quentxml.h"
#include "pgraphics/pgpath.h"

namespace {

constexpr double kDegreesToRadians = 0.017453292519943295;
// Anchors beyond this put cairo's matrix out of its range (an error that would stop the whole
// dashboard from drawing); such a text is not drawn.
constexpr double kLargestCoordinate = 1e7;

bool UsableAnchor(PGPoint position)
{
    // A NaN coordinate fails the comparison too, so it counts as unusable just like an infinite
    // one.
    return std::fabs(position.x) <= kLargestCoordinate && std::fabs(position.y) <= kLargestCoordinate;
}

} // namespace

QuentText::QuentText()
{
    GetPen().SetWidth(0.1);
    // Glyphs are only filled at first; the pen has a width ready for when its style is changed.
    GetPen().SetStyle(QuentPen::kStyleTransparent);
    GetBrush().SetColor(PGColor(0, 0, 0, 255));
}

// Written out by hand so that a copy drops the test value and starts from its live value again.
QuentText::QuentText(const QuentText &other)
    : QuentObject(other), m_position(other.m_position),
      m_horzJustification(other.m_horzJustification), m_vertJustification(other.m_vertJustification),
      m_text(other.m_text), m_rotation(other.m_rotation), m_useLiveValue(other.m_useLiveValue),
      m_value(other.m_value), m_testValue(-1.0), m_font(other.m_font)
{
}

int32_t QuentText::GetTypeCode() const
{
    return kQuentTypeText;
}

PString QuentText::GetDisplayName() const
{
    return PString(wxGetTranslation("Text"));
}

void QuentText::SetText(const PString &text)
{
    // Setting the same text again asks for no redraw.
    if (text == m_text)
        return;
    m_text = text;
    Invalidate(true);
}

void QuentText::SetJustification(int32_t horizontal, int32_t vertical)
{
    m_horzJustification = horizontal;
    m_vertJustification = vertical;
}

void QuentText::UpdateLiveValue(Quentboard &dashboard)
{
    // A fixed text does not touch its value at all, and a live one asks for a redraw only when the
    // update returns true.
    if (m_useLiveValue && m_value.UpdateLiveValue(dashboard))
        Invalidate(true);
}

void QuentText::SetLiveNumber(double number)
{
    if (m_useLiveValue && m_value.SetNumber(number, true))
        Invalidate(true);
}

void QuentText::SetLiveString(const PString &text)
{
    if (m_useLiveValue && m_value.SetString(text))
        Invalidate(true);
}

void QuentText::SetValueSmoothing(bool on, int32_t first, int32_t second, int32_t third)
{
    // The second argument is used as a flag, where any non-zero number means on, and the third is
    // passed on unsigned.
    m_value.SetValueSmoothing(on, first, second != 0, uint32_t(third));
}

PArrayString QuentText::GetRequiredPids() const
{
    PArrayString pids;
    // A fixed text returns an empty list even if a value is still configured.
    if (m_useLiveValue)
        m_value.GetRequiredPids(pids);
    return pids;
}

void QuentText::SetTestValue(Quentboard &dashboard, double value)
{
    // Applies only to a live number that differs from the current test value; repeating the same
    // value causes no redraw.
    if (m_useLiveValue && m_value.IsNumberValue() && !QuentDoublesEqual(value, m_testValue)) {
        m_testValue = value;
        Invalidate(true);
        return;
    }
    // Reached for a string, a fixed text or an unchanged test value, so an internal variable is
    // refreshed from the dashboard instead.
    if (m_value.IsInternalVariable())
        UpdateLiveValue(dashboard);
}

PString QuentText::FormatNumber(double value) const
{
    PString out;
    // m_text has two roles: it is the format string here and the literal text when no live value
    // is used.
    FormatOneReal(out, m_text, value);
    return out;
}

PString QuentText::FormatString(const PString &value) const
{
    PString out;
    FormatOneText(out, m_text, value);
    return out;
}

PString QuentText::GetShownText() const
{
    if (!m_useLiveValue)
        return m_text;
    if (m_value.IsStringValue())
        return FormatString(m_value.GetString());
    // The test value wins over the live number unless it is -1: with a test value of 50 the text
    // shows 50 whatever the live number is. A real test value of -1 therefore cannot be told from
    // none.
    const double number = QuentDoublesEqual(m_testValue, -1.0) ? m_value.GetNumber() : m_testValue;
    return FormatNumber(number);
}

void QuentText::Render(const QuentRenderInfo &info)
{
    // Keep these branches in step with GetHitPath and GetShownText; otherwise the hit area or the
    // reported text would differ from the drawing.
    if (!m_useLiveValue)
        DrawFixedText(info, m_position);
    else if (m_value.IsStringValue())
        DrawStringValue(info, m_position, m_value.GetString());
    else
        DrawNumericValue(info, m_position,
                         QuentDoublesEqual(m_testValue, -1.0) ? m_value.GetNumber() : m_testValue,
                         m_rotation);
}

void QuentText::DrawStringValue(const QuentRenderInfo &info, PGPoint position, const PString &value)
{
    DrawText(info, position, FormatString(value), m_rotation);
}

// Value and rotation are parameters, so a number can be drawn without changing the stored value or
// angle.
void QuentText::DrawNumericValue(const QuentRenderInfo &info, PGPoint position, double value,
                                 double rotation)
{
    DrawText(info, position, FormatNumber(value), rotation);
}

void QuentText::DrawFixedText(const QuentRenderInfo &info, PGPoint position)
{
    DrawText(info, position, m_text, m_rotation);
}

void QuentText::DrawText(const QuentRenderInfo &info, PGPoint position, const PString &text,
                         double rotation)
{
    cairo_t *cr = info.GetContext();
    if (!UsableAnchor(position)) {
        Invalidate(false);
        return;
    }
    cairo_save(cr);
    // Moves the origin to the anchor, so the font lays the text out around (0, 0) and the rotation
    // below turns it about the anchor.
    cairo_translate(cr, position.x, position.y);
    cairo_matrix_t matrix;
    cairo_get_matrix(cr, &matrix);
    m_font.AppendTextPath(cr, info.GetWidth(), info.GetHeight(), matrix, text, m_horzJustification,
                          m_vertJustification);
    // Zero needs no turn, and an infinite or NaN angle would give an invalid matrix, so the text
    // is drawn unturned then.
    if (rotation != 0.0 && std::isfinite(rotation)) {
        cairo_path_t *path = cairo_copy_path(cr);
        cairo_matrix_t turn;
        // Cairo's positive angles turn from the x axis towards the y axis, which is clockwise on a
        // y-down screen.
        cairo_matrix_init_rotate(&turn, rotation * kDegreesToRadians);
        PGTransformPath(path, &turn);
        // The unturned outline must go before the turned copy is appended, or both would be drawn.
        cairo_new_path(cr);
        cairo_append_path(cr, path);
        cairo_path_destroy(path);
    }
    GetBrush().Fill(info);
    GetPen().Stroke(info);
    // Saving and restoring the context does not cover the current path, so it is cleared by hand.
    cairo_new_path(cr);
    // The anchor translation has to be undone before the children are drawn, since they would be
    // shifted by it.
    cairo_restore(cr);
    RenderChildren(info, false);
    Invalidate(false);
}

cairo_path_t *QuentText::GetHitPath(const QuentRenderInfo &info)
{
    if (!m_useLiveValue)
        return GetFixedTextPath(info, m_position);
    if (m_value.IsStringValue())
        return GetStringValuePath(info, m_position, m_value.GetString());
    return GetNumericValuePath(info, m_position,
                               QuentDoublesEqual(m_testValue, -1.0) ? m_value.GetNumber() : m_testValue,
                               m_rotation);
}

cairo_path_t *QuentText::GetStringValuePath(const QuentRenderInfo &info, PGPoint position,
                                            const PString &value)
{
    return BuildTextPath(info, position, FormatString(value), m_rotation);
}

cairo_path_t *QuentText::GetNumericValuePath(const QuentRenderInfo &info, PGPoint position,
                                             double value, double rotation)
{
    return BuildTextPath(info, position, FormatNumber(value), rotation);
}

cairo_path_t *QuentText::GetFixedTextPath(const QuentRenderInfo &info, PGPoint position)
{
    return BuildTextPath(info, position, m_text, m_rotation);
}

cairo_path_t *QuentText::BuildTextPath(const QuentRenderInfo &info, PGPoint position,
                                       const PString &text, double rotation)
{
    cairo_t *cr = info.GetContext();
    // Matches the check in DrawText: a text that is not drawn has no hit path, and the caller gets
    // null.
    if (!UsableAnchor(position))
        return nullptr;
    cairo_save(cr);
    cairo_matrix_t matrix;
    cairo_get_matrix(cr, &matrix);
    m_font.AppendTextPath(cr, info.GetWidth(), info.GetHeight(), matrix, text, m_horzJustification,
                          m_vertJustification);
    // The caller owns this copy and frees it with cairo_path_destroy.
    cairo_path_t *path = cairo_copy_path(cr);
    cairo_matrix_t place;
    // The context is not moved here; the finished copy is placed instead, so its points are in the
    // caller's coordinates.
    cairo_matrix_init_translate(&place, position.x, position.y);
    // The rotation is applied before the translation already in the matrix. At position (30, 20)
    // and 90 degrees, the point (10, 0) turns to (0, 10) and lands on (30, 30).
    if (rotation != 0.0 && std::isfinite(rotation))
        cairo_matrix_rotate(&place, rotation * kDegreesToRadians);
    PGTransformPath(path, &place);
    cairo_restore(cr);
    return path;
}

void QuentText::ApplyTransform(const cairo_matrix_t *matrix, double sx, double sy)
{
    cairo_matrix_transform_point(matrix, &m_position.x, &m_position.y);
    // Height follows the vertical factor and width the horizontal one: factors 2 and 1 double the
    // width and keep the height.
    m_font.SetHeightAndWidth(m_font.GetHeight() * sy, m_font.GetWidth() * sx);
    QuentObject::ApplyTransform(matrix, sx, sy);
}

void QuentText::WriteXml(TiXmlNode *properties)
{
    QuentObject::WriteXml(properties);
    // Clears an earlier position, so the one written next does not stand beside it.
    XmlRemoveChildren(properties, u"text_position");
    QuentWritePoint(properties, u"text_position", m_position);
    XmlReplaceChildUInt(properties, u"horz_justification", uint32_t(m_horzJustification));
    XmlReplaceChildUInt(properties, u"vert_justification", uint32_t(m_vertJustification));
    XmlReplaceChildText(properties, u"text_string", m_text);
    XmlReplaceChildDouble(properties, u"rotation_angle", m_rotation);
    XmlReplaceChildBool(properties, u"use_obdii_value", m_useLiveValue);
    // The value's settings are saved only for a live text; ReadXml checks the same flag before it
    // looks for them.
    if (m_useLiveValue)
        m_value.WriteXml(properties, u"obdii_value");
    TiXmlElement *font = XmlAppendChildElement(properties, u"text_font");
    XmlReplaceChildText(font, u"face_name", m_font.GetFaceName());
    XmlReplaceChildBool(font, u"bold", m_font.IsBold());
    XmlReplaceChildBool(font, u"italic", m_font.IsItalic());
    XmlReplaceChildDouble(font, u"font_height", m_font.GetHeight());
    XmlReplaceChildDouble(font, u"font_width", m_font.GetWidth());
    XmlReplaceChildUInt(font, u"font_layout_method", uint32_t(m_font.GetLayoutMethod()));
    GetPen().WriteXml(properties, u"text_pen");
    GetBrush().WriteXml(properties, u"text_brush");
}

void QuentText::ReadXml(PXml &xml, PXmlNode properties)
{
    QuentObject::ReadXml(xml, properties);
    m_position = QuentReadPoint(xml, properties, u"text_position");
    m_horzJustification = int32_t(xml.GetChildUInt32(properties, u"horz_justification"));
    m_vertJustification = int32_t(xml.GetChildUInt32(properties, u"vert_justification"));
    m_text = xml.GetChildText(properties, u"text_string");
    m_rotation = xml.GetChildDouble(properties, u"rotation_angle");
    // The flag must be read before the value below, which depends on it. Only the exact text "yes"
    // counts as true, here and for bold and italic.
    m_useLiveValue = PString(xml.GetChildText(properties, u"use_obdii_value")) == u"yes";
    if (m_useLiveValue)
        m_value.ReadXml(xml, properties, u"obdii_value");
    PXmlElement font = xml.FindChildElement(properties, u"text_font");
    m_font.SetFaceName(xml.GetChildText(font, u"face_name"));
    m_font.SetBold(PString(xml.GetChildText(font, u"bold")) == u"yes");
    m_font.SetItalic(PString(xml.GetChildText(font, u"italic")) == u"yes");
    m_font.SetHeightAndWidth(xml.GetChildDouble(font, u"font_height"), xml.GetChildDouble(font, u"font_width"));
    m_font.SetLayoutMethod(int32_t(xml.GetChildUInt32(font, u"font_layout_method")));
    GetPen().ReadXml(xml, properties, u"text_pen");
    GetBrush().ReadXml(xml, properties, u"text_brush");
}

namespace {

// PopulateProperties selects by position in these three tables, so reordering one means changing
// the index chosen there. Layout labels are also read back by index, while justifications are read
// back by text.
const char *const kHorzLabels[] = {"Left", "Right", "Center"};
const char *const kVertLabels[] = {"Top", "Bottom", "Center"};
const char *const kLayoutLabels[] = {"Character Size", "Rectangle Size"};

// Translated once per run, on first use, and shared by every text.
const wxArrayString &HorzLabels()
{
    static const wxArrayString labels = QuentTranslatedLabels(kHorzLabels, 3);
    return labels;
}

const wxArrayString &VertLabels()
{
    static const wxArrayString labels = QuentTranslatedLabels(kVertLabels, 3);
    return labels;
}

const wxArrayString &LayoutLabels()
{
    static const wxArrayString labels = QuentTranslatedLabels(kLayoutLabels, 2);
    return labels;
}

// The system's faces and the built-in ones, sorted case-sensitively, built once; faces that
// texts name and the list lacks are added at the end for the rest of the run.
wxArrayString &FaceNames()
{
    // The function returns a reference to this list, so that PopulateProperties can add a missing
    // face to it.
    static wxArrayString names = [] {
        wxArrayString faces = wxFontEnumerator::GetFacenames();
        PArrayString builtIn;
        if (ListBuiltInFonts(builtIn)) {
            for (uint32_t i = 0; i < builtIn.GetCount(); ++i)
                faces.Add(builtIn.GetAt(i)->ToWxString());
        }
        // Plain character comparison puts capitals before small letters, so "Zapf" comes before
        // "arial".
        std::sort(faces.begin(), faces.end(), [](const wxString &a, const wxString &b) { return a.Cmp(b) < 0; });
        return faces;
    }();
    return names;
}

wxEnumProperty *ChoiceRow(const char *label, const char *name, const wxArrayString &labels, int shown)
{
    auto *row = new wxEnumProperty(wxGetTranslation(label), name, labels);
    // The row is selected by index into the labels, so the caller first converts its setting to a
    // position.
    row->SetChoiceSelection(shown);
    return row;
}

// Serves both justification rows. Their labels differ except for "Center", which is also the
// result for a text that matches none of the four.
int32_t JustificationOf(const PString &shown)
{
    const wxString text = shown.ToWxString();
    if (text == wxGetTranslation("Left"))
        return QuentText::kJustifyLeft;
    if (text == wxGetTranslation("Right"))
        return QuentText::kJustifyRight;
    if (text == wxGetTranslation("Top"))
        return QuentText::kJustifyTop;
    if (text == wxGetTranslation("Bottom"))
        return QuentText::kJustifyBottom;
    return QuentText::kJustifyCenter;
}

} // namespace

void QuentText::PopulateProperties(wxPropertyGrid *grid)
{
    QuentObject::PopulateProperties(grid);
    grid->Append(new wxPropertyCategory(wxGetTranslation("Text")));
    grid->Append(new PGPointProperty(wxGetTranslation("Position"), "Text_Position", m_position));
    // Converts the stored constant to a label position; a value that is neither left nor right is
    // shown as "Center".
    const int horz = m_horzJustification == kJustifyLeft ? 0 : m_horzJustification == kJustifyRight ? 1 : 2;
    grid->Append(ChoiceRow("Horz Justify", "Text_HorzJustification", HorzLabels(), horz));
    const int vert = m_vertJustification == kJustifyTop ? 0 : m_vertJustification == kJustifyBottom ? 1 : 2;
    grid->Append(ChoiceRow("Vert Justify", "Text_VertJustification", VertLabels(), vert));
    grid->Append(new wxLongStringProperty(wxGetTranslation("Format String"), "Text_FormatString",
                                          m_text.ToWxString()));
    grid->Append(new QuentFloatProperty(wxGetTranslation("Rotation Angle"), "Text_RotationAngle", m_rotation));
    grid->Append(new wxBoolProperty(wxGetTranslation("Use OBD-II Value"), "Text_UseObdiiValue", m_useLiveValue));
    // The value's rows are added even for a fixed text, so it can be set up before or while the
    // live option is turned on.
    m_value.PopulateProperties(grid);
    grid->Append(new wxPropertyCategory(wxGetTranslation("Font")));
    wxArrayString &faces = FaceNames();
    const wxString face = m_font.GetFaceName().ToWxString();
    // A face named by a file but not installed still needs an entry, or the row could not show it
    // and applying the grid would lose the name. Adding it at the end leaves the positions of the
    // other faces unchanged.
    if (!face.empty() && faces.Index(face) == wxNOT_FOUND)
        faces.Add(face);
    auto *faceRow = new wxEnumProperty(wxGetTranslation("Face Name"), "Font_FaceName", faces);
    const int faceIndex = faces.Index(face);
    // Only an empty face name can be missing here; the row is then left without an explicit
    // selection.
    if (faceIndex != wxNOT_FOUND)
        faceRow->SetChoiceSelection(faceIndex);
    grid->Append(faceRow);
    grid->Append(new wxBoolProperty(wxGetTranslation("Bold"), "Font_Bold", m_font.IsBold()));
    grid->Append(new wxBoolProperty(wxGetTranslation("Italic"), "Font_Italic", m_font.IsItalic()));
    grid->Append(new QuentFloatProperty(wxGetTranslation("Height"), "Font_Height", m_font.GetHeight()));
    grid->Append(new QuentFloatProperty(wxGetTranslation("Width"), "Font_Width", m_font.GetWidth()));
    grid->Append(ChoiceRow("Layout Method", "Font_LayoutMethod", LayoutLabels(), m_font.GetLayoutMethod() == 1 ? 1 : 0));
    GetPen().PopulateProperties(grid);
    GetBrush().PopulateProperties(grid);
}

void QuentText::ApplyProperties(wxPropertyGrid *grid)
{
    QuentObject::ApplyProperties(grid);
    m_position = PGPointProperty::Get(grid, "Text_Position");
    m_horzJustification = JustificationOf(QuentGridText(grid, "Text_HorzJustification"));
    m_vertJustification = JustificationOf(QuentGridText(grid, "Text_VertJustification"));
    wxString text = QuentGridText(grid, "Text_FormatString").ToWxString();
    // The grid text may carry a line break or tab as a backslash and a letter. Each pair becomes
    // the real character, so "A\nB" is stored as two lines.
    text.Replace("\\n", "\n");
    text.Replace("\\t", "\t");
    m_text = PString(text);
    m_rotation = QuentGridDouble(grid, "Text_RotationAngle");
    m_useLiveValue = QuentGridBool(grid, "Text_UseObdiiValue");
    // Must come before the internal-variable check below, which is to see the value as just
    // edited.
    m_value.ReadProperties(grid);
    m_font.SetFaceName(QuentGridText(grid, "Font_FaceName").c_str());
    m_font.SetBold(QuentGridBool(grid, "Font_Bold"));
    m_font.SetItalic(QuentGridBool(grid, "Font_Italic"));
    m_font.SetHeight(QuentGridDouble(grid, "Font_Height"));
    m_font.SetWidth(QuentGridDouble(grid, "Font_Width"));
    // Any index other than 1 gives method 0, matching the way PopulateProperties shows the
    // setting.
    m_font.SetLayoutMethod(QuentGridLabelIndex(grid, "Font_LayoutMethod", LayoutLabels(), 0) == 1 ? 1 : 0);
    // A clock read-out shows the time in the editor without live data.
    if (m_value.IsInternalVariable()) {
        // The text may be nested in other objects, so the search climbs the parents. If no
        // dashboard is found, the value is left as it is.
        for (QuentObject *up = GetParent(); up; up = up->GetParent()) {
            if (up->GetTypeCode() == kQuentTypeDashboard) {
                // The type code just tested is what justifies this unchecked cast.
                m_value.UpdateLiveValue(static_cast<Quentboard &>(*up));
                break;
            }
        }
    }
    GetPen().ApplyProperties(grid);
    GetBrush().ApplyProperties(grid);
}
