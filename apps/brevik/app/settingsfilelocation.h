#pragma once
// Where the program's global settings file lives: the configuration folder
// ($XDG_CONFIG_HOME/brevik, default ~/.config/brevik), and the one move of a file left in the
// home folder by earlier versions.
#include "base/text/pstring.h"

// The folder of the settings file, ending in "/"; made when missing.
PString GetGlobalSettingsFolder();
// The settings file's full path.
PString GetGlobalSettingsPath();
// The path earlier versions used: the home folder and the same name.
PString GetOldGlobalSettingsPath();
// Moves the old file into the settings folder when it is there and no file is in the new place
// yet; its bytes are not touched. True when it was moved; the console says so.
bool MoveOldGlobalSettingsFile();
// Moves an old file as above and gives the folder to read and write: the settings folder, or the
// home folder while an old file there could not be moved.
PString ChooseGlobalSettingsFolder();
