/*
 * Keeps a list of doubles in the row's variant next to a ready-made text of it. A new value passes
 * through OnSetValue, which rebuilds that text, and ValueToString hands it out while the grid asks
 * about the row's own value. Typed text goes the other way through StringToValue, which splits it
 * and lets AddToken turn each piece into a number.
 */
#include "morvex/quentproperties/parrayfloat64property.h"

#include <cwchar>
#include <wx/tokenzr.h>

#include "base/text/cformnumber.h"

wxPG_IMPLEMENT_PROPERTY_CLASS(PArrayFloat64Property, wxPGProperty, TextCtrl)

namespace {

void AddToken(PArrayFloat64 &values, const wxString &token)
{
    // The leading number of the token in C form (2.5kg reads 2.5); a token without one, or
    // one beyond the double range, reads 0.
    double number = 0.0;
    const PString text(token);
    if (!CNumberTextToDouble(text.c_str(), number, nullptr))
        number = 0.0;
    values.Add(number);
}

} // namespace

PArrayFloat64Property::PArrayFloat64Property(const wxString &label, const wxString &name, const PArrayFloat64 &value) : wxPGProperty(label, name)
{
    // SetValue calls OnSetValue, so the cached text is there as soon as the row is built.
    SetValue(WXVARIANT(value));
}

wxString PArrayFloat64Property::BuildValueText(const PArrayFloat64 &values)
{
    wxString text;
    for (uint32_t i = 0; i < values.GetCount(); ++i) {
        if (i > 0)
            text << ',';
        PString number;
        // %g keeps six significant digits: 0.12345678 shows as 0.123457.
        FormatCNumber(number, u"%g", double(values[i]));
        text << number.ToWxString();
    }
    return text;
}

void PArrayFloat64Property::OnSetValue()
{
    if (m_value.GetType() == "PArrayFloat64")
        m_display = BuildValueText(PArrayFloat64RefFromVariant(m_value));
}

wxString PArrayFloat64Property::ValueToString(wxVariant &value, int flags) const
{
    // Sharing the variant data means this is the stored list, whose text is cached; a pending or
    // separate value is formatted anew.
    if (!(flags & wxPG_FULL_VALUE) && value.GetData() == m_value.GetData())
        return m_display;
    if (value.GetType() != "PArrayFloat64")
        return wxString();
    return BuildValueText(PArrayFloat64RefFromVariant(value));
}

bool PArrayFloat64Property::StringToValue(wxVariant &variant, const wxString &text, int) const
{
    PArrayFloat64 values;
    // Commas and blanks both separate, and a run of them counts once: "1, 2.5kg,x" gives 1, 2.5
    // and 0.
    wxStringTokenizer tokens(text, ", ", wxTOKEN_STRTOK);
    while (tokens.HasMoreTokens()) {
        const wxString token = tokens.GetNextToken().Strip(wxString::both);
        if (!token.empty())
            AddToken(values, token);
    }
    if (m_value.GetType() == "PArrayFloat64" && PArrayFloat64RefFromVariant(m_value) == values)
        return false;
    variant = WXVARIANT(values);
    return true;
}

PArrayFloat64 PArrayFloat64Property::Get(wxPropertyGrid *grid, const wxString &name)
{
    wxPGProperty *row = grid->GetProperty(name);
    if (!row || row->GetValue().GetType() != "PArrayFloat64")
        return PArrayFloat64();
    return PArrayFloat64RefFromVariant(row->GetValue());
}
