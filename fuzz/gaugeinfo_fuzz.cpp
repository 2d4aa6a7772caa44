// Reads arbitrary bytes as a box element holding a gauge: loaded as a layout or a template is
// (plain XML or the enciphered container), the root taken as the box element and read by the
// gauge item. What was read is written, read by a new gauge and written again, which must give
// the same text.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include <tinyxml.h>

#include "base/files/pfilememorybuffer.h"
#include "base/xml/xmlfunctions.h"
#include "brevik/gauges/gauge.h"

namespace {

std::string Written(Gauge &gauge)
{
    TiXmlElement box("box");
    gauge.WriteXml(&box);
    TiXmlPrinter printer;
    box.Accept(&printer);
    return printer.CStr();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    PFileMemoryBuffer memory;
    if (memory.AttachReadOnly(data, static_cast<uint32_t>(size)) != PFILE_SUCCESS)
        return 0;
    TiXmlDocument *loaded = XmlLoadDocumentFromPFile(&memory);
    if (!loaded)
        return 0;
    std::unique_ptr<TiXmlDocument, int (*)(TiXmlNode *)> document(loaded, XmlDeleteNode);
    Gauge gauge;
    gauge.ReadXml(XmlFirstChildElement(document.get()));
    const std::string first = Written(gauge);
    TiXmlDocument again;
    again.Parse(first.c_str());
    Gauge reread;
    reread.ReadXml(again.RootElement());
    if (Written(reread) != first)
        std::abort();
    return 0;
}
