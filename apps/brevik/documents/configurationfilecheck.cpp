#include "brevik/documents/configurationfilecheck.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

#include <wx/intl.h>

#include "base/codec/pfilecrypto.h"
#include "base/files/pfilereadall.h"
#include "base/files/pfilestdio.h"
#include "base/text/pstringconv.h"

namespace {

std::string Native(const PString &path)
{
    return std::string(WideToUtf8String(path.GetData()).GetData());
}

wxString SystemReason(int error)
{
    return wxString::Format(_("The system cannot read it: %s."),
                            wxString::FromUTF8(std::strerror(error)));
}

// The file as the system sees it: there, a file, readable, not empty.
wxString CheckPath(const PString &path)
{
    const std::string native = Native(path);
    struct stat status;
    if (stat(native.c_str(), &status) != 0)
        return errno == ENOENT ? _("The file does not exist.") : SystemReason(errno);
    if (S_ISDIR(status.st_mode))
        return _("It is a folder, not a file.");
    const int fd = open(native.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return SystemReason(errno);
    close(fd);
    if (status.st_size == 0)
        return _("The file is empty.");
    return wxString();
}

// The enciphered layer, when the file has one: every block decodes, and the bytes that come out
// are as many as its end record says.
wxString CheckLayer(const PString &path)
{
    PFileStdio file;
    if (file.Open(path, PFILE_ACCESS_READ, PFILE_MODE_OPEN_EXISTING) != PFILE_SUCCESS)
        return SystemReason(errno ? errno : EIO);
    PFileResult wrapped = PFILE_SUCCESS;
    PFile *inner = WrapFileIfEnciphered(&file, false, &wrapped);
    if (!inner)
        return _("The file is damaged: its header names no format this program reads.");
    std::unique_ptr<PFile> layer(inner != &file ? inner : nullptr);
    if (!layer)
        return wxString();
    int64_t claimed = 0;
    if (layer->GetSize(claimed) == PFILE_ERR_NO_END_RECORD)
        return _("The file is truncated: it ends before its last block.");
    std::string bytes;
    if (PFileReadAll(*layer, bytes) != PFILE_SUCCESS)
        return _("The file is damaged: a block of it cannot be decoded.");
    if (claimed >= 0 && static_cast<uint64_t>(claimed) != bytes.size())
        return _("The file is damaged: its length does not match its end record.");
    return wxString();
}

} // namespace

wxString CheckConfigurationFile(const PString &path)
{
    const wxString cause = CheckPath(path);
    return cause.empty() ? CheckLayer(path) : cause;
}

wxString ConfigurationNotWellFormed()
{
    return _("The file is damaged: it is not a well-formed document.");
}
