// Reads arbitrary bytes as a vector dashboard stream (plain XML or an enciphered file) with the
// prompts answering nothing, and draws whatever loads at 64 x 64: no input may crash, hang or
// leave the cairo context in error.
#include <cairo.h>

#include <cstdint>
#include <cstdlib>

#include "base/files/pfilememorybuffer.h"
#include "morvex/model/quentboard.h"
#include "morvex/quentengine.h"
#include "morvex/core/quentprompts.h"
#include "morvex/files/quentxmlfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool silenced = [] {
        QuentSetPrompts(QuentSilentPrompts());
        return true;
    }();
    (void)silenced;
    PFileMemoryBuffer stream;
    if (stream.AttachReadOnly(data, size) != PFILE_SUCCESS)
        return 0;
    Quentboard board;
    if (QuentXmlFile().ReadStream(&stream, &board, true, true) != kQuentFileOk)
        return 0;
    board.RebuildIdTable();
    cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 64, 64);
    cairo_t *cr = cairo_create(surface);
    QuentUpdateLiveValues(&board);
    board.Render(cr, 64, 64);
    QuentSetDashboardZoom(&board, 0);
    board.Render(cr, 64, 64);
    QuentHitTestObjects(&board, 64, 64, 32, 32, u"button");
    if (cairo_status(cr) != CAIRO_STATUS_SUCCESS)
        std::abort();
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return 0;
}
