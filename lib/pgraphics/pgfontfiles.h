#pragma once
// Finds the installed font file for a face name. fontconfig's list of installed fonts stands for
// the font table of the system: each font's full name is matched by prefix, without regard to
// case, and the lowest full name in case-insensitive order wins ("Arial" before "Arial Black").
// Only when no installed full name matches does a family that fontconfig binds to the name as
// metric-compatible serve (Arial served by Liberation Sans); nothing else is substituted, so names
// no font carries reach the built-in fonts.
#include "base/text/pstring.h"

// Looks up the name with " Bold Italic", " Bold" or " Italic" as asked, else the plain name; the
// synthesis flags keep the asked styles that no file name covered. False when nothing matched.
bool PGFindFontFile(const char16_t *faceName, bool bold, bool italic, PString &filePath,
                    int &synthesisFlags);

// One look-up of a full-name prefix among the installed fonts (no aliases).
bool PGLookUpInstalledFont(const PString &name, PString &filePath);
