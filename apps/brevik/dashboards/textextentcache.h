#pragma once
// The extents of texts in the fonts of dashboard text areas, measured once per font, size, text
// and kind of drawing surface. Searching a text area's font size measures the same texts again
// on every frame and every printout; each measurement lays the text out anew. Only device
// contexts that draw through cairo onto image surfaces share measurements (their extents depend
// only on the surface's font options and the context's scale); any other context measures
// every time. The toolkit keeps the faces it found for a name for the whole run, and so does
// the cache; whoever makes the toolkit find its faces anew clears it.
#include <cstdint>
#include <unordered_map>

#include <wx/gdicmn.h>
#include <wx/string.h>

#include "brevik/dashboards/dashboarditemtypes.h"

class wxDC;

class TextExtentCache
{
public:
    // The most extents kept; a full cache starts again empty.
    static constexpr size_t kMaxEntries = 8192;

    // The extent of the text in the font at the size, as the device context measures it. The
    // device context's font is the measured one after a measurement and unchanged after a
    // kept extent.
    static wxSize Measure(wxDC &dc, int size, const DashboardFont &font, const wxString &text);
    // Forgets every kept extent (fonts installed or settings changed while running).
    static void Clear();
    static size_t GetSize();

private:
    struct Key
    {
        uint64_t surface = 0;
        int size = 0;
        int32_t style = 0;
        int32_t weight = 0;
        bool underline = false;
        wxString face;
        wxString text;
        bool operator==(const Key &o) const;
    };
    struct KeyHash
    {
        size_t operator()(const Key &key) const;
    };
    // What the extents measured through the context depend on; false for a context whose
    // measurements are not shared.
    static bool SurfaceSignature(wxDC &dc, uint64_t &signature);
    static std::unordered_map<Key, wxSize, KeyHash> &Entries();
};
