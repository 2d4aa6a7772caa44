/*
 * Turns the raw data of PLX sensor records into English and metric values. One table ties each
 * sub-type to a sensor address and instance and to its name, units and precisions; ComputeValue
 * looks up the row, asks the input for that sensor's data and hands it to Convert. The value may
 * come from the live input or from an import input, but the pre-scan and post-scan steps look only
 * at the live one. They also handle the adapter's iMFD mode, which has to be on before a frame can
 * be awaited.
 */
#include "obdii/pids/obdiipidplx.h"

#include "obdii/interfaces/obdiiauxinputplx.h"
#include "obdii/obdiiinstance.h"

namespace {

// Holds the sensor's place and the parameter's description side by side, so one lookup by sub-type
// yields both.
struct PlxRow
{
    ObdiiPlxSensorRow sensor;
    ObdiiAuxPidRow pid;
};

// Writes the sub-type into both halves of the row, so the two cannot disagree.
#define PLX(sub, addr, inst, id, name, cat, ep, mp, eu, mu) \
    {{sub, addr, inst}, {sub, id, name, cat, ep, mp, eu, mu}}

// Sensors of one kind share an address and differ by instance: sub-type 302 is address 1, instance
// 2. A new sub-type needs a row here and a case in Convert, else its value stays 0.
const PlxRow kRows[] = {
    PLX(100, 0, 0, u"AUX.PLX.LAMBDA_0", u"Wideband O2 Sensor 0 Lambda", u"O2", 3, 3, u"Lambda", u"Lambda"),
    PLX(101, 0, 1, u"AUX.PLX.LAMBDA_1", u"Wideband O2 Sensor 1 Lambda", u"O2", 3, 3, u"Lambda", u"Lambda"),
    PLX(200, 0, 0, u"AUX.PLX.GAS_AFR_0", u"Wideband O2 Sensor 0 (Gasoline) Air/Fuel Ratio", u"O2", 1, 1, u"AFR", u"AFR"),
    PLX(201, 0, 1, u"AUX.PLX.GAS_AFR_1", u"Wideband O2 Sensor 1 (Gasoline) Air/Fuel Ratio", u"O2", 1, 1, u"AFR", u"AFR"),
    PLX(300, 1, 0, u"AUX.PLX.EGT_0", u"Exhaust Gas Temperature Sensor 0", u"Temperature", 1, 1, u"%sF", u"%sC"),
    PLX(301, 1, 1, u"AUX.PLX.EGT_1", u"Exhaust Gas Temperature Sensor 1", u"Temperature", 1, 1, u"%sF", u"%sC"),
    PLX(302, 1, 2, u"AUX.PLX.EGT_2", u"Exhaust Gas Temperature Sensor 2", u"Temperature", 1, 1, u"%sF", u"%sC"),
    PLX(303, 1, 3, u"AUX.PLX.EGT_3", u"Exhaust Gas Temperature Sensor 3", u"Temperature", 1, 1, u"%sF", u"%sC"),
    PLX(1000, 2, 0, u"AUX.PLX.FLUID_TEMP_0", u"Fluid Temperature Sensor 0", u"Temperature", 1, 1, u"%sF", u"%sC"),
    PLX(1001, 2, 1, u"AUX.PLX.FLUID_TEMP_1", u"Fluid Temperature Sensor 1", u"Temperature", 1, 1, u"%sF", u"%sC"),
    PLX(1002, 2, 2, u"AUX.PLX.FLUID_TEMP_2", u"Fluid Temperature Sensor 2", u"Temperature", 1, 1, u"%sF", u"%sC"),
    PLX(1003, 2, 3, u"AUX.PLX.FLUID_TEMP_3", u"Fluid Temperature Sensor 3", u"Temperature", 1, 1, u"%sF", u"%sC"),
    PLX(1004, 3, 0, u"AUX.PLX.VAC_0", u"Vacuum Sensor 0", u"Airflow", 2, 1, u"inHg", u"kPa"),
    PLX(1005, 3, 1, u"AUX.PLX.VAC_1", u"Vacuum Sensor 1", u"Airflow", 2, 1, u"inHg", u"kPa"),
    PLX(1006, 4, 0, u"AUX.PLX.BOOST_0", u"Boost Sensor 0", u"Airflow", 2, 2, u"psi", u"kPa"),
    PLX(1007, 4, 1, u"AUX.PLX.BOOST_1", u"Boost Sensor 1", u"Airflow", 2, 2, u"psi", u"kPa"),
    PLX(1008, 5, 0, u"AUX.PLX.IAT_0", u"Intake Air Temperature Sensor 0", u"Temperature", 1, 1, u"%sF", u"%sC"),
    PLX(1009, 5, 1, u"AUX.PLX.IAT_1", u"Intake Air Temperature Sensor 1", u"Temperature", 1, 1, u"%sF", u"%sC"),
    PLX(1010, 6, 0, u"AUX.PLX.RPM", u"RPM", u"Speed", 0, 0, u"rpm", u"rpm"),
    PLX(1011, 7, 0, u"AUX.PLX.SPEED", u"Speed", u"Speed", 1, 1, u"mph", u"km/h"),
    PLX(1012, 8, 0, u"AUX.PLX.TP", u"Throttle Position", u"General", 0, 0, u"%", u"%"),
    PLX(1013, 9, 0, u"AUX.PLX.LOAD", u"Engine Load", u"General", 0, 0, u"%", u"%"),
    PLX(1014, 10, 0, u"AUX.PLX.FLUID_PRESS_0", u"Fluid Pressure Sensor 0", u"Fuel", 1, 3, u"psi", u"kPa"),
    PLX(1015, 10, 1, u"AUX.PLX.FLUID_PRESS_1", u"Fluid Pressure Sensor 1", u"Fuel", 1, 3, u"psi", u"kPa"),
    PLX(1016, 10, 2, u"AUX.PLX.FLUID_PRESS_2", u"Fluid Pressure Sensor 2", u"Fuel", 1, 3, u"psi", u"kPa"),
    PLX(1017, 10, 3, u"AUX.PLX.FLUID_PRESS_3", u"Fluid Pressure Sensor 3", u"Fuel", 1, 3, u"psi", u"kPa"),
    PLX(1018, 11, 0, u"AUX.PLX.TIMING", u"Engine Timing", u"Spark", 0, 0, u"%s", u"%s"),
    PLX(1019, 12, 0, u"AUX.PLX.MAP", u"Manifold Pressure", u"Airflow", 1, 0, u"inHg", u"kPa"),
    PLX(1020, 13, 0, u"AUX.PLX.MAF", u"Mass Air Flow", u"Airflow", 2, 0, u"lb/min", u"g/s"),
    PLX(1021, 14, 0, u"AUX.PLX.SHORT_FT", u"Short Term Fuel Trim", u"Fuel", 0, 0, u"%", u"%"),
    PLX(1022, 15, 0, u"AUX.PLX.LONG_FT", u"Long Term Fuel Trim", u"Fuel", 0, 0, u"%", u"%"),
    PLX(1023, 16, 0, u"AUX.PLX.NB_O2", u"Narrowband O2 Sensor", u"O2", 0, 3, u"%", u"V"),
    PLX(1024, 17, 0, u"AUX.PLX.FL", u"Fuel Level", u"Fuel", 0, 0, u"%", u"%"),
    PLX(1025, 18, 0, u"AUX.PLX.VOLT_METER", u"Volt Meter", u"General", 3, 3, u"V", u"V"),
    PLX(1026, 19, 0, u"AUX.PLX.KNOCK", u"Knock (Volts)", u"Spark", 3, 3, u"V", u"V"),
    PLX(1027, 20, 0, u"AUX.PLX.DC", u"Duty Cycle", u"General", 1, 1, u"%", u"%"),
};

#undef PLX

constexpr uint32_t kRowCount = sizeof(kRows) / sizeof(kRows[0]);
// Stops the build when a row is added or dropped without this count being changed too.
static_assert(kRowCount == 36, "36 PLX sub-types");

constexpr double kTemperatureFactor = 1.8018018018018016;
constexpr double kKpaPerPsi = 6.894757293168361;

// Linear search by sub-type; null for an unknown one, which both callers handle.
const PlxRow *FindRow(uint32_t subType)
{
    for (const PlxRow &row : kRows) {
        if (row.sensor.subType == subType)
            return &row;
    }
    return nullptr;
}

} // namespace

