#pragma once
// Files that hold keys, owners and VINs are the user's alone: made readable by their owner only
// when created, and tightened when an existing one is open to others.
#include "base/text/pstring.h"

// Clears the group and other permission bits of an existing file (a missing one is no error);
// true when the file was changed. The console says so.
bool TightenToOwnerOnly(const PString &path);
// Creates an empty file readable by its owner only when none is there, so that a save, which
// keeps the mode of the file it replaces, writes it 0600; false when nothing was created.
bool CreateOwnerOnlyFile(const PString &path);
