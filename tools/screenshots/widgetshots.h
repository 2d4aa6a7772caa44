#pragma once
// The widget library's windows that no page holds yet: the search control with its open popup
// (exact, substring and word matches, then the no-match row) and the vehicle settings panel over
// a vehicle of the program's fleet database, each in a frame of its own over the main window.
#include <functional>
#include <string>

class TorvaneFrame;
class wxRect;
class wxWindow;

// False when any shot could not be saved. save reads a window back, saveArea an area of the
// screen (the search control's frame together with its popup).
bool ShootWidgets(TorvaneFrame *frame,
                  const std::function<bool(wxWindow *, const std::string &)> &save,
                  const std::function<bool(const wxRect &, const std::string &)> &saveArea);
