#pragma once
// The calculated-parameter archive: a plain zip of PID script files shipped with the program's
// data. It is found through the shipped-data lookup (base/files/pshareddata.h), read once on
// first use, and kept in memory.
#include "base/core/parray.h"
#include "base/text/pstring.h"

class ObdiiCalcPidData
{
public:
    ObdiiCalcPidData() = default;
    virtual ~ObdiiCalcPidData() = default;
    ObdiiCalcPidData(const ObdiiCalcPidData &) = delete;
    ObdiiCalcPidData &operator=(const ObdiiCalcPidData &) = delete;

    // Uses this file instead of the shipped one (read on the next use).
    void SetArchivePath(const PString &path);
    // The archive's bytes; null when no archive could be read.
    const PArrayUint8 *GetArchiveBytes();
    // The file read (or tried) by the last GetArchiveBytes, and why it gave nothing (empty when
    // it was read).
    const PString &GetReadPath() const { return m_readPath; }
    const PString &GetReadProblem() const { return m_problem; }

private:
    bool ReadFile(const PString &path);

    PString m_path;
    PString m_readPath;
    PString m_problem;
    bool m_read = false;
    PArrayUint8 m_bytes;
};
