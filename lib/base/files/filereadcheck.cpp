#include "base/files/filereadcheck.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include <wx/intl.h>

#include "base/text/pstringconv.h"

namespace {

wxString SystemReason(int error)
{
    return wxString::Format(_("The system cannot read it: %s."),
                            wxString::FromUTF8(std::strerror(error)));
}

} // namespace

wxString DescribeFileReadProblem(const PString &path)
{
    const std::string native(WideToUtf8String(path.GetData()).GetData());
    struct stat status;
    if (stat(native.c_str(), &status) != 0)
        return errno == ENOENT ? _("The file does not exist.") : SystemReason(errno);
    if (S_ISDIR(status.st_mode))
        return _("It is a folder, not a file.");
    const int fd = open(native.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return SystemReason(errno);
    close(fd);
    if (status.st_size == 0)
        return _("The file is empty.");
    return wxString();
}

wxString DescribeDamagedFile(const wxString &kind)
{
    return wxString::Format(_("The file is damaged or is no %s."), kind);
}

wxString FileFailureMessage(const wxString &heading, const wxString &path, const wxString &cause)
{
    return wxString::Format(wxS("%s\n\n%s\n\n%s"), heading, path, cause);
}

wxString DescribeFileWriteProblem(const PString &path, int systemError)
{
    const std::string native(WideToUtf8String(path.GetData()).GetData());
    struct stat status;
    if (stat(native.c_str(), &status) == 0 && S_ISDIR(status.st_mode))
        return _("It is a folder, not a file.");
    const size_t slash = native.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string(".")
                               : slash == 0               ? std::string("/")
                                                          : native.substr(0, slash);
    if (stat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
        return _("The folder it goes in does not exist.");
    if (access(folder.c_str(), W_OK) != 0)
        return DescribeWriteError(errno);
    return DescribeWriteError(systemError);
}

wxString DescribeWriteError(int systemError)
{
    if (systemError == 0)
        return _("The system did not say why.");
    return wxString::Format(_("The system cannot write it: %s."),
                            wxString::FromUTF8(std::strerror(systemError)));
}
