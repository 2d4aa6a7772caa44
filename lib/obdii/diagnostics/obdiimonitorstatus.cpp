#include "obdii/diagnostics/obdiimonitorstatus.h"

#include "obdii/messages/obdiij1979request.h"
#include "obdii/messages/obdiimessage.h"
#include "obdii/obdiiinstance.h"

namespace {

uint32_t MonitorState(bool supported, bool incomplete)
{
    if (!supported)
        return kObdiiMonitorNotSupported;
    return incomplete ? kObdiiMonitorIncomplete : kObdiiMonitorComplete;
}

} // namespace

ObdiiStatus J1979ReadMonitorStatus(ObdiiInstance *instance, ObdiiMonitorStatus &out)
{
    out = ObdiiMonitorStatus();
    if (!instance || !instance->GetInterface())
        return kStatusInterfaceNotConnected;
    ObdiiMessage reply;
    ObdiiStatus status = J1979Exchange(instance, {0x01, 0x01}, reply);
    if (status != kStatusSuccess)
        return status;
    // $41 $01 A B C D: B holds the continuous monitors (supported bits 0-3, incomplete bits
    // 4-7), C and D the supported and incomplete bits of the other eight.
    const uint8_t b = reply.GetDataByte(3);
    const uint8_t c = reply.GetDataByte(4);
    const uint8_t d = reply.GetDataByte(5);
    for (uint32_t i = 0; i < 4; ++i)
        out.states[kObdiiMonitorMisfire + i] = MonitorState(b >> i & 1, b >> (i + 4) & 1);
    for (uint32_t i = 0; i < 8; ++i)
        out.states[kObdiiMonitorCatalyst + i] = MonitorState(c >> i & 1, d >> i & 1);
    return kStatusSuccess;
}
