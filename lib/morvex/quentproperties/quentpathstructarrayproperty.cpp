#include "morvex/quentproperties/quentpathstructarrayproperty.h"

#include <wx/tokenzr.h>

#include "base/text/cformnumber.h"
#include "morvex/quentproperties/quentfloatproperty.h"
#include "morvex/quentproperties/quentlisteditors.h"

wxPG_IMPLEMENT_PROPERTY_CLASS(QuentPathStructArrayProperty, wxPGProperty, TextCtrlAndButton)

namespace {

bool ReadDouble(const wxString &token, double &value)
{
    const PString text(token);
    const char16_t *end = nullptr;
    return CNumberTextToDouble(text.c_str(), value, &end) && *end == 0;
}

const char *KeywordOf(int32_t type)
{
    switch (type) {
    case QuentPathStruct::kMoveTo:
        return "move_to";
    case QuentPathStruct::kLineTo:
        return "line_to";
    case QuentPathStruct::kCurveTo:
        return "curve_to";
    case QuentPathStruct::kClose:
        return "close_path";
    case QuentPathStruct::kArcTo:
        return "arc_to";
    default:
        return nullptr;
    }
}

uint32_t PointsOf(int32_t type)
{
    return type == QuentPathStruct::kCurveTo ? 3 : type == QuentPathStruct::kClose ? 0 : 1;
}

// The next number, 0 when the text has run out; false for a token that is not wholly a number.
bool NextNumber(const wxArrayString &tokens, size_t &at, double &value)
{
    value = 0.0;
    if (at >= tokens.size())
        return true;
    return ReadDouble(tokens[at++], value);
}

} // namespace

QuentPathStructArrayProperty::QuentPathStructArrayProperty(const wxString &label, const wxString &name,
                                                         const QuentPathStructArray &value)
    : wxPGProperty(label, name)
{
    SetValue(WXVARIANT(value));
}

wxString QuentPathStructArrayProperty::BuildValueText(const QuentPathStructArray &items, bool stripZeros, int precision)
{
    wxString text;
    for (uint32_t i = 0; i < items.GetCount(); ++i) {
        const QuentPathStruct &item = items.Item(i);
        if (i > 0)
            text << "  ";
        const char *keyword = KeywordOf(item.type);
        if (!keyword) {
            text << ");";
            continue;
        }
        text << keyword << "(";
        // Items from files may hold fewer points than their type needs: only those held are read.
        const uint32_t count = item.points.GetCount();
        wxArrayString numbers;
        auto number = [&](double value) { numbers.Add(QuentFormatDouble(value, precision, stripZeros)); };
        if (item.type == QuentPathStruct::kArcTo) {
            if (count > 0) {
                number(item.points.Item(0).x);
                number(item.points.Item(0).y);
            }
            if (count > 1)
                number(item.points.Item(1).x);
            for (uint32_t flag = 2; flag < 4 && flag < count; ++flag)
                numbers.Add(item.points.Item(flag).x >= 1.0 ? "1" : "0");
            if (count > 4) {
                number(item.points.Item(4).x);
                number(item.points.Item(4).y);
            }
        } else {
            const uint32_t wanted = PointsOf(item.type);
            for (uint32_t p = 0; p < wanted && p < count; ++p) {
                number(item.points.Item(p).x);
                number(item.points.Item(p).y);
            }
        }
        for (size_t n = 0; n < numbers.size(); ++n)
            text << (n > 0 ? ", " : "") << numbers[n];
        text << ");";
    }
    return text;
}

void QuentPathStructArrayProperty::OnSetValue()
{
    if (m_value.GetType() == "QuentPathStructArray")
        m_display = BuildValueText(QuentPathStructArrayRefFromVariant(m_value), true, m_precision);
}

wxString QuentPathStructArrayProperty::ValueToString(wxVariant &value, int flags) const
{
    if (value.GetType() != "QuentPathStructArray")
        return wxString();
    if (flags & wxPG_FULL_VALUE)
        return BuildValueText(QuentPathStructArrayRefFromVariant(value), false);
    if (value.GetData() == m_value.GetData())
        return m_display;
    return BuildValueText(QuentPathStructArrayRefFromVariant(value), true, m_precision);
}

bool QuentPathStructArrayProperty::DoSetAttribute(const wxString &name, wxVariant &value)
{
    if (name != "Precision")
        return false;
    m_precision = int(value.GetLong());
    OnSetValue();
    return true;
}

bool QuentPathStructArrayProperty::StringToValue(wxVariant &variant, const wxString &text, int) const
{
    wxArrayString tokens;
    wxStringTokenizer split(text, "(),; ", wxTOKEN_STRTOK);
    while (split.HasMoreTokens()) {
        const wxString token = split.GetNextToken().Strip(wxString::both);
        if (!token.empty())
            tokens.Add(token);
    }
    QuentPathStructArray items;
    size_t at = 0;
    while (at < tokens.size()) {
        const wxString keyword = tokens[at++].Lower();
        QuentPathStruct item;
        int32_t numbers = 0;
        if (keyword == "move_to")
            item.type = QuentPathStruct::kMoveTo, numbers = 2;
        else if (keyword == "line_to")
            item.type = QuentPathStruct::kLineTo, numbers = 2;
        else if (keyword == "curve_to")
            item.type = QuentPathStruct::kCurveTo, numbers = 6;
        else if (keyword == "close_path")
            item.type = QuentPathStruct::kClose;
        else if (keyword == "arc_to")
            item.type = QuentPathStruct::kArcTo;
        else
            return false; // an unknown keyword: the item would have no type
        double x = 0.0, y = 0.0;
        if (item.type == QuentPathStruct::kArcTo) {
            if (!NextNumber(tokens, at, x) || !NextNumber(tokens, at, y))
                return false;
            item.points.Add(PGPoint{x, y});
            for (int single = 0; single < 3; ++single) {
                if (!NextNumber(tokens, at, x))
                    return false;
                item.points.Add(PGPoint{x, 0.0});
            }
            numbers = 2;
        }
        for (int32_t n = 0; n < numbers; n += 2) {
            if (!NextNumber(tokens, at, x) || !NextNumber(tokens, at, y))
                return false;
            item.points.Add(PGPoint{x, y});
        }
        items.Add(item);
    }
    if (m_value.GetType() == "QuentPathStructArray" && QuentPathStructArrayRefFromVariant(m_value) == items)
        return false;
    variant = WXVARIANT(items);
    return true;
}

bool QuentPathStructArrayProperty::OnEvent(wxPropertyGrid *grid, wxWindow *, wxEvent &event)
{
    if (!grid->IsMainButtonEvent(event))
        return false;
    const QuentListEditorHooks &hooks = QuentGetListEditorHooks();
    if (!hooks.editPath)
        return false;
    // The uncommitted text of the row is already part of what the dialog edits.
    wxVariant pending = grid->GetUncommittedPropertyValue();
    QuentPathStructArray points = pending.GetType() == "QuentPathStructArray"
                                    ? QuentPathStructArrayRefFromVariant(pending)
                                    : QuentPathStructArray();
    if (!hooks.editPath(grid, points))
        return false;
    SetValueInEvent(WXVARIANT(points));
    return true;
}

QuentPathStructArray QuentPathStructArrayProperty::Get(wxPropertyGrid *grid, const wxString &name)
{
    wxPGProperty *row = grid->GetProperty(name);
    if (!row || row->GetValue().GetType() != "QuentPathStructArray")
        return QuentPathStructArray();
    return QuentPathStructArrayRefFromVariant(row->GetValue());
}
