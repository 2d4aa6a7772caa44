#pragma once
// The checks a configuration file must pass before any of it is read into the workspace, and the
// cause in words when it fails one: missing, a folder, refused by the system, empty, cut short,
// damaged (a block that does not decode, a length its end record does not confirm), or no
// well-formed document. A file that fails is refused whole, never half loaded.
#include <wx/string.h>

#include "base/text/pstring.h"

// The file's and its layer's checks, before the document is parsed: empty when the file passes,
// otherwise one sentence naming the cause.
wxString CheckConfigurationFile(const PString &path);
// The cause of a file that passed those checks and still gave no document.
wxString ConfigurationNotWellFormed();
