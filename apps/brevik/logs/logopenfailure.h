#pragma once
// Why a log could not be opened, or was opened only in part, in words a user can act on: the
// file is missing, a folder, unreadable to the system (its own reason), empty, cut short,
// damaged, no log at all or written by a newer version; and the texts of the boxes that say so.
#include <cstdint>

#include <wx/string.h>

#include "base/text/pstring.h"

class PFile;

enum class LogOpenCause {
    kNone,
    kMissing,        // no file of that name
    kFolder,         // a folder stands where the file should be
    kSystem,         // the system refused to open or read it (its reason in systemError)
    kEmpty,          // the file holds no byte
    kTruncated,      // the file ends before the log does
    kDamaged,        // the bytes are there but fail the log's own checks
    kNotALog,        // no log file at all
    kNewerVersion,   // a log of a version this program does not read
    kWrongPassword,  // protected, and the password given is not the log's
    kCancelled,      // the user stopped the open
};

struct LogOpenFailure {
    LogOpenCause cause = LogOpenCause::kNone;
    int systemError = 0; // errno of a kSystem cause
};

// True for the read results of a log whose bytes ran out or failed a check after the start: the
// frames read before the damage are whole and may be kept.
bool IsLogDamageResult(int32_t result);

// The cause of a failed read of the file at path, from the file itself where the result alone
// cannot tell (a folder, a refused open, an empty or cut file).
LogOpenFailure ExplainLogFileFailure(int32_t result, const PString &path);
// The same for a log read from other storage (a fleet-database row) held in data.
LogOpenFailure ExplainLogDataFailure(int32_t result, PFile *data);

// One sentence naming the cause.
wxString DescribeLogOpenCause(const LogOpenFailure &failure);
// The box of a failed open: what failed ("Invalid log file!" for no log, else "Error opening log
// file!"), the file, and the cause.
wxString LogOpenFailureMessage(const wxString &name, const LogOpenFailure &failure);
// The box of a log opened up to its damage: how many frames were read and that the rest is
// damaged; the file itself was not changed.
wxString PartialLogMessage(const wxString &name, uint32_t framesRead,
                           const LogOpenFailure &failure, int32_t result);
// The box of a failed save: the file and the system's reason (errno), when one is known.
wxString LogSaveFailureMessage(const wxString &name, int systemError);
