#pragma once
// The per-thread font-face cache that fonts take their faces from. A face name with bold and
// italic resolves to an installed font file, a built-in font, or (when allowed) the fallback
// "Default Internal", opened with the calling thread's own FreeType library. Entries are stored
// under the request ("FreeTypeCairo: Arial Bold"), whichever file served it. A face must be
// released by the thread that got it.
#include <cairo.h>

#include "base/text/pstring.h"
#include "pgraphics/pgfontcacheentry.h"

// "FreeType: " (kind 1) or "FreeTypeCairo: " (kind 2), the name, " Bold", " Italic"; false for
// another kind.
bool PGMakeFontCacheKey(int kind, const char16_t *faceName, bool bold, bool italic, PString &key);

// The calling thread's face for the request, opened when missing: for kind 2 the cairo font face,
// for kind 1 the address of the FreeType face handle; null when nothing could be opened. Each
// successful call takes one reference and copies the synthesis flags out.
void *PGGetCachedFontFace(int kind, const char16_t *faceName, bool bold, bool italic,
                          bool fallbackAllowed, int *synthesisFlags);
// Opens a face and stores a new entry with no reference yet (kind 2: one, for the cairo face).
PGFontCacheEntry *PGCreateCachedFontFace(int kind, const char16_t *faceName, bool bold, bool italic,
                                         bool fallbackAllowed);
// Gives one reference of a cairo face back; the entry goes when none is left.
void PGReleaseCachedFontFace(cairo_font_face_t *face);

// The calling thread's entry under a key, or null (for inspection).
PGFontCacheEntry *PGFindCachedFontFace(const PString &key);
