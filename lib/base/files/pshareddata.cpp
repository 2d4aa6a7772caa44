/*
 * Works out the shipped-data folder from where the running executable lies. GetSharedDataPath
 * builds on GetSharedDataFolder, which feeds the executable's path and the resolved build tree to
 * SharedDataFolderFor. That function decides on the path texts alone, without touching the disk,
 * and an empty result passes up through the callers as "unknown".
 */
#include "base/files/pshareddata.h"

#include <climits>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "base/text/pstringconv.h"

#ifndef BREVIK_BUILD_TREE_DIR
#define BREVIK_BUILD_TREE_DIR ""
#endif

namespace {

std::string ToNative(const PString &text)
{
    return std::string(WideToUtf8String(text.GetData()).GetData());
}

PString FromNative(const std::string &text)
{
    return Utf8ToWideString(text.c_str());
}

// The folder part of a path, without its trailing separator ("/" stays "/").
std::string ParentFolder(const std::string &path)
{
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return std::string();
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

std::string WithoutTrailingSeparators(std::string path)
{
    // Stops at one character so that "/" survives.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

bool IsInside(const std::string &path, const std::string &folder)
{
    if (folder.empty() || path.size() <= folder.size())
        return false;
    if (path.compare(0, folder.size(), folder) != 0)
        return false;
    // The character after the prefix must be a separator: "/src/tree2/app" starts with "/src/tree"
    // but is not inside it. The root already ends in one, so it needs no such check.
    return folder == "/" || path[folder.size()] == '/';
}

std::string JoinShare(const std::string &folder)
{
    // The root is handled apart to avoid a doubled "/" at the front.
    return folder == "/" ? std::string("/share/brevik") : folder + "/share/brevik";
}

// The build tree as this system names it now (symbolic links resolved), as the running
// executable's path is.
std::string CanonicalBuildTree()
{
    const std::string configured = BREVIK_BUILD_TREE_DIR;
    if (configured.empty())
        return std::string();
    char resolved[PATH_MAX];
    // realpath fails when the folder does not exist, for example; the configured text then serves
    // as it is.
    if (!realpath(configured.c_str(), resolved))
        return WithoutTrailingSeparators(configured);
    return std::string(resolved);
}

std::string RunningExecutablePath()
{
    char buffer[PATH_MAX];
    // readlink adds no terminating zero, so the text is built from the returned length.
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0)
        return std::string();
    return std::string(buffer, static_cast<size_t>(length));
}

} // namespace

PString SharedDataFolderFor(const PString &executablePath, const PString &buildTree)
{
    const std::string exe = ToNative(executablePath);
    if (exe.empty() || exe[0] != '/')
        return PString();
    // IsInside expects a folder without a trailing "/", since it looks for the separator just past
    // the folder's length.
    const std::string tree = WithoutTrailingSeparators(ToNative(buildTree));
    if (IsInside(exe, tree))
        return FromNative(JoinShare(tree));
    const std::string binFolder = ParentFolder(exe);
    if (binFolder.empty())
        return PString();
    // Two steps up give the prefix: "/usr/bin/brevik" leads to "/usr/bin", then "/usr", and so to
    // "/usr/share/brevik".
    return FromNative(JoinShare(ParentFolder(binFolder)));
}

PString GetSharedDataFolder(bool trailingSeparator)
{
    const std::string exe = RunningExecutablePath();
    if (exe.empty())
        return PString();
    PString folder = SharedDataFolderFor(FromNative(exe), FromNative(CanonicalBuildTree()));
    if (!folder.IsEmpty() && trailingSeparator)
        folder.Append(u"/");
    return folder;
}

PString GetSharedDataPath(const PString &relativeName)
{
    // Asked for with its separator, so that the relative name can be appended directly.
    PString folder = GetSharedDataFolder(true);
    if (folder.IsEmpty())
        return PString();
    return folder.Append(relativeName);
}
