/*
 * Keeps copies of the parameter records and the ids selected for logging behind one lock. Readers
 * get copies and never references, so a result stays valid when another thread replaces the
 * records. A lookup by id turns to the log file when no record matches. The pointer to the current
 * store is kept apart from the class as an atomic that owns nothing, so the store must outlive its
 * use through that pointer.
 */
#include "brevik/vehicles/vehiclepidselection.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "base/core/pscopedlock.h"
#include "obdii/logfile/logfile.h"
#include "obdii/logfile/logfilepidinfo.h"

namespace
{

std::atomic<VehiclePidSelection *> g_currentSelection{nullptr};

template <size_t N>
void CopyText(char16_t (&field)[N], const PString &text)
{
    // One unit is reserved for the terminating null, so longer texts are cut: a field of 8 units
    // keeps 7 of a text of 10. The size comes from the array type, so a pointer does not compile.
    const size_t length = std::min<size_t>(text.GetLength(), N - 1);
    std::memcpy(field, text.c_str(), length * sizeof(char16_t));
    field[length] = 0;
}

// The parts of a record that a log file describes; the rest stay empty.
void FromLogFileInfo(const PidInfoRecord &info, ObdiiPidInfoRecord &out)
{
    // The caller's record may still hold earlier contents, so it is cleared before the known
    // fields are filled.
    std::memset(&out, 0, sizeof(out));
    CopyText(out.UniqueId, info.m_uniqueId);
    CopyText(out.DataId, info.m_dataId);
    CopyText(out.Name, info.m_name);
    CopyText(out.EnglishUnits, info.m_englishUnits);
    CopyText(out.MetricUnits, info.m_metricUnits);
    out.EnglishPrecision = info.m_englishPrecision;
    out.MetricPrecision = info.m_metricPrecision;
}

} // namespace

void VehiclePidSelection::SetPidInfoArray(uint32_t count, const ObdiiPidInfoRecord *records)
{
    PScopedLock lock(m_lock);
    m_records.clear();
    if (records)
        m_records.assign(records, records + count);
}

uint32_t VehiclePidSelection::GetPidInfoCount()
{
    PScopedLock lock(m_lock);
    return static_cast<uint32_t>(m_records.size());
}

bool VehiclePidSelection::GetPidInfoByIndex(uint32_t index, ObdiiPidInfoRecord &out)
{
    PScopedLock lock(m_lock);
    // The count may have been read under an earlier lock and the records replaced since, so a loop
    // over the indexes has to heed this result.
    if (index >= m_records.size())
        return false;
    out = m_records[index];
    return true;
}

bool VehiclePidSelection::GetPidInfoByUniqueId(const PString &uniqueId, ObdiiPidInfoRecord &out)
{
    {
        // The inner block releases the lock before the log file is asked, so other threads need
        // not wait for that lookup.
        PScopedLock lock(m_lock);
        for (const ObdiiPidInfoRecord &record : m_records) {
            if (uniqueId == PString(record.UniqueId)) {
                out = record;
                return true;
            }
        }
    }
    PidInfoRecord info;
    if (!LogFileGetPidInfo(uniqueId.c_str(), info))
        return false;
    FromLogFileInfo(info, out);
    return true;
}

PArrayString VehiclePidSelection::GetSelectedPids()
{
    PScopedLock lock(m_lock);
    return m_selected;
}

void VehiclePidSelection::SelectPid(const PString &uniqueId)
{
    PScopedLock lock(m_lock);
    if (!m_selected.Find(uniqueId, nullptr, false))
        m_selected.Add(uniqueId);
    // Set even if the id was already selected; only SetModified(false) clears it again.
    m_modified = true;
}

void VehiclePidSelection::DeselectPid(const PString &uniqueId)
{
    PScopedLock lock(m_lock);
    uint32_t index = 0;
    if (m_selected.Find(uniqueId, &index, false))
        m_selected.RemoveAt(index);
    m_modified = true;
}

bool VehiclePidSelection::IsModified()
{
    PScopedLock lock(m_lock);
    return m_modified;
}

void VehiclePidSelection::SetModified(bool modified)
{
    PScopedLock lock(m_lock);
    m_modified = modified;
}

VehiclePidSelection *GetCurrentVehiclePidSelection()
{
    return g_currentSelection.load();
}

void SetCurrentVehiclePidSelection(VehiclePidSelection *selection)
{
    g_currentSelection.store(selection);
}
