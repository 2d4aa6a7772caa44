/*
 * Stores numbered settings in a fixed array, filled from a table of defaults, and hands them out
 * as text, double, integer or flag. Each access checks the index first and the kind second, and
 * writes its result only after both pass. Reads that are not raw then consult the instance for the
 * open interface and the selected vehicle, so the same stored number can read differently once
 * either changes. The adjustments are made on the way out and are never stored back.
 */
#include "obdii/obdiienvironment.h"

#include "obdii/database/obdiirefschema.h"
#include "obdii/database/obdiivehicleselection.h"
#include "obdii/interfaces/obdiiinterface.h"
#include "obdii/obdiiinstance.h"

namespace {

enum : uint32_t {
    kKindText = 0,
    kKindNumber = 1,
};

// An index outside the table gives 600; reading or writing a variable as the wrong kind gives 601
// or 602.
enum : ObdiiStatus {
    kUnknownVariable = 600,
    kNotText = 601,
    kNotNumber = 602,
};

struct VariableDefault
{
    uint32_t index;
    uint32_t kind;
    const char16_t *name;
    double number;
};

// Indexes 8 and 11 have no row. Their slots keep the defaults of Variable, so they read as the
// number 0 with an empty name instead of failing.
const VariableDefault kDefaults[] = {
    {0, kKindNumber, u"Multiplex Engineering T16 Destination Address", 34},
    {1, kKindNumber, u"ISO & KWP Keep Alive Interval", 2500},
    {2, kKindNumber, u"ElmScan Response Timeout", 0},
    {3, kKindNumber, u"Priority 2 PID Frame Wait Count", 10},
    {4, kKindNumber, u"Priority 3 PID Frame Wait Count", 5},
    {5, kKindNumber, u"Primary ECU Address", 0},
    {6, kKindNumber, u"OBD-II Response Timeout", 300},
    {7, kKindNumber, u"OBD-II Worker Timeout", 0},
    {9, kKindNumber, u"Enable Logging Without PID Validation", 0},
    {10, kKindNumber, u"PID Logging Retry Count", 3},
    {12, kKindNumber, u"Disable OBD-II Mode $09 Support", 0},
    {13, kKindNumber, u"Disable Asynchronous Data Port I/O", 0},
    {14, kKindNumber, u"Desired OBD-II Interface Baud Rate", 115200},
    {15, kKindText, u"J2534 Driver Path", 0},
    {16, kKindNumber, u"Minimum Vehicle Bus Idle Time", 0},
};

} // namespace

// ObdiiInstance passes itself while its later members are not yet constructed, so the pointer may
// only be stored here, not followed.
ObdiiEnvironment::ObdiiEnvironment(ObdiiInstance *instance) : m_instance(instance)
{
    for (const VariableDefault &entry : kDefaults) {
        // The index is not checked, so each row's index must stay below kObdiiEnvVariableCount.
        Variable &variable = m_variables[entry.index];
        variable.kind = entry.kind;
        variable.name = entry.name;
        variable.number = entry.number;
    }
}

ObdiiEnvironment::~ObdiiEnvironment() = default;

const PString &ObdiiEnvironment::GetName(uint32_t index) const
{
    // Static because the method returns a reference, which must outlive the call for an unknown
    // index too.
    static const PString kNone;
    return index < kObdiiEnvVariableCount ? m_variables[index].name : kNone;
}

bool ObdiiEnvironment::IsSlowInterface() const
{
    ObdiiInterface *interface = m_instance ? m_instance->GetInterface() : nullptr;
    if (!interface)
        return false;
    uint32_t type = interface->GetInterfaceType();
    return type == 7 || type == 8;
}

// Gives the selection only while a vehicle is selected; callers treat null as having no vehicle
// limit to apply.
const ObdiiVehicleSelection *ObdiiEnvironment::GetSelectedVehicle() const
{
    if (!m_instance)
        return nullptr;
    const ObdiiVehicleSelection *selection = m_instance->GetVehicleSelection();
    return selection->IsVehicleSelected() ? selection : nullptr;
}

ObdiiStatus ObdiiEnvironment::GetString(uint32_t index, PString &out, bool) const
{
    if (index >= kObdiiEnvVariableCount)
        return kUnknownVariable;
    if (m_variables[index].kind != kKindText)
        return kNotText;
    out = m_variables[index].text;
    return kStatusSuccess;
}

