#pragma once
// The grid row of a point in dashboard units; the button picks one on the dashboard, in the space of the selected object's parent: one number child per field, the row's text composed of theirs.
#include <wx/propgrid/propgrid.h>

#include "morvex/quentproperties/quentvariants.h"

class PGPointProperty : public wxPGProperty {
    WX_PG_DECLARE_PROPERTY_CLASS(PGPointProperty)

public:
    PGPointProperty(const wxString &label = wxPG_LABEL, const wxString &name = wxPG_LABEL, const PGPoint &value = PGPoint());
    ~PGPointProperty() override = default;

    bool OnEvent(wxPropertyGrid *grid, wxWindow *primary, wxEvent &event) override;
    wxVariant ChildChanged(wxVariant &thisValue, int childIndex, wxVariant &childValue) const override;
    void RefreshChildren() override;

    // The value of the grid's row of that name; zeros when the row is missing or of another kind.
    static PGPoint Get(wxPropertyGrid *grid, const wxString &name);
};
