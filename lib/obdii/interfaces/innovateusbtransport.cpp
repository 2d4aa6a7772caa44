#include "obdii/interfaces/innovateusbtransport.h"

#include "obdii/interfaces/innovateusblibusbtransport.h"

namespace {

// Set by tests before any port is made; read on the worker thread only.
InnovateUsbTransportFactory g_factory = nullptr;

} // namespace

InnovateUsbTransport::~InnovateUsbTransport() = default;

void SetInnovateUsbTransportFactory(InnovateUsbTransportFactory factory)
{
    g_factory = factory;
}

std::unique_ptr<InnovateUsbTransport> NewInnovateUsbTransport()
{
    if (g_factory)
        return g_factory();
    return std::make_unique<InnovateUsbLibusbTransport>();
}
