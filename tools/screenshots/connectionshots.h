#pragma once
// The questions the main window asks after a connection (the wrong-VIN choice and the
// connection message), shown over the main window and saved one by one.
#include <functional>
#include <string>

class TorvaneFrame;
class wxWindow;

// False when any shot could not be saved.
bool ShootConnectionDialogs(TorvaneFrame *frame,
                            const std::function<bool(wxWindow *, const std::string &)> &save);
