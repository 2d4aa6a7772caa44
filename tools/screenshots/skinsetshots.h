#pragma once
// The skin-set player's review sheet: the engine tests' hand-written skin set drawn as the viewer
// page will draw it (the main screen, dimmed to 40, the next screen, a slide and a shutter frame
// half way, and the built-in error screen), shown in a frame of its own and saved as "skinset".
#include <functional>
#include <string>

class TorvaneFrame;
class wxWindow;

// False when the sheet could not be drawn or saved.
bool ShootSkinSet(TorvaneFrame *frame, const std::function<bool(wxWindow *, const std::string &)> &save);
