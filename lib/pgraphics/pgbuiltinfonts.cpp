/*
 * Keeps a table of the embedded fonts and answers two questions from it: which names exist, and
 * which bytes serve a name in a given style. A style the table has no file for is reported through
 * the synthesis flags, so the caller knows what it still has to imitate.
 */
#include "pgraphics/pgbuiltinfonts.h"

#include "base/text/pstring.h"

// The byte blocks tools/fontembed makes from the font packages' files.
extern const unsigned char kFontLcdRegular[];
extern const unsigned int kFontLcdRegular_size;
extern const unsigned char kFontLcdAltRegular[];
extern const unsigned int kFontLcdAltRegular_size;
extern const unsigned char kFontLcdAltBold[];
extern const unsigned int kFontLcdAltBold_size;
extern const unsigned char kFontVeraRegular[];
extern const unsigned int kFontVeraRegular_size;
extern const unsigned char kFontVeraBold[];
extern const unsigned int kFontVeraBold_size;
extern const unsigned char kFontTuffyRegular[];
extern const unsigned int kFontTuffyRegular_size;
extern const unsigned char kFontTuffyBold[];
extern const unsigned int kFontTuffyBold_size;

const char16_t *const kPGDefaultInternalFontName = u"Default Internal";

namespace {

struct BuiltInFont {
    const char16_t *name;
    const unsigned char *regular;
    // The sizes are held by address because their values are defined in other translation units;
    // they are read only when a font is loaded.
    const unsigned int *regularSize;
    const unsigned char *bold; // null: bold is synthesised
    const unsigned int *boldSize;
};

// The last name repeats kPGDefaultInternalFontName and must stay equal to it, or the fallback name
// would find no entry here.
const BuiltInFont kFonts[] = {
    {u"LCD", kFontLcdRegular, &kFontLcdRegular_size, nullptr, nullptr},
    {u"LCD (Alternate)", kFontLcdAltRegular, &kFontLcdAltRegular_size, kFontLcdAltBold, &kFontLcdAltBold_size},
    {u"Bitstream Vera Sans", kFontVeraRegular, &kFontVeraRegular_size, kFontVeraBold, &kFontVeraBold_size},
    {u"Default Internal", kFontTuffyRegular, &kFontTuffyRegular_size, kFontTuffyBold, &kFontTuffyBold_size},
};

} // namespace

bool ListBuiltInFonts(PArrayString &names)
{
    names.RemoveAll();
    for (const BuiltInFont &font : kFonts)
        names.Add(font.name);
    return true;
}

bool LoadBuiltInFont(const char16_t *faceName, bool bold, bool italic, PMemoryBuffer &data,
                     int &synthesisFlags)
{
    if (!faceName)
        return false;
    const PString name(faceName);
    for (const BuiltInFont &font : kFonts) {
        if (name.CompareNoCase(font.name) != 0)
            continue;
        const bool useBold = bold && font.bold;
        const unsigned char *bytes = useBold ? font.bold : font.regular;
        const unsigned int size = useBold ? *font.boldSize : *font.regularSize;
        // The cast only satisfies the parameter type: the arrays are const, so nothing may write
        // through this pointer.
        data.Attach(const_cast<unsigned char *>(bytes), size);
        synthesisFlags = 0;
        // Of the four, only LCD has no bold file, so bold LCD yields the regular bytes plus this
        // flag. Italic is flagged for any face, as the table holds no italic files.
        if (bold && !font.bold)
            synthesisFlags |= PG_SYNTHESIZE_BOLD;
        if (italic)
            synthesisFlags |= PG_SYNTHESIZE_ITALIC;
        return true;
    }
    return false;
}
