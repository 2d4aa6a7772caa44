#pragma once
// Why a file the user named cannot be read, in one sentence a user can act on: missing, a
// folder, refused by the system (its own reason), or empty. The readers of the user's files say
// it in their boxes, after the file's name, when they refuse a file; a file that passes and still
// does not read is damaged, which each reader says in its own words.
#include <wx/string.h>

#include "base/text/pstring.h"

// Empty when the file is there, a file, readable by this account and not empty.
wxString DescribeFileReadProblem(const PString &path);
// The sentence for a file that could be read but is no document of the kind (the kind in words,
// e.g. "data map template").
wxString DescribeDamagedFile(const wxString &kind);
// The box of a failed open, save, import or export: what failed, the file, and the cause.
wxString FileFailureMessage(const wxString &heading, const wxString &path, const wxString &cause);
// The cause of a failed write from the system's error (errno).
wxString DescribeWriteError(int systemError);
// The cause of a failed write to path from what stands there: a folder in the file's place, a
// folder that does not exist, or one this account may not write; otherwise the system's error
// when the caller has one it can trust (0: none).
wxString DescribeFileWriteProblem(const PString &path, int systemError = 0);
