#include "obdii/pids/obdiipidaux.h"

#include "obdii/interfaces/obdiiauxinput.h"
#include "obdii/obdiiinstance.h"
#include "obdii/obdiitrace.h"

namespace {

const char16_t kDegreeSign[] = {0x00B0, 0};

} // namespace

PString ObdiiDegreesFahrenheit()
{
    return PString::Format(u"%sF", kDegreeSign);
}

PString ObdiiDegreesCelsius()
{
    return PString::Format(u"%sC", kDegreeSign);
}

PString ObdiiDegrees()
{
    return PString::Format(u"%s", kDegreeSign);
}

ObdiiPidAux::ObdiiPidAux(ObdiiInstance *owner, uint32_t pidType, uint32_t auxInputType,
                         uint32_t subType)
    : ObdiiPid(owner), m_pidType(pidType), m_auxInputType(auxInputType), m_subType(subType)
{
    SetPidType(pidType);
}

ObdiiPidAux::~ObdiiPidAux() = default;

PString ObdiiPidAux::UnitText(const char16_t *text)
{
    const PString unit(text ? text : u"");
    if (unit == u"%sF")
        return ObdiiDegreesFahrenheit();
    if (unit == u"%sC")
        return ObdiiDegreesCelsius();
    if (unit == u"%s")
        return ObdiiDegrees();
    return unit;
}

void ObdiiPidAux::ApplyRow(const char16_t *source, const ObdiiAuxPidRow *row, bool translate)
{
    SetManufacturer(source);
    SetPriority(1);
    SetDefaultPriority(1);
    if (!row)
        return;
    SetUniqueId(row->uniqueId);
    SetName(translate ? ObdiiTranslateString(row->name) : row->name);
    SetCategory(row->category);
    SetEnglishPrecision(row->englishPrecision);
    SetMetricPrecision(row->metricPrecision);
    SetDefaultEnglishPrecision(row->englishPrecision);
    SetDefaultMetricPrecision(row->metricPrecision);
    SetEnglishUnits(UnitText(row->englishUnits));
    SetMetricUnits(UnitText(row->metricUnits));
}

uint32_t ObdiiPidAux::GetPidType()
{
    return m_pidType;
}

ObdiiAuxInput *ObdiiPidAux::FindInput()
{
    ObdiiInstance *owner = GetOwner();
    return owner ? owner->FindAuxInputByType(m_auxInputType) : nullptr;
}

bool ObdiiPidAux::IsSupported()
{
    ObdiiInstance *owner = GetOwner();
    return owner && owner->FindAuxInputByType(m_auxInputType) != nullptr;
}

ObdiiStatus ObdiiPidAux::DefaultPreScan(uint32_t)
{
    ObdiiAuxInput *input = FindInput();
    if (!input)
        return kStatusAuxInputNotConnected;
    BeforeDataTime(input);
    const uint32_t dataTime = GetInputDataTime(input);
    if (m_previousDataTime != 0 && dataTime != 0 && dataTime == m_previousDataTime)
        return kStatusAuxInputDataNotReady;
    return kStatusSuccess;
}

ObdiiStatus ObdiiPidAux::DefaultPostScan(uint32_t)
{
    return kStatusSuccess;
}

ObdiiStatus ObdiiPidAux::DefaultPrimaryValidate()
{
    return kStatusSuccess;
}

ObdiiStatus ObdiiPidAux::DefaultScaleValue()
{
    ObdiiAuxInput *input = FindInput();
    if (!input)
        return kStatusAuxInputNotConnected;
    double english = 0.0;
    double metric = 0.0;
    ComputeValue(input, english, metric);
    const uint32_t dataTime = GetInputDataTime(input);
    StoreValue(english, metric, dataTime);
    m_previousDataTime = dataTime;
    return kStatusSuccess;
}

void ObdiiPidAux::StoreValue(double english, double metric, uint32_t timeStamp)
{
    ObdiiPidValue value;
    value.m_uniqueId = GetUniqueId();
    value.m_type = kObdiiPidValueNumber;
    value.m_englishValue = english;
    value.m_metricValue = metric;
    value.m_timestamp = timeStamp;
    SetValue(value, false);
}

ObdiiStatus ObdiiPidAux::ScanOnce(bool freezeFrame, uint32_t frameNumber)
{
    if (freezeFrame)
        return kStatusNoAuxInputFreezeFrame;
    return ObdiiPid::ScanOnce(false, frameNumber);
}
