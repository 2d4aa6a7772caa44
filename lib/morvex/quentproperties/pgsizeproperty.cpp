/*
 * Splits a size into two number children and puts it together again. ChildChanged and
 * RefreshChildren share the constructor's child order, in which 0 is the width and 1 the height,
 * so a change of order must be made in all three.
 */
#include "morvex/quentproperties/pgsizeproperty.h"

#include <wx/intl.h>

#include "morvex/quentproperties/quentfloatproperty.h"

wxPG_IMPLEMENT_PROPERTY_CLASS(PGSizeProperty, wxPGProperty, TextCtrl)

PGSizeProperty::PGSizeProperty(const wxString &label, const wxString &name, const PGSize &value) : wxPGProperty(label, name)
{
    SetValue(WXVARIANT(value));
    // The children are labelled X and Y but carry the width and the height.
    AddPrivateChild(new QuentFloatProperty(wxGetTranslation("X"), wxPG_LABEL, value.width));
    AddPrivateChild(new QuentFloatProperty(wxGetTranslation("Y"), wxPG_LABEL, value.height));
}

wxVariant PGSizeProperty::ChildChanged(wxVariant &thisValue, int childIndex, wxVariant &childValue) const
{
    PGSize value = PGSizeRefFromVariant(thisValue);
    const double number = childValue.GetDouble();
    switch (childIndex) {
    case 0:
        value.width = number;
        break;
    case 1:
        value.height = number;
        break;
    default:
        break;
    }
    // The new size goes back as a fresh variant; an index other than 0 or 1 returns the size
    // unchanged.
    return WXVARIANT(value);
}

void PGSizeProperty::RefreshChildren()
{
    if (!GetChildCount())
        return;
    const PGSize &value = PGSizeRefFromVariant(m_value);
    Item(0)->SetValue(value.width);
    Item(1)->SetValue(value.height);
}

PGSize PGSizeProperty::Get(wxPropertyGrid *grid, const wxString &name)
{
    wxPGProperty *row = grid->GetProperty(name);
    if (!row || row->GetValue().GetType() != "PGSize")
        return PGSize();
    return PGSizeRefFromVariant(row->GetValue());
}
