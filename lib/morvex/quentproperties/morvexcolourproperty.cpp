#include "morvex/quentproperties/morvexcolourproperty.h"

#include <wx/propgrid/propgrid.h>

wxPG_IMPLEMENT_PROPERTY_CLASS(MorvexColourProperty, wxSystemColourProperty, TextCtrlAndButton)

namespace {

// One entry, the custom colour: every colour shows as its numbers, never as a name.
const char *const kLabels[] = {"Custom", nullptr};
const long kValues[] = {0};
wxPGChoices g_choicesCache;

} // namespace

MorvexColourProperty::MorvexColourProperty(const wxString &label, const wxString &name, const wxColour &value)
    : wxSystemColourProperty(label, name, kLabels, kValues, &g_choicesCache, value)
{
    const wxColour colour = value.IsOk() ? value : *wxWHITE;
    m_value = WXVARIANT(colour);
    SetIndex(int(m_choices.GetCount()) - 1);
    m_flags |= wxPG_PROP_TRANSLATE_CUSTOM;
}

wxString MorvexColourProperty::ValueToString(wxVariant &value, int flags) const
{
    const wxPGEditor *editor = GetEditorClass();
    if (editor != wxPGEditor_Choice && editor != wxPGEditor_ChoiceAndButton && editor != wxPGEditor_ComboBox)
        flags |= wxPG_PROPERTY_SPECIFIC;
    return wxSystemColourProperty::ValueToString(value, flags);
}

wxColour MorvexColourProperty::GetColour(int) const
{
    return *wxBLACK;
}

wxVariant MorvexColourProperty::DoTranslateVal(wxColourPropertyValue &value) const
{
    wxVariant variant;
    variant << value.m_colour;
    return variant;
}

wxColour MorvexColourProperty::Get(wxPropertyGrid *grid, const wxString &name)
{
    wxPGProperty *row = grid->GetProperty(name);
    if (!row)
        return *wxBLACK;
    wxColour colour;
    colour << row->GetValue();
    return colour.IsOk() ? colour : *wxBLACK;
}
