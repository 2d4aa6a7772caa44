#include "brevik/app/staletemporaryfiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <memory>
#include <set>
#include <string>

#include "base/text/pstringconv.h"
#include "brevik/app/consolelog.h"

namespace {

// The kinds of file the program saves through a temporary file.
const char *const kSavedExtensions[] = {"cfg", "lgf", "vdb", "mvx", "mvxs", "vdl", "dmt",
                                        "csvet", "csvit", "csv", "xml", "ini"};
// mkstemp's suffix: six letters or digits.
constexpr size_t kSuffixLength = 6;

std::string Native(const PString &text)
{
    return std::string(WideToUtf8String(text.GetData()).GetData());
}

// Six letters or digits that read like mkstemp's: a word in one case ("backup", "BACKUP",
// "Backup") is a user's own name and is never taken for one; few real suffixes look so.
bool IsSuffix(const std::string &text)
{
    if (text.size() != kSuffixLength)
        return false;
    size_t upper = 0;
    size_t digits = 0;
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (!std::isalnum(u))
            return false;
        upper += std::isupper(u) ? 1 : 0;
        digits += std::isdigit(u) ? 1 : 0;
    }
    if (digits > 0)
        return true;
    const bool capitalised = upper == 1 && std::isupper(static_cast<unsigned char>(text[0]));
    return upper != 0 && upper != kSuffixLength && !capitalised;
}

bool IsSavedKind(const std::string &target)
{
    const size_t dot = target.rfind('.');
    if (dot == std::string::npos || dot == 0)
        return false;
    std::string extension = target.substr(dot + 1);
    for (char &c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char *known : kSavedExtensions)
        if (extension == known)
            return true;
    return false;
}

bool IsTemporaryName(std::string name)
{
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos || !IsSuffix(name.substr(dot + 1)))
        return false;
    name.resize(dot);
    if (!name.empty() && name[0] == '.')
        name.erase(0, 1);
    return IsSavedKind(name);
}

struct DirCloser {
    void operator()(DIR *dir) const { closedir(dir); }
};

// Removes the file when it is a regular file that no save holds locked.
bool RemoveIfUnlocked(const std::string &path)
{
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat status;
    bool removed = false;
    if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0)
        removed = unlink(path.c_str()) == 0;
    close(fd);
    return removed;
}

unsigned RemoveIn(const std::string &folder)
{
    std::unique_ptr<DIR, DirCloser> dir(opendir(folder.c_str()));
    if (!dir)
        return 0;
    std::vector<std::string> found;
    while (dirent *entry = readdir(dir.get())) {
        if (IsTemporaryName(entry->d_name))
            found.push_back(entry->d_name);
    }
    unsigned removed = 0;
    for (const std::string &name : found) {
        const std::string path = folder + (folder.back() == '/' ? "" : "/") + name;
        if (!RemoveIfUnlocked(path))
            continue;
        ++removed;
        PString shown;
        Utf8ToWide(path.c_str(), shown);
        LogInfo(u"Removed \"%s\", left by an interrupted save.", shown.GetData());
    }
    return removed;
}

} // namespace

bool IsSaveTemporaryName(const PString &name)
{
    return IsTemporaryName(Native(name));
}

unsigned RemoveStaleSaveTemporaries(const std::vector<PString> &folders)
{
    std::set<std::string> done;
    unsigned removed = 0;
    for (const PString &folder : folders) {
        std::string native = Native(folder);
        while (native.size() > 1 && native.back() == '/')
            native.pop_back();
        if (native.empty() || !done.insert(native).second)
            continue;
        removed += RemoveIn(native);
    }
    return removed;
}
