#pragma once
// The vehicle dialogs (vehicle settings with the worker's lists, and the vehicle manager with
// the fleet's vehicles), shown over the main window and saved one by one.
#include <functional>
#include <string>

class TorvaneFrame;
class wxWindow;

// False when any shot could not be saved.
bool ShootVehicleDialogs(TorvaneFrame *frame,
                         const std::function<bool(wxWindow *, const std::string &)> &save);
