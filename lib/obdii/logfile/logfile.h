#pragma once
#include <vector>
// The application's one current log, shared by the GUI thread and the OBD-II worker thread. Each
// function takes the process-wide log lock, makes the log object on first use and forwards to it;
// the log's own lock, and then its descriptions' lock, are taken inside, always in that order. A
// load or save holds the lock for its whole run. Returned texts are views into the log: copy them.
#include <cstdint>
#include <vector>

#include "base/core/pmutex.h"
#include "obdii/logfile/logfileversion4.h"

// The facade lock, made before main runs, and the process-exit clean-up.
extern PMutex *LogFileLock;
void LogFileDestroyLock();
void LogFileDestroyObject();

int32_t LogFileLoadFromFile(const char16_t *path, const char16_t *password,
                            LogFileProgressCallback progress, void *userData);
int32_t LogFileSaveToFile(const char16_t *path, const char16_t *password,
                          LogFileProgressCallback progress, void *userData);
int32_t LogFileReadFromFile(PFile *file, const char16_t *password,
                            LogFileProgressCallback progress, void *userData);
// The same reads into a log of their own, which takes the current log's place only when keep
// (given the read's result and the frames it read) says so; otherwise the current log stays as
// it was. The read runs outside the facade lock: the current log serves its readers meanwhile.
// installed (optional) tells which happened.
using LogFileKeepRead = bool (*)(int32_t result, uint32_t frames);
int32_t LogFileLoadFromFileInstead(const char16_t *path, const char16_t *password,
                                   LogFileProgressCallback progress, void *userData,
                                   LogFileKeepRead keep, bool *installed = nullptr);
int32_t LogFileReadFromFileInstead(PFile *file, const char16_t *password,
                                   LogFileProgressCallback progress, void *userData,
                                   LogFileKeepRead keep, bool *installed = nullptr);
int32_t LogFileWriteToFile(PFile *file, const char16_t *password,
                           LogFileProgressCallback progress, void *userData);
int32_t LogFileClear();
uint32_t LogFileGetFrameCount();
uint32_t LogFileGetCurrentFrameIndex();
void LogFileSetCurrentFrameIndex(uint32_t index);
void LogFileSeekToTime(uint64_t timeSinceStart);
uint64_t LogFileGetStartTime();
void LogFileSetStartTime(uint64_t time);
uint64_t LogFileGetFrameTimestamp(uint32_t frame);
uint64_t LogFileGetFrameTimeSinceStart(uint32_t frame);
uint64_t LogFileGetFrameTimeSincePreviousFrame(uint32_t frame);
void LogFileStartFrame(uint64_t time);
void LogFileStartEmptyFrame(uint64_t time);
void LogFileAddPidValueToFrame(const ObdiiPidValue &value, bool recorded = true);
void LogFileEndFrame();
// For the end of a capture: stores the frame being recorded when it holds values not yet stored.
void LogFileFinishOpenFrame();
// For the end of a capture: the current frame shows the stored frame the log stands on.
void LogFileShowCurrentStoredFrame();
void LogFileSetCurrentFramePause();
bool LogFileIsPauseFrame(uint32_t frame);
// 1 when the frame's bookmark bit is set; takes no lock of its own.
int32_t LogFileIsFrameFlagBit1Set(uint32_t frame);
void LogFileSetFrameFlagBits(uint32_t frame, uint32_t bits);
void LogFileClearFrameFlagBits(uint32_t frame, uint32_t bits);
uint32_t LogFileGetFrameFlags(uint32_t frame);
// The frames with any of the flag bits set, in order, in one call.
void LogFileGetFramesWithFlags(uint32_t bits, std::vector<uint32_t> &frames);
void LogFileSetFrameText(uint32_t frame, const PString &text);
const PString &LogFileGetFrameText(uint32_t frame);
uint32_t LogFileGetCurrentFramePidCount();
bool LogFileGetCurrentFramePidValue(uint32_t valueIndex, ObdiiPidValue &out);
// Every value of the current frame in one call, into out (its records reused); the count.
uint32_t LogFileGetCurrentFramePidValues(std::vector<ObdiiPidValue> &out);
// The last stored frame in one call: its index, time, flags and bookmark text (empty for a frame
// without flags) and the current frame's values into values (its records reused; kept is their
// count); false when the log holds no frame. With same, each value's entry is 1 when its record
// already held its ids and texts (values kept from the call before: the parameter and texts of
// the frame before at the same position), 0 when they were copied.
bool LogFileGetLastStoredFrame(uint32_t &index, uint64_t &time, uint32_t &flags, PString &text,
                               std::vector<ObdiiPidValue> &values, uint32_t &kept,
                               std::vector<uint8_t> *same = nullptr);
bool LogFileGetCurrentFramePidValueByUniqueId(const char16_t *uniqueId, ObdiiPidValue &out);
bool LogFileGetPidMinimumValue(const char16_t *uniqueId, ObdiiPidValue &out);
bool LogFileGetPidMaximumValue(const char16_t *uniqueId, ObdiiPidValue &out);
bool LogFileGetPidAverageValue(const char16_t *uniqueId, ObdiiPidValue &out);
uint32_t LogFileGetFrameValueCount(uint32_t frame);
bool LogFileGetFramePidValueByUniqueId(uint32_t frame, const char16_t *uniqueId,
                                       ObdiiPidValue &out);
bool LogFileGetFramePidValue(uint32_t frame, uint32_t valueIndex, ObdiiPidValue &out);
// Every value of a frame in one call, into out (its records reused); the count read, which is
// below the frame's count when the frame cannot be read.
uint32_t LogFileGetFramePidValues(uint32_t frame, std::vector<ObdiiPidValue> &out);
// Every parameter some frame of the log holds, each once, with its first unique and data id;
// no frame is read.
void LogFileGetFirstValueOfEachPid(std::vector<ObdiiPidValue> &values);
bool LogFileHasPidInfo(const char16_t *uniqueId);
bool LogFileGetPidInfo(const char16_t *uniqueId, PidInfoRecord &out);
void LogFileSetPidInfo(const char16_t *uniqueId, const PidInfoRecord &record);
const PString &LogFileGetComment();
void LogFileSetComment(const PString &text);
const PString &LogFileGetVin();
void LogFileSetVin(const PString &text);
const PString &LogFileGetExtraInfo(const char16_t *name);
void LogFileSetExtraInfo(const char16_t *name, const PString &value);
int32_t LogFileGetExtraInfoNumber(const char16_t *name);
void LogFileSetExtraInfoNumber(const char16_t *name, uint32_t value);
