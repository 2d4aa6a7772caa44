#include "base/files/pfilestdio.h"

#include "base/files/ppath.h"
#include "base/text/pstringconv.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int64_t kMaxSetSize = int64_t(1) << 31;

// Creates the file, or empties an existing one. With exclusive set an existing file is refused,
// so a file that appears between the existence test and the creation is never emptied.
PFileResult CreateEmpty(const PStringA &path, bool exclusive)
{
    const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (exclusive ? O_EXCL : O_TRUNC);
    const int fd = ::open(path.GetData(), flags, 0600);
    if (fd < 0)
        return exclusive && errno == EEXIST ? PFILE_ERR_MUST_NOT_EXIST : PFILE_ERR_CREATE;
    ::close(fd);
    return PFILE_SUCCESS;
}

bool NeedsReadWrite(uint32_t mode)
{
    return mode == PFILE_MODE_CREATE_NEW || mode == PFILE_MODE_CREATE_ALWAYS || mode == PFILE_MODE_OPEN_ALWAYS
        || mode == PFILE_MODE_TRUNCATE_EXISTING;
}

} // namespace

PFileStdio::~PFileStdio()
{
    PFileStdio::Close();
}

PFileResult PFileStdio::Attach(FILE *stream)
{
    if (m_stream)
        return PFILE_ERR_ALREADY_OPEN;
    if (!stream)
        return PFILE_ERR_NULL_ARGUMENT;
    m_stream = stream;
    m_lastOp = LastOp::None;
    return PFILE_SUCCESS;
}

void PFileStdio::SwitchTo(LastOp op)
{
    if (m_lastOp != LastOp::None && m_lastOp != op)
        fseeko(m_stream, 0, SEEK_CUR);
    m_lastOp = op;
}

PFileResult PFileStdio::GetModeString(uint32_t access, char *mode)
{
    if (access & PFILE_ACCESS_APPEND)
        std::strcpy(mode, "a+");
    else if (access & PFILE_ACCESS_READWRITE)
        std::strcpy(mode, "r+");
    else if (access & PFILE_ACCESS_READ)
        std::strcpy(mode, "r");
    else
        return PFILE_ERR_ACCESS;
    std::strcat(mode, (access & PFILE_ACCESS_TEXT) ? "t" : "b");
    return PFILE_SUCCESS;
}

PFileResult PFileStdio::Open(const PString &path, uint32_t access, uint32_t mode)
{
    if (m_stream)
        return PFILE_ERR_ALREADY_OPEN;
    if (NeedsReadWrite(mode) && !(access & PFILE_ACCESS_READWRITE))
        return PFILE_ERR_ACCESS;

    PStringA native;
    WideToUtf8(path.GetData(), native);

    PFileResult rc = PFILE_SUCCESS;
    switch (mode) {
    case PFILE_MODE_CREATE_NEW:
        if (FileExists(path))
            return PFILE_ERR_MUST_NOT_EXIST;
        rc = CreateEmpty(native, true);
        break;
    case PFILE_MODE_CREATE_ALWAYS:
        rc = CreateEmpty(native, false);
        break;
    case PFILE_MODE_OPEN_EXISTING:
        if (!FileExists(path))
            return PFILE_ERR_MUST_EXIST;
        break;
    case PFILE_MODE_OPEN_ALWAYS:
        if (!FileExists(path))
            rc = CreateEmpty(native, false);
        break;
    case PFILE_MODE_TRUNCATE_EXISTING:
        if (!FileExists(path))
            return PFILE_ERR_MUST_EXIST;
        rc = CreateEmpty(native, false);
        break;
    default:
        return PFILE_ERR_MODE;
    }
    if (rc != PFILE_SUCCESS)
        return rc;

    char modeText[4] = {};
    rc = GetModeString(access, modeText);
    if (rc != PFILE_SUCCESS)
        return rc;
    // "e": the descriptor is not inherited by programs this process starts.
    char streamMode[6] = {};
    std::strcpy(streamMode, modeText);
    std::strcat(streamMode, "e");

    FILE *stream = std::fopen(native.GetData(), streamMode);
    if (!stream)
        return PFILE_ERR_OPEN;
    return Attach(stream);
}

