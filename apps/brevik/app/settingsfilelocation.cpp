#include "brevik/app/settingsfilelocation.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <string>

#include "base/files/ppath.h"
#include "base/text/pstringconv.h"
#include "brevik/app/consolelog.h"
#include "brevik/app/globalsettings.h"

namespace {

std::string Native(const PString &path)
{
    return std::string(WideToUtf8String(path.GetData()).GetData());
}

bool Exists(const std::string &path)
{
    struct stat status;
    return lstat(path.c_str(), &status) == 0;
}

// Another file system: the bytes are copied beside the target under a temporary name, renamed
// into place once whole, and only then is the old file removed.
bool CopyAcross(const std::string &from, const std::string &to)
{
    const std::string part = to + ".moving";
    {
        std::ifstream in(from, std::ios::binary);
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        if (!in || !out)
            return false;
        out << in.rdbuf();
        out.flush();
        if (!out) {
            std::remove(part.c_str());
            return false;
        }
    }
    struct stat status;
    if (stat(from.c_str(), &status) == 0)
        chmod(part.c_str(), status.st_mode & 07777);
    if (std::rename(part.c_str(), to.c_str()) != 0) {
        std::remove(part.c_str());
        return false;
    }
    std::remove(from.c_str());
    return true;
}

} // namespace

PString GetGlobalSettingsFolder()
{
    return GetAppConfigFolder(true);
}

PString GetGlobalSettingsPath()
{
    return GetGlobalSettingsFolder() + kGlobalSettingsFileName;
}

PString GetOldGlobalSettingsPath()
{
    return GetHomeFolder(true) + kGlobalSettingsFileName;
}

bool MoveOldGlobalSettingsFile()
{
    const PString oldPath = GetOldGlobalSettingsPath();
    const PString newPath = GetGlobalSettingsPath();
    const std::string from = Native(oldPath);
    const std::string to = Native(newPath);
    if (from == to || !Exists(from) || Exists(to))
        return false;
    bool moved = std::rename(from.c_str(), to.c_str()) == 0;
    if (!moved && errno == EXDEV)
        moved = CopyAcross(from, to);
    if (!moved) {
        LogError(u"ERROR: The settings file \"%s\" could not be moved to \"%s\"; it is read from "
                 u"its old place.",
                 oldPath.GetData(), newPath.GetData());
        return false;
    }
    LogInfo(u"The settings file \"%s\" was moved to \"%s\".", oldPath.GetData(), newPath.GetData());
    return true;
}

PString ChooseGlobalSettingsFolder()
{
    if (MoveOldGlobalSettingsFile())
        return GetGlobalSettingsFolder();
    if (Exists(Native(GetOldGlobalSettingsPath())) && !Exists(Native(GetGlobalSettingsPath())))
        return GetHomeFolder(true);
    return GetGlobalSettingsFolder();
}
