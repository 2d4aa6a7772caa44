#pragma once
// Each of the five pages of the graph settings dialog over a graph of a recorded stretch of
// driving, the "Text Areas" page with its selected text area outlined in the preview.
#include <functional>
#include <string>

class TorvaneFrame;
class wxWindow;

// False when a shot could not be saved.
bool ShootGraphDialog(TorvaneFrame *frame,
                      const std::function<bool(wxWindow *, const std::string &)> &save);
