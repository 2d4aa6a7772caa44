/*
 * Turns the fixed-width UTF-16 fields and numeric codes of a parameter record into the strings
 * that lists, filters and searches show. The text getters go through one template that reads a
 * field safely to its end, and the unit and search-line functions build on those getters. Type
 * names come from one constant table searched in both directions, so a name read back from a
 * filter leads to the code it came from. Nothing here keeps state between calls.
 */
#include "brevik/vehicles/pidinfotext.h"

#include <string>

#include <wx/intl.h>

#include "base/text/pstring.h"
#include "obdii/pids/obdiipidinforecord.h"

namespace {

struct PidTypeName
{
    uint32_t type;
    const char *name;
};

// wxTRANSLATE only marks the names for the catalog; the stored text stays English. Codes and names
// are both unique here, which lets either one be looked up from the other.
const PidTypeName kPidTypeNames[] = {
    {2, wxTRANSLATE("Script")},
    {3, wxTRANSLATE("Plugin")},
    {4, wxTRANSLATE("CALC")},
    {100, wxTRANSLATE("Generic")},
    {110, wxTRANSLATE("Engine")},
    {111, wxTRANSLATE("Transmission")},
    {112, wxTRANSLATE("ABS")},
    {113, wxTRANSLATE("Airbag")},
    {114, wxTRANSLATE("Tire Pressure")},
    {115, wxTRANSLATE("Generic Electronics")},
    {116, wxTRANSLATE("4x4")},
    {117, wxTRANSLATE("Fuel Pump")},
    {118, wxTRANSLATE("Hybrid")},
    {119, wxTRANSLATE("GPS")},
    {kObdiiPidInfoAuxInputType, wxTRANSLATE("Aux Input")},
};

// Width is deduced from the array, so a field filled to its last unit without a closing 0 is still
// read within its bounds.
template <size_t Width> wxString Field(const char16_t (&field)[Width])
{
    size_t length = 0;
    while (length < Width && field[length] != 0)
        ++length;
    // Each UTF-16 unit through the converter of the strings layer, never as a 32-bit wchar_t.
    std::u16string text(field, length);
    return PString(text.c_str()).ToWxString();
}

} // namespace

wxString GetPidTypeName(uint32_t type)
{
    for (const PidTypeName &entry : kPidTypeNames) {
        if (entry.type == type)
            return wxString::FromUTF8(entry.name);
    }
    return wxString();
}

// On false the caller's type is left untouched, so the result has to be tested before the code is
// used.
bool FindPidTypeByName(const wxString &name, uint32_t &type)
{
    for (const PidTypeName &entry : kPidTypeNames) {
        if (name.CmpNoCase(wxString::FromUTF8(entry.name)) == 0) {
            type = entry.type;
            return true;
        }
    }
    return false;
}

wxString PidUniqueId(const ObdiiPidInfoRecord &record)
{
    return Field(record.UniqueId);
}

wxString PidName(const ObdiiPidInfoRecord &record)
{
    return Field(record.Name);
}

wxString PidCategory(const ObdiiPidInfoRecord &record)
{
    return Field(record.Category);
}

wxString PidManufacturer(const ObdiiPidInfoRecord &record)
{
    return Field(record.Manufacturer);
}

wxString PidEnglishUnits(const ObdiiPidInfoRecord &record)
{
    return Field(record.EnglishUnits);
}

wxString PidMetricUnits(const ObdiiPidInfoRecord &record)
{
    return Field(record.MetricUnits);
}

wxString PidShownUnits(const ObdiiPidInfoRecord &record)
{
    return record.UnitSystem != 0 ? PidEnglishUnits(record) : PidMetricUnits(record);
}

bool IsInternalPid(const ObdiiPidInfoRecord &record)
{
    // Asked for every record of every list walk: compared in place, without a string.
    static const char kInternal[] = "internal";
    const size_t length = sizeof(kInternal) - 1;
    // The field must have room for the 8 letters and the closing 0 that is read at the end.
    if (sizeof(record.Category) / sizeof(record.Category[0]) <= length)
        return false;
    for (size_t i = 0; i < length; ++i) {
        char16_t c = record.Category[i];
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
        if (c != static_cast<char16_t>(kInternal[i]))
            return false;
    }
    // The 0 must follow directly: "INTERNAL" matches, "Internals" does not.
    return record.Category[length] == 0;
}

wxString FormatPidSearchText(const ObdiiPidInfoRecord &record)
{
    const wxString id = PidUniqueId(record);
    const wxString name = PidName(record);
    const wxString english = PidEnglishUnits(record);
    const wxString metric = PidMetricUnits(record);
    // One empty unit text is not enough for the short form: no English unit and metric "kPa" gives
    // "id: name (,kPa)".
    if (english.empty() && metric.empty())
        return wxString::Format(wxS("%s: %s"), id, name);
    if (english.CmpNoCase(metric) == 0)
        return wxString::Format(wxS("%s: %s (%s)"), id, name, english);
    return wxString::Format(wxS("%s: %s (%s,%s)"), id, name, english, metric);
}
