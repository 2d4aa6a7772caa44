#pragma once
// What the vehicle information and owner information pages share: the weight conversions and
// the reading of a typed weight, the red "Change Status" box, and the rows of their printed
// reports. Stored values are free texts the user and the vehicle wrote, so every value is escaped
// before it goes into a report.
#include <cstdint>
#include <functional>
#include <initializer_list>

#include <wx/string.h>

#include "fleetdb/fleetdatabase.h"

class wxScrolledWindow;
class wxSizer;
class wxWindow;

// The largest weight either weight field holds.
constexpr uint32_t kMaximumWeight = 2147483647u;
// Pounds per kilogram, and its inverse (the double nearest 1 / 2.20462262).
constexpr double kPoundsPerKilogram = 2.20462262;
constexpr double kKilogramsPerPound = 0.4535923703803783;

// Truncated toward zero; kilograms whose pound figure would pass kMaximumWeight give it.
uint32_t KilogramsOfPounds(uint32_t pounds);
uint32_t PoundsOfKilograms(uint32_t kilograms);

// The text of a weight field as a whole number: blanks around it are allowed, an optional sign,
// then decimal digits only; any other text counts as 0, and a value outside 0 to kMaximumWeight
// is clamped into that range.
uint32_t ReadWeightText(const wxString &text);

// A stored text of the vehicle the vehicle manager has selected, through the getter; empty when
// there is no manager or the text cannot be read (no vehicle, closed database, no value).
using FleetTextGetter = FleetDbResult (FleetDatabase::*)(uint32_t, PString &);
wxString ReadSelectedVehicleText(FleetTextGetter getter);
// The selected vehicle's curb weight in pounds; 0 when it cannot be read.
uint32_t ReadSelectedVehiclePounds();

// The page's scrolled panel filling the page, with its vertical sizer; the caller fills it and
// then fits the panel's virtual size to it.
wxScrolledWindow *AddScrolledPanel(wxWindow *page, wxWindowID id, wxSizer *&content);

// The "Change Status" box: Save Changes, Clear Changes and the red warning, in the given sizer.
void AddChangeStatusBox(wxWindow *panel, wxSizer *into, wxWindowID saveId, wxWindowID clearId,
                        wxWindowID warningId);

// A report value: escaped, and with every line feed as "<br>&nbsp;" when multiLine is set.
wxString PrintedValue(const wxString &value, bool multiLine = false);
// One report row: the translated label cell (the whole cell is the catalog entry) and the value
// cell holding the printed value.
wxString PrintRow(const char *labelCell, const wxString &printedValue);
// The whole report around its rows, under the translated heading.
wxString PrintDocument(const char *heading, const wxString &rows);

// The message of a Save Changes that stopped at a refused write: the translated format (one
// "%u") filled with the code, shown over the page.
void ReportSaveFailure(wxWindow *page, const char *format, uint32_t code);

// The writes of a Save Changes, in order, stopping at the first refused one, whose code it
// returns.
using FleetWrite = std::function<FleetDbResult()>;
FleetDbResult WriteInOrder(std::initializer_list<FleetWrite> writes);

// Save Changes of a record page: the page's writes under a busy cursor, then, when every one was
// stored, the vehicle manager's reload, which tells every page (the saving one included). A
// refused write is reported with its code through the translated format and the page keeps its
// edits so that the user can try again. True when everything was stored.
bool SaveRecordPage(wxWindow *page, const std::function<uint32_t()> &writeFields,
                    const char *failureFormat);
