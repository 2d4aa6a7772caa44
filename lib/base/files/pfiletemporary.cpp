/*
 * Keeps a temporary file behind one descriptor, m_fd, where -1 means closed; the methods here work
 * on that descriptor through system calls and not through the inherited C stream. Open checks the
 * flags and hands over to CreateTempFile, which stores the descriptor that the other calls need.
 * Reads, writes and seeks share the kernel's single file position, so no step is needed when
 * switching between reading and writing.
 */
#include "base/files/pfiletemporary.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string TemporaryFolder()
{
    const char *dir = std::getenv("TMPDIR");
    struct stat st;
    // A TMPDIR that is unset, empty or not a folder is passed over.
    if (dir && *dir && ::stat(dir, &st) == 0 && S_ISDIR(st.st_mode))
        return dir;
    return P_tmpdir;
}

// An unnamed file where the file system supports it; otherwise a unique name made and opened
// in one step by mkstemp and removed at once, so the name is never reused or raced.
int CreateAnonymousFile(const std::string &folder)
{
#ifdef O_TMPFILE
    // O_EXCL together with O_TMPFILE means the file can't be given a name later through a link.
    int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0)
        return fd;
#endif
    // Also reached when O_TMPFILE is known but the open above failed, for instance on a file
    // system without support for it.
    std::string pattern = folder;
    if (pattern.empty() || pattern.back() != '/')
        pattern += '/';
    pattern += "tempXXXXXX";
    // mkostemp overwrites the six X's in place, so pattern then holds the real name that unlink
    // needs. The open descriptor keeps the data alive after the name is gone.
    int fd2 = ::mkostemp(&pattern[0], O_CLOEXEC);
    if (fd2 < 0)
        return -1;
    ::unlink(pattern.c_str());
    return fd2;
}

} // namespace

PFileTemporary::~PFileTemporary()
{
    // The qualified name fixes which Close runs, as the derived part is being destroyed. On a
    // closed file it merely returns an error.
    PFileTemporary::Close();
}

PFileResult PFileTemporary::Open(const PString &, uint32_t access, uint32_t mode)
{
    if (m_fd >= 0)
        return PFILE_ERR_ALREADY_OPEN;
    if (!(access & (PFILE_ACCESS_READ | PFILE_ACCESS_READWRITE)) || (access & PFILE_ACCESS_TEXT))
        return PFILE_ERR_ACCESS;
    if (mode != PFILE_MODE_CREATE_NEW && mode != PFILE_MODE_CREATE_ALWAYS && mode != PFILE_MODE_OPEN_ALWAYS)
        return PFILE_ERR_MODE;
    return CreateTempFile();
}

PFileResult PFileTemporary::CreateTempFile()
{
    // Checked again because this method can be called without Open; overwriting m_fd would leak
    // the open descriptor.
    if (m_fd >= 0)
        return PFILE_ERR_ALREADY_OPEN;
    const int fd = CreateAnonymousFile(TemporaryFolder());
    if (fd < 0)
        return PFILE_ERR_OPEN;
    m_fd = fd;
    return PFILE_SUCCESS;
}

PFileResult PFileTemporary::Close()
{
    if (m_fd < 0)
        return PFILE_ERR_NOT_OPEN;
    ::close(m_fd);
    // Marks the object closed, so a second Close gives PFILE_ERR_NOT_OPEN and the object can be
    // opened again.
    m_fd = -1;
    return PFILE_SUCCESS;
}

PFileResult PFileTemporary::Read(void *buffer, uint32_t bytes, uint32_t &done)
{
    done = 0;
    if (m_fd < 0)
        return PFILE_ERR_NOT_OPEN;
    auto *out = static_cast<unsigned char *>(buffer);
    uint32_t total = 0;
    while (total < bytes) {
        // One call may deliver less than asked, so the loop goes on until the buffer is full or
        // the file ends.
        const ssize_t got = ::read(m_fd, out + total, bytes - total);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return PFILE_ERR_READ;
        }
        if (got == 0)
            break;
        total += static_cast<uint32_t>(got);
    }
    done = total;
    // A short read is a success: with 10 bytes left and 16 asked for, done is 10, and only the
    // next call gives PFILE_ERR_EOF.
    return total == 0 ? PFILE_ERR_EOF : PFILE_SUCCESS;
}

