#pragma once
// The vector dashboard engine's windows: the hand-written tachometer dashboard painted by a frame
// of its own through the paint DC's cairo context at two sizes, the dashboard editor's frame with
// its tool windows, its point-list, colour-stop and path dialogs with rows, and a point pick.
#include <functional>
#include <string>

class TorvaneFrame;
class wxWindow;

// False when any shot could not be saved.
bool ShootMorvex(TorvaneFrame *frame, const std::function<bool(wxWindow *, const std::string &)> &save);
