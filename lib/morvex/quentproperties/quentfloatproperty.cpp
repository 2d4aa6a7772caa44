/*
 * Formats and parses doubles through the C-form number helpers, so the user's locale never enters.
 * QuentFormatDouble makes the text, also for other rows, and QuentFloatProperty pairs it with a
 * strict reader.
 */
#include "morvex/quentproperties/quentfloatproperty.h"

#include "base/text/cformnumber.h"

wxString QuentFormatDouble(double value, int precision, bool stripZeros)
{
    PString format(u"%f");
    // The doubled percent sign survives as one: precision 2 gives "%.2f". Anything above 99 counts
    // as 99.
    if (precision >= 0)
        format = PString::Format(u"%%.%if", precision > 99 ? 99 : precision);
    PString text;
    if (!FormatCNumber(text, format.c_str(), value))
        return wxString();
    wxString out = text.ToWxString();
    // Without a point the zeros belong to the number, and 100 must not shrink to 1.
    if (stripZeros && precision != 0 && out.Find('.') != wxNOT_FOUND) {
        while (out.EndsWith("0"))
            out.RemoveLast();
        if (out.EndsWith("."))
            out.RemoveLast();
    }
    return out;
}

QuentFloatProperty::QuentFloatProperty(const wxString &label, const wxString &name, double value)
    : wxFloatProperty(label, name, value)
{
}

wxString QuentFloatProperty::ValueToString(wxVariant &value, int) const
{
    if (value.IsNull() || value.GetType() != "double")
        return wxString();
    return QuentFormatDouble(value.GetDouble());
}

bool QuentFloatProperty::StringToValue(wxVariant &variant, const wxString &text, int) const
{
    double number = 0.0;
    const PString typed(text.Strip(wxString::both));
    const char16_t *end = nullptr;
    // The whole trimmed text has to be a number: " 2.5 " is taken, "2.5kg" refused.
    if (!CNumberTextToDouble(typed.c_str(), number, &end) || *end != 0)
        return false;
    if (!variant.IsNull() && variant.GetType() == "double" && variant.GetDouble() == number)
        return false;
    variant = number;
    return true;
}