ObdiiStatus ObdiiEnvironment::GetDouble(uint32_t index, double &out, bool raw) const
{
    // The alias is redirected before the checks and drops the raw request: with the default 300 on
    // a slow interface, index 2 reads 600 even when raw is asked for, while index 6 read raw gives
    // 300.
    if (index == kObdiiEnvElmScanResponseTimeout) {
        index = kObdiiEnvResponseTimeout;
        raw = false;
    }
    if (index >= kObdiiEnvVariableCount)
        return kUnknownVariable;
    if (m_variables[index].kind != kKindNumber)
        return kNotNumber;
    double value = m_variables[index].number;
    if (!raw && index == kObdiiEnvResponseTimeout && IsSlowInterface())
        value *= 2;
    if (!raw && index == kObdiiEnvMinimumBusIdleTime) {
        // The vehicle may need a longer idle time than the user set: the larger one wins.
        double vehicleValue = 0.0;
        const ObdiiVehicleSelection *vehicle = GetSelectedVehicle();
        if (vehicle && vehicle->GetVehicleVariableFloat64(kObdiiRefVarMinBusIdleW, vehicleValue) &&
            value < vehicleValue)
            value = vehicleValue;
    }
    out = value;
    return kStatusSuccess;
}

// Follows the same steps as GetDouble but converts to an integer before adjusting, so the fraction
// is lost first: 300.5 doubles to 600 here and to 601 in GetDouble.
ObdiiStatus ObdiiEnvironment::GetInteger(uint32_t index, int32_t &out, bool raw) const
{
    if (index == kObdiiEnvElmScanResponseTimeout) {
        index = kObdiiEnvResponseTimeout;
        raw = false;
    }
    if (index >= kObdiiEnvVariableCount)
        return kUnknownVariable;
    if (m_variables[index].kind != kKindNumber)
        return kNotNumber;
    double number = m_variables[index].number;
    // Out-of-range numbers saturate instead of invoking undefined conversion.
    int32_t value = number >= 2147483647.0    ? INT32_MAX
                    : number <= -2147483648.0 ? INT32_MIN
                    : number == number        ? static_cast<int32_t>(number)
                                              : 0;
    if (!raw && index == kObdiiEnvResponseTimeout && IsSlowInterface())
        value = static_cast<int32_t>(static_cast<uint32_t>(value) << 1);
    if (!raw && index == kObdiiEnvMinimumBusIdleTime) {
        uint32_t vehicleValue = 0;
        const ObdiiVehicleSelection *vehicle = GetSelectedVehicle();
        if (vehicle && vehicle->GetVehicleVariableUint32(kObdiiRefVarMinBusIdleW, vehicleValue) &&
            static_cast<int64_t>(value) < static_cast<int64_t>(vehicleValue))
            value = vehicleValue > INT32_MAX ? INT32_MAX : static_cast<int32_t>(vehicleValue);
    }
    out = value;
    return kStatusSuccess;
}

ObdiiStatus ObdiiEnvironment::GetBool(uint32_t index, bool &out, bool) const
{
    int32_t value = 0;
    // The caller's raw flag is ignored. Going through the integer means a stored 0.5 truncates to
    // 0 and reads as false.
    ObdiiStatus status = GetInteger(index, value, false);
    if (status != kStatusSuccess)
        return status;
    out = value != 0;
    return kStatusSuccess;
}

ObdiiStatus ObdiiEnvironment::SetNumber(uint32_t index, double value)
{
    // The alias cannot be written; the time-out is set through its own index, 6.
    if (index == kObdiiEnvElmScanResponseTimeout || index >= kObdiiEnvVariableCount)
        return kUnknownVariable;
    if (m_variables[index].kind != kKindNumber)
        return kNotNumber;
    m_variables[index].number = value;
    return kStatusSuccess;
}

ObdiiStatus ObdiiEnvironment::SetText(uint32_t index, const PString &value)
{
    if (index >= kObdiiEnvVariableCount)
        return kUnknownVariable;
    if (m_variables[index].kind != kKindText)
        return kNotText;
    m_variables[index].text = value;
    return kStatusSuccess;
}

uint32_t ObdiiEnvironment::GetResponseTimeout() const
{
    int32_t timeout = static_cast<int32_t>(kObdiiDefaultResponseTimeoutMs);
    // The status can be ignored because a failed read leaves the default in place.
    GetInteger(kObdiiEnvResponseTimeout, timeout);
    // A negative time-out becomes 0; cast directly, -1 would turn into a wait of about 49 days.
    return timeout < 0 ? 0 : static_cast<uint32_t>(timeout);
}
