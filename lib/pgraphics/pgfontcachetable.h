#pragma once
// One thread's font-face cache: the key-to-entry table and the thread's own FreeType library,
// which no other thread may use.
#include <ft2build.h>
#include FT_FREETYPE_H

#include "base/core/phashtable.h"

class PGFontCacheEntry;

class PGFontCacheTable : public PHashTable {
public:
    PGFontCacheTable();
    // Frees every entry, then the FreeType library with the faces still open in it.
    ~PGFontCacheTable() override;

    bool HasLibrary() const { return m_initResult == 0 && m_library; }
    FT_Library GetLibrary() const { return m_library; }
    PGFontCacheEntry *Find(const PString &key) const;
    PGFontCacheEntry *FindCairoFace(const void *cairoFace) const;
    // Frees the entry once: it leaves the table before its cairo face is destroyed, so the face's
    // destroy notification finds nothing to release.
    void FreeEntry(PGFontCacheEntry *entry);

    // The calling thread's table when it already has one, else null; never makes one.
    static PGFontCacheTable *Current();

private:
    FT_Library m_library = nullptr;
    FT_Error m_initResult = 0;
};
