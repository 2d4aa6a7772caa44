#pragma once
// A main-window command that cannot run while data logging is active: its update pass disables
// it then, and its help text (the status bar's line for the menu item and for the tool) says
// why, so that the user learns the reason without choosing it.
#include <wx/string.h>

class wxFrame;
class wxUpdateUIEvent;

// Enables the event's command unless a capture runs, and shows `help` or, while one runs,
// `reason` as the command's help text. Texts are changed only when they differ.
void UpdateCaptureBusyCommand(wxUpdateUIEvent &event, wxFrame &frame, const wxString &help,
                              const wxString &reason);
