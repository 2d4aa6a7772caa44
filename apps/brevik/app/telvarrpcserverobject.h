#pragma once
// The session object that serves one network client: the methods that read and select the
// open configuration's parameters and drive captures, and the client's streaming table. Runs on
// the server thread only; its table is read by the fan-out on the same thread.
#include "base/core/phashtable.h"
#include "brevik/app/telvarrpcserver.h"

class TelvarRpcServerObject : public TelvarRpcServer
{
public:
    TelvarRpcServerObject() = default;
    // Ends the client's streaming when it still streamed anything.
    ~TelvarRpcServerObject() override;

    uint32_t GetPidCount(const PVariantList &arguments, PVariantList &results) override;
    uint32_t GetPidByIndex(const PVariantList &arguments, PVariantList &results) override;
    uint32_t GetPidList(const PVariantList &arguments, PVariantList &results) override;
    uint32_t GetPidInfo(const PVariantList &arguments, PVariantList &results) override;
    uint32_t GetPidValue(const PVariantList &arguments, PVariantList &results) override;
    uint32_t GetSelectedPids(const PVariantList &arguments, PVariantList &results) override;
    uint32_t DeselectAllPids(const PVariantList &arguments, PVariantList &results) override;
    uint32_t SelectPid(const PVariantList &arguments, PVariantList &results) override;
    uint32_t DeselectPid(const PVariantList &arguments, PVariantList &results) override;
    uint32_t GetCaptureState(const PVariantList &arguments, PVariantList &results) override;
    uint32_t SetCaptureState(const PVariantList &arguments, PVariantList &results) override;
    uint32_t StartStreamingPid(const PVariantList &arguments, PVariantList &results) override;
    uint32_t StopStreamingPid(const PVariantList &arguments, PVariantList &results) override;
    uint32_t StopStreamingAllPids(const PVariantList &arguments, PVariantList &results) override;

    // Whether the client streams the unique id (compared ignoring case, as the pending list
    // compares them).
    bool IsStreaming(const PString &uniqueId) const;
    uint32_t GetStreamingCount() const { return m_streaming.GetCount(); }
    // A client that streams waits for values: however long none come, it is not idle.
    bool IsWaitingForNotifications() const override { return m_streaming.GetCount() > 0; }

private:
    static PString StreamingKey(const PString &uniqueId);
    void EndStreaming();

    // Keys are the upper-case unique ids; no values are stored.
    PHashTable m_streaming;
};
