/*
 * Implements the send and receive side of the vehicle link on top of two raw driver operations. A
 * send checks the message against the active protocol, empties the receive queue and hands a
 * private copy to the driver; answers come back through OnObdiiMessageReceived, which queues them.
 * The receive methods build on each other: one takes the head of the queue, one repeats that until
 * an answer matches, and one also weighs which ECU answered. The other virtual methods give
 * defaults that a driver may override.
 */
#include "obdii/obdiiinterface.h"

#include "base/pclock.h"
#include "base/pstopwatch.h"
#include "obdii/obdiiinstance.h"
#include "obdii/obdiiprotocol.h"
#include "obdii/obdiitrace.h"

namespace {

enum : uint32_t {
    kFormatIso9141 = 0x12,
    kFormatFordIso9141 = 0x20,
};

// Only the low byte of each protocol id is compared, so 0x0112 and 0x0212 both count as 0x12. The
// Ford exception runs one way: a message valid for 0x20 may go out while 0x12 is active, but not
// the reverse. An empty list matches nothing.
bool MayBeSentOn(const PArrayUint32 &valid, uint32_t active)
{
    for (uint32_t i = 0; i < valid.GetCount(); ++i) {
        uint32_t format = valid[i] & 0xFF;
        if (format == (active & 0xFF))
            return true;
        if ((active & 0xFF) == kFormatIso9141 && format == kFormatFordIso9141)
            return true;
    }
    return false;
}

} // namespace

ObdiiInterface::ObdiiInterface(const char16_t *name) : m_name(name ? name : u"") {}

ObdiiInterface::~ObdiiInterface() = default;

uint32_t ObdiiInterface::GetInterfaceType()
{
    return 0;
}

ObdiiStatus ObdiiInterface::ReadBatteryVoltage(double &volts)
{
    volts = 0.0;
    return 13;
}

bool ObdiiInterface::SupportsStandardObdiiMessaging()
{
    return true;
}

ObdiiStatus ObdiiInterface::RequestSupportedPids()
{
    return 13;
}

bool ObdiiInterface::RealSendObdiiMessage(const ObdiiMessage &)
{
    return false;
}

bool ObdiiInterface::RealReceivePendingObdiiMessages(uint32_t)
{
    return false;
}

// Zero is a real time-out and stays zero, which the receive loops rely on when no time is left;
// only a negative value selects the configured or default one.
uint32_t ObdiiInterface::GetResponseTimeout(int32_t timeoutMs) const
{
    if (timeoutMs >= 0)
        return static_cast<uint32_t>(timeoutMs);
    if (!m_instance)
        return kObdiiDefaultResponseTimeoutMs;
    return m_instance->GetEnvironment()->GetResponseTimeout();
}

bool ObdiiInterface::SendObdiiMessage(ObdiiMessage &message, bool generateHeader)
{
    uint32_t active = GetActiveProtocol();
    // The header is generated in a copy, so the caller's message gains only the protocol id, and
    // not even that when a check fails.
    ObdiiMessage copy(message);
    if (generateHeader && !copy.GenerateHeaderBytes(active)) {
        ObdiiTracePrint(kObdiiTraceTiming, u"ERROR: Failed to send OBD-II message (invalid header)!\n");
        m_expectedResponseCount = -1;
        return false;
    }
    if (!MayBeSentOn(copy.GetValidProtocols(), active)) {
        ObdiiTracePrint(kObdiiTraceTiming,
                        u"ERROR: Failed to send OBD-II message (invalid protocol)!\n");
        m_expectedResponseCount = -1;
        return false;
    }
    message.SetProtocol(active);
    copy.SetProtocol(active);
    // Emptied after the checks, so a refused message leaves the queue alone, and before the driver
    // runs, because clearing afterwards would lose answers queued during the send.
    m_receivedMessages.Clear();
    bool sent = RealSendObdiiMessage(copy);
    if (!sent)
        ObdiiTracePrint(kObdiiTraceTiming, u"Failed to send OBD-II message!\n");
    m_expectedResponseCount = -1;
    return sent;
}

bool ObdiiInterface::ReceiveObdiiMessage(ObdiiMessage &out, int32_t timeoutMs)
{
    uint32_t timeout = GetResponseTimeout(timeoutMs);
    if (m_receivedMessages.GetCount() == 0 && !RealReceivePendingObdiiMessages(timeout))
        return false;
    // The driver's true is not taken as proof of a queued message; GetAt(0) below needs one.
    if (m_receivedMessages.GetCount() == 0)
        return false;
    out = m_receivedMessages.GetAt(0);
    m_receivedMessages.RemoveAt(0);
    out.SetEcuAddressFromHeaderBytes(GetActiveProtocol());
    return true;
}

