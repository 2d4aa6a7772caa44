// The T16 driver's reader of device bytes: response frames and their sums, error frames with the
// resend of a garbled request, the battery reading, bus initialisation and the message receive.
// A T16 on a serial line (or a T21 on USB) can send any of these bytes.
//
// Input: byte 0 picks the active protocol for the receive; the rest is everything the device
// sends, handed over at the first request.
#include <cstddef>
#include <cstdint>

#include "obdii/interfaces/obdiiinterfacet16.h"
#include "obdii/messages/obdiiprotocol.h"
#include "obdii/obdiiclock.h"
#include "obdii/obdiiinstance.h"
#include "support/bytebufferport.h"

namespace {

// Time moves only when the port has nothing to read: by the read's time-out, at least 1 ms.
class FuzzClock : public ObdiiClock {
public:
    int64_t NowMs() override { return now; }
    void SleepMs(uint32_t ms) override { now += ms; }
    int64_t now = 1000000;
};

const uint32_t kProtocols[] = {
    ObdiiProtocol::OBDII_J1850VPW,           ObdiiProtocol::OBDII_J1850PWM,
    ObdiiProtocol::OBDII_ISO9141_SLOW_INIT,  ObdiiProtocol::OBDII_ISO14230_SLOW_INIT,
    ObdiiProtocol::OBDII_ISO14230_FAST_INIT, ObdiiProtocol::OBDII_ISO15765_11BIT_500,
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    uint32_t protocol = kProtocols[data[0] % (sizeof kProtocols / sizeof kProtocols[0])];
    FuzzClock clock;
    auto *port = new testsupport::ByteBufferPort();
    bool fed = false;
    port->SetWriteHook([&](testsupport::ByteBufferPort &p, const uint8_t *, uint32_t) {
        if (!fed)
            p.Feed(data + 1, size - 1);
        fed = true;
    });
    port->SetIdleHook([&](uint32_t timeoutMs) { clock.now += timeoutMs ? timeoutMs : 1; });
    ObdiiInstance instance;
    ObdiiInterfaceT16 t16(u"T16", port);
    t16.SetInstance(&instance);
    t16.SetClock(&clock);
    if (t16.EstablishConnection(protocol) == kStatusSuccess)
        t16.RealReceivePendingObdiiMessages(500);
    uint8_t command = 0;
    uint8_t out[ObdiiInterfaceT16::kResponseOutputBytes];
    for (int i = 0; i < 64 && t16.T16ReceiveResponseMessage(command, out, 0); ++i) {
    }
    return 0;
}
