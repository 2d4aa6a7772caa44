#include "base/files/ppath.h"

#include "base/text/pstringconv.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char16_t kSeparator = u'/';
const char *const kAppFolderName = "brevik";

bool IsNameChar(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_';
}

std::string ToNative(const PString &path)
{
    PStringA native;
    WideToUtf8(path.GetData(), native);
    return std::string(native.GetData(), static_cast<size_t>(native.GetLength()));
}

PString FromNative(const char *text)
{
    PString wide;
    Utf8ToWide(text, wide);
    return wide;
}

// The value of a variable that is set and not empty, else an empty text.
PString NonEmptyVariable(const char16_t *name)
{
    const char16_t *value = GetEnvironmentVariableText(name);
    return value ? PString(value) : PString();
}

void AppendRange(PString &out, const char16_t *from, const char16_t *to)
{
    for (; from < to; ++from)
        out.Append(*from);
}

void SetTrailingSeparator(PString &path, bool trailingSeparator)
{
    const int length = path.GetLength();
    if (trailingSeparator && (length == 0 || path.GetData()[length - 1] != kSeparator))
        path.Append(kSeparator);
}

bool IsFolder(const std::string &path)
{
    struct stat status;
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// Creates a folder and its missing parents. Folders that are there are only looked at: a mkdir
// of an existing folder still takes its parent's lock for a change, which waits behind whatever
// a busy disk holds in that parent, and the callers (the window thread among them) ask for
// these folders again and again.
void CreateFolders(const std::string &path)
{
    if (IsFolder(path))
        return;
    for (size_t at = 1; at <= path.size(); ++at) {
        if (at != path.size() && path[at] != '/')
            continue;
        const std::string part = path.substr(0, at);
        if (!IsFolder(part))
            ::mkdir(part.c_str(), 0700);
    }
}

} // namespace

const char16_t *GetPathSeparator()
{
    return u"/";
}

const char16_t *GetEnvironmentVariableText(const char16_t *name)
{
    if (!name)
        return nullptr;
    const char *value = std::getenv(ToNative(PString(name)).c_str());
    if (!value)
        return nullptr;
    // Kept per thread so that concurrent callers never see each other's answers.
    thread_local PString result;
    result = FromNative(value);
    return result.GetData();
}

PString ExpandEnvironmentVariables(const PString &text)
{
    PString out;
    const char16_t *p = text.GetData();
    const char16_t *end = p + text.GetLength();
    while (p < end) {
        const char16_t c = *p;
        if (c == u'\\' && p + 1 < end && (p[1] == u'%' || p[1] == u'$')) {
            out.Append(p[1]);
            p += 2;
            continue;
        }
        if (c != u'%' && c != u'$') {
            out.Append(c);
            ++p;
            continue;
        }

        const char16_t *start = p;
        const char16_t *nameStart = p + 1;
        char16_t closing = c == u'%' ? u'%' : 0;
        if (c == u'$' && nameStart < end && (*nameStart == u'(' || *nameStart == u'{')) {
            closing = *nameStart == u'(' ? u')' : u'}';
            ++nameStart;
        }
        const char16_t *nameEnd = nameStart;
        while (nameEnd < end && IsNameChar(*nameEnd))
            ++nameEnd;
        const char16_t *refEnd = nameEnd;
        if (closing && refEnd < end && *refEnd == closing)
            ++refEnd;

        PString name;
        AppendRange(name, nameStart, nameEnd);
        const char16_t *value = name.IsEmpty() ? nullptr : GetEnvironmentVariableText(name.GetData());
        if (value)
            out.Append(value);
        else
            AppendRange(out, start, refEnd);
        // A lone "$" or "%" is copied; scanning resumes after the reference.
        p = refEnd > start ? refEnd : start + 1;
    }
    return out;
}

void GetHomeFolderPath(PString &path, bool trailingSeparator)
{
    path = NonEmptyVariable(u"HOME");
    if (path.IsEmpty()) {
        const PString drive = NonEmptyVariable(u"HOMEDRIVE");
        const PString folder = NonEmptyVariable(u"HOMEPATH");
        if (!(folder.GetLength() == 1 && folder.GetData()[0] == u'\\')) {
            path = drive;
            path.Append(folder);
        }
    }
    if (path.IsEmpty())
        path = NonEmptyVariable(u"USERPROFILE");
    if (path.IsEmpty())
        path = PString(u".");
    else
        path = ExpandEnvironmentVariables(path);
    SetTrailingSeparator(path, trailingSeparator);
}

PString GetHomeFolder(bool trailingSeparator)
{
    PString path;
    GetHomeFolderPath(path, trailingSeparator);
    return path;
}

PString GetAppDataFolder(bool trailingSeparator)
{
    // A relative XDG_DATA_HOME is invalid and ignored.
    PString folder = NonEmptyVariable(u"XDG_DATA_HOME");
    if (folder.IsEmpty() || folder.GetData()[0] != kSeparator) {
        GetHomeFolderPath(folder, true);
        folder.Append(u".local/share");
    }
    SetTrailingSeparator(folder, true);
    folder.Append(FromNative(kAppFolderName));
    CreateFolders(ToNative(folder));
    SetTrailingSeparator(folder, trailingSeparator);
    return folder;
}

PString GetAppConfigFolder(bool trailingSeparator)
{
    // A relative XDG_CONFIG_HOME is invalid and ignored.
    PString folder = NonEmptyVariable(u"XDG_CONFIG_HOME");
    if (folder.IsEmpty() || folder.GetData()[0] != kSeparator) {
        GetHomeFolderPath(folder, true);
        folder.Append(u".config");
    }
    SetTrailingSeparator(folder, true);
    folder.Append(FromNative(kAppFolderName));
    CreateFolders(ToNative(folder));
    SetTrailingSeparator(folder, trailingSeparator);
    return folder;
}

PString MakeSafeFileName(const PString &name)
{
    PString safe;
    const char16_t *p = name.GetData();
    for (int i = 0; i < name.GetLength(); ++i) {
        const char16_t c = p[i];
        safe.Append(c == u'\\' || c == u':' || c == u'/' ? u'_' : c);
    }
    return safe;
}

bool IsPathWritable(const PString &path)
{
    // No truncation: testing must never cost an existing file its contents. Non-blocking so
    // that a named pipe without a reader answers at once instead of hanging.
    const int fd = ::open(ToNative(path).c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

bool RemoveFile(const PString &path)
{
    return ::unlink(ToNative(path).c_str()) == 0;
}

bool FileExists(const PString &path)
{
    struct stat st;
    if (::stat(ToNative(path).c_str(), &st) == 0)
        return true;
    return errno != ENOENT && errno != ENOTDIR;
}
