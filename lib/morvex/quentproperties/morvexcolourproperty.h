#pragma once
// The grid row of a colour: red, green and blue shown as numbers "(r,g,b)", the toolkit's colour
// dialog on the button, and a plain colour handed back. Opacity has a row of its own beside it.
#include <wx/propgrid/advprops.h>

class MorvexColourProperty : public wxSystemColourProperty {
    WX_PG_DECLARE_PROPERTY_CLASS(MorvexColourProperty)

public:
    MorvexColourProperty(const wxString &label = wxPG_LABEL, const wxString &name = wxPG_LABEL,
                         const wxColour &value = *wxWHITE);
    ~MorvexColourProperty() override = default;

    wxString ValueToString(wxVariant &value, int flags = 0) const override;
    wxColour GetColour(int index) const override;
    wxVariant DoTranslateVal(wxColourPropertyValue &value) const override;

    // The colour of the grid's row of that name; black when missing.
    static wxColour Get(wxPropertyGrid *grid, const wxString &name);
};
