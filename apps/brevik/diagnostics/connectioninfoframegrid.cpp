#include "brevik/diagnostics/connectioninfoframegrid.h"

#include <climits>

#include <wx/propgrid/propgrid.h>

namespace connectiongrid {

void SetChoiceText(wxPropertyGrid *grid, const wxString &row, const wxString &text)
{
    wxPGProperty *property = grid->GetPropertyByName(row);
    if (!property)
        return;
    const int index = property->GetChoices().Index(text);
    if (index == wxNOT_FOUND) {
        property->SetValueToUnspecified();
        grid->RefreshProperty(property);
        return;
    }
    property->SetChoiceSelection(index);
}

bool HasSelectedChoice(const wxPropertyGrid *grid, const wxString &row)
{
    wxPGProperty *property = grid->GetPropertyByName(row);
    return property && !property->IsValueUnspecified() && property->GetChoiceSelection() >= 0;
}

wxString GetChoiceText(const wxPropertyGrid *grid, const wxString &row)
{
    if (!HasSelectedChoice(grid, row))
        return wxString();
    wxPGProperty *property = grid->GetPropertyByName(row);
    const int index = property->GetChoiceSelection();
    const wxPGChoices &choices = property->GetChoices();
    return static_cast<unsigned>(index) < choices.GetCount() ? choices.GetLabel(index)
                                                            : wxString();
}

long GetNumber(const wxPropertyGrid *grid, const wxString &row)
{
    wxPGProperty *property = grid->GetPropertyByName(row);
    if (!property || property->IsValueUnspecified())
        return 0;
    const wxVariant value = property->GetValue();
    if (value.GetType() == wxS("long"))
        return value.GetLong();
    if (value.GetType() == wxS("ulonglong")) {
        const wxULongLong big = value.GetULongLong();
        return big > wxULongLong(LONG_MAX) ? LONG_MAX : static_cast<long>(big.GetValue());
    }
    if (value.GetType() == wxS("longlong")) {
        const wxLongLong big = value.GetLongLong();
        if (big > wxLongLong(LONG_MAX))
            return LONG_MAX;
        if (big < wxLongLong(LONG_MIN))
            return LONG_MIN;
        return static_cast<long>(big.GetValue());
    }
    if (value.GetType() == wxS("bool"))
        return value.GetBool() ? 1 : 0;
    return 0;
}

// A row is written only when its value changes: each write repaints the row.
void SetNumber(wxPropertyGrid *grid, const wxString &row, long value)
{
    wxPGProperty *property = grid->GetPropertyByName(row);
    if (!property || (!property->IsValueUnspecified() && GetNumber(grid, row) == value))
        return;
    grid->SetPropertyValue(row, value);
}

void SetText(wxPropertyGrid *grid, const wxString &row, const wxString &text)
{
    wxPGProperty *property = grid->GetPropertyByName(row);
    if (!property || (!property->IsValueUnspecified() && property->GetValueAsString() == text))
        return;
    grid->SetPropertyValue(row, text);
}

void LockRow(wxPropertyGrid *grid, const wxString &row, bool locked)
{
    if (!grid->GetPropertyByName(row))
        return;
    if (!locked) {
        grid->EnableProperty(row, true);
        return;
    }
    if (grid->IsPropertyEnabled(row)) {
        grid->ClearSelection(false);
        grid->EnableProperty(row, false);
    }
}

} // namespace connectiongrid
