#pragma once
// The classic dashboard page with the shipped graphs layout over a recorded stretch of driving,
// its print options dialog and one printed dashboard item, the shipped tables and maps layout
// over the same drive and each page of the map and table settings dialogs; SaveWindow is the
// tool's own writer.
#include <functional>
#include <string>

class TorvaneFrame;
class wxWindow;

// False when a shot could not be saved.
bool ShootDashboards(TorvaneFrame *frame,
                     const std::function<bool(wxWindow *, const std::string &)> &save);
