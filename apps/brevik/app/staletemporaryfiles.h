#pragma once
// What interrupted saves leave behind: a save writes a temporary file ".name.XXXXXX" beside its
// target and renames it over the target once whole, so a kill or a power cut during the save
// leaves the temporary file. Every save keeps a locked note naming its temporary file while it
// runs (base/files/safesave.h); at start-up a note that no running save holds leads to its
// temporary file, which is removed when it is still exactly the file the save made (same name
// form beside its target, same device and inode, a regular file nobody holds locked). Folders
// are never swept by name: a user's "budget.csv.202401" or ".notes.xml.v2copy" is the user's.
#include <vector>

#include "base/text/pstring.h"

// True for a name of the form a save gives its temporary file: "." + target + "." + six
// letters or digits, the target's name not empty.
bool IsSaveTemporaryName(const PString &name);
// Removes the temporary files of the interrupted saves whose notes lie in the folder (by
// default the notes' folder of PSafeSave) and those notes; answers the paths removed. The
// console names each.
std::vector<PString> RemoveInterruptedSaveTemporaries();
std::vector<PString> RemoveInterruptedSaveTemporaries(const PString &noteFolder);
