#include "obdii/diagnostics/obdiimonitorstatus.h"

#include "obdii/messages/obdiij1979request.h"
#include "obdii/messages/obdiimessage.h"
#include "obdii/obdiiinstance.h"
#include "obdii/obdiitrace.h"

namespace {

uint32_t MonitorState(bool supported, bool incomplete)
{
    if (!supported)
        return kObdiiMonitorNotSupported;
    return incomplete ? kObdiiMonitorIncomplete : kObdiiMonitorComplete;
}

// Byte C bits 0-7 (and D for their completion) by ignition type; null where a bit is reserved.
const char *const kSparkNames[kObdiiMonitorCount] = {
    "Misfire",       "Fuel System",     "Comprehensive Component", nullptr,
    "Catalyst",      "Heated Catalyst", "Evaporative System",      "Secondary Air System",
    "A/C System",    "Oxygen Sensor",   "Oxygen Sensor Heater",    "EGR System"};
const char *const kCompressionNames[kObdiiMonitorCount] = {
    "Misfire",         "Fuel System",     "Comprehensive Component", nullptr,
    "NMHC Catalyst",   "NOx/SCR Monitor", nullptr,                   "Boost Pressure",
    nullptr,           "Exhaust Gas Sensor", "PM Filter",            "EGR/VVT System"};

constexpr uint8_t kCompressionIgnitionBit = 0x08;

} // namespace

const char *J1979MonitorName(uint32_t index, bool compressionIgnition)
{
    if (index >= kObdiiMonitorCount)
        return nullptr;
    return compressionIgnition ? kCompressionNames[index] : kSparkNames[index];
}

std::vector<ObdiiMonitorRow> J1979MonitorRows(bool compressionIgnition, bool continuous)
{
    std::vector<ObdiiMonitorRow> rows;
    const uint32_t first = continuous ? kObdiiMonitorMisfire : kObdiiMonitorCatalyst;
    const uint32_t end = continuous ? kObdiiMonitorCatalyst : kObdiiMonitorCount;
    for (uint32_t index = first; index < end; ++index) {
        if (const char *name = J1979MonitorName(index, compressionIgnition))
            rows.push_back({index, name});
    }
    return rows;
}

ObdiiStatus J1979ReadMonitorStatus(ObdiiInstance *instance, ObdiiMonitorStatus &out)
{
    out = ObdiiMonitorStatus();
    if (!instance || !instance->GetInterface())
        return kStatusInterfaceNotConnected;
    ObdiiMessage reply;
    ObdiiStatus status = J1979Exchange(instance, {0x01, 0x01}, reply);
    if (status != kStatusSuccess)
        return status;
    // $41 $01 A B C D: B holds the continuous monitors (supported bits 0-2, incomplete bits
    // 4-6) and the ignition type (bit 3), C and D the supported and incomplete bits of the
    // other eight.
    if (reply.GetDataByteCount() < 6) {
        ObdiiTracePrint(kObdiiTraceError,
                        u"The monitor status reply holds %u bytes, not the 6 it needs.\n",
                        reply.GetDataByteCount());
        return kStatusMessageTooShort;
    }
    const uint8_t b = reply.GetDataByte(3);
    const uint8_t c = reply.GetDataByte(4);
    const uint8_t d = reply.GetDataByte(5);
    for (uint32_t i = 0; i < 3; ++i)
        out.states[kObdiiMonitorMisfire + i] = MonitorState(b >> i & 1, b >> (i + 4) & 1);
    out.compressionIgnition = (b & kCompressionIgnitionBit) ? 1 : 0;
    for (uint32_t i = 0; i < 8; ++i)
        out.states[kObdiiMonitorCatalyst + i] = MonitorState(c >> i & 1, d >> i & 1);
    return kStatusSuccess;
}
