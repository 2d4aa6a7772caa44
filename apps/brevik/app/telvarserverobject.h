#pragma once
// The program's network data server: creates a session object for every client that opens the
// service, keeps it in the server's session list while it is connected and logs each client.
// Refused connections are logged at most once a minute per address, with a count.
#include "brevik/app/telvarrefusallog.h"
#include "brevik/app/telvarserver.h"

class TelvarServerObject : public TelvarServer
{
public:
    TelvarServerObject() = default;
    // Closes the endpoint while this is still the program's server, so every client's
    // disconnection is heard and its session leaves the list before it is deleted; then writes
    // the refusals still counted.
    ~TelvarServerObject() override;

    TelvarRpcServer *CreateRpcObject() override;
    void OnClientConnected(TelvarRpcServer *session) override;
    void OnClientDisconnected(TelvarRpcServer *session) override;
    void OnConnectionRefused(const PSocketAddress &peer,
                             PRpcService::RefusalReason reason) override;
    void OnClientQueueFull(const PSocketAddress &peer) override;
    void OnClientDropped(const PSocketAddress &peer, PRpcService::DropReason reason,
                         uint32_t detail) override;
    void AfterPoll() override;

private:
    void WriteCountedRefusals(bool all);

    TelvarRefusalLog m_refusals;
};
