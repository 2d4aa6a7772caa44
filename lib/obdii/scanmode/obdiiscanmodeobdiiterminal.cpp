#include "obdii/scanmode/obdiiscanmodeobdiiterminal.h"

#include "obdii/interfaces/obdiiinterface.h"
#include "obdii/messages/obdiimessage.h"
#include "obdii/obdiicallbacks.h"
#include "obdii/obdiiclock.h"
#include "obdii/obdiiinstance.h"
#include "obdii/obdiitrace.h"

namespace {

// The header bytes, then the data bytes.
constexpr uint32_t kMaxRawBytes = ObdiiMessage::kMaxHeaderBytes + ObdiiMessage::kMaxDataBytes;

} // namespace

ObdiiScanModeObdiiTerminal::ObdiiScanModeObdiiTerminal(ObdiiInstance *instance)
    : ObdiiScanMode(instance)
{
}

ObdiiScanModeObdiiTerminal::~ObdiiScanModeObdiiTerminal() = default;

uint32_t ObdiiScanModeObdiiTerminal::GetScanModeType()
{
    return kObdiiScanModeTypeTerminal;
}

int64_t ObdiiScanModeObdiiTerminal::ReplyWindowMs() const
{
    ObdiiInterface *interface = GetInterface();
    const int64_t timeout = interface ? interface->GetResponseTimeout(-1) : 0;
    return timeout + kReplyGraceMs;
}

void ObdiiScanModeObdiiTerminal::OpenUserExchange()
{
    m_exchangeOpen = true;
    m_exchangeUntilMs = GetClock()->NowMs() + ReplyWindowMs();
}

ObdiiStatus ObdiiScanModeObdiiTerminal::StateNextPidOrFrame()
{
    ObdiiVerbosePrint(u"ObdiiScanModeObdiiTerminal::StateNextPidOrFrame()");
    ObdiiInterface *interface = GetInterface();
    if (!interface)
        return kStatusSuccess;
    // A bus that never falls quiet would otherwise hold the worker here for good, and with it
    // every stop or pause request; one response time-out per pass is the most it may take.
    const int64_t budget = interface->GetResponseTimeout(-1);
    const int64_t start = GetClock()->NowMs();
    ObdiiMessage message;
    while (interface->ReceiveObdiiMessage(message, -1)) {
        const int64_t now = GetClock()->NowMs();
        if (m_exchangeOpen && now > m_exchangeUntilMs)
            m_exchangeOpen = false;
        if (!m_exchangeOpen) {
            ObdiiTracePrint(kObdiiTraceTiming,
                            u"Terminal: dropping a message that answers no request of the user.\n");
            if (now - start >= budget)
                break;
            continue;
        }
        m_exchangeUntilMs = now + ReplyWindowMs();
        uint8_t bytes[kMaxRawBytes];
        uint32_t count = 0;
        for (uint32_t i = 0; i < message.GetHeaderByteCount() && count < kMaxRawBytes; ++i)
            bytes[count++] = message.GetHeaderByte(i);
        for (uint32_t i = 0; i < message.GetDataByteCount() && count < kMaxRawBytes; ++i)
            bytes[count++] = message.GetDataByte(i);
        GetInstance()->GetCallbacks()->MessageReceived(count, bytes);
        if (GetClock()->NowMs() - start >= budget)
            break;
    }
    return kStatusSuccess;
}
