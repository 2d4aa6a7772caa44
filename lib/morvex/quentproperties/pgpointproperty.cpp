/*
 * Holds a point as one variant and edits it through two number children or the button's picker.
 * ChildChanged folds an edited child into the point, and RefreshChildren copies the point back out
 * to the children. Both rely on the order in which the constructor adds the children: 0 is x, 1 is
 * y.
 */
#include "morvex/quentproperties/pgpointproperty.h"

#include <wx/intl.h>

#include "morvex/quentproperties/quentfloatproperty.h"
#include "morvex/quentproperties/quentpointpick.h"

wxPG_IMPLEMENT_PROPERTY_CLASS(PGPointProperty, wxPGProperty, TextCtrlAndButton)

PGPointProperty::PGPointProperty(const wxString &label, const wxString &name, const PGPoint &value) : wxPGProperty(label, name)
{
    SetValue(WXVARIANT(value));
    // wxPG_LABEL makes the translated label the child's name too, so the name changes with the
    // language; reach the children by index.
    AddPrivateChild(new QuentFloatProperty(wxGetTranslation("X"), wxPG_LABEL, value.x));
    AddPrivateChild(new QuentFloatProperty(wxGetTranslation("Y"), wxPG_LABEL, value.y));
}

bool PGPointProperty::OnEvent(wxPropertyGrid *grid, wxWindow *, wxEvent &event)
{
    if (!grid->IsMainButtonEvent(event))
        return false;
    // A copy goes to the picker, so a cancelled pick leaves the row's value untouched.
    PGPoint point = PGPointRefFromVariant(m_value);
    if (!QuentPickPoint(point))
        return false;
    wxVariant picked = WXVARIANT(point);
    if (picked == m_value)
        return false;
    SetValueInEvent(picked);
    return true;
}

wxVariant PGPointProperty::ChildChanged(wxVariant &thisValue, int childIndex, wxVariant &childValue) const
{
    PGPoint value = PGPointRefFromVariant(thisValue);
    const double number = childValue.GetDouble();
    // Child 1 set to 35 turns (10, 20) into (10, 35).
    switch (childIndex) {
    case 0:
        value.x = number;
        break;
    case 1:
        value.y = number;
        break;
    default:
        break;
    }
    return WXVARIANT(value);
}

void PGPointProperty::RefreshChildren()
{
    if (!GetChildCount())
        return;
    const PGPoint &value = PGPointRefFromVariant(m_value);
    Item(0)->SetValue(value.x);
    Item(1)->SetValue(value.y);
}

PGPoint PGPointProperty::Get(wxPropertyGrid *grid, const wxString &name)
{
    wxPGProperty *row = grid->GetProperty(name);
    if (!row || row->GetValue().GetType() != "PGPoint")
        return PGPoint();
    return PGPointRefFromVariant(row->GetValue());
}
