#include "brevik/logs/logopenfailure.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include <wx/intl.h>

#include "base/codec/pfilecrypto.h"
#include "base/files/pfilestdio.h"
#include "base/text/pstringconv.h"
#include "obdii/logfile/logfilebase.h"

namespace {

std::string NativePath(const PString &path)
{
    return std::string(WideToUtf8String(path.GetData()).GetData());
}

// The cause a read result names by itself; kNone when the file has to be asked.
LogOpenCause CauseOfResult(int32_t result)
{
    switch (result) {
    case kLogFileNotALog:
    case kLogFileNoFormat:
        return LogOpenCause::kNotALog;
    case kLogFileBadVersion:
        return LogOpenCause::kNewerVersion;
    case kLogFileBadPassword:
        return LogOpenCause::kWrongPassword;
    case kLogFileStopped:
        return LogOpenCause::kCancelled;
    default:
        return LogOpenCause::kNone;
    }
}

// A damaged read: cut short when the stream ran out (a plain file's short read, or an enciphered
// file whose end record is gone), else damaged.
LogOpenCause DamageKind(int32_t result, PFile *data)
{
    if (!data)
        return LogOpenCause::kDamaged;
    int64_t size = 0;
    if (data->Seek(0, PFILE_SEEK_BEGIN) != PFILE_SUCCESS || data->GetSize(size) != PFILE_SUCCESS)
        return LogOpenCause::kDamaged;
    if (size == 0)
        return LogOpenCause::kEmpty;
    PFileResult wrapped = PFILE_SUCCESS;
    PFile *inner = WrapFileIfEnciphered(data, false, &wrapped);
    if (!inner)
        return LogOpenCause::kDamaged;
    std::unique_ptr<PFile> layer(inner != data ? inner : nullptr);
    if (!layer)
        return result == kLogFileReadFailed ? LogOpenCause::kTruncated : LogOpenCause::kDamaged;
    int64_t innerSize = 0;
    if (layer->GetSize(innerSize) == PFILE_ERR_NO_END_RECORD)
        return LogOpenCause::kTruncated;
    return LogOpenCause::kDamaged;
}

// An enciphered file that lost its end: what is left may be too little to tell a log from any
// other file, so a "not a log" answer for it means cut short.
bool IsCutEncipheredFile(PFile *data)
{
    if (!data || data->Seek(0, PFILE_SEEK_BEGIN) != PFILE_SUCCESS)
        return false;
    PFileResult wrapped = PFILE_SUCCESS;
    PFile *inner = WrapFileIfEnciphered(data, false, &wrapped);
    std::unique_ptr<PFile> layer(inner != data ? inner : nullptr);
    int64_t size = 0;
    return layer && layer->GetSize(size) == PFILE_ERR_NO_END_RECORD;
}

// The cause a result names, unless the file tells otherwise.
LogOpenCause NamedCause(int32_t result, PFile *data)
{
    const LogOpenCause named = CauseOfResult(result);
    if (named == LogOpenCause::kNotALog && IsCutEncipheredFile(data))
        return LogOpenCause::kTruncated;
    return named;
}

LogOpenFailure Make(LogOpenCause cause, int systemError = 0)
{
    LogOpenFailure failure;
    failure.cause = cause;
    failure.systemError = systemError;
    return failure;
}

} // namespace

bool IsLogDamageResult(int32_t result)
{
    switch (result) {
    case kLogFileReadFailed:
    case kLogFileBadTag:
    case kLogFileEmptyText:
    case kLogFileUnterminated:
    case kLogFileBadSum:
    case kLogFileNoDescription:
        return true;
    default:
        return false;
    }
}

LogOpenFailure ExplainLogFileFailure(int32_t result, const PString &path)
{
    const std::string native = NativePath(path);
    struct stat status;
    if (stat(native.c_str(), &status) != 0)
        return errno == ENOENT ? Make(LogOpenCause::kMissing) : Make(LogOpenCause::kSystem, errno);
    if (S_ISDIR(status.st_mode))
        return Make(LogOpenCause::kFolder);
    const int fd = open(native.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return Make(LogOpenCause::kSystem, errno);
    close(fd);
    if (status.st_size == 0)
        return Make(LogOpenCause::kEmpty);
    PFileStdio file;
    if (file.Open(path, PFILE_ACCESS_READ, PFILE_MODE_OPEN_EXISTING) != PFILE_SUCCESS)
        return Make(LogOpenCause::kSystem, errno ? errno : EIO);
    return ExplainLogDataFailure(result, &file);
}

LogOpenFailure ExplainLogDataFailure(int32_t result, PFile *data)
{
    const LogOpenCause named = NamedCause(result, data);
    if (named != LogOpenCause::kNone)
        return Make(named);
    return Make(DamageKind(result, data));
}

wxString DescribeLogOpenCause(const LogOpenFailure &failure)
{
    switch (failure.cause) {
    case LogOpenCause::kMissing:
        return _("The file does not exist.");
    case LogOpenCause::kFolder:
        return _("It is a folder, not a file.");
    case LogOpenCause::kSystem:
        return wxString::Format(_("The system cannot read it: %s."),
                                wxString::FromUTF8(std::strerror(failure.systemError)));
    case LogOpenCause::kEmpty:
        return _("The file is empty.");
    case LogOpenCause::kTruncated:
        return _("The file is truncated: it ends before the log does.");
    case LogOpenCause::kDamaged:
        return _("The file is damaged.");
    case LogOpenCause::kNotALog:
        return _("It is not a log file.");
    case LogOpenCause::kNewerVersion:
        return _("It was written by a newer version of the program.");
    case LogOpenCause::kWrongPassword:
        return _("The password is wrong.");
    case LogOpenCause::kCancelled:
        return _("The open was cancelled.");
    case LogOpenCause::kNone:
        break;
    }
    return wxString();
}

wxString LogOpenFailureMessage(const wxString &name, const LogOpenFailure &failure)
{
    // A file the reader took for no log keeps its own heading.
    const wxString heading =
        failure.cause == LogOpenCause::kNotALog ? _("Invalid log file!") : _("Error opening log file!");
    return wxString::Format(wxS("%s\n\n%s\n\n%s"), heading, name, DescribeLogOpenCause(failure));
}

wxString PartialLogMessage(const wxString &name, uint32_t framesRead,
                           const LogOpenFailure &failure, int32_t result)
{
    const wxString cause = DescribeLogOpenCause(failure);
    // Only the closing sum failed: every frame is there, but any of them may hold the damage.
    if (result == kLogFileBadSum)
        return wxString::Format(_("%s\n\n%s\n\nAll %u frames were read, but the file fails its "
                                  "check: some values may be damaged. The file itself was not "
                                  "changed."),
                                name, cause, framesRead);
    return wxString::Format(_("%s\n\n%s\n\nThe first %u frames were read; the rest of the log is "
                              "damaged and was left out. The file itself was not changed."),
                            name, cause, framesRead);
}

wxString LogSaveFailureMessage(const wxString &name, int systemError)
{
    if (systemError == 0)
        return wxString::Format(_("Failed to save log file!\n\n%s"), name);
    return wxString::Format(_("Failed to save log file!\n\n%s\n\n%s"), name,
                            wxString::FromUTF8(std::strerror(systemError)));
}