ObdiiPidPLX::ObdiiPidPLX(ObdiiInstance *owner, uint32_t subType, bool importFlag)
    : ObdiiPidAux(owner, kObdiiPidTypeAuxPlx, kObdiiAuxInputTypePlx, subType), m_import(importFlag)
{
    const PlxRow *row = FindRow(subType);
    ApplyRow(u"PLX", row ? &row->pid : nullptr);
}

ObdiiPidPLX::~ObdiiPidPLX() = default;

uint32_t ObdiiPidPLX::GetSensorMapCount()
{
    return kRowCount;
}

const ObdiiPlxSensorRow &ObdiiPidPLX::GetSensorMapRow(uint32_t index)
{
    // An index past the end yields row 0 rather than an invalid reference, so a loop has to stop
    // at GetSensorMapCount: index 36 would give sub-type 100 again.
    return kRows[index < kRowCount ? index : 0].sensor;
}

void ObdiiPidPLX::Convert(uint32_t subType, uint32_t x, double &english, double &metric)
{
    // Zeroed first, so the default case can leave both results alone.
    english = metric = 0.0;
    switch (subType) {
    case 100:
    case 101:
        // Data 0 gives 0.68 and data 120 gives (32 + 68) * 0.01 = 1.00.
        english = metric = (x * 0.26666666666666666 + 68) * 0.01;
        break;
    case 200:
    case 201:
        // Data 0 gives 10.0 and data 255 gives (100 + 100) * 0.1 = 20.0.
        english = metric = (x * 0.3921568627450981 + 100) * 0.1;
        break;
    case 300: case 301: case 302: case 303:
    case 1000: case 1001: case 1002: case 1003:
    case 1008: case 1009:
        // The data is already in degrees Celsius: 100 stays 100 and becomes 212.2 Fahrenheit.
        english = x * kTemperatureFactor + 32;
        metric = x;
        break;
    case 1004:
    case 1005:
        // The reading falls as the data rises: 0 gives 29.93 inHg and 100 gives 21.15 inHg, or
        // 71.62 kPa. The metric value is derived from the English one, so the order of the two
        // lines matters.
        english = 29.93 - x * 0.08779631255487269;
        metric = english * 3.386389;
        break;
    case 1006:
    case 1007:
        // Data 100 gives 4.40 psi, then 30.33 kPa.
        english = x * 0.04399472063352398;
        metric = english * kKpaPerPsi;
        break;
    case 1010:
        english = metric = x * 19.55;
        break;
    case 1011:
        // Each unit has its own factor on the data: 100 gives 15.6 mph and 25.2 km/h.
        english = x * 0.1564945226917058;
        metric = x * 0.2518891687657431;
        break;
    case 1012:
    case 1013:
    case 1024:
        english = metric = x;
        break;
    case 1014: case 1015: case 1016: case 1017:
        // Data 100 gives 19.55 psi, then 134.8 kPa.
        english = x * 0.19550342130987292;
        metric = english * kKpaPerPsi;
        break;
    case 1018:
        // The cast comes before the subtraction because x is unsigned: 54 has to give -10, not
        // wrap round to 4294967286.
        english = metric = static_cast<double>(x) - 64;
        break;
    case 1019:
        english = x * 0.2952998016471233;
        metric = x;
        break;
    case 1020:
        english = x * 0.13262599469496023;
        metric = x;
        break;
    case 1021:
    case 1022:
        // Offset by 100, so data 90 is a trim of -10 %; the cast keeps the subtraction signed here
        // too.
        english = metric = static_cast<double>(x) - 100;
        break;
    case 1023:
        english = x;
        metric = x * 0.012750223128904755;
        break;
    case 1025:
        // Data 614 gives 12.0 V.
        english = metric = x * 0.019550342130987292;
        break;
    case 1026:
        // A quarter of the volt meter's step: data 1023 gives 5.0 V.
        english = metric = x * 0.004887585532746823;
        break;
    case 1027:
        english = x * 0.09775171065493646;
        // The metric value is the complement of the English one, not a change of unit: data 256
        // gives 25.0 % and 75.0 %.
        metric = 100 - english;
        break;
    default:
        break;
    }
}

