#pragma once
// One face of a thread's font-face cache: the FreeType face and, for the cairo kind, the cairo
// font face made on it, with the number of references handed out.
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include "base/core/pmemorybuffer.h"
#include "base/text/pstring.h"

enum : int {
    PG_FONT_KIND_FREETYPE = 1,
    PG_FONT_KIND_CAIRO = 2,
};

class PGFontCacheEntry {
public:
    PGFontCacheEntry(int kind, const PString &key) : m_kind(kind), m_key(key) {}
    virtual ~PGFontCacheEntry() = default;
    PGFontCacheEntry(const PGFontCacheEntry &) = delete;
    PGFontCacheEntry &operator=(const PGFontCacheEntry &) = delete;

    int m_kind;
    PString m_key;
    int m_refCount = 0;
    int m_synthesisFlags = 0;
    PMemoryBuffer m_fontData; // attached to built-in data when opened from memory
    FT_Face m_ftFace = nullptr;
    cairo_font_face_t *m_cairoFace = nullptr;
};
