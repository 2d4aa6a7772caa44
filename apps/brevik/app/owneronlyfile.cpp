#include "brevik/app/owneronlyfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/text/pstringconv.h"
#include "brevik/app/consolelog.h"

namespace {

std::string Native(const PString &path)
{
    return std::string(WideToUtf8String(path.GetData()).GetData());
}

} // namespace

bool TightenToOwnerOnly(const PString &path)
{
    const std::string native = Native(path);
    struct stat status;
    if (lstat(native.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    if ((status.st_mode & (S_IRWXG | S_IRWXO)) == 0)
        return false;
    if (chmod(native.c_str(), status.st_mode & S_IRWXU) != 0)
        return false;
    LogInfo(u"The file \"%s\" was readable by other users; it is now readable by its owner only.",
            path.GetData());
    return true;
}

bool CreateOwnerOnlyFile(const PString &path)
{
    const int fd = open(Native(path).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    close(fd);
    return true;
}
