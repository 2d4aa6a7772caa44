// Reads arbitrary bytes as a drag-strip run file: loaded as the page loads it (plain XML or the
// enciphered container) and read into a time slip. A slip that reads is written and read again,
// which must give the same eighteen values (to the millionth the text form keeps).
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include <tinyxml.h>

#include "base/files/pfilememorybuffer.h"
#include "base/xml/xmlfunctions.h"
#include "brevik/tools/dragstriprunfile.h"

namespace {

// Values beyond what six fraction digits of plain decimal text carry are not compared.
bool Same(double a, double b)
{
    if (!std::isfinite(a) || std::fabs(a) > 1e12)
        return true;
    return std::fabs(a - b) <= 1e-6 * std::max(1.0, std::fabs(a));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    PFileMemoryBuffer memory;
    if (memory.AttachReadOnly(data, static_cast<uint32_t>(size)) != PFILE_SUCCESS)
        return 0;
    std::unique_ptr<TiXmlDocument, int (*)(TiXmlNode *)> loaded(XmlLoadDocumentFromPFile(&memory),
                                                                 XmlDeleteNode);
    const PString tag(u"brevikpro_drag_strip_run");
    DragStripTimeSlip slip;
    if (ReadDragStripRun(loaded.get(), tag, slip) != DragStripRunFileStatus::kOk)
        return 0;
    std::unique_ptr<TiXmlDocument, int (*)(TiXmlNode *)> written(WriteDragStripRun(slip, tag),
                                                                  XmlDeleteNode);
    DragStripTimeSlip again;
    if (ReadDragStripRun(written.get(), tag, again) != DragStripRunFileStatus::kOk)
        std::abort();
    if (again.time_slip_time != slip.time_slip_time)
        std::abort();
    for (const DragStripValueField &field : kDragStripValueFields) {
        if (!Same(again.*field.member, slip.*field.member))
            std::abort();
    }
    return 0;
}
