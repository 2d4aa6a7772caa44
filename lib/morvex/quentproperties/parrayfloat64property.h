#pragma once
// The grid row of a list of numbers: shown as the values joined by "," (each "%g", '.' in
// every language) and read back from text split at commas and blanks; text is never refused, an
// unchanged list is reported as no change.
#include <wx/propgrid/propgrid.h>

#include "morvex/quentproperties/quentvariants.h"

class PArrayFloat64Property : public wxPGProperty {
    WX_PG_DECLARE_PROPERTY_CLASS(PArrayFloat64Property)

public:
    PArrayFloat64Property(const wxString &label = wxPG_LABEL, const wxString &name = wxPG_LABEL,
          const PArrayFloat64 &value = PArrayFloat64());
    ~PArrayFloat64Property() override = default;

    void OnSetValue() override;
    wxString ValueToString(wxVariant &value, int flags = 0) const override;
    bool StringToValue(wxVariant &variant, const wxString &text, int flags = 0) const override;
    bool OnEvent(wxPropertyGrid *, wxWindow *, wxEvent &) override { return false; }
    bool DoSetAttribute(const wxString &, wxVariant &) override { return false; }

    static wxString BuildValueText(const PArrayFloat64 &values);
    // The list of the grid's row of that name; empty when the row is missing or of another kind.
    static PArrayFloat64 Get(wxPropertyGrid *grid, const wxString &name);

private:
    wxString m_display;
};