PFileResult PFileTemporary::Write(const void *buffer, uint32_t bytes, uint32_t &done)
{
    done = 0;
    if (m_fd < 0)
        return PFILE_ERR_NOT_OPEN;
    const auto *in = static_cast<const unsigned char *>(buffer);
    uint32_t total = 0;
    while (total < bytes) {
        const ssize_t put = ::write(m_fd, in + total, bytes - total);
        if (put < 0) {
            if (errno == EINTR)
                continue;
            // On failure done tells how many bytes had already gone out before the error.
            done = total;
            return PFILE_ERR_WRITE;
        }
        // A write that makes no progress counts as an error, otherwise the loop would never end.
        if (put == 0) {
            done = total;
            return PFILE_ERR_WRITE;
        }
        total += static_cast<uint32_t>(put);
    }
    done = total;
    return PFILE_SUCCESS;
}

PFileResult PFileTemporary::Seek(int64_t offset, int origin)
{
    if (m_fd < 0)
        return PFILE_ERR_NOT_OPEN;
    // An origin other than current or end counts from the beginning.
    const int whence = origin == PFILE_SEEK_CURRENT ? SEEK_CUR : origin == PFILE_SEEK_END ? SEEK_END : SEEK_SET;
    return ::lseek(m_fd, static_cast<off_t>(offset), whence) == -1 ? PFILE_ERR_SEEK : PFILE_SUCCESS;
}

PFileResult PFileTemporary::Tell(int64_t &position)
{
    if (m_fd < 0)
        return PFILE_ERR_NOT_OPEN;
    const off_t at = ::lseek(m_fd, 0, SEEK_CUR);
    if (at == -1)
        return PFILE_ERR_TELL;
    position = at;
    return PFILE_SUCCESS;
}

PFileResult PFileTemporary::GetSize(int64_t &size)
{
    if (m_fd < 0)
        return PFILE_ERR_NOT_OPEN;
    struct stat st;
    if (::fstat(m_fd, &st) != 0)
        return PFILE_ERR_SIZE_QUERY;
    size = st.st_size;
    return PFILE_SUCCESS;
}

PFileResult PFileTemporary::SetSize(int64_t size)
{
    if (m_fd < 0)
        return PFILE_ERR_NOT_OPEN;
    if (size < 0)
        return PFILE_ERR_NEGATIVE_SIZE;
    int64_t position = 0;
    PFileResult rc = Tell(position);
    if (rc != PFILE_SUCCESS)
        return rc;
    // ftruncate leaves the file position alone, so it is clamped here and set again below.
    // Shrinking to 40 moves position 100 to 40, while position 10 stays.
    if (position > size)
        position = size;
    if (::ftruncate(m_fd, static_cast<off_t>(size)) != 0)
        return PFILE_ERR_RESIZE;
    return Seek(position, PFILE_SEEK_BEGIN);
}

bool PFileTemporary::IsEof()
{
    int64_t size = 0;
    int64_t position = 0;
    // A closed file or a failed query counts as the end, so a loop that reads until IsEof stops.
    if (GetSize(size) != PFILE_SUCCESS || Tell(position) != PFILE_SUCCESS)
        return true;
    return position >= size;
}

bool PFileTemporary::IsOpen() const
{
    return m_fd >= 0;
}

PFileResult PFileTemporary::Flush()
{
    // Writes go straight to the kernel and nobody else can open the file, so there is nothing
    // to push out; forcing the data to disk would only slow the callers that flush often.
    return m_fd >= 0 ? PFILE_SUCCESS : PFILE_ERR_NOT_OPEN;
}
