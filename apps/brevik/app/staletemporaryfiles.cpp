#include "brevik/app/staletemporaryfiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>

#include "base/files/safesave.h"
#include "base/text/pstringconv.h"
#include "brevik/app/consolelog.h"

namespace {

// mkstemp's suffix: six letters or digits.
constexpr size_t kSuffixLength = 6;
// A note holds a path and two numbers; anything longer is no note of ours.
constexpr size_t kMaxNoteBytes = 8192;

std::string Native(const PString &text)
{
    return std::string(WideToUtf8String(text.GetData()).GetData());
}

PString Wide(const std::string &text)
{
    PString wide;
    Utf8ToWide(text.c_str(), wide);
    return wide;
}

struct FdCloser {
    explicit FdCloser(int fd) : fd(fd) {}
    ~FdCloser()
    {
        if (fd >= 0)
            close(fd);
    }
    FdCloser(const FdCloser &) = delete;
    FdCloser &operator=(const FdCloser &) = delete;
    int fd;
};

struct DirCloser {
    void operator()(DIR *dir) const { closedir(dir); }
};

bool IsSuffix(const std::string &text)
{
    if (text.size() != kSuffixLength)
        return false;
    for (char c : text)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            return false;
    return true;
}

bool IsTemporaryName(const std::string &name)
{
    if (name.size() < kSuffixLength + 3 || name[0] != '.')
        return false;
    const size_t dot = name.size() - kSuffixLength - 1;
    return name[dot] == '.' && IsSuffix(name.substr(dot + 1)) && dot > 1;
}

// What a note says: the temporary file's device, inode and path.
struct Note {
    dev_t device = 0;
    ino_t inode = 0;
    std::string path;
};

bool ReadNote(int fd, Note &note)
{
    std::string text;
    char buffer[1024];
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof(buffer));
        if (got < 0)
            return false;
        if (got == 0)
            break;
        text.append(buffer, size_t(got));
        if (text.size() > kMaxNoteBytes)
            return false;
    }
    const std::string header = std::string(PSafeSave::NoteHeader()) + "\n";
    if (text.compare(0, header.size(), header) != 0)
        return false;
    const size_t numbersEnd = text.find('\n', header.size());
    if (numbersEnd == std::string::npos)
        return false;
    std::istringstream numbers(text.substr(header.size(), numbersEnd - header.size()));
    unsigned long long device = 0;
    unsigned long long inode = 0;
    if (!(numbers >> device >> inode))
        return false;
    note.device = static_cast<dev_t>(device);
    note.inode = static_cast<ino_t>(inode);
    note.path = text.substr(numbersEnd + 1);
    return !note.path.empty() && note.path[0] == '/';
}

// The file the note names, when it is still exactly what the save made and nobody holds it.
bool RemoveNotedTemporary(const Note &note)
{
    const size_t slash = note.path.rfind('/');
    if (!IsTemporaryName(note.path.substr(slash + 1)))
        return false;
    const int fd = open(note.path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    FdCloser temporary(fd);
    struct stat status;
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_dev != note.device ||
        status.st_ino != note.inode || status.st_nlink != 1)
        return false;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0)
        return false;
    return unlink(note.path.c_str()) == 0;
}

// Handles one note: nothing while its save runs (the note is locked); else the temporary file
// goes when it is the one noted, and the note goes with it. The path removed, else empty.
std::string HandleNote(const std::string &notePath)
{
    const int fd = open(notePath.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return std::string();
    FdCloser noteFile(fd);
    struct stat status;
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || flock(fd, LOCK_EX | LOCK_NB) != 0)
        return std::string();
    Note note;
    if (!ReadNote(fd, note)) {
        // A save killed between making its note and writing it leaves the note empty.
        if (status.st_size == 0)
            unlink(notePath.c_str());
        return std::string();
    }
    const bool removed = RemoveNotedTemporary(note);
    unlink(notePath.c_str());
    return removed ? note.path : std::string();
}

bool IsNoteName(const char *name)
{
    return std::strncmp(name, "save.", 5) == 0 && IsSuffix(name + 5);
}

} // namespace

bool IsSaveTemporaryName(const PString &name)
{
    return IsTemporaryName(Native(name));
}

std::vector<PString> RemoveInterruptedSaveTemporaries()
{
    return RemoveInterruptedSaveTemporaries(PSafeSave::GetNoteFolder());
}

std::vector<PString> RemoveInterruptedSaveTemporaries(const PString &noteFolder)
{
    std::vector<PString> removed;
    std::string folder = Native(noteFolder);
    if (folder.empty())
        return removed;
    if (folder.back() != '/')
        folder += '/';
    std::unique_ptr<DIR, DirCloser> dir(opendir(folder.c_str()));
    if (!dir)
        return removed;
    std::vector<std::string> notes;
    while (dirent *entry = readdir(dir.get()))
        if (IsNoteName(entry->d_name))
            notes.push_back(folder + entry->d_name);
    for (const std::string &note : notes) {
        const std::string path = HandleNote(note);
        if (path.empty())
            continue;
        removed.push_back(Wide(path));
        LogInfo(u"Removed \"%s\", left by an interrupted save.", removed.back().GetData());
    }
    return removed;
}
