// The Ozen driver's readers of chip bytes: command replies and generic-request responses with
// their records, on a serial bus and on CAN (with the reassembly behind them).
//
// Input: byte 0 picks the chip's protocol code; the rest is what the chip sends.
#include <cstddef>
#include <cstdint>

#include "fuzzclock.h"
#include "obdii/interfaces/obdiiinterfaceozen.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    static const uint16_t kCodes[] = {1, 4, 8, 16, 32, 64, 128, 256, 512};
    const uint16_t code = kCodes[data[0] % 9];
    auto *port = new testsupport::ByteBufferPort();
    FuzzClock clock;
    clock.Drive(*port);
    ObdiiInterfaceOzen ozen(u"Ozen", port);
    ozen.SetClock(&clock);
    // The chip reports its protocol first, then the input follows.
    const uint8_t found[] = {0x05, static_cast<uint8_t>(code >> 8), static_cast<uint8_t>(code)};
    port->Feed(found, sizeof(found));
    ozen.OzenReadFoundProtocol();
    port->Feed(data + 1, size - 1);
    ozen.TryMode01Pid00();
    ozen.RealReceivePendingObdiiMessages(500);
    ozen.ProcessGenericResponse(data + 1, static_cast<uint32_t>(size - 1 > 256 ? 256 : size - 1));
    return 0;
}
