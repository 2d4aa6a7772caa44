#include "pgraphics/pgfontcachetable.h"

#include "pgraphics/pgfontcacheentry.h"

namespace {

thread_local PGFontCacheTable *t_current = nullptr;

} // namespace

PGFontCacheTable::PGFontCacheTable()
{
    m_initResult = FT_Init_FreeType(&m_library);
    if (m_initResult != 0)
        m_library = nullptr;
    t_current = this;
}

PGFontCacheTable::~PGFontCacheTable()
{
    if (t_current == this)
        t_current = nullptr;
    uint32_t bucket = 0;
    uint32_t item = 0;
    void *value = nullptr;
    while (GetFirst(bucket, item, &value, nullptr) && value)
        FreeEntry(static_cast<PGFontCacheEntry *>(value));
    // Closes every face still open in the library, those cairo faces used included.
    if (HasLibrary())
        FT_Done_FreeType(m_library);
}

PGFontCacheEntry *PGFontCacheTable::Find(const PString &key) const
{
    return static_cast<PGFontCacheEntry *>(Lookup(key.c_str()));
}

PGFontCacheEntry *PGFontCacheTable::FindCairoFace(const void *cairoFace) const
{
    uint32_t bucket = 0;
    uint32_t item = 0;
    void *value = nullptr;
    for (bool more = GetFirst(bucket, item, &value, nullptr); more; more = GetNext(bucket, item, &value, nullptr)) {
        auto *entry = static_cast<PGFontCacheEntry *>(value);
        if (entry && entry->m_cairoFace && entry->m_cairoFace == cairoFace)
            return entry;
    }
    return nullptr;
}

void PGFontCacheTable::FreeEntry(PGFontCacheEntry *entry)
{
    if (!entry)
        return;
    Remove(entry->m_key.c_str());
    if (entry->m_kind == PG_FONT_KIND_FREETYPE && entry->m_ftFace)
        FT_Done_Face(entry->m_ftFace);
    // The FreeType face under a cairo face stays open: cairo may still hold the face in its caches,
    // and the library closes it at the end.
    if (entry->m_cairoFace)
        cairo_font_face_destroy(entry->m_cairoFace);
    delete entry;
}

PGFontCacheTable *PGFontCacheTable::Current()
{
    return t_current;
}
