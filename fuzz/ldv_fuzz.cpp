// The AutoTap driver's readers of LDV messages: start-of-frame search, lengths, sums, command
// replies (model and serial texts of any length) and vehicle messages on CAN and serial buses.
//
// Input: byte 0 picks the protocol code the device reports; the rest is what it sends.
#include <cstddef>
#include <cstdint>

#include "fuzzclock.h"
#include "obdii/interfaces/obdiiinterfaceautotap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    auto *port = new testsupport::ByteBufferPort();
    FuzzClock clock;
    clock.Drive(*port);
    ObdiiInterfaceAutotap autotap(u"Autotap", port);
    autotap.SetClock(&clock);
    // A current-protocol reply first, so the vehicle messages below meet an active protocol.
    const uint8_t code = static_cast<uint8_t>(data[0] % 10);
    const uint8_t reply[] = {0x01, 0x02, 0x83, code, 0x00, static_cast<uint8_t>(0x01 + 0x02 + 0x83 + code)};
    port->Feed(reply, sizeof(reply));
    autotap.RequestCurrentProtocol();
    port->Feed(data + 1, size - 1);
    autotap.RequestFirmwareVersion();
    autotap.RequestLDVModelNumber();
    autotap.RequestVIASerialNumber();
    autotap.ReadBaudRateDivisor(12);
    autotap.AutotapReceiveMessage(500);
    return 0;
}
