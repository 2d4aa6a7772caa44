/*
 * Turns a list of colour stops into bracketed text and back, and opens the installed dialog on the
 * button. OnSetValue caches the row's text at the current precision, and ValueToString uses that
 * cache only for the row's own value in its short form. StringToValue flattens typed text into
 * tokens and takes them five at a time through ReadDouble and ReadByte. Both the typed and the
 * dialog path end in a new list for the row.
 */
#include "morvex/quentproperties/quentcolorstoparrayproperty.h"

#include <wx/tokenzr.h>

#include "base/text/cformnumber.h"
#include "morvex/quentproperties/quentfloatproperty.h"
#include "morvex/quentproperties/quentlisteditors.h"

wxPG_IMPLEMENT_PROPERTY_CLASS(QuentColorStopArrayProperty, wxPGProperty, TextCtrlAndButton)

namespace {

bool ReadDouble(const wxString &token, double &value)
{
    const PString text(token);
    const char16_t *end = nullptr;
    // The end pointer is read only after a successful conversion and must stand at the terminator,
    // so "0.5x" is refused, unlike in the plain number list.
    return CNumberTextToDouble(text.c_str(), value, &end) && *end == 0;
}

bool ReadByte(const wxString &token, uint8_t &value)
{
    long number = 0;
    if (!token.ToCLong(&number, 10))
        return false;
    // The whole token must be a number, but only its low eight bits are kept: 256 reads 0, 300
    // reads 44 and -1 reads 255.
    value = uint8_t(number & 0xff);
    return true;
}

} // namespace

QuentColorStopArrayProperty::QuentColorStopArrayProperty(const wxString &label, const wxString &name,
                                                         const QuentColorStopArray &value)
    : wxPGProperty(label, name)
{
    // m_precision already holds its -1 here, so the first cached text has the shortest form.
    SetValue(WXVARIANT(value));
}

wxString QuentColorStopArrayProperty::BuildValueText(const QuentColorStopArray &stops, bool stripZeros, int precision)
{
    wxString text;
    for (uint32_t i = 0; i < stops.GetCount(); ++i) {
        const QuentColorStop &stop = stops.GetAt(i);
        if (i > 0)
            text << "  ";
        // A stop at 0.5 in opaque red reads [0.5, (255, 0, 0), 255] with zeros stripped and
        // [0.500000, (255, 0, 0), 255] without.
        text << "[" << QuentFormatDouble(stop.offset, precision, stripZeros) << ", "
             << wxString::Format("(%d, %d, %d)", int(stop.color.m_red), int(stop.color.m_green),
                                 int(stop.color.m_blue))
             << ", " << wxString::Format("%d", int(stop.color.m_alpha)) << "]";
    }
    return text;
}

void QuentColorStopArrayProperty::OnSetValue()
{
    if (m_value.GetType() == "QuentColorStopArray")
        m_display = BuildValueText(QuentColorStopArrayRefFromVariant(m_value), true, m_precision);
}

wxString QuentColorStopArrayProperty::ValueToString(wxVariant &value, int flags) const
{
    if (value.GetType() != "QuentColorStopArray")
        return wxString();
    // The full text ignores the row's precision and keeps the zeros, so a low "Precision" rounds
    // only what the row shows.
    if (flags & wxPG_FULL_VALUE)
        return BuildValueText(QuentColorStopArrayRefFromVariant(value), false);
    if (value.GetData() == m_value.GetData())
        return m_display;
    return BuildValueText(QuentColorStopArrayRefFromVariant(value), true, m_precision);
}

bool QuentColorStopArrayProperty::DoSetAttribute(const wxString &name, wxVariant &value)
{
    if (name != "Precision")
        return false;
    m_precision = int(value.GetLong());
    // The value itself has not changed, so the cached text must be rebuilt by hand to follow the
    // new precision.
    OnSetValue();
    return true;
}

bool QuentColorStopArrayProperty::StringToValue(wxVariant &variant, const wxString &text, int) const
{
    wxArrayString tokens;
    // Brackets, commas and blanks all just separate: [0.5, (255, 0, 0), 255] becomes 0.5, 255, 0,
    // 0, 255, and the same five numbers typed bare read alike.
    wxStringTokenizer split(text, "[](), ", wxTOKEN_STRTOK);
    while (split.HasMoreTokens()) {
        const wxString token = split.GetNextToken().Strip(wxString::both);
        if (!token.empty())
            tokens.Add(token);
    }
    // A stop takes five tokens; a text short of them, or a token that is not wholly a number,
    // is refused and the row keeps its value.
    if (tokens.size() % 5 != 0)
        return false;
    QuentColorStopArray stops;
    for (size_t i = 0; i < tokens.size(); i += 5) {
        QuentColorStop stop;
        stop.color = PGColor(0, 0, 0, 255);
        if (!ReadDouble(tokens[i], stop.offset) || !ReadByte(tokens[i + 1], stop.color.m_red) ||
            !ReadByte(tokens[i + 2], stop.color.m_green) || !ReadByte(tokens[i + 3], stop.color.m_blue) ||
            !ReadByte(tokens[i + 4], stop.color.m_alpha))
            return false;
        stops.Add(stop);
    }
    if (m_value.GetType() == "QuentColorStopArray" && QuentColorStopArrayRefFromVariant(m_value) == stops)
        return false;
    variant = WXVARIANT(stops);
    return true;
}

bool QuentColorStopArrayProperty::OnEvent(wxPropertyGrid *grid, wxWindow *, wxEvent &event)
{
    if (!grid->IsMainButtonEvent(event))
        return false;
    const QuentListEditorHooks &hooks = QuentGetListEditorHooks();
    if (!hooks.editColorStops)
        return false;
    // The uncommitted text of the row is already part of what the dialog edits.
    wxVariant pending = grid->GetUncommittedPropertyValue();
    QuentColorStopArray stops = pending.GetType() == "QuentColorStopArray"
                                    ? QuentColorStopArrayRefFromVariant(pending)
                                    : QuentColorStopArray();
    // The dialog works on the local copy, so a cancel drops its edits and the row keeps its value.
    if (!hooks.editColorStops(grid, stops))
        return false;
    SetValueInEvent(WXVARIANT(stops));
    return true;
}

QuentColorStopArray QuentColorStopArrayProperty::Get(wxPropertyGrid *grid, const wxString &name)
{
    wxPGProperty *row = grid->GetProperty(name);
    if (!row || row->GetValue().GetType() != "QuentColorStopArray")
        return QuentColorStopArray();
    return QuentColorStopArrayRefFromVariant(row->GetValue());
}
