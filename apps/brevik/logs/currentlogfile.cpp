#include "brevik/logs/currentlogfile.h"

#include "obdii/logfile/logfile.h"
#include "obdii/pids/obdiipidvalue.h"

bool CurrentLogFile::GetCurrentFramePidValue(const PString &uniqueId, ObdiiPidValue &out)
{
    if (LogFileGetFrameCount() == 0)
        return false;
    return LogFileGetCurrentFramePidValueByUniqueId(uniqueId.c_str(), out);
}
