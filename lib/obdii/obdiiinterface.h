#pragma once
// The vehicle interface base, as far as the message layer and the parameters use it: the active
// protocol, the battery voltage, the device-side support bitmaps, the received-message queue that
// drivers and the frame reassembly fill, and the send and receive paths over the driver's raw
// operations with response matching.
#include <cstdint>

#include "base/pstring.h"
#include "obdii/obdiimessage.h"
#include "obdii/obdiimessagelist.h"
#include "obdii/obdiistatus.h"

class ObdiiInstance;

class ObdiiInterface
{
public:
    explicit ObdiiInterface(const char16_t *name);
    virtual ~ObdiiInterface();
    ObdiiInterface(const ObdiiInterface &) = delete;
    ObdiiInterface &operator=(const ObdiiInterface &) = delete;

    // Driver operations.
    // The protocol id in use on the link.
    virtual uint32_t GetActiveProtocol() = 0;
    virtual uint32_t GetInterfaceType();
    // Base: 0.0 and 13.
    virtual ObdiiStatus ReadBatteryVoltage(double &volts);
    virtual bool SupportsStandardObdiiMessaging();
    // Device interfaces fill the instance's support-response list themselves; base: 13.
    virtual ObdiiStatus RequestSupportedPids();
    // Puts one message on the wire; true when sent. Base: false.
    virtual bool RealSendObdiiMessage(const ObdiiMessage &message);
    // Hands every message the device delivers within the time-out to OnObdiiMessageReceived;
    // true when at least one arrived. Base: false.
    virtual bool RealReceivePendingObdiiMessages(uint32_t timeoutMs);

    void SetInstance(ObdiiInstance *instance) { m_instance = instance; }
    ObdiiInstance *GetInstance() const { return m_instance; }
    const PString &GetName() const { return m_name; }

    // How many answers the next request expects; -1 unknown. Every send resets it.
    void SetExpectedResponseCount(int32_t count) { m_expectedResponseCount = count; }
    int32_t GetExpectedResponseCount() const { return m_expectedResponseCount; }

    // Sends when one of the message's valid protocols has the active protocol's format (or the
    // link is ISO 9141 and Ford ISO 9141 is valid); stores the active protocol into message and
    // drops answers still queued from earlier requests.
    bool SendObdiiMessage(ObdiiMessage &message, bool generateHeader);
    // The oldest queued message, or what the driver delivers within the time-out; its ECU address
    // is derived from its header. A time-out of -1 means the response time-out.
    bool ReceiveObdiiMessage(ObdiiMessage &out, int32_t timeoutMs);
    // The first message within the time-out that is a negative response or answers the request.
    bool ReceiveResponseToRequest(const ObdiiMessage &request, ObdiiMessage &out,
                                  int32_t timeoutMs);
    // As ReceiveResponseToRequest, preferring the primary ECU's answer when one is configured.
    bool ReceivePrimaryEcuResponse(const ObdiiMessage &request, ObdiiMessage &out,
                                   int32_t timeoutMs);
    uint32_t GetResponseTimeout(int32_t timeoutMs) const;

    // Queues a copy of a complete received message, oldest first, and records the receive time.
    void OnObdiiMessageReceived(const ObdiiMessage &message);
    // The queue itself: drivers may empty it and take messages from its head.
    ObdiiMessageList &GetReceivedMessages() { return m_receivedMessages; }
    void ClearReceivedMessages() { m_receivedMessages.Clear(); }
    // Local milliseconds of the last received message, 0 before the first.
    int64_t GetLastReceiveTime() const { return m_lastReceiveTime; }

private:
    ObdiiInstance *m_instance = nullptr;
    PString m_name;
    int32_t m_expectedResponseCount = -1;
    int64_t m_lastReceiveTime = 0;
    ObdiiMessageList m_receivedMessages;
};
