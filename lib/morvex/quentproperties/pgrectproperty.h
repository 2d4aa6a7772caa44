#pragma once
// The grid row of a rectangle: one number child per field, the row's text composed of theirs.
#include <wx/propgrid/propgrid.h>

#include "morvex/quentproperties/quentvariants.h"

class PGRectProperty : public wxPGProperty {
    WX_PG_DECLARE_PROPERTY_CLASS(PGRectProperty)

public:
    PGRectProperty(const wxString &label = wxPG_LABEL, const wxString &name = wxPG_LABEL, const PGRect &value = PGRect());
    ~PGRectProperty() override = default;

    wxVariant ChildChanged(wxVariant &thisValue, int childIndex, wxVariant &childValue) const override;
    void RefreshChildren() override;

    // The value of the grid's row of that name; zeros when the row is missing or of another kind.
    static PGRect Get(wxPropertyGrid *grid, const wxString &name);
};
