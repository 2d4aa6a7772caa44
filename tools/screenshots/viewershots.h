#pragma once
// The vector dashboard page in the main window: empty, with the hand-written tachometer
// dashboard, with the shipped default skin set, and its image export options.
#include <functional>
#include <string>

class TorvaneFrame;
class wxWindow;

// False when any shot could not be saved.
bool ShootViewerPage(TorvaneFrame *frame, const std::function<bool(wxWindow *, const std::string &)> &save);
