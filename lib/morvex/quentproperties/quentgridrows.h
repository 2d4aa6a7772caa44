#pragma once
// Reading the editor's property grid back by row name. A missing row reads as empty text, false or
// 0, so an object's read-back never depends on which sections the grid holds. Numbers shown as
// text use '.' in every language.
#include <cstdint>
#include <wx/arrstr.h>
#include <wx/string.h>

#include "base/text/pstring.h"

class wxPropertyGrid;

PString QuentGridText(wxPropertyGrid *grid, const wxString &name);
bool QuentGridBool(wxPropertyGrid *grid, const wxString &name);
long QuentGridLong(wxPropertyGrid *grid, const wxString &name);
double QuentGridDouble(wxPropertyGrid *grid, const wxString &name);
// The position of the row's shown label among labels (compared after translation), or fallback.
int32_t QuentGridLabelIndex(wxPropertyGrid *grid, const wxString &name, const wxArrayString &labels,
                            int32_t fallback);
// Translated choice labels, built once per run by the caller's static.
wxArrayString QuentTranslatedLabels(const char *const *labels, size_t count);
