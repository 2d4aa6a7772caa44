#include "obdii/interfaces/t21hidtransport.h"

#include "obdii/interfaces/t21hidapitransport.h"

namespace {

// Set by tests before any port is made; read on the worker thread only.
T21HidTransportFactory g_factory = nullptr;

} // namespace

T21HidTransport::~T21HidTransport() = default;

void SetT21HidTransportFactory(T21HidTransportFactory factory)
{
    g_factory = factory;
}

std::unique_ptr<T21HidTransport> NewT21HidTransport()
{
    if (g_factory)
        return g_factory();
    return std::make_unique<T21HidapiTransport>();
}
