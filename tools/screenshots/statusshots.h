#pragma once
// The status dialog (a progress scope with Cancel and its time rows) and the user-choice dialog,
// each shown over the main window and saved.
#include <functional>
#include <string>

class TorvaneFrame;
class wxWindow;

// False when any shot could not be saved.
bool ShootStatusDialogs(TorvaneFrame *frame,
                        const std::function<bool(wxWindow *, const std::string &)> &save);
