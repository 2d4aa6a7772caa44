#include "obdii/logfile/logfileversion4.h"

#include "base/core/pscopedlock.h"
#include "base/files/pfile.h"

int32_t LogFileVersion4::Read(PFile *file, const char16_t *password,
                              LogFileProgressCallback progress, void *userData)
{
    PScopedLock guard(m_lock);
    int32_t rc = ReadChunkStream(4, m_stream4, file, password, progress, userData);
    if (rc != kHandDown)
        return rc;
    file->Seek(0, PFILE_SEEK_BEGIN);
    return LogFileVersion3::Read(file, password, progress, userData);
}

int32_t LogFileVersion4::Write(PFile *file, const char16_t *password,
                               LogFileProgressCallback progress, void *userData)
{
    PScopedLock guard(m_lock);
    return WriteChunkStream(4, m_stream4, file, password, progress, userData);
}
