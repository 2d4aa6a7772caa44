#pragma once
// The log document's dialogs and the data import wizard's pages, each shown over the main
// window and saved.
#include <functional>
#include <string>

class TorvaneFrame;
class wxWindow;

// False when any shot could not be saved.
bool ShootLogDialogs(TorvaneFrame *frame,
                     const std::function<bool(wxWindow *, const std::string &)> &save);
