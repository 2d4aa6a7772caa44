// Opens arbitrary bytes as a skin-set archive, draws it at 64 x 64, feeds it a press, a drag, a
// release and a hot key, and saves it into a new archive in memory: no input may crash, hang or
// leave the cairo context in error.
#include <cairo.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "base/archive/parchivezip.h"
#include "base/files/pfilememorybuffer.h"
#include "morvex/core/quentprompts.h"
#include "morvex/skinset/skinset.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool silenced = [] {
        QuentSetPrompts(QuentSilentPrompts());
        return true;
    }();
    (void)silenced;
    auto bytes = std::make_unique<PFileMemoryBuffer>();
    if (bytes->AttachReadOnly(data, size) != PFILE_SUCCESS)
        return 0;
    PArchiveZip archive;
    archive.SetExtractStorage(PARCHIVEZIP_EXTRACT_MEMORY);
    if (archive.Open(bytes.get(), PARCHIVE_OPEN_READ, false) != PFILE_SUCCESS)
        return 0;
    int64_t now = 0;
    SkinSet set;
    set.SetClock([&now] { return now; });
    if (!set.Open(archive, u"kestrane.ini", u"Kestrane", true))
        return 0;
    cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 64, 64);
    cairo_t *cr = cairo_create(surface);
    for (int frame = 0; frame < 4; ++frame) {
        set.RefreshLiveValues();
        set.Render(cr, 64, 64);
        set.OnMouseEvent(SKIN_MOUSE_LEFT_DOWN, 64, 64, 16 * frame, 32);
        set.OnMouseEvent(SKIN_MOUSE_MOTION, 64, 64, 32, 16 * frame);
        set.OnMouseEvent(SKIN_MOUSE_LEFT_UP, 64, 64, 16 * frame, 32);
        set.OnHotKey(SkinSet::ParseHotKey(u"Enter"));
        now += 600;
    }
    if (cairo_status(cr) != CAIRO_STATUS_SUCCESS)
        std::abort();
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    PFileMemoryBuffer out;
    if (out.Open(u"", PFILE_ACCESS_READ | PFILE_ACCESS_READWRITE, PFILE_MODE_CREATE_ALWAYS) != PFILE_SUCCESS)
        std::abort();
    PArchiveZip saved;
    if (saved.Open(&out, PARCHIVE_OPEN_WRITE, false) == PFILE_SUCCESS) {
        set.Save(saved);
        saved.Close();
    }
    return 0;
}
