#pragma once
// The check a plug-in library passes before it is loaded into the program: a library is mapped
// by the loader as its program headers say, and a file cut short (an interrupted copy or
// update) or of another machine's kind crashes the process inside dlopen with no way back. So
// the file must be a complete ELF shared object of this machine's class, byte order and
// architecture, its program headers, section headers and every segment inside the file.
#include "base/text/pstring.h"

// True when the file may be handed to the loader; else false with the reason in words ("the
// file is cut short: ...") and an errno value for the trace (ENOENT, EACCES, ENOEXEC...). Only an
// absolute path is taken: nothing is looked up against the current folder.
bool CheckPluginLibraryFile(const PString &path, PString &reason, int &errorCode);
