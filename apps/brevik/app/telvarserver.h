#pragma once
// The base of the network data server object: owns the listening endpoint and hears of clients
// as they come and go. The base accepts no session objects; the program's server does.
#include <cstdint>

#include "brevik/app/telvaraccesslist.h"
#include "brevik/app/telvarrpcserver.h"

class PSocketAddress;

class TelvarServer
{
public:
    TelvarServer();
    virtual ~TelvarServer();
    TelvarServer(const TelvarServer &) = delete;
    TelvarServer &operator=(const TelvarServer &) = delete;

    virtual uint32_t Initialize();
    virtual uint32_t Shutdown();
    // 0, or the core status code of a failed server creation.
    virtual uint32_t Listen(const PSocketAddress &address);
    // One step of the endpoint: accept, read, answer; then AfterPoll.
    virtual uint32_t Poll();
    virtual void OnClientConnected(TelvarRpcServer *session);
    virtual void OnClientDisconnected(TelvarRpcServer *session);
    // A new session object for a client that opened the service (owned by the endpoint), or
    // null to refuse it.
    virtual TelvarRpcServer *CreateRpcObject();
    // A connection refused for its address or for the client limit.
    virtual void OnConnectionRefused(const PSocketAddress &peer,
                                     PRpcService::RefusalReason reason);
    // A client that read none of its answers until its queue filled; it is disconnected.
    virtual void OnClientQueueFull(const PSocketAddress &peer);
    // A client disconnected by the endpoint: idle too long, or a call too short to answer.
    virtual void OnClientDropped(const PSocketAddress &peer, PRpcService::DropReason reason,
                                 uint32_t detail);
    // After each endpoint step (the program's server writes its counted refusals here).
    virtual void AfterPoll();

    // The addresses served (default the loopback addresses).
    void SetAccessList(const TelvarAccessList &list) { m_accessList = list; }
    bool IsClientAllowed(const PSocketAddress &peer) const;

    TelvarRpcServer &GetService() { return m_service; }

private:
    TelvarRpcServer m_service;
    TelvarAccessList m_accessList;
};
