#pragma once
// The diagnostics pages and dialogs, opened as tabs of the main window with sample results and
// saved one by one; SaveWindow is the tool's own writer.
#include <functional>
#include <string>

class TorvaneFrame;
class wxWindow;

// False when any shot could not be saved.
bool ShootDiagnosticsPages(TorvaneFrame *frame,
                           const std::function<bool(wxWindow *, const std::string &)> &save);
