#pragma once
// The drag-strip page idle, during the countdown, at the second amber, green with the red light
// of an early start, and after a run with its time slip in English and metric units.
#include <functional>
#include <string>

class TorvaneFrame;
class wxWindow;

// False when any shot could not be saved.
bool ShootDragStrip(TorvaneFrame *frame, const std::function<bool(wxWindow *, const std::string &)> &save);
