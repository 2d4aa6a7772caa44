/*
 * Opens font faces and hands them out, counted, from the calling thread's cache. A request becomes
 * a text key; on a miss the face is opened from a font file, then from built-in data, then, if
 * allowed, from the default built-in font, and is stored under the requested key. A cairo entry
 * carries one count for the cairo face itself besides those of its users, and cairo's destroy
 * notification gives that one back.
 */
#include "pgraphics/pgfontfaces.h"

#include <cairo-ft.h>

#include <memory>

#include "base/text/pstringconv.h"
#include "pgraphics/pgbuiltinfonts.h"
#include "pgraphics/pgfontcachetable.h"
#include "pgraphics/pgfontcachethreaddata.h"
#include "pgraphics/pgfontfiles.h"

namespace {

// cairo identifies user data by the address of the key, so its contents do not matter.
const cairo_user_data_key_t kFaceReleaseKey = {};

void ReleaseOnDestroy(void *data)
{
    PGReleaseCachedFontFace(static_cast<cairo_font_face_t *>(data));
}

bool OpenFromFile(FT_Library library, const char16_t *faceName, bool bold, bool italic,
                  PGFontCacheEntry &entry)
{
    PString path;
    int flags = 0;
    if (!PGFindFontFile(faceName, bold, italic, path, flags))
        return false;
    const PStringA utf8 = WideToUtf8String(path.c_str());
    FT_Face face = nullptr;
    if (FT_New_Face(library, utf8.c_str(), 0, &face) != 0)
        return false;
    entry.m_ftFace = face;
    entry.m_synthesisFlags = flags;
    return true;
}

bool OpenBuiltIn(FT_Library library, const char16_t *faceName, bool bold, bool italic,
                 PGFontCacheEntry &entry)
{
    int flags = 0;
    if (!LoadBuiltInFont(faceName, bold, italic, entry.m_fontData, flags))
        return false;
    FT_Face face = nullptr;
    // FreeType reads the font from this memory for as long as the face is open instead of copying
    // it, so the entry keeps the buffer. On failure it is emptied, ready for the fallback attempt.
    if (FT_New_Memory_Face(library, entry.m_fontData.GetData(), entry.m_fontData.GetSize(), 0, &face) != 0) {
        entry.m_fontData.Free();
        return false;
    }
    entry.m_ftFace = face;
    entry.m_synthesisFlags = flags;
    return true;
}

} // namespace

// A bold italic Arial of the cairo kind gives "FreeTypeCairo: Arial Bold Italic". An unknown kind
// returns false and leaves the key untouched.
bool PGMakeFontCacheKey(int kind, const char16_t *faceName, bool bold, bool italic, PString &key)
{
    if (kind == PG_FONT_KIND_FREETYPE)
        key = u"FreeType: ";
    else if (kind == PG_FONT_KIND_CAIRO)
        key = u"FreeTypeCairo: ";
    else
        return false;
    if (faceName)
        key.Append(faceName);
    if (bold)
        key.Append(u" Bold");
    if (italic)
        key.Append(u" Italic");
    return true;
}

// Does not look for an existing entry, so callers search first, as PGGetCachedFontFace does.
// Failures are not stored and are tried afresh at the next request.
PGFontCacheEntry *PGCreateCachedFontFace(int kind, const char16_t *faceName, bool bold, bool italic,
                                         bool fallbackAllowed)
{
    PGFontCacheTable *table = PGFontCacheThreadData::Instance().GetTable();
    PString key;
    if (!table || !PGMakeFontCacheKey(kind, faceName, bold, italic, key))
        return nullptr;
    if (!table->HasLibrary())
        return nullptr;
    auto entry = std::make_unique<PGFontCacheEntry>(kind, key);
    FT_Library library = table->GetLibrary();
    const bool opened = OpenFromFile(library, faceName, bold, italic, *entry) ||
                        OpenBuiltIn(library, faceName, bold, italic, *entry) ||
                        (fallbackAllowed && OpenBuiltIn(library, kPGDefaultInternalFontName, bold, italic, *entry));
    if (!opened)
        return nullptr;
    if (kind == PG_FONT_KIND_CAIRO) {
        cairo_font_face_t *face = cairo_ft_font_face_create_for_ft_face(entry->m_ftFace, 0);
        if (cairo_font_face_status(face) != CAIRO_STATUS_SUCCESS) {
            // The cairo face goes first because it refers to the FreeType face. No destroy
            // notification is attached yet, so nothing is looked up in the table.
            cairo_font_face_destroy(face);
            FT_Done_Face(entry->m_ftFace);
            return nullptr;
        }
        entry->m_cairoFace = face;
        entry->m_refCount = 1; // held for the cairo face itself
        cairo_font_face_set_user_data(face, &kFaceReleaseKey, face, ReleaseOnDestroy);
    }
    PGFontCacheEntry *stored = entry.release();
    table->Insert(key.c_str(), stored);
    return stored;
}

// The kinds return different things: the cairo face itself, or the address of the entry's FT_Face
// field, which lasts only as long as the entry. The cairo face comes without a cairo reference of
// its own, so it goes back through PGReleaseCachedFontFace, not cairo_font_face_destroy.
void *PGGetCachedFontFace(int kind, const char16_t *faceName, bool bold, bool italic,
                          bool fallbackAllowed, int *synthesisFlags)
{
    PString key;
    if (!PGMakeFontCacheKey(kind, faceName, bold, italic, key))
        return nullptr;
    PGFontCacheTable *table = PGFontCacheThreadData::Instance().GetTable();
    if (!table)
        return nullptr;
    PGFontCacheEntry *entry = table->Find(key);
    if (!entry)
        entry = PGCreateCachedFontFace(kind, faceName, bold, italic, fallbackAllowed);
    if (!entry)
        return nullptr;
    entry->m_refCount++;
    if (synthesisFlags)
        *synthesisFlags = entry->m_synthesisFlags;
    if (kind == PG_FONT_KIND_CAIRO)
        return entry->m_cairoFace;
    return &entry->m_ftFace;
}

void PGReleaseCachedFontFace(cairo_font_face_t *face)
{
    // Current never makes a table, so a late release cannot create a new one.
    PGFontCacheTable *table = PGFontCacheTable::Current();
    if (!table || !face)
        return;
    PGFontCacheEntry *entry = table->FindCairoFace(face);
    if (!entry)
        return;
    // A new cairo entry starts at 1, its first user makes it 2, and that user's release returns it
    // to 1, so the face stays cached for the next request.
    if (--entry->m_refCount <= 0)
        table->FreeEntry(entry);
}

// Adds no count and opens nothing; the entry remains the table's.
PGFontCacheEntry *PGFindCachedFontFace(const PString &key)
{
    PGFontCacheTable *table = PGFontCacheTable::Current();
    return table ? table->Find(key) : nullptr;
}
