#include "base/files/safesave.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "base/files/ppath.h"
#include "base/text/pstring.h"
#include "base/text/pstringa.h"
#include "base/text/pstringconv.h"

namespace {

// The permission bits of the saved file: those of the file being replaced, else the owner's
// alone (what the files carry, a name, an address, a vehicle's VIN, is nobody else's).
mode_t PermissionsFor(const std::string &target)
{
    struct stat st;
    if (stat(target.c_str(), &st) == 0)
        return st.st_mode & 07777;
    return 0600;
}

bool WriteWhole(int fd, const std::string &bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t put = write(fd, bytes.data() + done, bytes.size() - done);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        done += size_t(put);
    }
    return true;
}

// A path exists unless its status query fails because there is no such file.
bool PathExists(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 || errno != ENOENT;
}

// Forces the folder holding path (its entries: a rename into it) to the disk. A file system that
// cannot sync a folder (EINVAL) keeps its entries by other means.
bool SyncFolderOf(const std::string &path)
{
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string(".")
                               : slash == 0                ? std::string("/")
                                                           : path.substr(0, slash);
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = fsync(fd) == 0 || errno == EINVAL;
    close(fd);
    return synced;
}

} // namespace

PSafeSave::~PSafeSave()
{
    Abandon();
}

PSafeSave::PSafeSave(PSafeSave &&other) noexcept
    : m_targetPath(std::move(other.m_targetPath)), m_tempPath(std::move(other.m_tempPath)),
      m_fd(other.m_fd), m_synced(other.m_synced), m_notePath(std::move(other.m_notePath)),
      m_noteFd(other.m_noteFd)
{
    other.m_synced = false;
    other.m_tempPath.clear();
    other.m_fd = -1;
    other.m_notePath.clear();
    other.m_noteFd = -1;
}

PSafeSave &PSafeSave::operator=(PSafeSave &&other) noexcept
{
    if (this != &other) {
        Abandon();
        m_targetPath = std::move(other.m_targetPath);
        m_tempPath = std::move(other.m_tempPath);
        m_fd = other.m_fd;
        m_synced = other.m_synced;
        other.m_synced = false;
        m_notePath = std::move(other.m_notePath);
        m_noteFd = other.m_noteFd;
        other.m_tempPath.clear();
        other.m_fd = -1;
        other.m_notePath.clear();
        other.m_noteFd = -1;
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

    int fd = mkostemp(&pattern[0], O_CLOEXEC);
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
    WriteNote(fd);
    return PFILE_SUCCESS;
}

PFileResult PSafeSave::Sync()
{
    if (m_fd < 0 || fsync(m_fd) != 0)
        return PFILE_ERR_FLUSH;
    m_synced = true;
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
    DropNote();
    // A save whose bytes were forced to the disk has its new name forced there too: until the
    // folder is, a power cut may still bring back the old file.
    const bool synced = m_synced;
    m_synced = false;
    if (synced && !SyncFolderOf(m_targetPath))
        return PFILE_ERR_FLUSH;
    return PFILE_SUCCESS;
}

void PSafeSave::Abandon()
{
    if (!m_tempPath.empty())
        unlink(m_tempPath.c_str());
    m_tempPath.clear();
    m_fd = -1;
    m_synced = false;
    DropNote();
}

PString PSafeSave::GetNoteFolder()
{
    PString folder = GetAppDataFolder(true);
    folder.Append(u"saves/");
    return folder;
}

const char *PSafeSave::NoteHeader()
{
    return "interrupted-save-note 1";
}

// The note: the header, "device inode" of the temporary file, then its path to the end.
void PSafeSave::WriteNote(int tempFd)
{
    struct stat st;
    if (fstat(tempFd, &st) != 0)
        return;
    PStringA nativeFolder;
    WideToUtf8(GetNoteFolder().GetData(), nativeFolder);
    const std::string folder(nativeFolder.GetData(), size_t(nativeFolder.GetLength()));
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return;
    std::string path = folder + "save.XXXXXX";
    const int fd = mkostemp(&path[0], O_CLOEXEC);
    if (fd < 0)
        return;
    const std::string text = std::string(NoteHeader()) + "\n" + std::to_string(st.st_dev) + " "
        + std::to_string(st.st_ino) + "\n" + m_tempPath;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0 || !WriteWhole(fd, text)) {
        unlink(path.c_str());
        close(fd);
        return;
    }
    m_notePath = path;
    m_noteFd = fd;
}

// Removed before its lock goes, so that nobody takes the note for an interrupted save's.
void PSafeSave::DropNote()
{
    if (!m_notePath.empty())
        unlink(m_notePath.c_str());
    m_notePath.clear();
    if (m_noteFd >= 0)
        close(m_noteFd);
    m_noteFd = -1;
}
