#include "obdii/logfile/logfile.h"

#include <memory>
#include <new>

PMutex *LogFileLock = PMutexCreate(1);

namespace {

LogFileVersion4 *g_logFile = nullptr;

// Deletes the log, then the lock, when the process ends.
struct LogFileExit {
    ~LogFileExit()
    {
        LogFileDestroyObject();
        LogFileDestroyLock();
    }
} g_logFileExit;

// One facade call: the facade lock for the call's whole run, the log made on first use.
class FacadeCall {
public:
    FacadeCall() : m_locked(LogFileLock && PMutexLock(LogFileLock) == PMUTEX_OK)
    {
        if (!g_logFile)
            g_logFile = new LogFileVersion4;
    }
    ~FacadeCall()
    {
        if (m_locked)
            PMutexUnlock(LogFileLock);
    }
    FacadeCall(const FacadeCall &) = delete;
    FacadeCall &operator=(const FacadeCall &) = delete;

    LogFileVersion4 *operator->() const { return g_logFile; }

private:
    bool m_locked;
};

} // namespace

void LogFileDestroyLock()
{
    PMutexDestroy(LogFileLock);
    LogFileLock = nullptr;
}

void LogFileDestroyObject()
{
    if (LogFileLock)
        PMutexLock(LogFileLock);
    LogFileBase *log = g_logFile;
    g_logFile = nullptr;
    delete log;
    if (LogFileLock)
        PMutexUnlock(LogFileLock);
}

int32_t LogFileLoadFromFile(const char16_t *path, const char16_t *password,
                            LogFileProgressCallback progress, void *userData)
{
    return FacadeCall()->LoadFromFile(path, password, progress, userData);
}

namespace {

// Puts the read log in the current one's place when keep says so; the log it replaced (or the
// read one) goes once the lock is let go.
int32_t InstallRead(std::unique_ptr<LogFileVersion4> read, int32_t result, LogFileKeepRead keep,
                    bool *installed)
{
    if (installed)
        *installed = false;
    if (!keep || !keep(result, read->GetFrameCount()))
        return result;
    if (installed)
        *installed = true;
    if (LogFileLock)
        PMutexLock(LogFileLock);
    LogFileVersion4 *previous = g_logFile;
    g_logFile = read.release();
    if (LogFileLock)
        PMutexUnlock(LogFileLock);
    delete previous;
    return result;
}

} // namespace

int32_t LogFileLoadFromFileInstead(const char16_t *path, const char16_t *password,
                                   LogFileProgressCallback progress, void *userData,
                                   LogFileKeepRead keep, bool *installed)
{
    auto read = std::make_unique<LogFileVersion4>();
    const int32_t result = read->LoadFromFile(path, password, progress, userData);
    return InstallRead(std::move(read), result, keep, installed);
}

int32_t LogFileReadFromFileInstead(PFile *file, const char16_t *password,
                                   LogFileProgressCallback progress, void *userData,
                                   LogFileKeepRead keep, bool *installed)
{
    auto read = std::make_unique<LogFileVersion4>();
    const int32_t result = read->Read(file, password, progress, userData);
    return InstallRead(std::move(read), result, keep, installed);
}

int32_t LogFileSaveToFile(const char16_t *path, const char16_t *password,
                          LogFileProgressCallback progress, void *userData)
{
    return FacadeCall()->SaveToFile(path, password, progress, userData);
}

int32_t LogFileReadFromFile(PFile *file, const char16_t *password,
                            LogFileProgressCallback progress, void *userData)
{
    return FacadeCall()->Read(file, password, progress, userData);
}

int32_t LogFileWriteToFile(PFile *file, const char16_t *password,
                           LogFileProgressCallback progress, void *userData)
{
    return FacadeCall()->Write(file, password, progress, userData);
}

int32_t LogFileClear()
{
    FacadeCall()->Clear();
    return 0;
}

uint32_t LogFileGetFrameCount() { return FacadeCall()->GetFrameCount(); }
uint32_t LogFileGetCurrentFrameIndex() { return FacadeCall()->GetCurrentFrameIndex(); }
void LogFileSetCurrentFrameIndex(uint32_t index) { FacadeCall()->SetCurrentFrameIndex(index); }
void LogFileSeekToTime(uint64_t timeSinceStart) { FacadeCall()->SeekToTime(timeSinceStart); }
uint64_t LogFileGetStartTime() { return FacadeCall()->GetStartTime(); }
void LogFileSetStartTime(uint64_t time) { FacadeCall()->SetStartTime(time); }
uint64_t LogFileGetFrameTimestamp(uint32_t frame) { return FacadeCall()->GetFrameTimestamp(frame); }

uint64_t LogFileGetFrameTimeSinceStart(uint32_t frame)
{
    return FacadeCall()->GetFrameTimeSinceStart(frame);
}

uint64_t LogFileGetFrameTimeSincePreviousFrame(uint32_t frame)
{
    return FacadeCall()->GetFrameTimeSincePreviousFrame(frame);
}

