/*
 * Ties an RPC endpoint to an access list and supplies event hooks that do nothing, so a derived
 * server overrides just those it needs. The constructor gives the endpoint its pointer back to the
 * server, and each Poll runs one endpoint step and then AfterPoll on the calling thread.
 */
#include "brevik/app/telvarserver.h"

#include "base/net/psocketaddress.h"
#include "obdii/obdiistatus.h"

TelvarServer::TelvarServer()
{
    m_service.SetServer(this);
}

TelvarServer::~TelvarServer() = default;

uint32_t TelvarServer::Initialize()
{
    return 0;
}

uint32_t TelvarServer::Shutdown()
{
    return 0;
}

uint32_t TelvarServer::Listen(const PSocketAddress &address)
{
    // Every endpoint failure becomes this single status; the endpoint's own code is not passed on.
    if (m_service.Listen(address) != PRpcService::RpcOk)
        return kStatusTelvarServerCreateFailed;
    return 0;
}

uint32_t TelvarServer::Poll()
{
    m_service.Poll();
    AfterPoll();
    return 0;
}

void TelvarServer::AfterPoll() {}

void TelvarServer::OnClientDropped(const PSocketAddress &, PRpcService::DropReason, uint32_t) {}

void TelvarServer::OnClientConnected(TelvarRpcServer *) {}

void TelvarServer::OnClientDisconnected(TelvarRpcServer *) {}

void TelvarServer::OnConnectionRefused(const PSocketAddress &, PRpcService::RefusalReason) {}

void TelvarServer::OnClientQueueFull(const PSocketAddress &) {}

bool TelvarServer::IsClientAllowed(const PSocketAddress &peer) const
{
    // The list gets the address text without the port, so the port plays no part in the answer.
    return m_accessList.Allows(peer.GetAddressText());
}

TelvarRpcServer *TelvarServer::CreateRpcObject()
{
    return nullptr;
}
