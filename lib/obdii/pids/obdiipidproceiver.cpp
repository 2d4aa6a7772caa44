/*
 * Reads Proceiver records from the auxiliary input and stores them as English and metric values.
 * The pre-scan lets a read through only when the record is new, and the scaling step fetches the
 * record again, converts it, puts its time on the capture's clock and remembers that time. This
 * remembered time links the two steps: it is what the next pre-scan compares against.
 */
#include "obdii/pids/obdiipidproceiver.h"

#include "obdii/interfaces/obdiiauxinputproceiver.h"
#include "obdii/obdiiinstance.h"
#include "obdii/scanmode/obdiiscanmode.h"

namespace {

const ObdiiAuxPidRow kRows[] = {
    {1, u"AUX.PROCEIVER.RPM", u"Engine RPM", u"Speed", 0, 0, u"rpm", u"rpm"},
    {2, u"AUX.PROCEIVER.SPD", u"Road Speed", u"Speed", 0, 0, u"mph", u"km/h"},
    {3, u"AUX.PROCEIVER.FUE", u"Fuel Correction", u"Fuel", 1, 1, u"%", u"%"},
    {4, u"AUX.PROCEIVER.IGN", u"Ignition Correction", u"Spark", 1, 1, u"%", u"%"},
    {5, u"AUX.PROCEIVER.BST", u"Boost", u"Airflow", 1, 0, u"psi", u"kPa"},
    {6, u"AUX.PROCEIVER.TTL", u"Throttle", u"General", 1, 1, u"%", u"%"},
    {7, u"AUX.PROCEIVER.MAP", u"Manifold Pressure", u"Airflow", 1, 0, u"psi", u"kPa"},
    {8, u"AUX.PROCEIVER.EGL", u"Engine Load", u"General", 1, 1, u"%", u"%"},
    {9, u"AUX.PROCEIVER.BDC", u"Boost Control Duty Cycle", u"Airflow", 1, 1, u"%", u"%"},
    {10, u"AUX.PROCEIVER.MPS", u"Current Map Selection", u"General", 0, 0, u"", u""},
    {11, u"AUX.PROCEIVER.AFR", u"Air/Fuel Ratio", u"Fuel", 1, 1, u":1", u":1"},
    {12, u"AUX.PROCEIVER.IAT", u"Inlet Air Temp", u"Temperature", 1, 1, u"%sF", u"%sC"},
    {13, u"AUX.PROCEIVER.AGR", u"Tune Aggression Value", u"General", 0, 0, u"", u""},
    {14, u"AUX.PROCEIVER.MTH", u"Methanol Flow", u"Fuel", 1, 1, u"oz/min", u"cc/min"},
};

constexpr double kKpaPerPsi = 6.894757293168361;

} // namespace

ObdiiPidProceiver::ObdiiPidProceiver(ObdiiInstance *owner, uint32_t subType)
    : ObdiiPidAux(owner, kObdiiPidTypeAuxProceiver, kObdiiAuxInputTypeProceiver, subType)
{
    const ObdiiAuxPidRow *row = nullptr;
    // Runs through the whole table; as sub-types are unique, at most one row matches, and row
    // stays null for an unknown sub-type.
    for (const ObdiiAuxPidRow &r : kRows)
        row = r.subType == subType ? &r : row;
    ApplyRow(u"Proceiver", row);
}

ObdiiPidProceiver::~ObdiiPidProceiver() = default;

bool ObdiiPidProceiver::Convert(uint32_t subType, double v, double &english, double &metric)
{
    // Both results start as the raw value, and a case changes only the unit that differs. For an
    // unknown sub-type they still hold the raw value, so the caller has to heed the false result.
    english = metric = v;
    switch (subType) {
    case 2:
        // The record is in mph: 60 gives 96.56 km/h.
        metric = v * 1.609344;
        return true;
    case 5:
    case 7:
        metric = v * kKpaPerPsi;
        return true;
    case 12:
        // The record is in Fahrenheit: 212 gives 100 Celsius.
        metric = (v - 32) * 0.5555555555555556;
        return true;
    case 14:
        // Here the record is in the metric unit, so the English value is the one converted: 100
        // cc/min gives 3.38 oz/min.
        english = v * 0.0338140227;
        return true;
    default:
        return subType >= 1 && subType <= 14;
    }
}

ObdiiStatus ObdiiPidProceiver::DefaultPreScan(uint32_t)
{
    auto *input = static_cast<ObdiiAuxInputProceiver *>(FindInput());
    if (!input)
        return kStatusAuxInputNotConnected;
    ObdiiProceiverRecord record;
    if (!input->GetRecord(GetSubType(), m_instance, record))
        return kStatusAuxInputDataNotReady;
    // A first read, or a record without a time, cannot be compared and passes; otherwise the time
    // has to differ from that of the last stored record.
    if (m_previousRecordTime == 0 || record.time == 0 || record.time != m_previousRecordTime)
        return kStatusSuccess;
    return kStatusAuxInputDataNotReady;
}

ObdiiStatus ObdiiPidProceiver::DefaultScaleValue()
{
    auto *input = static_cast<ObdiiAuxInputProceiver *>(FindInput());
    if (!input)
        return kStatusAuxInputNotConnected;
    ObdiiProceiverRecord record;
    if (!input->GetRecord(GetSubType(), m_instance, record))
        return kStatusAuxInputDataNotReady;
    double english = 0.0;
    double metric = 0.0;
    if (!Convert(GetSubType(), record.value, english, metric))
        return kStatusPidNotSupported;
    // Cut to 32 bits, yet the difference below stays right across a wrap because unsigned
    // subtraction wraps as well: start 4294967290 and record 4294967300 (cut to 4) give 10.
    const uint32_t recordTime = static_cast<uint32_t>(record.time);
    uint32_t timeStamp = recordTime;
    // Without a scan mode there is no start to subtract, and the record's own time is used.
    ObdiiScanMode *scanMode = GetOwner() ? GetOwner()->GetScanMode() : nullptr;
    if (scanMode) {
        const uint32_t start = static_cast<uint32_t>(scanMode->GetStartTime());
        // A record from before the capture started belongs to its first moment, not to a time
        // stamp 49 days on.
        timeStamp = record.time > static_cast<int64_t>(scanMode->GetStartTime())
                        ? recordTime - start
                        : 0;
    }
    StoreValue(english, metric, timeStamp);
    // Set only after the value is stored, so a read that failed earlier leaves the record counted
    // as new.
    m_previousRecordTime = record.time;
    return kStatusSuccess;
}
