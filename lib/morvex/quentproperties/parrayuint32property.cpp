/*
 * Shows a list of 32-bit unsigned numbers as comma-joined decimal digits and parses such text
 * back. OnSetValue caches the text of the stored list for ValueToString, while StringToValue
 * builds a separate list from the typed tokens and hands it over only if it differs from the
 * stored one.
 */
#include "morvex/quentproperties/parrayuint32property.h"

#include <cwchar>
#include <wx/tokenzr.h>

#include "base/text/cformnumber.h"

wxPG_IMPLEMENT_PROPERTY_CLASS(PArrayUint32Property, wxPGProperty, TextCtrl)

namespace {

void AddToken(PArrayUint32 &values, const wxString &token)
{
    // The C library's reading: a sign and digits, text without them 0, the 32-bit pattern kept
    // (-1 reads 4294967295, 12ab reads 12).
    const long long number = std::wcstoll(token.wc_str(), nullptr, 10);
    // Only the low 32 bits stay: 4294967297 reads 1.
    values.Add(uint32_t(uint64_t(number)));
}

} // namespace

PArrayUint32Property::PArrayUint32Property(const wxString &label, const wxString &name, const PArrayUint32 &value) : wxPGProperty(label, name)
{
    SetValue(WXVARIANT(value));
}

wxString PArrayUint32Property::BuildValueText(const PArrayUint32 &values)
{
    wxString text;
    for (uint32_t i = 0; i < values.GetCount(); ++i) {
        if (i > 0)
            text << ',';
        PString number;
        // A double holds each 32-bit value exactly, and %.0f writes all its digits, so 4294967295
        // does not turn into an exponent form.
        FormatCNumber(number, u"%.0f", double(values[i]));
        text << number.ToWxString();
    }
    return text;
}

void PArrayUint32Property::OnSetValue()
{
    if (m_value.GetType() == "PArrayUint32")
        m_display = BuildValueText(PArrayUint32RefFromVariant(m_value));
}

wxString PArrayUint32Property::ValueToString(wxVariant &value, int flags) const
{
    if (!(flags & wxPG_FULL_VALUE) && value.GetData() == m_value.GetData())
        return m_display;
    if (value.GetType() != "PArrayUint32")
        return wxString();
    return BuildValueText(PArrayUint32RefFromVariant(value));
}

bool PArrayUint32Property::StringToValue(wxVariant &variant, const wxString &text, int) const
{
    PArrayUint32 values;
    wxStringTokenizer tokens(text, ", ", wxTOKEN_STRTOK);
    while (tokens.HasMoreTokens()) {
        const wxString token = tokens.GetNextToken().Strip(wxString::both);
        if (!token.empty())
            AddToken(values, token);
    }
    // The lists are compared, not the texts: "1, 2" typed over 1,2 is no change.
    if (m_value.GetType() == "PArrayUint32" && PArrayUint32RefFromVariant(m_value) == values)
        return false;
    variant = WXVARIANT(values);
    return true;
}

PArrayUint32 PArrayUint32Property::Get(wxPropertyGrid *grid, const wxString &name)
{
    wxPGProperty *row = grid->GetProperty(name);
    // The type is tested before the variant is read as a list, so a row whose value is unset also
    // yields the empty list.
    if (!row || row->GetValue().GetType() != "PArrayUint32")
        return PArrayUint32();
    return PArrayUint32RefFromVariant(row->GetValue());
}
