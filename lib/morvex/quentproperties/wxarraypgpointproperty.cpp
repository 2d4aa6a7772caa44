#include "morvex/quentproperties/wxarraypgpointproperty.h"

#include <wx/tokenzr.h>

#include "base/text/cformnumber.h"
#include "morvex/quentproperties/quentfloatproperty.h"
#include "morvex/quentproperties/quentlisteditors.h"

wxPG_IMPLEMENT_PROPERTY_CLASS(wxArrayPGPointProperty, wxPGProperty, TextCtrlAndButton)

namespace {

bool ReadDouble(const wxString &token, double &value)
{
    const PString text(token);
    const char16_t *end = nullptr;
    return CNumberTextToDouble(text.c_str(), value, &end) && *end == 0;
}

} // namespace

wxArrayPGPointProperty::wxArrayPGPointProperty(const wxString &label, const wxString &name,
                                                         const wxArrayPGPoint &value)
    : wxPGProperty(label, name)
{
    SetValue(WXVARIANT(value));
}

wxString wxArrayPGPointProperty::BuildValueText(const wxArrayPGPoint &points, bool stripZeros, int precision)
{
    wxString text;
    for (uint32_t i = 0; i < points.GetCount(); ++i) {
        if (i > 0)
            text << "  ";
        text << "[" << QuentFormatDouble(points.Item(i).x, precision, stripZeros) << ", "
             << QuentFormatDouble(points.Item(i).y, precision, stripZeros) << "]";
    }
    return text;
}

void wxArrayPGPointProperty::OnSetValue()
{
    if (m_value.GetType() == "wxArrayPGPoint")
        m_display = BuildValueText(wxArrayPGPointRefFromVariant(m_value), true, m_precision);
}

wxString wxArrayPGPointProperty::ValueToString(wxVariant &value, int flags) const
{
    if (value.GetType() != "wxArrayPGPoint")
        return wxString();
    if (flags & wxPG_FULL_VALUE)
        return BuildValueText(wxArrayPGPointRefFromVariant(value), false);
    if (value.GetData() == m_value.GetData())
        return m_display;
    return BuildValueText(wxArrayPGPointRefFromVariant(value), true, m_precision);
}

bool wxArrayPGPointProperty::DoSetAttribute(const wxString &name, wxVariant &value)
{
    if (name != "Precision")
        return false;
    m_precision = int(value.GetLong());
    OnSetValue();
    return true;
}

bool wxArrayPGPointProperty::StringToValue(wxVariant &variant, const wxString &text, int) const
{
    wxArrayString tokens;
    wxStringTokenizer split(text, "[], ", wxTOKEN_STRTOK);
    while (split.HasMoreTokens()) {
        const wxString token = split.GetNextToken().Strip(wxString::both);
        if (!token.empty())
            tokens.Add(token);
    }
    wxArrayPGPoint points;
    for (size_t i = 0; i < tokens.size(); i += 2) {
        PGPoint point;
        if (!ReadDouble(tokens[i], point.x) || (i + 1 < tokens.size() && !ReadDouble(tokens[i + 1], point.y)))
            return false;
        points.Add(point);
    }
    if (m_value.GetType() == "wxArrayPGPoint" && wxArrayPGPointRefFromVariant(m_value) == points)
        return false;
    variant = WXVARIANT(points);
    return true;
}

bool wxArrayPGPointProperty::OnEvent(wxPropertyGrid *grid, wxWindow *, wxEvent &event)
{
    if (!grid->IsMainButtonEvent(event))
        return false;
    const QuentListEditorHooks &hooks = QuentGetListEditorHooks();
    if (!hooks.editPoints)
        return false;
    // The uncommitted text of the row is already part of what the dialog edits.
    wxVariant pending = grid->GetUncommittedPropertyValue();
    wxArrayPGPoint points = pending.GetType() == "wxArrayPGPoint"
                                    ? wxArrayPGPointRefFromVariant(pending)
                                    : wxArrayPGPoint();
    if (!hooks.editPoints(grid, points))
        return false;
    SetValueInEvent(WXVARIANT(points));
    return true;
}

wxArrayPGPoint wxArrayPGPointProperty::Get(wxPropertyGrid *grid, const wxString &name)
{
    wxPGProperty *row = grid->GetProperty(name);
    if (!row || row->GetValue().GetType() != "wxArrayPGPoint")
        return wxArrayPGPoint();
    return wxArrayPGPointRefFromVariant(row->GetValue());
}
