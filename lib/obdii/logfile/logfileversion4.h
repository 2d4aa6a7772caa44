#pragma once
// Binary logs of version 4, the version written: the parameter descriptions travel with the log
// and values refer to them by position. Its reader hands older files to the older readers.
#include "obdii/logfile/logfileversion3.h"

class LogFileVersion4 : public LogFileVersion3 {
public:
    LogFileVersion4() = default;
    ~LogFileVersion4() override = default;

    int32_t Read(PFile *file, const char16_t *password, LogFileProgressCallback progress,
                 void *userData) override;
    int32_t Write(PFile *file, const char16_t *password, LogFileProgressCallback progress,
                  void *userData) override;

private:
    LogChunkStream m_stream4;
};
