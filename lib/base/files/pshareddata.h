#pragma once
// The one place where the program finds the data it ships (reference databases, the
// calculated-parameter archive, fonts, message catalogs, help books, templates). A program run
// from the build tree it was built in reads that tree's "share/brevik"; an installed program
// reads "<prefix>/share/brevik", the prefix being the folder above the one that holds the
// executable ("<prefix>/bin/brevik"). Nothing is looked up in the current folder.
#include "base/text/pstring.h"

// The shipped-data folder of the running program; with trailingSeparator a "/" ends it. Empty
// when the executable's own path cannot be read.
PString GetSharedDataFolder(bool trailingSeparator);

// The full path of a shipped file (a name relative to the shipped-data folder); empty when the
// folder is unknown.
PString GetSharedDataPath(const PString &relativeName);

// The shipped-data folder for an executable at this absolute path when the build tree is
// buildTree (empty: not known): the tree's share/brevik for an executable inside that tree,
// else <prefix>/share/brevik. No trailing separator; empty for a path without a folder.
PString SharedDataFolderFor(const PString &executablePath, const PString &buildTree);
