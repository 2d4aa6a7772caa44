/*
 * Remembers measured text extents in one map shared by the whole program. Measure asks
 * SurfaceSignature to condense the drawing context into a number, joins it with the font and text
 * into a key, and lays the text out only when the map has no such key. A context without a
 * signature bypasses the map.
 */
#include "brevik/dashboards/textextentcache.h"

#include <cstring>
#include <functional>

#include <cairo.h>
#include <wx/dc.h>
#include <wx/graphics.h>
#include <wx/hashmap.h>

#include "brevik/dashboards/dashboarditem.h"

namespace {

// Takes the lowest byte first, always for eight rounds: 0x0102 feeds 0x02, 0x01 and then six
// zeros.
uint64_t Mix(uint64_t hash, uint64_t value)
{
    // 64-bit FNV-1a over the value's bytes.
    for (int i = 0; i < 8; ++i) {
        hash ^= (value >> (8 * i)) & 0xff;
        hash *= 1099511628211ull;
    }
    return hash;
}

// Copies the bit pattern, so doubles count as equal only bit for bit; 0.0 and -0.0 merely get
// separate entries.
uint64_t Bits(double value)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

} // namespace

bool TextExtentCache::Key::operator==(const Key &o) const
{
    return surface == o.surface && size == o.size && style == o.style && weight == o.weight &&
           underline == o.underline && face == o.face && text == o.text;
}

size_t TextExtentCache::KeyHash::operator()(const Key &key) const
{
    uint64_t hash = Mix(14695981039346656037ull, key.surface);
    hash = Mix(hash, static_cast<uint64_t>(key.size));
    // Style fills the upper 32 bits and weight the lower. The unsigned cast keeps a negative
    // weight from spreading its sign over the style.
    hash = Mix(hash, static_cast<uint64_t>(key.style) << 32 | static_cast<uint32_t>(key.weight));
    hash = Mix(hash, key.underline);
    hash = Mix(hash, wxStringHash()(key.face));
    return static_cast<size_t>(Mix(hash, wxStringHash()(key.text)));
}

std::unordered_map<TextExtentCache::Key, wxSize, TextExtentCache::KeyHash> &
TextExtentCache::Entries()
{
    static std::unordered_map<Key, wxSize, KeyHash> entries;
    return entries;
}

// Leaves the signature untouched when it returns false.
bool TextExtentCache::SurfaceSignature(wxDC &dc, uint64_t &signature)
{
    wxGraphicsContext *gc = dc.GetGraphicsContext();
    auto *cr = gc ? static_cast<cairo_t *>(gc->GetNativeContext()) : nullptr;
    if (!cr || cairo_status(cr) != CAIRO_STATUS_SUCCESS)
        return false;
    cairo_surface_t *target = cairo_get_target(cr);
    if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE)
        return false;
    // Text is laid out in device space: the context's scale and rotation, and where a pixel's
    // edge falls, change what is measured; the surface's and the context's font options too.
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    uint64_t hash = Mix(14695981039346656037ull, Bits(m.xx));
    hash = Mix(hash, Bits(m.yx));
    hash = Mix(hash, Bits(m.xy));
    hash = Mix(hash, Bits(m.yy));
    // Only the fraction of the offset counts: 12.25 and 40.25 both give 0.25, so text moved by
    // whole pixels shares its entry.
    hash = Mix(hash, Bits(m.x0 - static_cast<double>(static_cast<int64_t>(m.x0))));
    hash = Mix(hash, Bits(m.y0 - static_cast<double>(static_cast<int64_t>(m.y0))));
    // One options object serves both reads, so the surface's hash is taken before the context's
    // options overwrite it.
    cairo_font_options_t *options = cairo_font_options_create();
    cairo_surface_get_font_options(target, options);
    hash = Mix(hash, cairo_font_options_hash(options));
    cairo_get_font_options(cr, options);
    hash = Mix(hash, cairo_font_options_hash(options));
    cairo_font_options_destroy(options);
    // The toolkit's own mapping of points to pixels and of logical units to device units.
    const wxSize ppi = dc.GetPPI();
    hash = Mix(hash, static_cast<uint64_t>(ppi.x) << 32 | static_cast<uint32_t>(ppi.y));
    double sx = 1, sy = 1;
    dc.GetUserScale(&sx, &sy);
    hash = Mix(hash, Bits(sx));
    hash = Mix(hash, Bits(sy));
    dc.GetLogicalScale(&sx, &sy);
    hash = Mix(hash, Bits(sx));
    hash = Mix(hash, Bits(sy));
    hash = Mix(hash, Bits(dc.GetContentScaleFactor()));
    signature = hash;
    return true;
}

wxSize TextExtentCache::Measure(wxDC &dc, int size, const DashboardFont &font,
                                const wxString &text)
{
    auto measure = [&] {
        dc.SetFont(DashboardItem::TextFont(size, font));
        wxCoord w = 0;
        wxCoord h = 0;
        dc.GetTextExtent(text, &w, &h);
        return wxSize(w, h);
    };
    Key key;
    if (!SurfaceSignature(dc, key.surface))
        return measure();
    key.size = size;
    key.style = font.fontStyle;
    key.weight = font.fontWeight;
    key.underline = font.isUnderline;
    key.face = font.faceName;
    key.text = text;
    auto &entries = Entries();
    if (auto found = entries.find(key); found != entries.end())
        return found->second;
    const wxSize extent = measure();
    // Cleared before the insertion, so the new extent survives: the map goes from 8192 entries to
    // one.
    if (entries.size() >= kMaxEntries)
        entries.clear();
    entries.emplace(std::move(key), extent);
    return extent;
}

void TextExtentCache::Clear()
{
    Entries().clear();
}

size_t TextExtentCache::GetSize()
{
    return Entries().size();
}