PFileResult PFileStdio::Close()
{
    if (!m_stream)
        return PFILE_ERR_NOT_OPEN;
    std::fclose(m_stream);
    m_stream = nullptr;
    m_unstarted = 0;
    return PFILE_SUCCESS;
}

PFileResult PFileStdio::Read(void *buffer, uint32_t bytes, uint32_t &done)
{
    done = 0;
    if (!m_stream)
        return PFILE_ERR_NOT_OPEN;
    // The end-of-file flag is sticky; clear it so a file that grew since can be read on.
    SwitchTo(LastOp::Read);
    std::clearerr(m_stream);
    const size_t got = std::fread(buffer, 1, bytes, m_stream);
    if (got < bytes && std::ferror(m_stream))
        return PFILE_ERR_READ;
    done = static_cast<uint32_t>(got);
    if (got > 0)
        return PFILE_SUCCESS;
    return std::feof(m_stream) ? PFILE_ERR_EOF : PFILE_ERR_READ;
}

PFileResult PFileStdio::Write(const void *buffer, uint32_t bytes, uint32_t &done)
{
    done = 0;
    if (!m_stream)
        return PFILE_ERR_NOT_OPEN;
    SwitchTo(LastOp::Write);
    std::clearerr(m_stream);
    const size_t put = std::fwrite(buffer, 1, bytes, m_stream);
    if (put < bytes && std::ferror(m_stream))
        return PFILE_ERR_WRITE;
    done = static_cast<uint32_t>(put);
    WriteBehind(put);
    return put > 0 ? PFILE_SUCCESS : PFILE_ERR_WRITE;
}

void PFileStdio::WriteBehind(size_t put)
{
    if (m_writeBehind == 0)
        return;
    m_unstarted += put;
    if (m_unstarted < m_writeBehind)
        return;
    m_unstarted = 0;
    // Only a start: the pages already on their way or clean are passed over, and nothing is
    // waited for. A failure here is the final sync's to report.
    if (std::fflush(m_stream) == 0)
        ::sync_file_range(fileno(m_stream), 0, 0, SYNC_FILE_RANGE_WRITE);
}

PFileResult PFileStdio::Seek(int64_t offset, int origin)
{
    if (!m_stream)
        return PFILE_ERR_NOT_OPEN;
    m_lastOp = LastOp::None;
    return fseeko(m_stream, static_cast<off_t>(offset), origin) == 0 ? PFILE_SUCCESS : PFILE_ERR_SEEK;
}

PFileResult PFileStdio::Tell(int64_t &position)
{
    if (!m_stream)
        return PFILE_ERR_NOT_OPEN;
    const off_t at = ftello(m_stream);
    if (at == -1)
        return PFILE_ERR_TELL;
    position = at;
    return PFILE_SUCCESS;
}

PFileResult PFileStdio::SetSize(int64_t size)
{
    if (!m_stream)
        return PFILE_ERR_NOT_OPEN;
    if (size < 0)
        return PFILE_ERR_NEGATIVE_SIZE;
    if (size >= kMaxSetSize)
        return PFILE_ERR_SIZE_TOO_LARGE;
    // Buffered bytes written out after the change would grow the file again.
    if (std::fflush(m_stream) != 0)
        return PFILE_ERR_RESIZE;
    m_lastOp = LastOp::None;
    return ::ftruncate(fileno(m_stream), static_cast<off_t>(size)) == 0 ? PFILE_SUCCESS : PFILE_ERR_RESIZE;
}

bool PFileStdio::IsEof()
{
    if (!m_stream)
        return true;
    int64_t size = 0;
    int64_t position = 0;
    if (GetSize(size) != PFILE_SUCCESS || Tell(position) != PFILE_SUCCESS)
        return true;
    return position >= size;
}

bool PFileStdio::IsOpen() const
{
    return m_stream != nullptr;
}

PFileResult PFileStdio::Flush()
{
    if (!m_stream)
        return PFILE_ERR_NOT_OPEN;
    m_lastOp = LastOp::None;
    return std::fflush(m_stream) == 0 ? PFILE_SUCCESS : PFILE_ERR_FLUSH;
}
