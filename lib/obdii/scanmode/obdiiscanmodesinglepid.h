#pragma once
// The ordinary live-data capture. Every reply the interface receives is kept in the interface's
// response buffer for the rest of the frame, and a parameter's request is sent only when no
// buffered reply answers it yet: parameters that share one request (the same mode and PID, other
// bits of the reply) are served by a single reply, and late or extra replies are not lost. At the
// end of each frame the replies of the frame's parameters leave the buffer. Replies that answer
// none of the capture's requests (another ECU's answer to a trouble-code read, a late line of a
// multi-frame reply) are dropped as they come, so the buffer holds one frame's replies at most.
#include <cstdint>
#include <vector>

#include "base/core/parray.h"
#include "base/text/pstring.h"
#include "obdii/messages/obdiimessage.h"
#include "obdii/scanmode/obdiiscanmode.h"

class ObdiiScanModeSinglePid : public ObdiiScanMode
{
public:
    // At each frame end the buffer is cut to this many replies, oldest first: a last guard, as
    // replies that answer none of the capture's requests never enter it.
    static constexpr uint32_t kMaxBufferedMessages = 1024;

    explicit ObdiiScanModeSinglePid(ObdiiInstance *instance);
    ~ObdiiScanModeSinglePid() override;

    uint32_t GetScanModeType() override;
    ObdiiStatus DefaultObdiiPidPreScan(ObdiiPidObdii *pid, uint32_t timeoutMs) override;
    ObdiiStatus DefaultObdiiPidPostScan(ObdiiPidObdii *pid, uint32_t timeLeftMs) override;

    // The newest buffered reply to the parameter's request (from the primary ECU when that is one
    // of the parameter's valid ECUs), after moving what the interface received within the time
    // into the buffer.
    bool FindBufferedResponse(ObdiiPidObdii *pid, uint32_t &index, uint32_t timeMs);
    // A copy of that reply (it stays buffered): 0, or 201 when there is none.
    ObdiiStatus GetBufferedResponseMessage(ObdiiPidObdii *pid, ObdiiMessage &out, uint32_t timeMs);
    // True when the message answers the request of one of the capture's parameters.
    bool IsAwaitedReply(const ObdiiMessage &message);
    // Drops every buffered reply to a tracked parameter, and the tracking.
    void CleanUpTrackingInfo();
    void CleanUpTrackingInfoForPid(ObdiiPidObdii *pid);
    void DumpMessageBuffer();
    static PString FormatBufferedMessage(const ObdiiMessage &message);

    uint32_t GetTrackedPidCount() const { return m_trackedPids.GetCount(); }

protected:
    ObdiiStatus StateStarting() override;
    void OnFrameStart(uint32_t priority) override;
    void OnFrameEnd(uint32_t priority) override;

private:
    void TrimBuffer();
    // The requests of the capture's own parameters, built anew at each frame start (a
    // reconnection may change the protocol they carry).
    void BuildScanRequests();

    // Parameters whose replies may be buffered during the current frame; not owned.
    PArray<ObdiiPidObdii *> m_trackedPids;
    std::vector<ObdiiMessage> m_scanRequests;
    bool m_scanRequestsBuilt = false;
};
