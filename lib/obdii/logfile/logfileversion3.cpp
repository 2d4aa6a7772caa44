#include "obdii/logfile/logfileversion3.h"

#include "base/core/pscopedlock.h"
#include "base/files/pfile.h"

int32_t LogFileVersion3::Read(PFile *file, const char16_t *password,
                              LogFileProgressCallback progress, void *userData)
{
    PScopedLock guard(m_lock);
    int32_t rc = ReadChunkStream(3, m_stream3, file, password, progress, userData);
    if (rc != kHandDown)
        return rc;
    file->Seek(0, PFILE_SEEK_BEGIN);
    return LogFileVersion2::Read(file, password, progress, userData);
}

int32_t LogFileVersion3::Write(PFile *file, const char16_t *password,
                               LogFileProgressCallback progress, void *userData)
{
    PScopedLock guard(m_lock);
    return WriteChunkStream(3, m_stream3, file, password, progress, userData);
}
