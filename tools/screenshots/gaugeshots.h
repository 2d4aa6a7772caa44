#pragma once
// The four gauge kinds side by side on a classic dashboard, each with its defaults, over a sample
// frame, then the gauge settings dialog's six pages, its four Metrics pages and the Text Areas
// page with a text area outlined in the preview; SaveWindow is the tool's own writer.
#include <functional>
#include <string>

class TorvaneFrame;
class wxWindow;

// False when the shot could not be saved.
bool ShootGauges(TorvaneFrame *frame,
                 const std::function<bool(wxWindow *, const std::string &)> &save);
