#pragma once
// Small helpers on paths and files shared by the file classes, the settings store, the database
// file layer and the application: the path separator, environment variables and their expansion,
// the home and application-data folders, a file-name sanitiser and C-library file tests.
#include "base/text/pstring.h"

// "/": the separator of this system's paths.
const char16_t *GetPathSeparator();

// The value of an environment variable, or null when it is not set. The text stays valid until
// the calling thread's next call.
const char16_t *GetEnvironmentVariableText(const char16_t *name);

// Replaces %NAME%, $(NAME), ${NAME} and $NAME by the variable's value (names of ASCII letters,
// digits and "_"). A reference to an unset variable, or with an empty name, stays as written;
// a backslash before "%" or "$" makes that character plain. The result is not scanned again.
PString ExpandEnvironmentVariables(const PString &text);

// The user's home folder: HOME, else HOMEDRIVE with HOMEPATH, else USERPROFILE, else ".".
// With trailingSeparator a "/" ends the result.
void GetHomeFolderPath(PString &path, bool trailingSeparator);
PString GetHomeFolder(bool trailingSeparator);

// The application-data folder, $XDG_DATA_HOME/brevik (default ~/.local/share/brevik), created
// when missing. With trailingSeparator a "/" ends the result.
PString GetAppDataFolder(bool trailingSeparator);

// The configuration folder, $XDG_CONFIG_HOME/brevik (default ~/.config/brevik), created when
// missing. With trailingSeparator a "/" ends the result.
PString GetAppConfigFolder(bool trailingSeparator);

// Replaces every backslash, ":" and "/" by "_".
PString MakeSafeFileName(const PString &name);

// Whether the path can be opened for writing. A missing file is created (empty); an existing
// file is left as it is.
bool IsPathWritable(const PString &path);

// Deletes a file; true on success.
bool RemoveFile(const PString &path);

// False only when the path certainly names nothing (the status query says there is no such
// file or folder); true otherwise, also when the query fails for another reason.
bool FileExists(const PString &path);
