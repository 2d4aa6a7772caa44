// The Superchips driver's readers of Linq messages: the message reader with its check, the
// automatic handling of texts, prompts and errors, the XML transfer assembled from pages (whose
// set-up can announce gigabytes) and the device functions that read the documents.
//
// Input: what the device sends.
#include <cstddef>
#include <cstdint>

#include "base/xml/pxmlpugixml.h"
#include "fuzzclock.h"
#include "obdii/interfaces/obdiiinterfacesuperchips.h"
#include "obdii/obdiiinstance.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    auto *port = new testsupport::ByteBufferPort();
    FuzzClock clock;
    clock.Drive(*port);
    ObdiiInstance instance;
    ObdiiInterfaceSuperchips device(u"Superchips", port);
    device.SetClock(&clock);
    device.SetInstance(&instance);
    port->Feed(data, size);
    device.ReadLinqMessageWithTimeout(true, 100);
    PXmlPugiXml document;
    device.ReadXmlFile(document, 10, 1000);
    PString vin;
    device.ReadVehicleInformation(&vin, 1000);
    PArrayString codes;
    device.ReadVehicleDtcs(&codes, 1000);
    PArrayUint32 masks;
    device.DAQRequestAvailablePids(&masks, 500);
    return 0;
}
