/*
 * Narrows the toolkit's system-colour row to a single custom choice and keeps a plain wxColour as
 * its value. The constructor stores that colour and selects the choice, ValueToString writes its
 * numbers, and DoTranslateVal unwraps the colour from the base class's own value type, so a picked
 * colour is stored in the same form as the first one.
 */
#include "morvex/quentproperties/morvexcolourproperty.h"

#include <wx/propgrid/propgrid.h>

wxPG_IMPLEMENT_PROPERTY_CLASS(MorvexColourProperty, wxSystemColourProperty, TextCtrlAndButton)

namespace {

// One entry, the custom colour: every colour shows as its numbers, never as a name.
const char *const kLabels[] = {"Custom", nullptr};
const long kValues[] = {0};
// Shared by the rows of this class: the base constructor fills it from the two tables once and
// later rows reuse it.
wxPGChoices g_choicesCache;

} // namespace

MorvexColourProperty::MorvexColourProperty(const wxString &label, const wxString &name, const wxColour &value)
    : wxSystemColourProperty(label, name, kLabels, kValues, &g_choicesCache, value)
{
    const wxColour colour = value.IsOk() ? value : *wxWHITE;
    m_value = WXVARIANT(colour);
    // With one choice the count is 1, so the index is 0, the custom entry.
    SetIndex(int(m_choices.GetCount()) - 1);
    m_flags |= wxPG_PROP_TRANSLATE_CUSTOM;
}

wxString MorvexColourProperty::ValueToString(wxVariant &value, int flags) const
{
    // The only entry is the custom one, so the row always shows the numbers.
    const wxColourPropertyValue colour = GetVal(&value);
    const wxColour &c = colour.m_colour;
    if (!c.IsOk())
        return wxString();
    // Only the full form carries alpha: opaque red is (255,0,0,255) there and (255,0,0) in the
    // row.
    if (flags & wxPG_FULL_VALUE)
        return wxString::Format("(%i,%i,%i,%i)", int(c.Red()), int(c.Green()), int(c.Blue()), int(c.Alpha()));
    return wxString::Format("(%i,%i,%i)", int(c.Red()), int(c.Green()), int(c.Blue()));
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
