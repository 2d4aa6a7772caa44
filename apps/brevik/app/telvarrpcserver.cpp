/*
 * Turns method ids into calls of virtual methods and passes connection events on to the
 * TelvarServer it was given. An accepted connection starts with an object from
 * CreateSessionService; opening the service by name brings in the object from CreateServiceByName,
 * whose overrides are reached through the same method table. In the other direction,
 * SendPidValueNotification packs a parameter value and queues it for the client. Without a server,
 * events are dropped, peers are refused and no service can be opened.
 */
#include "brevik/app/telvarrpcserver.h"

#include "brevik/app/telvarserver.h"
#include "obdii/pids/obdiipidvalue.h"

namespace
{

// The wire's value kind: 1 for a text value, 0 for a number.
uint64_t WireValueKind(const ObdiiPidValue &value)
{
    return value.IsNumber() ? 0 : 1;
}

} // namespace

uint32_t TelvarRpcServer::DispatchCall(uint32_t methodId, const PVariantList &arguments,
                                       PVariantList &results)
{
    using Method = uint32_t (TelvarRpcServer::*)(const PVariantList &, PVariantList &);
    struct Entry {
        uint32_t id;
        Method method;
    };
    // Requests are matched against this table alone. The notification id 10100 is not in it, so a
    // client that sends it gets the answer for an unknown method.
    static const Entry kMethods[] = {
        {kTelvarGetPidCount, &TelvarRpcServer::GetPidCount},
        {kTelvarGetPidByIndex, &TelvarRpcServer::GetPidByIndex},
        {kTelvarGetPidList, &TelvarRpcServer::GetPidList},
        {kTelvarGetPidInfo, &TelvarRpcServer::GetPidInfo},
        {kTelvarGetPidValue, &TelvarRpcServer::GetPidValue},
        {kTelvarGetSelectedPids, &TelvarRpcServer::GetSelectedPids},
        {kTelvarDeselectAllPids, &TelvarRpcServer::DeselectAllPids},
        {kTelvarSelectPid, &TelvarRpcServer::SelectPid},
        {kTelvarDeselectPid, &TelvarRpcServer::DeselectPid},
        {kTelvarGetCaptureState, &TelvarRpcServer::GetCaptureState},
        {kTelvarSetCaptureState, &TelvarRpcServer::SetCaptureState},
        {kTelvarStartStreamingPid, &TelvarRpcServer::StartStreamingPid},
        {kTelvarStopStreamingPid, &TelvarRpcServer::StopStreamingPid},
        {kTelvarStopStreamingAllPids, &TelvarRpcServer::StopStreamingAllPids},
    };
    for (const Entry &entry : kMethods) {
        if (entry.id != methodId)
            continue;
        // The pointers name virtual methods, so the override of a derived session runs here
        // although the table lists the base class.
        const uint32_t answer = (this->*entry.method)(arguments, results);
        // A method may have added values before it failed; they are dropped, so a failed answer
        // carries none.
        if (answer != kTelvarAnswerOk)
            results.RemoveAll();
        return answer;
    }
    // Reached when no entry matched, for example with id 209.
    results.RemoveAll();
    return kTelvarAnswerUnknownMethod;
}

// The new session gets the same server pointer, because its own peer check, service lookup and
// event forwarding all depend on it.
PRpcService *TelvarRpcServer::CreateSessionService()
{
    auto session = std::make_unique<TelvarRpcServer>();
    session->SetServer(m_server);
    return session.release(); // the listener owns its sessions
}

// Null refuses the name. Case does not matter: "telvarrpcservice" opens the service too. A null
// from CreateRpcObject is passed on as it is.
PRpcService *TelvarRpcServer::CreateServiceByName(const PString &name)
{
    if (!m_server || name.CompareNoCase(kTelvarServiceName) != 0)
        return nullptr;
    TelvarRpcServer *service = m_server->CreateRpcObject();
    if (service)
        service->SetServer(m_server);
    return service; // owned by the listener once the handshake succeeds
}

PString TelvarRpcServer::GetServiceName()
{
    return PString(kTelvarServiceName);
}

// Hands over this object rather than the peer address, so the server learns which session the
// event concerns.
void TelvarRpcServer::OnConnected(const PSocketAddress &)
{
    if (m_server)
        m_server->OnClientConnected(this);
}

void TelvarRpcServer::OnDisconnected(const PSocketAddress &)
{
    if (m_server)
        m_server->OnClientDisconnected(this);
}

