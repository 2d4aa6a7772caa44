// The goLINK driver's readers of adapter bytes: packets with escapes and sums, the adapter's
// answers, and vehicle answers on a serial bus and on CAN (with the reassembly behind them).
//
// Input: byte 0 picks the bus the link proof runs on; the rest is what the adapter sends.
#include <cstddef>
#include <cstdint>

#include "fuzzclock.h"
#include "obdii/interfaces/obdiiinterfacegolink.h"
#include "obdii/messages/obdiiprotocol.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    static const uint32_t kProtocols[] = {
        ObdiiProtocol::OBDII_ISO15765_11BIT_500, ObdiiProtocol::OBDII_ISO15765_29BIT_500,
        ObdiiProtocol::OBDII_ISO9141_SLOW_INIT, ObdiiProtocol::OBDII_ISO14230_FAST_INIT,
        ObdiiProtocol::OBDII_J1850PWM};
    auto *port = new testsupport::ByteBufferPort();
    FuzzClock clock;
    clock.Drive(*port);
    ObdiiInterfaceGolink golink(u"goLINK", port);
    golink.SetClock(&clock);
    port->Feed(data + 1, size - 1);
    golink.TryMode01Pid00(kProtocols[data[0] % 5]);
    uint8_t bus = 0;
    uint16_t model = 0;
    golink.RequestVehicleBusType(&bus, 100);
    golink.RequestDeviceModelNumber(&model, 100);
    golink.RealReceivePendingObdiiMessages(500);
    // The raw payload paths once more, straight from the input.
    golink.ProcessReceivedDataBytes(data + 1, static_cast<uint32_t>(size - 1 > 255 ? 255 : size - 1));
    golink.ProcessReceivedDataBytesIso15765(data + 1, static_cast<uint32_t>(size - 1 > 255 ? 255 : size - 1));
    uint8_t payload[256];
    ObdiiInterfaceGolink::DecodePacket(data, static_cast<uint32_t>(size > 600 ? 600 : size), payload);
    return 0;
}
