#pragma once
// Logs of the first file version: an XML document with the root "lyx_log_file", stored as an
// enciphered file (compression only) and read enciphered or plain. It keeps no descriptions, data
// ids, kinds, value time stamps or bookmarks.
#include "obdii/logfile/logfilebase.h"

class LogFileVersion1 : public LogFileBase {
public:
    LogFileVersion1() = default;
    ~LogFileVersion1() override = default;

    int32_t Read(PFile *file, const char16_t *password, LogFileProgressCallback progress,
                 void *userData) override;
    int32_t Write(PFile *file, const char16_t *password, LogFileProgressCallback progress,
                  void *userData) override;

    // Whether the text can be written as an element name and read back.
    static bool IsValidElementName(const PString &name);
};
