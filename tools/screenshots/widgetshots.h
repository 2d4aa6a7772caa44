#pragma once
// The widget library's windows that no page holds yet: the search control with its open popup
// (exact, substring and word matches, then the no-match row) and the vehicle settings panel over
// a vehicle of the program's fleet database, each in a frame of its own over the main window.
#include <functional>
#include <string>

class TorvaneFrame;
class wxWindow;

// False when any shot could not be saved.
bool ShootWidgets(TorvaneFrame *frame,
                  const std::function<bool(wxWindow *, const std::string &)> &save);
