#pragma once
// What interrupted saves leave behind: a save writes a temporary file beside its target
// (".name.XXXXXX" or "name.XXXXXX") and renames it over the target once whole, so a kill or a
// power cut during the save leaves the temporary file. At start-up such files of the program's
// own kinds are removed from the folders the program saves into; one that a running save still
// holds (it is locked while written) is left alone.
#include <vector>

#include "base/text/pstring.h"

// True for a name a save's temporary file of one of the program's file kinds has.
bool IsSaveTemporaryName(const PString &name);
// Removes the unlocked save temporaries in each folder; how many went. The console names each.
unsigned RemoveStaleSaveTemporaries(const std::vector<PString> &folders);
