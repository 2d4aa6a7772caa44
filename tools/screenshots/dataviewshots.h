#pragma once
// The data view page (with rows and empty), the Data Control Panel in its three colours with its
// bookmark strip, and the bookmark editor, on a sample log; SaveWindow is the tool's own writer.
#include <functional>
#include <string>

class TorvaneFrame;
class wxWindow;

// False when any shot could not be saved.
bool ShootDataViewAndPlayback(TorvaneFrame *frame,
                              const std::function<bool(wxWindow *, const std::string &)> &save);
