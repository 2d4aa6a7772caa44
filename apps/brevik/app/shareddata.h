#pragma once
// Where the shipped data lies (catalogs under "lang", help books, templates): the build tree's
// "share/brevik" beside the program when it runs from the build tree, else
// "<prefix>/share/brevik" next to the program's "bin". Never the current folder.
#include <wx/string.h>

// The folder, without a trailing separator; empty when the program's own path is unknown.
wxString GetSharedDataFolder();
// Replaces the folder the look-up gives (tests; empty restores the look-up).
void SetSharedDataFolder(const wxString &folder);
