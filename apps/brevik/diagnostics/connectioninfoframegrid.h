#pragma once
// Small helpers over the connection page's property grids: rows are reached by their internal
// names, enumeration rows by their choice text, and locked rows lose the selection first.
#include <wx/string.h>

class wxPropertyGrid;

namespace connectiongrid {

// Selects the choice whose text equals the text; with none, the row shows no choice.
void SetChoiceText(wxPropertyGrid *grid, const wxString &row, const wxString &text);
// The text of the selected choice; empty when none is selected.
wxString GetChoiceText(const wxPropertyGrid *grid, const wxString &row);
bool HasSelectedChoice(const wxPropertyGrid *grid, const wxString &row);
// A number row as a signed value (0 when it holds none).
long GetNumber(const wxPropertyGrid *grid, const wxString &row);
void SetNumber(wxPropertyGrid *grid, const wxString &row, long value);
void SetText(wxPropertyGrid *grid, const wxString &row, const wxString &text);
// Locking clears the selection (no validation, no event) while the row is still enabled.
void LockRow(wxPropertyGrid *grid, const wxString &row, bool locked);

} // namespace connectiongrid
