#pragma once
// How the pages show a value that has gone stale (its parameter stopped getting values while the
// others go on): the value's text dimmed toward its background, still readable on it, and its
// age in words where there is room for them or in a tooltip where there is not.
#include <cstdint>

#include <wx/colour.h>
#include <wx/string.h>

#include "base/text/pstring.h"

// "12 s old" under two minutes, "5 min old" from then on.
wxString StaleAgeText(int64_t ageMs);
// The text colour moved toward the background, kept at 4.5:1 against it.
wxColour StaleTextColour(const wxColour &text, const wxColour &background);
// Whether the running capture's record holds the parameter as stale now; ageMs then holds how
// long ago its last value came.
bool IsCapturedValueStale(const PString &uniqueId, int64_t *ageMs = nullptr);
