/*
 * Finds a picture by its stored name in the zip archive built into the program and decodes it; the
 * lookup leaves the zip stream at the entry's data, which the image loader then reads.
 */
#include "pwidgets/images/pwidgetsimages.h"

#include <cstdint>

#include <wx/image.h>
#include <wx/mstream.h>

extern const unsigned char g_widgetImageArchive[];
extern const uint64_t g_widgetImageArchiveSize;

std::unique_ptr<wxZipEntry> PWidgetsFindArchiveEntry(const wxString &name, wxZipInputStream &zip)
{
    // Each entry is owned here, so reset frees the one passed over before the next is tested.
    for (std::unique_ptr<wxZipEntry> entry(zip.GetNextEntry()); entry; entry.reset(zip.GetNextEntry())) {
        // The name as stored (forward slashes), not the toolkit's native form of it.
        const wxString &stored = entry->GetInternalName();
        if (stored.length() == name.length() && stored == name)
            return entry;
    }
    return nullptr;
}

wxBitmap PWidgetsLoadBitmap(const wxString &name)
{
    wxMemoryInputStream bytes(g_widgetImageArchive, static_cast<size_t>(g_widgetImageArchiveSize));
    wxZipInputStream zip(bytes);
    std::unique_ptr<wxZipEntry> entry = PWidgetsFindArchiveEntry(name, zip);
    if (!entry)
        return wxNullBitmap;
    wxImage image;
    if (!image.LoadFile(zip, wxBITMAP_TYPE_PNG) || !image.IsOk())
        return wxNullBitmap;
    return wxBitmap(image);
}
