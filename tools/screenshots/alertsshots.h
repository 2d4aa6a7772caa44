#pragma once
// The alerts page with one alert of each colour (red, green, yellow) on a sample frame;
// SaveWindow is the tool's own writer.
#include <functional>
#include <string>

class TorvaneFrame;
class wxWindow;

// False when the shot could not be saved.
bool ShootAlertsPage(TorvaneFrame *frame,
                     const std::function<bool(wxWindow *, const std::string &)> &save);
