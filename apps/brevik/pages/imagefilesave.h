#pragma once
// Writes a picture export the way every other export is written: encoded in memory first, then
// through a temporary file beside the target that replaces it only when complete, so a failed
// export never leaves half a picture or loses the file it was to replace, and a new file is its
// owner's alone (0600) like the program's other saves.
#include <wx/bitmap.h>

class wxImage;
class wxString;

// False when the picture could not be encoded in that type or the file not written.
bool SaveImageFileSafely(const wxImage &image, const wxString &path, wxBitmapType type);
