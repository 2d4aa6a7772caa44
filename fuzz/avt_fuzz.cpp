// The AVT driver's readers of device bytes: packets in their three length forms (a $12 header
// can announce far more than the receive area), command replies and vehicle messages.
//
// Input: what the device sends.
#include <cstddef>
#include <cstdint>

#include "fuzzclock.h"
#include "obdii/interfaces/obdiiinterfaceavt.h"
#include "obdii/messages/obdiiprotocol.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    auto *port = new testsupport::ByteBufferPort();
    FuzzClock clock;
    clock.Drive(*port);
    ObdiiInterfaceAVT avt(u"AVT", port, 841);
    avt.SetClock(&clock);
    port->Feed(data, size);
    uint8_t mode = 0;
    avt.RequestOperatingMode(mode);
    avt.RestartInterface();
    avt.SwitchOperatingMode(0x33);
    avt.EnableTransmitAcknowledgements(false);
    avt.TryMode01Pid00(ObdiiProtocol::OBDII_J1850VPW);
    avt.RealReceivePendingObdiiMessages(500);
    return 0;
}
