// Reads arbitrary bytes as a box element holding a gauge's settings: loaded as a layout or a
// template is (plain XML or the enciphered container), the root taken as the box element and its
// "gauge_info" read into a gauge's record. What was read is written, read and written again,
// which must give the same text.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include <tinyxml.h>

#include "base/files/pfilememorybuffer.h"
#include "base/xml/xmlfunctions.h"
#include "brevik/gauges/gaugeinfo.h"
#include "brevik/gauges/gaugeinfoxml.h"

namespace {

std::string Written(const GaugeInfo &info)
{
    TiXmlElement box("box");
    WriteGaugeInfoXml(&box, info);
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
    GaugeInfo info;
    ReadGaugeInfoXml(XmlFirstChildElement(document.get()), info);
    const std::string first = Written(info);
    TiXmlDocument again;
    again.Parse(first.c_str());
    GaugeInfo reread;
    ReadGaugeInfoXml(again.RootElement(), reread);
    if (Written(reread) != first)
        std::abort();
    return 0;
}
