#pragma once
// The data-map page opened from the Dashboards start page with its shipped templates and cells
// filled from sample frames, the four pages of the data map settings dialog, and the two header
// strips (column title across, row title turned); SaveWindow is the tool's own writer.
#include <functional>
#include <string>

class TorvaneFrame;
class wxWindow;

// False when a shot could not be saved.
bool ShootDataMaps(TorvaneFrame *frame, const std::function<bool(wxWindow *, const std::string &)> &save);
