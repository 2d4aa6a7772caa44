// The program's entry: the toolkit's main runs the application object, which brings up the main
// window, the OBD-II worker and (when enabled) the network data server.
#include <wx/app.h>

#include "brevik/app/torvaneapp.h"

wxIMPLEMENT_APP(TorvaneApp);
