/*
 * Passes frame reads, playback moves and recording steps to the log-file facade, and keeps the
 * modified flag beside it. Lookups by frame index test the frame count first, so an index past the
 * end yields 0 or false. StoreMissingPidInfo reads the last appended frame, so values still being
 * recorded reach it only after EndFrame.
 */
#include "brevik/logs/currentlogfile.h"

#include <atomic>

#include "brevik/app/configurationdocument.h"
#include "brevik/vehicles/vehiclemanager.h"
#include "brevik/vehicles/vehiclepidselection.h"
#include "obdii/logfile/logfile.h"
#include "obdii/logfile/logfilepidinfo.h"
#include "obdii/pids/obdiipidinforecord.h"
#include "obdii/pids/obdiipidvalue.h"

namespace {

// Atomic, as the recording worker and the pages may use it without sharing a lock.
std::atomic<bool> g_modified{false};

PidInfoRecord ToLogRecord(const ObdiiPidInfoRecord &info)
{
    PidInfoRecord record;
    record.m_uniqueId = PString(info.UniqueId);
    record.m_dataId = PString(info.DataId);
    record.m_name = PString(info.Name);
    record.m_englishUnits = PString(info.EnglishUnits);
    record.m_metricUnits = PString(info.MetricUnits);
    record.m_englishPrecision = info.EnglishPrecision;
    record.m_metricPrecision = info.MetricPrecision;
    return record;
}

} // namespace

bool CurrentLogFile::GetCurrentFramePidValue(const PString &uniqueId, ObdiiPidValue &out)
{
    // With no frame appended yet the answer is false, whatever the frame being recorded holds.
    if (LogFileGetFrameCount() == 0)
        return false;
    return LogFileGetCurrentFramePidValueByUniqueId(uniqueId.c_str(), out);
}

uint32_t CurrentLogFile::GetFrameCount() { return LogFileGetFrameCount(); }

uint32_t CurrentLogFile::GetCurrentFrameIndex() { return LogFileGetCurrentFrameIndex(); }

void CurrentLogFile::SetCurrentFrame(uint32_t index)
{
    if (LogFileGetFrameCount() == 0)
        return;
    LogFileSetCurrentFrameIndex(index);
}

void CurrentLogFile::SeekToTime(uint64_t timeSinceStartMs) { LogFileSeekToTime(timeSinceStartMs); }

uint64_t CurrentLogFile::GetFrameTime(uint32_t index)
{
    if (index >= LogFileGetFrameCount())
        return 0;
    return LogFileGetFrameTimeSinceStart(index);
}

bool CurrentLogFile::IsPauseFrame(uint32_t index)
{
    if (index >= LogFileGetFrameCount())
        return false;
    return LogFileIsPauseFrame(index);
}

void CurrentLogFile::MarkPauseFrame()
{
    SetModified(true);
    LogFileSetCurrentFramePause();
}

void CurrentLogFile::EndFrame() { LogFileEndFrame(); }

void CurrentLogFile::StoreMissingPidInfo()
{
    const uint32_t count = LogFileGetFrameCount();
    ConfigurationDocument *configuration = GetConfigurationDocument();
    // An empty log must leave before the subtraction: 0 - 1 would wrap to 4294967295, while 5
    // frames give index 4.
    if (count == 0 || !configuration)
        return;
    const uint32_t last = count - 1;
    const uint32_t values = LogFileGetFrameValueCount(last);
    bool stored = false;
    for (uint32_t i = 0; i < values; ++i) {
        ObdiiPidValue value;
        if (!LogFileGetFramePidValue(last, i, value) || value.m_uniqueId.IsEmpty())
            continue;
        // Information already in the log wins, so later changes to the configuration do not
        // overwrite it.
        if (LogFileHasPidInfo(value.m_uniqueId.c_str()))
            continue;
        ObdiiPidInfoRecord info{};
        // A parameter the selection does not know is passed over, and looked up again on the next
        // call.
        if (!configuration->GetPidSelection().GetPidInfoByUniqueId(value.m_uniqueId, info))
            continue;
        LogFileSetPidInfo(value.m_uniqueId.c_str(), ToLogRecord(info));
        stored = true;
    }
    // A pass that adds nothing leaves the flag as it was, so a saved log stays unmodified.
    if (stored)
        SetModified(true);
}

void CurrentLogFile::CopyVehicleInfoToHeader()
{
    // The header's VIN is the one the selected vehicle has on file; the other header fields
    // follow with the log-file settings that choose them.
    VehicleManager *manager = GetVehicleManager();
    if (!manager || !manager->SelectedVehicleExists())
        return;
    PString vin;
    // When the lookup fails, the header keeps the VIN it had.
    if (manager->GetFleetDatabase().GetVin(manager->GetSelectedVehicleKey(), vin) != kFleetDbSuccess)
        return;
    LogFileSetVin(vin);
}

bool CurrentLogFile::IsModified() { return g_modified.load(); }

void CurrentLogFile::SetModified(bool modified) { g_modified.store(modified); }
