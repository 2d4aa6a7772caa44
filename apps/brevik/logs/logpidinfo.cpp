#include "brevik/logs/logpidinfo.h"

#include <algorithm>
#include <string>

#include "brevik/documents/currentlogfile.h"
#include "brevik/documents/vehiclepidselection.h"
#include "obdii/logfile/logfilepidinfo.h"

void SetLogPidInfoField(char16_t *field, size_t width, const PString &text)
{
    if (width == 0)
        return;
    const size_t length = std::min<size_t>(static_cast<size_t>(text.GetLength()), width - 1);
    std::copy_n(text.c_str(), length, field);
    field[length] = 0;
}

bool FindLogPidInfo(const PString &uniqueId, ObdiiPidInfoRecord &out)
{
    out = ObdiiPidInfoRecord{};
    if (VehiclePidSelection *selection = GetPidConfiguration();
        selection && selection->GetPidInfoByUniqueId(uniqueId, out))
        return true;
    return FindLoggedPidInfo(uniqueId, out);
}

bool FindLoggedPidInfo(const PString &uniqueId, ObdiiPidInfoRecord &out)
{
    out = ObdiiPidInfoRecord{};
    PidInfoRecord logged;
    if (!CurrentLogFile::GetPidInfo(uniqueId, logged))
        return false;
    SetLogPidInfoField(out.UniqueId, logged.m_uniqueId);
    SetLogPidInfoField(out.DataId, logged.m_dataId);
    SetLogPidInfoField(out.Name, logged.m_name);
    SetLogPidInfoField(out.EnglishUnits, logged.m_englishUnits);
    SetLogPidInfoField(out.MetricUnits, logged.m_metricUnits);
    out.EnglishPrecision = logged.m_englishPrecision;
    out.MetricPrecision = logged.m_metricPrecision;
    return true;
}
