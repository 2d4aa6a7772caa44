#pragma once
// The checklist boxes a failed connection shows (one for the scan tool, one for the vehicle),
// each raised by the main window's own result handler and saved while it is open.
#include <functional>
#include <string>

#include <wx/gdicmn.h>

class TorvaneFrame;

// False when any shot could not be saved. saveArea reads the given screen area back.
bool ShootChecklistBoxes(TorvaneFrame *frame,
                         const std::function<bool(const wxRect &, const std::string &)> &saveArea);
