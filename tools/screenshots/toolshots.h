#pragma once
// The tools: the script list (empty and with three scripts), the script editor, the plug-in
// manager (empty and with one plug-in) and the calculator, each brought up over the main window
// and saved.
#include <functional>
#include <string>

class TorvaneFrame;
class wxWindow;

// False when any shot could not be saved.
bool ShootToolWindows(TorvaneFrame *frame,
                      const std::function<bool(wxWindow *, const std::string &)> &save);