bool TelvarRpcServer::IsPeerAllowed(const PSocketAddress &peer)
{
    // Without its server nothing says who may connect: no one.
    return m_server && m_server->IsClientAllowed(peer);
}

// Passes the peer address, not this object, as do the two handlers below: these events are
// reported by address.
void TelvarRpcServer::OnConnectionRefused(const PSocketAddress &peer, RefusalReason reason)
{
    if (m_server)
        m_server->OnConnectionRefused(peer, reason);
}

void TelvarRpcServer::OnSendQueueFull(const PSocketAddress &peer)
{
    if (m_server)
        m_server->OnClientQueueFull(peer);
}

void TelvarRpcServer::OnPeerDropped(const PSocketAddress &peer, DropReason reason,
                                    uint32_t detail)
{
    if (m_server)
        m_server->OnClientDropped(peer, reason, detail);
}

// The default for calls that reach a plain endpoint. It equals the answer for an id outside the
// table, so a client that calls 100 before opening the service sees the same as for a method that
// does not exist. The defaults down to StopStreamingAllPids work alike: they read no arguments and
// add no results.
uint32_t TelvarRpcServer::GetPidCount(const PVariantList &, PVariantList &)
{
    return kTelvarAnswerUnknownMethod;
}

uint32_t TelvarRpcServer::GetPidByIndex(const PVariantList &, PVariantList &)
{
    return kTelvarAnswerUnknownMethod;
}

uint32_t TelvarRpcServer::GetPidList(const PVariantList &, PVariantList &)
{
    return kTelvarAnswerUnknownMethod;
}

uint32_t TelvarRpcServer::GetPidInfo(const PVariantList &, PVariantList &)
{
    return kTelvarAnswerUnknownMethod;
}

uint32_t TelvarRpcServer::GetPidValue(const PVariantList &, PVariantList &)
{
    return kTelvarAnswerUnknownMethod;
}

uint32_t TelvarRpcServer::GetSelectedPids(const PVariantList &, PVariantList &)
{
    return kTelvarAnswerUnknownMethod;
}

uint32_t TelvarRpcServer::DeselectAllPids(const PVariantList &, PVariantList &)
{
    return kTelvarAnswerUnknownMethod;
}

uint32_t TelvarRpcServer::SelectPid(const PVariantList &, PVariantList &)
{
    return kTelvarAnswerUnknownMethod;
}

uint32_t TelvarRpcServer::DeselectPid(const PVariantList &, PVariantList &)
{
    return kTelvarAnswerUnknownMethod;
}

uint32_t TelvarRpcServer::GetCaptureState(const PVariantList &, PVariantList &)
{
    return kTelvarAnswerUnknownMethod;
}

uint32_t TelvarRpcServer::SetCaptureState(const PVariantList &, PVariantList &)
{
    return kTelvarAnswerUnknownMethod;
}

uint32_t TelvarRpcServer::StartStreamingPid(const PVariantList &, PVariantList &)
{
    return kTelvarAnswerUnknownMethod;
}

uint32_t TelvarRpcServer::StopStreamingPid(const PVariantList &, PVariantList &)
{
    return kTelvarAnswerUnknownMethod;
}

uint32_t TelvarRpcServer::StopStreamingAllPids(const PVariantList &, PVariantList &)
{
    return kTelvarAnswerUnknownMethod;
}

// The eight values are read by position, so their order is part of the protocol. It is the order
// in which the session object's GetPidValue lists a value after its status; a change to one has to
// be made in the other and in the clients.
uint32_t TelvarRpcServer::SendPidValueNotification(const ObdiiPidValue &value)
{
    PVariantList arguments;
    arguments.Add(PVariant(value.m_uniqueId));
    arguments.Add(PVariant(value.m_dataId));
    arguments.Add(PVariant(WireValueKind(value)));
    arguments.Add(PVariant(value.m_englishValue));
    arguments.Add(PVariant(value.m_metricValue));
    arguments.Add(PVariant(value.m_englishText));
    arguments.Add(PVariant(value.m_metricText));
    // Widened explicitly, so that the timestamp travels as an unsigned 64-bit variant.
    arguments.Add(PVariant(uint64_t(value.m_timestamp)));
    const uint32_t status = SendCall(kTelvarPidValueNotification, arguments);
    // A full queue has already closed the connection; any other failure closes it here.
    if (status == RpcFrameFailed)
        SetClosed(true);
    // The caller gets the status of the send even when the connection was closed here.
    return status;
}
