#pragma once
// The texts of a parameter information record as the parameter pages and dialogs show them: its
// fixed-width fields as strings, the names of the parameter types, and the one-line description
// "id: name (units)" that the parameter searches list.
#include <cstdint>

#include <wx/string.h>

struct ObdiiPidInfoRecord;

// The untranslated name of a parameter type code ("Engine", "Aux Input", ...); empty for a code
// that has no name of its own.
wxString GetPidTypeName(uint32_t type);
// The code whose untranslated name equals the text ignoring case; false when none does.
bool FindPidTypeByName(const wxString &name, uint32_t &type);

// The record's text fields, each up to its first 0 or its end.
wxString PidUniqueId(const ObdiiPidInfoRecord &record);
wxString PidName(const ObdiiPidInfoRecord &record);
wxString PidCategory(const ObdiiPidInfoRecord &record);
wxString PidManufacturer(const ObdiiPidInfoRecord &record);
wxString PidEnglishUnits(const ObdiiPidInfoRecord &record);
wxString PidMetricUnits(const ObdiiPidInfoRecord &record);
// The unit the record is shown in: English units under the English system, else metric.
wxString PidShownUnits(const ObdiiPidInfoRecord &record);

// Parameters of the category "Internal" (in any case) are never listed or counted.
bool IsInternalPid(const ObdiiPidInfoRecord &record);

// "id: name" without units, "id: name (units)" when both unit texts are equal ignoring case,
// else "id: name (English,metric)".
wxString FormatPidSearchText(const ObdiiPidInfoRecord &record);
