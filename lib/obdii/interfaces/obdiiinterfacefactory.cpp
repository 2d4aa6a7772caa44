/*
 * Turns an interface type name into a driver object, with the data port it talks through where it
 * needs one. Two constant tables steer the work: one maps type names to constructor functions, the
 * other names the type and port pairs that get a device port of their own. The full path looks up
 * the type, makes the port, hands it to the driver and attaches the instance; the short path
 * builds a driver from its name alone. Both report an unknown type in the trace.
 */
#include "obdii/interfaces/obdiiinterfacefactory.h"

#include "base/ports/pdataport.h"
#include "obdii/interfaces/obdiiinterface.h"
#include "obdii/interfaces/obdiidataportinnovateusb.h"
#include "obdii/interfaces/obdiidataportt21usbhid.h"
#include "obdii/interfaces/obdiiinterfaceautotap.h"
#include "obdii/interfaces/obdiiinterfaceavt.h"
#include "obdii/interfaces/obdiiinterfaceelm32x.h"
#include "obdii/interfaces/obdiiinterfacegolink.h"
#include "obdii/interfaces/obdiiinterfaceinnovate.h"
#include "obdii/interfaces/obdiiinterfacej2534.h"
#include "obdii/interfaces/obdiiinterfaceozen.h"
#include "obdii/interfaces/obdiiinterfacesuperchips.h"
#include "obdii/interfaces/obdiiinterfacet16.h"
#include "obdii/obdiiinstance.h"
#include "obdii/obdiitrace.h"

#include <memory>

namespace {

using DriverOnPort = ObdiiInterface *(*)(const char16_t *name, PDataPort *port);
using DriverByName = ObdiiInterface *(*)(const char16_t *name);
using UsbPortMaker = PDataPort *(*)();

// The ELM32x driver names itself from the adapter it finds.
ObdiiInterface *NewElm32xOnPort(const char16_t *, PDataPort *port)
{
    return new ObdiiInterfaceElm32x(port);
}

ObdiiInterface *NewElm32x(const char16_t *)
{
    return new ObdiiInterfaceElm32x();
}

ObdiiInterface *NewT16OnPort(const char16_t *name, PDataPort *port)
{
    return new ObdiiInterfaceT16(name, port);
}

ObdiiInterface *NewT16(const char16_t *name)
{
    return new ObdiiInterfaceT16(name);
}

ObdiiInterface *NewInnovateOnPort(const char16_t *name, PDataPort *port)
{
    return new ObdiiInterfaceInnovate(name, port);
}

ObdiiInterface *NewInnovate(const char16_t *name)
{
    return new ObdiiInterfaceInnovate(name);
}

ObdiiInterface *NewJ2534(const char16_t *name)
{
    return new ObdiiInterfaceJ2534(name);
}

// Covers drivers whose constructors take just a name and a port, so such a driver needs a table
// row but no function of its own.
template <typename Driver>
ObdiiInterface *NewOnPort(const char16_t *name, PDataPort *port)
{
    return new Driver(name, port);
}

template <typename Driver>
ObdiiInterface *NewByName(const char16_t *name)
{
    return new Driver(name);
}

// The model is a template argument because the table's function pointer type has no parameter for
// it: NewAvtOnPort<838> fits DriverOnPort and still passes 838 to the constructor.
template <int32_t Model>
ObdiiInterface *NewAvtOnPort(const char16_t *name, PDataPort *port)
{
    return new ObdiiInterfaceAVT(name, port, Model);
}

template <int32_t Model>
ObdiiInterface *NewAvtByName(const char16_t *name)
{
    return new ObdiiInterfaceAVT(name, Model);
}

// One row per type name. A driver enters here with its constructors; a null entry means the
// driver is not part of this build, and its type is refused like an unknown one.
struct DriverEntry
{
    const char16_t *typeName;
    DriverOnPort onPort;
    DriverByName byName;
    // Whether the driver reaches its device without a data port.
    bool portless;
};

// Matching ignores case and the first hit wins, so names must differ by more than case. A portless
// row needs byName and a row with a port needs onPort, or CreateObdiiInterface refuses the type.
constexpr DriverEntry kDrivers[] = {
    {u"ELM", NewElm32xOnPort, NewElm32x, false},     {u"T16", NewT16OnPort, NewT16, false},
    {u"Autotap", NewOnPort<ObdiiInterfaceAutotap>, NewByName<ObdiiInterfaceAutotap>, false},
    {u"Ozen", NewOnPort<ObdiiInterfaceOzen>, NewByName<ObdiiInterfaceOzen>, false},
    {u"J2534", nullptr, NewJ2534, true},
    {u"AVT838", NewAvtOnPort<838>, NewAvtByName<838>, false},
    {u"AVT841", NewAvtOnPort<841>, NewAvtByName<841>, false},
    {u"Innovate", NewInnovateOnPort, NewInnovate, false},
    {u"GoPoint", NewOnPort<ObdiiInterfaceGolink>, NewByName<ObdiiInterfaceGolink>, false},
    {u"goLINK", NewOnPort<ObdiiInterfaceGolink>, NewByName<ObdiiInterfaceGolink>, false},
    {u"Superchips", NewOnPort<ObdiiInterfaceSuperchips>, NewByName<ObdiiInterfaceSuperchips>, false},
};

// The T21's USB HID port, for "T16" on the port names "T21-USB-HID" and "USB".
PDataPort *NewT21UsbPort()
{
    return ObdiiDataPortT21UsbHid::Create(0);
}

// The LM-2's USB port, for "Innovate" on the port name "INNOVATE-USB".
PDataPort *NewInnovateUsbPort()
{
    auto port = std::make_unique<ObdiiDataPortInnovateUsb>(0);
    // Ownership leaves the unique_ptr only after a successful open; otherwise the port is deleted
    // here and the null becomes kStatusDataPortOpenFailed in CreateObdiiInterface.
    return port->Open() ? port.release() : nullptr;
}

// The device ports that are not reached through the data-port factory, by type and port name.
struct DevicePortEntry
{
    const char16_t *typeName;
    const char16_t *portName;
    UsbPortMaker make;
};

// Both columns must match: "USB" selects the HID port for T16 only, and with any other type it
// goes to PDataPort::Create as an ordinary port name.
constexpr DevicePortEntry kDevicePorts[] = {
    {u"T16", u"T21-USB-HID", NewT21UsbPort},
    {u"T16", u"USB", NewT21UsbPort},
    {u"Innovate", u"INNOVATE-USB", NewInnovateUsbPort},
};

const DevicePortEntry *FindDevicePort(const PString &typeName, const PString &portName)
{
    for (const DevicePortEntry &entry : kDevicePorts) {
        if (typeName.CompareNoCase(entry.typeName) == 0 &&
            portName.CompareNoCase(entry.portName) == 0)
            return &entry;
    }
    return nullptr;
}

// The result points into the static table: it stays valid for the whole run and must not be
// deleted.
const DriverEntry *FindDriver(const PString &typeName)
{
    for (const DriverEntry &entry : kDrivers) {
        if (typeName.CompareNoCase(entry.typeName) == 0)
            return &entry;
    }
    return nullptr;
}

void TraceUnknownType()
{
    ObdiiTracePrint(kObdiiTraceError, u"ERROR: Unknown interface type!\n");
}

} // namespace

