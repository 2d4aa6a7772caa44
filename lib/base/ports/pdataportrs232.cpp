/*
 * Creates the POSIX serial port behind the PDataPortRs232 interface and lists the usable ports in
 * sorted order.
 */
#include "base/ports/pdataportrs232.h"

#include <memory>

#include "base/core/parraystring.h"
#include "base/ports/pdataportrs232posix.h"

PDataPortRs232::PDataPortRs232(int32_t flags) : PDataPort(flags) {}

PDataPortRs232 *PDataPortRs232::Create(const char16_t *identifier, int32_t flags)
{
    // Held by a unique_ptr so that a failed Open deletes the port.
    std::unique_ptr<PDataPortRs232> port(new PDataPortRs232Posix(flags));
    if (!port->Open(identifier))
        return nullptr;
    return port.release();
}

void PDataPortRs232::GetValidPortList(PArrayString *names, PArrayString *displayNames)
{
    PArrayString ports = PDataPortRs232Posix::EnumValidPorts();
    // Sorted because the ports come in directory order, which is arbitrary.
    ports.Sort(true, true);
    if (IsDataPortTraceEnabled()) {
        DataPortTrace(u"Valid RS232 port list:");
        for (uint32_t i = 0; i < ports.GetCount(); ++i)
            DataPortTrace(u"Data Port: %s", ports.GetAt(i)->c_str());
    }
    if (names)
        names->Append(ports);
    if (displayNames)
        displayNames->Append(ports);
}
