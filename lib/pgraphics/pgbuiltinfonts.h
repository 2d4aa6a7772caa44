#pragma once
// The four fonts the program carries inside itself, as TrueType data: "LCD", "LCD (Alternate)",
// "Bitstream Vera Sans" and "Default Internal", the face that serves every name found nowhere else.
#include "base/core/parraystring.h"
#include "base/core/pmemorybuffer.h"

// Synthesis flags of a face: the style that was asked for but must be drawn by transforming the
// glyphs, because no file of that style served.
enum : int {
    PG_SYNTHESIZE_BOLD = 1,
    PG_SYNTHESIZE_ITALIC = 2,
};

// The name of the fallback face.
extern const char16_t *const kPGDefaultInternalFontName;

// Empties the array and adds the four names in their order; true.
bool ListBuiltInFonts(PArrayString &names);
// For one of the four names (any case), attaches the buffer to the font's data (the bold file when
// bold is asked and the face has one) and sets the flags; false and nothing changed otherwise.
bool LoadBuiltInFont(const char16_t *faceName, bool bold, bool italic, PMemoryBuffer &data,
                     int &synthesisFlags);
