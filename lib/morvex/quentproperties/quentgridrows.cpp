/*
 * Looks up a grid row by name and converts its value to the type the caller wants. The number
 * readers take a variant of the fitting type directly and otherwise parse its text, falling back
 * to 0. QuentGridLabelIndex works on the shown text instead, so its labels must be in the grid's
 * language, as QuentTranslatedLabels builds them.
 */
#include "morvex/quentproperties/quentgridrows.h"

#include <wx/intl.h>
#include <wx/propgrid/propgrid.h>

#include "base/text/cformnumber.h"

PString QuentGridText(wxPropertyGrid *grid, const wxString &name)
{
    wxPGProperty *row = grid->GetProperty(name);
    return row ? PString(row->GetValueAsString()) : PString();
}

bool QuentGridBool(wxPropertyGrid *grid, const wxString &name)
{
    wxPGProperty *row = grid->GetProperty(name);
    return row && !row->GetValue().IsNull() && row->GetValue().GetBool();
}

long QuentGridLong(wxPropertyGrid *grid, const wxString &name)
{
    wxPGProperty *row = grid->GetProperty(name);
    if (!row || row->GetValue().IsNull())
        return 0;
    const wxVariant value = row->GetValue();
    if (value.GetType() == "long")
        return value.GetLong();
    long number = 0;
    // The whole text must be an integer: "12" reads 12, but "12.5" reads 0.
    return value.GetString().ToCLong(&number) ? number : 0;
}

double QuentGridDouble(wxPropertyGrid *grid, const wxString &name)
{
    wxPGProperty *row = grid->GetProperty(name);
    if (!row || row->GetValue().IsNull())
        return 0.0;
    const wxVariant value = row->GetValue();
    if (value.GetType() == "double")
        return value.GetDouble();
    if (value.GetType() == "long")
        return double(value.GetLong());
    double number = 0.0;
    const PString text(value.GetString());
    // No end pointer is passed, so a leading number is enough: "2.5kg" reads 2.5.
    return CNumberTextToDouble(text.c_str(), number, nullptr) ? number : 0.0;
}

int32_t QuentGridLabelIndex(wxPropertyGrid *grid, const wxString &name, const wxArrayString &labels,
                            int32_t fallback)
{
    wxPGProperty *row = grid->GetProperty(name);
    if (!row)
        return fallback;
    const wxString shown = row->GetValueAsString();
    for (size_t i = 0; i < labels.size(); ++i) {
        // The first match wins, so of two labels with the same translation the later one is never
        // returned.
        if (labels[i] == shown)
            return int32_t(i);
    }
    return fallback;
}

wxArrayString QuentTranslatedLabels(const char *const *labels, size_t count)
{
    wxArrayString translated;
    // The caller's count bounds the loop; no null terminator is looked for.
    for (size_t i = 0; i < count; ++i)
        translated.Add(wxGetTranslation(labels[i]));
    return translated;
}
