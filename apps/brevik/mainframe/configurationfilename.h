#pragma once
// The file name Save Configuration As proposes: the configuration's own name when it has one,
// else one made from the selected vehicle ("2004 Make Model Type.cfg"), else "Configuration.cfg";
// never the program's own settings file's name.
#include <wx/string.h>

#include "base/text/pstring.h"

wxString ProposeConfigurationFileName(const PString &currentPath, const PString &vehicleTitle);
