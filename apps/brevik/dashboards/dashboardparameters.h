#pragma once
// What a dashboard item reads of one parameter: always the current log file, so live captures
// and playback reach the items by the same road.
#include <cstdint>

#include <wx/string.h>

#include "brevik/dashboards/dashboarditemtypes.h"

// The unit system the parameter is shown in, 1 English or 0 Metric: its own, or, for one that
// follows the vehicle, the one the open configuration's settings give that parameter (Metric,
// where every parameter starts, when there is no record of it).
int32_t GetDashboardParameterUnitSystem(const DashboardParameter &parameter);
// A copy that holds that unit system as its own, for readers that take it many times.
DashboardParameter ResolveDashboardParameterUnits(const DashboardParameter &parameter);

// The value in the current frame in the parameter's unit system; 0 when there is none or it is
// not a number.
double GetDashboardParameterValue(const DashboardParameter &parameter);
// The numeric value in the current frame in the parameter's unit system; false (value left
// alone) when the frame holds none, as for a parameter that is not scanned.
bool ReadDashboardParameterValue(const DashboardParameter &parameter, double &value);
// The same of a frame the log recorded (0-based).
bool ReadDashboardParameterFrameValue(const DashboardParameter &parameter, uint32_t frame,
                                      double &value);
// The value's text in the current frame; empty when there is none.
wxString GetDashboardParameterValueText(const DashboardParameter &parameter);
// The log file's recorded minimum, maximum and average; 0 when none or not a number.
double GetDashboardParameterMinimum(const DashboardParameter &parameter);
double GetDashboardParameterMaximum(const DashboardParameter &parameter);
double GetDashboardParameterAverage(const DashboardParameter &parameter);
// Whether the current frame holds a value of the parameter, and whether the log holds it at all
// (false for a parameter that is not being scanned).
bool HasDashboardParameterValue(const DashboardParameter &parameter);
bool IsDashboardParameterLogged(const DashboardParameter &parameter);
// Whether the running capture holds the parameter's value as stale (it stopped getting values
// while the others go on); ageMs then holds how long ago its last value came.
bool IsDashboardParameterStale(const DashboardParameter &parameter, int64_t *ageMs = nullptr);
// The unique id after its first "."; the translated "\"TITLE\"" when that is empty.
wxString GetDashboardParameterTitle(const DashboardParameter &parameter);
// The units from the open configuration's parameter information; the translated "\"UNITS\""
// without it.
wxString GetDashboardParameterUnits(const DashboardParameter &parameter);
// How a settings dialog's list names an entry: the parameter's name from the open
// configuration, else its unique id, else the translated "Parameter N" for an empty entry.
wxString GetDashboardParameterListLabel(const wxString &uniqueId, int number);
