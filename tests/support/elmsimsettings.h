#pragma once
// For trying the program by hand without a car: makes the simulated adapter the program's
// vehicle interface in the current user's settings file (the program must not be running, or it
// writes its own settings over these at exit).
#include <string>

// False (with the reason in error) when the settings could not be written.
bool UseAdapterInProgramSettings(const std::string &portPath, std::string &error);
