#pragma once
// A number row whose text uses '.' in every language: shown in the editor's number form and read
// back in C form, whatever the user's locale.
#include <wx/propgrid/props.h>

class QuentFloatProperty : public wxFloatProperty {
public:
    QuentFloatProperty(const wxString &label = wxPG_LABEL, const wxString &name = wxPG_LABEL,
                       double value = 0.0);

    wxString ValueToString(wxVariant &value, int flags = 0) const override;
    bool StringToValue(wxVariant &variant, const wxString &text, int flags = 0) const override;
};

// The editor's number text, '.' in every language: "%f" for a precision below 0, else that many
// decimals; with stripZeros (and a precision other than 0) trailing zeros and a bare point are
// cut, so 12.500000 reads 12.5 and -0.000000 reads -0.
wxString QuentFormatDouble(double value, int precision = -1, bool stripZeros = true);