void LogFileStartFrame(uint64_t time) { FacadeCall()->StartFrame(time); }
void LogFileStartEmptyFrame(uint64_t time) { FacadeCall()->StartEmptyFrame(time); }
void LogFileAddPidValueToFrame(const ObdiiPidValue &value, bool recorded)
{
    FacadeCall()->AddPidValueToFrame(value, recorded);
}
void LogFileEndFrame() { FacadeCall()->EndFrame(); }
void LogFileFinishOpenFrame() { FacadeCall()->FinishOpenFrame(); }
void LogFileShowCurrentStoredFrame() { FacadeCall()->ShowCurrentStoredFrame(); }
void LogFileSetCurrentFramePause() { FacadeCall()->SetCurrentFramePause(); }
bool LogFileIsPauseFrame(uint32_t frame) { return FacadeCall()->IsPauseFrame(frame); }

int32_t LogFileIsFrameFlagBit1Set(uint32_t frame)
{
    return (LogFileGetFrameFlags(frame) & kLogFrameFlagBookmark) ? 1 : 0;
}

void LogFileSetFrameFlagBits(uint32_t frame, uint32_t bits) { FacadeCall()->SetFrameFlagBits(frame, bits); }
void LogFileClearFrameFlagBits(uint32_t frame, uint32_t bits)
{
    FacadeCall()->ClearFrameFlagBits(frame, bits);
}
uint32_t LogFileGetFrameFlags(uint32_t frame) { return FacadeCall()->GetFrameFlags(frame); }
void LogFileGetFramesWithFlags(uint32_t bits, std::vector<uint32_t> &frames)
{
    FacadeCall()->GetFramesWithFlags(bits, frames);
}
void LogFileSetFrameText(uint32_t frame, const PString &text) { FacadeCall()->SetFrameText(frame, text); }
const PString &LogFileGetFrameText(uint32_t frame) { return FacadeCall()->GetFrameText(frame); }
uint32_t LogFileGetCurrentFramePidCount() { return FacadeCall()->GetCurrentFramePidCount(); }

bool LogFileGetCurrentFramePidValue(uint32_t valueIndex, ObdiiPidValue &out)
{
    return FacadeCall()->GetCurrentFramePidValue(valueIndex, out);
}

uint32_t LogFileGetCurrentFramePidValues(std::vector<ObdiiPidValue> &out)
{
    return FacadeCall()->GetCurrentFramePidValues(out);
}

bool LogFileGetLastStoredFrame(uint32_t &index, uint64_t &time, uint32_t &flags, PString &text,
                               std::vector<ObdiiPidValue> &values, uint32_t &kept,
                               std::vector<uint8_t> *same)
{
    return FacadeCall()->GetLastStoredFrame(index, time, flags, text, values, kept, same);
}

bool LogFileGetCurrentFramePidValueByUniqueId(const char16_t *uniqueId, ObdiiPidValue &out)
{
    return FacadeCall()->GetCurrentFramePidValueByUniqueId(uniqueId, out);
}

bool LogFileGetPidMinimumValue(const char16_t *uniqueId, ObdiiPidValue &out)
{
    return FacadeCall()->GetPidMinimumValue(uniqueId, out);
}

bool LogFileGetPidMaximumValue(const char16_t *uniqueId, ObdiiPidValue &out)
{
    return FacadeCall()->GetPidMaximumValue(uniqueId, out);
}

bool LogFileGetPidAverageValue(const char16_t *uniqueId, ObdiiPidValue &out)
{
    return FacadeCall()->GetPidAverageValue(uniqueId, out);
}

uint32_t LogFileGetFrameValueCount(uint32_t frame) { return FacadeCall()->GetFrameValueCount(frame); }

uint32_t LogFileGetFramePidValues(uint32_t frame, std::vector<ObdiiPidValue> &out)
{
    return FacadeCall()->GetFramePidValues(frame, out);
}

bool LogFileGetFramePidValueByUniqueId(uint32_t frame, const char16_t *uniqueId,
                                       ObdiiPidValue &out)
{
    return FacadeCall()->GetFramePidValueByUniqueId(frame, uniqueId, out);
}

void LogFileGetFirstValueOfEachPid(std::vector<ObdiiPidValue> &values)
{
    FacadeCall()->GetFirstValueOfEachPid(values);
}

bool LogFileGetFramePidValue(uint32_t frame, uint32_t valueIndex, ObdiiPidValue &out)
{
    return FacadeCall()->GetFramePidValue(frame, valueIndex, out);
}

bool LogFileHasPidInfo(const char16_t *uniqueId) { return FacadeCall()->HasPidInfo(uniqueId); }

bool LogFileGetPidInfo(const char16_t *uniqueId, PidInfoRecord &out)
{
    return FacadeCall()->GetPidInfo(uniqueId, out);
}

void LogFileSetPidInfo(const char16_t *uniqueId, const PidInfoRecord &record)
{
    FacadeCall()->SetPidInfo(uniqueId, record);
}

const PString &LogFileGetComment() { return FacadeCall()->GetComment(); }
void LogFileSetComment(const PString &text) { FacadeCall()->SetComment(text); }
const PString &LogFileGetVin() { return FacadeCall()->GetVin(); }
void LogFileSetVin(const PString &text) { FacadeCall()->SetVin(text); }
const PString &LogFileGetExtraInfo(const char16_t *name) { return FacadeCall()->GetExtraInfo(name); }

void LogFileSetExtraInfo(const char16_t *name, const PString &value)
{
    FacadeCall()->SetExtraInfo(name, value);
}

int32_t LogFileGetExtraInfoNumber(const char16_t *name) { return FacadeCall()->GetExtraInfoNumber(name); }

void LogFileSetExtraInfoNumber(const char16_t *name, uint32_t value)
{
    FacadeCall()->SetExtraInfoNumber(name, value);
}
