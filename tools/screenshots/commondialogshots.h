#pragma once
// The About box and the password prompt, each shown over the main window and
// saved.
#include <functional>
#include <string>

class TorvaneFrame;
class wxWindow;

// False when any shot could not be saved.
bool ShootCommonDialogs(TorvaneFrame *frame,
                        const std::function<bool(wxWindow *, const std::string &)> &save);