bool ObdiiInterface::ReceiveResponseToRequest(const ObdiiMessage &request, ObdiiMessage &out,
                                              int32_t timeoutMs)
{
    uint32_t timeout = GetResponseTimeout(timeoutMs);
    PStopwatch stopwatch;
    stopwatch.Start();
    for (;;) {
        // Each pass waits only for the rest of the time: with 200 ms allowed, a stray message
        // after 150 ms leaves 50 ms. On a false return, out may still hold the last message that
        // did not match.
        uint32_t left = stopwatch.GetRemaining(timeout);
        if (ReceiveObdiiMessage(out, static_cast<int32_t>(left))) {
            if (out.IsNegativeResponse() || out.IsResponseToRequest(request))
                return true;
            ObdiiTracePrint(kObdiiTraceTiming, u"The message we received was not a response to "
                                               u"our request message.\n");
            continue;
        }
        if (stopwatch.GetElapsed() >= timeout)
            return false;
    }
}

bool ObdiiInterface::ReceivePrimaryEcuResponse(const ObdiiMessage &request, ObdiiMessage &out,
                                               int32_t timeoutMs)
{
    int32_t primary = 0;
    if (m_instance)
        m_instance->GetEnvironment()->GetInteger(kObdiiEnvPrimaryEcuAddress, primary);
    if (primary == 0) {
        ObdiiTracePrint(kObdiiTraceDriver, u"The primary ECU address has not been set. Returning "
                                           u"first reply we find...\n");
        return ReceiveResponseToRequest(request, out, timeoutMs);
    }
    uint32_t timeout = GetResponseTimeout(timeoutMs);
    PStopwatch stopwatch;
    stopwatch.Start();
    bool haveOther = false;
    ObdiiMessage other;
    for (;;) {
        ObdiiMessage message;
        uint32_t left = stopwatch.GetRemaining(timeout);
        if (ReceiveObdiiMessage(message, static_cast<int32_t>(left))) {
            bool answers = message.IsResponseToRequest(request);
            // Only the first real answer is kept as the fallback; a negative response counts only
            // when it comes from the primary ECU.
            if (answers && !haveOther) {
                other = message;
                haveOther = true;
            }
            if (message.GetEcuAddress() == static_cast<uint32_t>(primary)) {
                if (answers || message.IsNegativeResponse()) {
                    out = message;
                    return true;
                }
                ObdiiTracePrint(kObdiiTraceTiming, u"The message we received was not a response "
                                                   u"to our request message.\n");
            } else {
                ObdiiTracePrint(kObdiiTraceTiming, u"The message we received had the wrong ECU "
                                                   u"address (not from the primary ECU).\n");
            }
            continue;
        }
        if (stopwatch.GetElapsed() < timeout)
            continue;
        // The fallback is handed out only after the whole time-out, so a silent primary ECU costs
        // the full wait even if another ECU answered at once.
        if (!haveOther)
            return false;
        ObdiiTracePrint(kObdiiTraceTiming, u"We did not receive a message from the primary ECU. "
                                           u"Returning the first message we did receive...\n");
        out = other;
        return true;
    }
}

void ObdiiInterface::OnObdiiMessageReceived(const ObdiiMessage &message)
{
    m_receivedMessages.Add(message);
    m_lastReceiveTime = GetLocalTimeMs();
    if (GetObdiiTraceLevel() < kObdiiTraceTiming)
        return;
    PString line(u"Received OBD-II message:");
    for (uint32_t i = 0; i < message.GetHeaderByteCount(); ++i)
        line.Append(PString::Format(u" $%02X", message.GetHeaderByte(i)));
    if (message.HasExtendedAddress())
        line.Append(PString::Format(u" $%02X", message.GetExtendedAddress()));
    for (uint32_t i = 0; i < message.GetDataByteCount(); ++i)
        line.Append(PString::Format(u" $%02X", message.GetDataByte(i)));
    line.Append(u'\n');
    // The text goes through "%s" so that it is never read as a format string itself.
    ObdiiTracePrint(kObdiiTraceTiming, u"%s", line.GetData());
}
