#pragma once
// The network data server's protocol endpoint. The listening endpoint and the handshake sessions
// of accepted connections are plain TelvarRpcServer objects; a client that opens the service
// "TelvarRpcService" is served from then on by the session object its server creates. Every
// method answers 16 here; the session object gives them their meaning.
#include <cstdint>

#include "base/core/pvariantlist.h"
#include "base/net/prpcservice.h"

class TelvarServer;
struct ObdiiPidValue;

// The service name a client opens (compared ignoring case).
inline constexpr char16_t kTelvarServiceName[] = u"TelvarRpcService";

// Method ids.
enum TelvarMethod : uint32_t {
    kTelvarGetPidCount = 100,
    kTelvarGetPidByIndex = 101,
    kTelvarGetPidList = 102,
    kTelvarGetPidInfo = 103,
    kTelvarGetPidValue = 104,
    kTelvarGetSelectedPids = 200,
    kTelvarDeselectAllPids = 201,
    kTelvarSelectPid = 202,
    kTelvarDeselectPid = 203,
    kTelvarGetCaptureState = 204,
    kTelvarSetCaptureState = 205,
    kTelvarStartStreamingPid = 206,
    kTelvarStopStreamingPid = 207,
    kTelvarStopStreamingAllPids = 208,
    // Sent to a streaming client with the eight values of a parameter value.
    kTelvarPidValueNotification = 10100,
};

// Method answers in the reply's status field: the method ran; its arguments were not those it
// takes; the id is not a method.
enum TelvarAnswer : uint32_t {
    kTelvarAnswerOk = 0,
    kTelvarAnswerUnknownMethod = PRpcService::RpcNotImplemented,
    kTelvarAnswerBadArguments = 20,
};

// Capture states of methods 204 and 205.
enum TelvarCaptureState : uint32_t {
    kTelvarCaptureOther = 0,
    kTelvarCaptureIdle = 1,
    kTelvarCaptureMonitoring = 2,
    kTelvarCaptureRecording = 3,
};

class TelvarRpcServer : public PRpcService
{
public:
    TelvarRpcServer() = default;
    ~TelvarRpcServer() override = default;

    // The server object this endpoint belongs to (not owned).
    void SetServer(TelvarServer *server) { m_server = server; }
    TelvarServer *GetServer() const { return m_server; }

    uint32_t DispatchCall(uint32_t methodId, const PVariantList &arguments,
                          PVariantList &results) override;
    PRpcService *CreateSessionService() override;
    PRpcService *CreateServiceByName(const PString &name) override;
    PString GetServiceName() override;
    void OnConnected(const PSocketAddress &peer) override;
    void OnDisconnected(const PSocketAddress &peer) override;
    bool IsPeerAllowed(const PSocketAddress &peer) override;
    void OnConnectionRefused(const PSocketAddress &peer, RefusalReason reason) override;
    void OnSendQueueFull(const PSocketAddress &peer) override;
    void OnPeerDropped(const PSocketAddress &peer, DropReason reason, uint32_t detail) override;

    virtual uint32_t GetPidCount(const PVariantList &arguments, PVariantList &results);
    virtual uint32_t GetPidByIndex(const PVariantList &arguments, PVariantList &results);
    virtual uint32_t GetPidList(const PVariantList &arguments, PVariantList &results);
    virtual uint32_t GetPidInfo(const PVariantList &arguments, PVariantList &results);
    virtual uint32_t GetPidValue(const PVariantList &arguments, PVariantList &results);
    virtual uint32_t GetSelectedPids(const PVariantList &arguments, PVariantList &results);
    virtual uint32_t DeselectAllPids(const PVariantList &arguments, PVariantList &results);
    virtual uint32_t SelectPid(const PVariantList &arguments, PVariantList &results);
    virtual uint32_t DeselectPid(const PVariantList &arguments, PVariantList &results);
    virtual uint32_t GetCaptureState(const PVariantList &arguments, PVariantList &results);
    virtual uint32_t SetCaptureState(const PVariantList &arguments, PVariantList &results);
    virtual uint32_t StartStreamingPid(const PVariantList &arguments, PVariantList &results);
    virtual uint32_t StopStreamingPid(const PVariantList &arguments, PVariantList &results);
    virtual uint32_t StopStreamingAllPids(const PVariantList &arguments, PVariantList &results);

    // Queues the value notification. A client whose queue is full has stopped reading: its
    // connection is closed, which ends its session (and its streaming) in the next poll.
    uint32_t SendPidValueNotification(const ObdiiPidValue &value);

private:
    TelvarServer *m_server = nullptr;
};
