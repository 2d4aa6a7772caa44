// Feeds arbitrary bytes to the readers of a vehicle's stored texts (module information and
// parameter information, as the fleet database keeps them) and of a configuration file's vehicle
// block and parameter selection, then reads everything back out.
#include <cstddef>
#include <cstdint>
#include <string>

#include <tinyxml.h>

#include "base/text/pstringconv.h"
#include "base/xml/xmlfunctions.h"
#include "brevik/documents/vehicleinfo.h"
#include "brevik/documents/vehiclepidselection.h"
#include "obdii/diagnostics/vehiclemoduleinfo.h"
#include "obdii/pids/vehiclepidinfo.h"

// One input takes two routes: as plain text into the two LoadFromText readers, then as XML into
// the two ReadXml readers. No results are compared, so a run fails by crashing, not by giving a
// wrong value.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The input carries no terminating zero, so the copy supplies one. Utf8ToWide gets a pointer
    // without a length, which means the text ends at the first zero byte of the input.
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    PString text;
    Utf8ToWide(bytes.c_str(), text);

    VehicleModuleInfo modules;
    modules.LoadFromText(text);
    modules.GetDetectedSystems();
    const uint32_t ecus = modules.GetEcuCount();
    // The count is derived from the input, so at most 64 ECUs are visited however many the text
    // describes.
    for (uint32_t i = 0; i < ecus && i < 64; ++i) {
        const uint32_t address = modules.GetEcuAddress(i);
        PString name;
        modules.GetEcuName(name, i);
        const uint32_t values = modules.GetEcuDataCount(address);
        for (uint32_t j = 0; j < values && j < 64; ++j) {
            uint32_t type = 0;
            PString valueName;
            PString value;
            modules.GetEcuData(address, j, type, valueName, value);
        }
    }
    modules.SaveToText();

    VehiclePidInfo pidInfo;
    pidInfo.LoadFromText(text);
    pidInfo.GetValidatedSystems();
    pidInfo.GetPidSettingsElement();
    pidInfo.SaveToText();

    TiXmlDocument *document = XmlParseDocumentFromString(text.GetData());
    if (!document)
        return 0;
    TiXmlElement *element = XmlFirstChildElement(document);
    VehicleInfo info;
    info.ReadXml(element);
    info.WriteXml();
    VehiclePidSelection selection;
    selection.ReadXml(element);
    selection.GetSelectedPids();
    for (uint32_t i = 0; i < selection.GetPidConfigCount() && i < 64; ++i)
        selection.GetPidConfig(i);
    selection.WriteXml();
    // element points into the document, so the deletion has to wait until both ReadXml calls are
    // done with it.
    XmlDeleteNode(document);
    return 0;
}
