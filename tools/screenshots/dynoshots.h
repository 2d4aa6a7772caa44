#pragma once
// The performance tools: the dyno page empty and after a pull (English, then metric), its sheet,
// and the image export options; SaveWindow is the tool's own writer.
#include <functional>
#include <string>

class TorvaneFrame;
class wxWindow;

// False when a shot could not be saved.
bool ShootToolsPages(TorvaneFrame *frame, const std::function<bool(wxWindow *, const std::string &)> &save);