ObdiiAuxInput *ObdiiPidPLX::FindLiveInput()
{
    ObdiiInstance *owner = GetOwner();
    return owner ? owner->FindAuxInputByType(kObdiiAuxInputTypePlx) : nullptr;
}

// Source of the value by the import flag. The type check on the import input also keeps the
// downcasts in GetInputDataTime and ComputeValue valid, since both assume a PLX input.
ObdiiAuxInput *ObdiiPidPLX::FindInput()
{
    if (!m_import)
        return FindLiveInput();
    ObdiiInstance *owner = GetOwner();
    ObdiiAuxInput *input = owner ? owner->GetImportAuxInput() : nullptr;
    // Only a PLX import input carries PLX records.
    return input && input->GetAuxInputType() == kObdiiAuxInputTypePlx ? input : nullptr;
}

ObdiiStatus ObdiiPidPLX::DefaultPreScan(uint32_t)
{
    auto *input = static_cast<ObdiiAuxInputPLX *>(FindLiveInput());
    if (!input)
        return kStatusAuxInputNotConnected;
    // The switch comes before the freshness test below, which does not apply once the adapter is
    // in iMFD mode.
    if (input->IsReadThroughInterface() && !input->IsInImfdMode())
        input->SwitchToImfdMode();
    const uint32_t dataTime = input->GetDataTime();
    // Data with the same time as the last read is not new. A time of 0 on either side means there
    // is nothing to compare, so the read goes ahead: previous 5000 and current 5000 is not ready,
    // 5000 and 5100 is.
    if (GetPreviousDataTime() != 0 && dataTime != 0 && dataTime == GetPreviousDataTime() &&
        !input->IsInImfdMode())
        return kStatusAuxInputDataNotReady;
    return kStatusSuccess;
}

ObdiiStatus ObdiiPidPLX::DefaultPostScan(uint32_t)
{
    auto *input = static_cast<ObdiiAuxInputPLX *>(FindLiveInput());
    if (!input)
        return kStatusAuxInputNotConnected;
    // Only watches the mode and does not change it; the caller has to come back for as long as
    // iMFD mode lasts.
    if (input->IsReadThroughInterface() && input->IsInImfdMode())
        return kStatusMoreProcessingRequired;
    return kStatusSuccess;
}

uint32_t ObdiiPidPLX::GetInputDataTime(ObdiiAuxInput *input)
{
    return static_cast<ObdiiAuxInputPLX *>(input)->GetDataTime();
}

void ObdiiPidPLX::ComputeValue(ObdiiAuxInput *input, double &english, double &metric)
{
    const PlxRow *row = FindRow(GetSubType());
    // An unknown sub-type has no sensor address to ask for, so the value is 0 without touching the
    // input.
    if (!row) {
        english = metric = 0.0;
        return;
    }
    const uint32_t x =
        static_cast<ObdiiAuxInputPLX *>(input)->GetSensorValue(row->sensor.address,
                                                               row->sensor.instance);
    Convert(GetSubType(), x, english, metric);
}
