#pragma once
// Where the worker, the core's callbacks and other producers post their result and notification
// events: the main window once it exists (or a test's handler). Null while there is none, and
// then nothing is posted.
#include <wx/event.h>

wxEvtHandler *GetMainFrame();
// Called on the GUI thread when the main window is created (with it) and destroyed (with null).
void SetMainFrame(wxEvtHandler *frame);
