/*
 * Edits a rectangle through four number children while the whole value stays in the parent's
 * variant. An edit in a child reaches the parent through ChildChanged, and a new parent value
 * reaches the children through RefreshChildren. The child positions are the contract between the
 * constructor and these two methods: x, y, width, height.
 */
#include "morvex/quentproperties/pgrectproperty.h"

#include <wx/intl.h>

#include "morvex/quentproperties/quentfloatproperty.h"

wxPG_IMPLEMENT_PROPERTY_CLASS(PGRectProperty, wxPGProperty, TextCtrl)

PGRectProperty::PGRectProperty(const wxString &label, const wxString &name, const PGRect &value) : wxPGProperty(label, name)
{
    SetValue(WXVARIANT(value));
    AddPrivateChild(new QuentFloatProperty(wxGetTranslation("X"), wxPG_LABEL, value.x));
    AddPrivateChild(new QuentFloatProperty(wxGetTranslation("Y"), wxPG_LABEL, value.y));
    AddPrivateChild(new QuentFloatProperty(wxGetTranslation("Width"), wxPG_LABEL, value.width));
    AddPrivateChild(new QuentFloatProperty(wxGetTranslation("Height"), wxPG_LABEL, value.height));
}

wxVariant PGRectProperty::ChildChanged(wxVariant &thisValue, int childIndex, wxVariant &childValue) const
{
    // Works on a copy of the value passed in and leaves m_value alone; setting child 2 to 50 in
    // (0, 0, 30, 40) returns (0, 0, 50, 40).
    PGRect value = PGRectRefFromVariant(thisValue);
    const double number = childValue.GetDouble();
    switch (childIndex) {
    case 0:
        value.x = number;
        break;
    case 1:
        value.y = number;
        break;
    case 2:
        value.width = number;
        break;
    case 3:
        value.height = number;
        break;
    default:
        break;
    }
    return WXVARIANT(value);
}

void PGRectProperty::RefreshChildren()
{
    // The constructor sets the value before it adds children, so there may be none to refresh yet.
    if (!GetChildCount())
        return;
    const PGRect &value = PGRectRefFromVariant(m_value);
    Item(0)->SetValue(value.x);
    Item(1)->SetValue(value.y);
    Item(2)->SetValue(value.width);
    Item(3)->SetValue(value.height);
}

PGRect PGRectProperty::Get(wxPropertyGrid *grid, const wxString &name)
{
    wxPGProperty *row = grid->GetProperty(name);
    if (!row || row->GetValue().GetType() != "PGRect")
        return PGRect();
    return PGRectRefFromVariant(row->GetValue());
}