// On success the caller receives the driver in out; on either failure out is null and the status
// tells a port that could not be made from a type that was refused.
ObdiiStatus CreateObdiiInterface(const PString &typeName, const PString &interfaceName,
                                 const PString &portName, ObdiiInstance *instance,
                                 ObdiiInterface *&out)
{
    out = nullptr;
    const DriverEntry *entry = FindDriver(typeName);
    ObdiiInterface *driver = nullptr;
    if (entry && entry->portless && entry->byName) {
        driver = entry->byName(interfaceName.GetData());
    } else if (entry && !entry->portless && entry->onPort) {
        // Reached only for a type that can use a port, so an unknown type name never causes a port
        // to be created.
        PDataPort *port = nullptr;
        if (const DevicePortEntry *device = FindDevicePort(typeName, portName)) {
            port = device->make();
        } else {
            // A null instance counts as async I/O allowed, giving flags of 0.
            bool syncOnly = instance && instance->IsAsyncDataPortIoDisabled();
            port = PDataPort::Create(portName.GetData(),
                                     syncOnly ? PDataPort::FlagAsyncDisabled : 0);
        }
        if (!port)
            return kStatusDataPortOpenFailed;
        driver = entry->onPort(interfaceName.GetData(), port);
        // Without a driver nobody has taken over the port, so it is released here before the type
        // is refused below.
        if (!driver)
            delete port;
    }
    if (!driver) {
        TraceUnknownType();
        return kStatusInvalidInterfaceType;
    }
    driver->SetInstance(instance);
    out = driver;
    return kStatusSuccess;
}

// Makes no port and ignores the portless flag, so even a driver that normally gets a port is built
// without one here. Returns null for an unknown type.
ObdiiInterface *NewObdiiInterfaceByTypeName(const PString &typeName, const PString &interfaceName,
                                            ObdiiInstance *instance)
{
    const DriverEntry *entry = FindDriver(typeName);
    ObdiiInterface *driver = entry && entry->byName ? entry->byName(interfaceName.GetData())
                                                    : nullptr;
    if (!driver) {
        TraceUnknownType();
        return nullptr;
    }
    driver->SetInstance(instance);
    return driver;
}
