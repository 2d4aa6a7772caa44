#include "base/files/safesave.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "base/text/pstring.h"
#include "base/text/pstringa.h"
#include "base/text/pstringconv.h"

namespace {

// The permission bits a newly created file would get: those of the file being replaced, else
// 0666 less the process's file-creation mask (read without changing it).
mode_t PermissionsFor(const std::string &target)
{
    struct stat st;
    if (stat(target.c_str(), &st) == 0)
        return st.st_mode & 07777;
    mode_t mask = 022;
    if (FILE *status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof(line), status)) {
            if (std::strncmp(line, "Umask:", 6) == 0) {
                mask = mode_t(std::strtoul(line + 6, nullptr, 8));
                break;
            }
        }
        std::fclose(status);
    }
    return 0666 & ~mask;
}

// A path exists unless its status query fails because there is no such file.
bool PathExists(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 || errno != ENOENT;
}

} // namespace

PSafeSave::~PSafeSave()
{
    Abandon();
}

PSafeSave::PSafeSave(PSafeSave &&other) noexcept
    : m_targetPath(std::move(other.m_targetPath)), m_tempPath(std::move(other.m_tempPath)),
      m_fd(other.m_fd)
{
    other.m_tempPath.clear();
    other.m_fd = -1;
}

PSafeSave &PSafeSave::operator=(PSafeSave &&other) noexcept
{
    if (this != &other) {
        Abandon();
        m_targetPath = std::move(other.m_targetPath);
        m_tempPath = std::move(other.m_tempPath);
        m_fd = other.m_fd;
        other.m_tempPath.clear();
        other.m_fd = -1;
    }
    return *this;
}

PFileResult PSafeSave::Begin(const PString &path, uint32_t mode, FILE *&stream)
{
    stream = nullptr;
    Abandon();
    PStringA native;
    WideToUtf8(path.GetData(), native);
    std::string target(native.GetData(), size_t(native.GetLength()));
    if (target.empty())
        return PFILE_ERR_CREATE;

    bool exists = PathExists(target);
    switch (mode) {
    case PFILE_MODE_CREATE_NEW:
        if (exists)
            return PFILE_ERR_MUST_NOT_EXIST;
        break;
    case PFILE_MODE_TRUNCATE_EXISTING:
        if (!exists)
            return PFILE_ERR_MUST_EXIST;
        break;
    case PFILE_MODE_CREATE_ALWAYS:
        break;
    default:
        return PFILE_ERR_MODE;
    }

    // Renaming over a symbolic link would replace the link; replace the file it points at.
    struct stat st;
    if (lstat(target.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        char resolved[PATH_MAX];
        if (realpath(target.c_str(), resolved))
            target = resolved;
    }

    size_t slash = target.rfind('/');
    std::string folder = slash == std::string::npos ? std::string(".") : target.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    std::string pattern = (slash == std::string::npos ? std::string() : folder) + "." + name + ".XXXXXX";
    mode_t permissions = PermissionsFor(target);

    int fd = mkstemp(&pattern[0]);
    if (fd < 0)
        return PFILE_ERR_CREATE;
    // Held until the stream closes: a start-up that clears what interrupted saves left behind
    // passes over a temporary file that is still being written.
    flock(fd, LOCK_EX | LOCK_NB);
    fchmod(fd, permissions);
    stream = fdopen(fd, "w+b");
    if (!stream) {
        close(fd);
        unlink(pattern.c_str());
        return PFILE_ERR_CREATE;
    }
    m_targetPath = target;
    m_tempPath = pattern;
    m_fd = fd;
    return PFILE_SUCCESS;
}

PFileResult PSafeSave::Sync()
{
    if (m_fd < 0 || fsync(m_fd) != 0)
        return PFILE_ERR_FLUSH;
    return PFILE_SUCCESS;
}

PFileResult PSafeSave::Commit()
{
    if (!IsActive())
        return PFILE_ERR_WRITE;
    m_fd = -1;
    if (rename(m_tempPath.c_str(), m_targetPath.c_str()) != 0) {
        Abandon();
        return PFILE_ERR_WRITE;
    }
    m_tempPath.clear();
    return PFILE_SUCCESS;
}

void PSafeSave::Abandon()
{
    if (!m_tempPath.empty())
        unlink(m_tempPath.c_str());
    m_tempPath.clear();
    m_fd = -1;
}
