#include "obdii/obdiiinterface.h"

#include "base/pclock.h"
#include "obdii/obdiitrace.h"

ObdiiInterface::ObdiiInterface(const char16_t *name) : m_name(name ? name : u"")
{
}

ObdiiInterface::~ObdiiInterface() = default;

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
    ObdiiTracePrint(kObdiiTraceTiming, u"%s", line.GetData());
}
