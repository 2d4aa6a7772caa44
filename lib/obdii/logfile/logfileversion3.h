#pragma once
// Binary logs of version 3: value kinds and time stamps, and bookmark texts.
#include "obdii/logfile/logfileversion2.h"

class LogFileVersion3 : public LogFileVersion2 {
public:
    LogFileVersion3() = default;
    ~LogFileVersion3() override = default;

    int32_t Read(PFile *file, const char16_t *password, LogFileProgressCallback progress,
                 void *userData) override;
    int32_t Write(PFile *file, const char16_t *password, LogFileProgressCallback progress,
                  void *userData) override;

private:
    LogChunkStream m_stream3;
};
