#pragma once
// The five start pages and the console page, each brought to the front through the main window's
// own page operations and saved; SaveWindow is the tool's own writer.
#include <functional>
#include <string>

class TorvaneFrame;
class wxWindow;

// False when any shot could not be saved.
bool ShootStartPages(TorvaneFrame *frame,
                     const std::function<bool(wxWindow *, const std::string &)> &save);
