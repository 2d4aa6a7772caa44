#pragma once
// The preferences dialog (each of its pages), the window switcher over the open tabs, the
// profile window and the unit-format settings page, each brought up over the main window and
// saved.
#include <functional>
#include <string>

class TorvaneFrame;
class wxWindow;

// False when any shot could not be saved.
bool ShootUtilityWindows(TorvaneFrame *frame,
                         const std::function<bool(wxWindow *, const std::string &)> &save);
