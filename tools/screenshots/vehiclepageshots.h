#pragma once
// The Vehicle Info, Owner Info and Vehicle Settings pages, each brought to the front through the
// main window and saved as the user finds it and with an edit not yet saved.
#include <functional>
#include <string>

class TorvaneFrame;
class wxWindow;

// False when any shot could not be saved.
bool ShootVehiclePages(TorvaneFrame *frame,
                       const std::function<bool(wxWindow *, const std::string &)> &save);
