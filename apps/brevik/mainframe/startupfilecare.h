#pragma once
// The start-up's care of the program's own files: the temporary files of interrupted saves are
// removed (found through the notes the saves keep, never by their names) and named in a box, the
// fleet database and its journals are made their owner's alone, and a settings file that could
// not be read (and was set aside at load) is named in a box before anything else asks the user a
// question.
class GlobalSettings;
class wxWindow;

void CareForStartUpFiles(GlobalSettings &settings, wxWindow *parent);
// The box naming the settings file set aside at load; nothing when none was.
void ShowSetAsideSettingsBox(GlobalSettings &settings, wxWindow *parent);
