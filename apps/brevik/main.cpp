// The program's entry: the toolkit's GUI entry creates the one application object, whose
// initialisation shows the splash screen and the main window and starts the OBD-II worker.
#include "brevik/app/torvaneapp.h"

wxIMPLEMENT_APP(TorvaneApp);
