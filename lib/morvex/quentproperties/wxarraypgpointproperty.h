#pragma once
// The grid row of a point list: each point shown as [x, y], points two blanks apart, read back
// from typed text (every token wholly a number or the text is refused; a missing last y reads 0),
// and the point-list dialog on the button.
#include <wx/propgrid/propgrid.h>

#include "morvex/quentproperties/quentvariants.h"

class wxArrayPGPointProperty : public wxPGProperty {
    WX_PG_DECLARE_PROPERTY_CLASS(wxArrayPGPointProperty)

public:
    wxArrayPGPointProperty(const wxString &label = wxPG_LABEL, const wxString &name = wxPG_LABEL,
                                const wxArrayPGPoint &value = wxArrayPGPoint());
    ~wxArrayPGPointProperty() override = default;

    void OnSetValue() override;
    wxString ValueToString(wxVariant &value, int flags = 0) const override;
    bool StringToValue(wxVariant &variant, const wxString &text, int flags = 0) const override;
    bool OnEvent(wxPropertyGrid *grid, wxWindow *primary, wxEvent &event) override;

    // "Precision" sets the decimals of the row's text (-1: the shortest text); other names are refused.
    bool DoSetAttribute(const wxString &name, wxVariant &value) override;

    static wxString BuildValueText(const wxArrayPGPoint &points, bool stripZeros, int precision = -1);
    // The points of the grid's row of that name; empty when the row is missing or of another kind.
    static wxArrayPGPoint Get(wxPropertyGrid *grid, const wxString &name);

private:
    wxString m_display;
    int m_precision = -1;
};
