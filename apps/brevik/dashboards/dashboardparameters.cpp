/*
 * Reads the values, names and units of dashboard parameters from the current log and the PID
 * selection, in the unit system the parameter is shown in. GetDashboardParameterUnitSystem makes
 * that choice for the numbers, the texts and the unit names alike, so that a number and its unit
 * agree. The Get functions answer with a 0 or a placeholder when there is nothing to show, while
 * the Read functions report it.
 */
#include "brevik/dashboards/dashboardparameters.h"

#include <wx/intl.h>

#include "brevik/app/obd2thread.h"
#include "brevik/app/stalevaluestyle.h"
#include "brevik/documents/currentlogfile.h"
#include "brevik/documents/vehiclepidselection.h"
#include "brevik/documents/vehicleunitsystem.h"
#include "obdii/pids/obdiipidinforecord.h"
#include "obdii/pids/obdiipidvalue.h"

namespace {

// Gives 0 for a missing value and for one that is not a number, so the caller cannot tell these
// from a real 0; ShownNumber can.
double NumericValue(bool found, const ObdiiPidValue &value, const DashboardParameter &parameter)
{
    if (!found || !value.IsNumber())
        return 0;
    return GetPidValueEnglishOrMetric(value, GetDashboardParameterUnitSystem(parameter) != 0);
}

// The value as a number in the parameter's unit system; false when there is none.
bool ShownNumber(bool found, const ObdiiPidValue &record, const DashboardParameter &parameter,
                 double &value)
{
    if (!found || !record.IsNumber())
        return false;
    value = GetPidValueEnglishOrMetric(record, GetDashboardParameterUnitSystem(parameter) != 0);
    return true;
}

} // namespace

int32_t GetDashboardParameterUnitSystem(const DashboardParameter &parameter)
{
    // The parameter's own unitSystem counts only while it does not follow the vehicle. Otherwise
    // the system is looked up on every call, so a change shows with the next read.
    if (!parameter.followsVehicle)
        return parameter.unitSystem;
    return GetVehicleUnitSystem(PString(parameter.uniqueId));
}

DashboardParameter ResolveDashboardParameterUnits(const DashboardParameter &parameter)
{
    DashboardParameter resolved = parameter;
    // Fixes the system in use now: the copy no longer follows the vehicle and keeps these units if
    // the vehicle's change later.
    resolved.unitSystem = GetDashboardParameterUnitSystem(parameter);
    resolved.followsVehicle = false;
    return resolved;
}

double GetDashboardParameterValue(const DashboardParameter &parameter)
{
    ObdiiPidValue value;
    const bool found = CurrentLogFile::GetCurrentFramePidValue(PString(parameter.uniqueId), value);
    return NumericValue(found, value, parameter);
}

bool ReadDashboardParameterValue(const DashboardParameter &parameter, double &value)
{
    ObdiiPidValue record;
    const bool found = CurrentLogFile::GetCurrentFramePidValue(PString(parameter.uniqueId), record);
    // On false the caller's value is left as it was.
    return ShownNumber(found, record, parameter, value);
}

bool ReadDashboardParameterFrameValue(const DashboardParameter &parameter, uint32_t frame,
                                      double &value)
{
    ObdiiPidValue record;
    // The same reading as for the current frame, but from a recorded one, so both give numbers in
    // the same units.
    const bool found = CurrentLogFile::GetFramePidValue(frame, PString(parameter.uniqueId), record);
    return ShownNumber(found, record, parameter, value);
}

wxString GetDashboardParameterValueText(const DashboardParameter &parameter)
{
    ObdiiPidValue value;
    if (!CurrentLogFile::GetCurrentFramePidValue(PString(parameter.uniqueId), value))
        return wxString();
    // Formats values that are not numbers too, so a parameter can have a text here while
    // GetDashboardParameterValue gives 0.
    return FormatPidValue(value, GetDashboardParameterUnitSystem(parameter) != 0).ToWxString();
}

double GetDashboardParameterMinimum(const DashboardParameter &parameter)
{
    ObdiiPidValue value;
    const bool found = CurrentLogFile::GetPidMinimum(PString(parameter.uniqueId), value);
    return NumericValue(found, value, parameter);
}

double GetDashboardParameterMaximum(const DashboardParameter &parameter)
{
    ObdiiPidValue value;
    const bool found = CurrentLogFile::GetPidMaximum(PString(parameter.uniqueId), value);
    return NumericValue(found, value, parameter);
}

double GetDashboardParameterAverage(const DashboardParameter &parameter)
{
    ObdiiPidValue value;
    const bool found = CurrentLogFile::GetPidAverage(PString(parameter.uniqueId), value);
    return NumericValue(found, value, parameter);
}

bool HasDashboardParameterValue(const DashboardParameter &parameter)
{
    ObdiiPidValue value;
    // True for a value that is not a number as well, which ReadDashboardParameterValue would
    // refuse.
    return CurrentLogFile::GetCurrentFramePidValue(PString(parameter.uniqueId), value);
}

bool IsDashboardParameterLogged(const DashboardParameter &parameter)
{
    ObdiiPidValue value;
    // The current frame is asked only if the log has no maximum for the parameter.
    return CurrentLogFile::GetPidMaximum(PString(parameter.uniqueId), value) ||
           CurrentLogFile::GetCurrentFramePidValue(PString(parameter.uniqueId), value);
}

bool IsDashboardParameterStale(const DashboardParameter &parameter, int64_t *ageMs)
{
    // An empty id is never stale, and ageMs is then not written.
    return !parameter.uniqueId.empty() && IsCapturedValueStale(PString(parameter.uniqueId), ageMs);
}

wxString GetDashboardParameterTitle(const DashboardParameter &parameter)
{
    const int dot = parameter.uniqueId.Find('.');
    // Takes what follows the first dot: "a.b.c" gives "b.c". An id without a dot, or with nothing
    // after it, ends in the placeholder.
    const wxString title = dot == wxNOT_FOUND ? wxString() : parameter.uniqueId.Mid(dot + 1);
    // A parameter it cannot name shows the placeholder word as it is, without quotes.
    if (title.empty())
        return _("TITLE");
    return title;
}

wxString GetDashboardParameterUnits(const DashboardParameter &parameter)
{
    VehiclePidSelection *selection = GetPidConfiguration();
    ObdiiPidInfoRecord info{};
    if (!selection || !selection->GetPidInfoByUniqueId(PString(parameter.uniqueId), info))
        return _("UNITS");
    // The same test against 0 as for the values, so the name fits the number beside it.
    const bool english = GetDashboardParameterUnitSystem(parameter) != 0;
    const char16_t *units = english ? info.EnglishUnits : info.MetricUnits;
    return PString(units).ToWxString();
}

wxString GetDashboardParameterListLabel(const wxString &uniqueId, int number)
{
    if (uniqueId.empty())
        return wxString::Format(_("Parameter %d"), number);
    VehiclePidSelection *selection = GetPidConfiguration();
    ObdiiPidInfoRecord info{};
    // A known parameter with an empty name falls through to its id, so that the list has no blank
    // entry.
    if (selection && selection->GetPidInfoByUniqueId(PString(uniqueId), info) && info.Name[0] != 0)
        return PString(info.Name).ToWxString();
    return uniqueId;
}
