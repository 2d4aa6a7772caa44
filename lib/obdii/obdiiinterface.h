#pragma once
// The abstract vehicle interface, for now only the part the message layer needs: the active
// protocol that received messages are stamped with, and the received-message queue that drivers
// and the frame reassembly fill.
#include "base/pstring.h"
#include "obdii/obdiimessage.h"
#include "obdii/obdiimessagelist.h"

#include <cstdint>

class ObdiiInterface {
public:
    explicit ObdiiInterface(const char16_t *name);
    virtual ~ObdiiInterface();
    ObdiiInterface(const ObdiiInterface &) = delete;
    ObdiiInterface &operator=(const ObdiiInterface &) = delete;

    // The protocol id in use on the link.
    virtual uint32_t GetActiveProtocol() = 0;

    const PString &GetName() const { return m_name; }

    // Queues a copy of a complete received message, oldest first, and records the receive time.
    void OnObdiiMessageReceived(const ObdiiMessage &message);
    // The queue itself: drivers may empty it and take messages from its head.
    ObdiiMessageList &GetReceivedMessages() { return m_receivedMessages; }
    void ClearReceivedMessages() { m_receivedMessages.Clear(); }
    // Local milliseconds of the last received message, 0 before the first.
    int64_t GetLastReceiveTime() const { return m_lastReceiveTime; }

private:
    PString m_name;
    int64_t m_lastReceiveTime = 0;
    ObdiiMessageList m_receivedMessages;
};
