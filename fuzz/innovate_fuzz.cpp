// The Innovate driver's readers of the response stream: CAN frames (kind, identifier, length,
// data) into the ISO 15765 reassembly, J1850 and ISO messages, the end of the stream, and the
// Mode $01 PID $00 proof of a connection behind them. An LM-2 on USB or an OT-2 on Wi-Fi can
// send any of these bytes.
//
// Input: byte 0 picks the bus; the rest is the device's answer to the request written.
#include <cstddef>
#include <cstdint>

#include "obdii/interfaces/obdiiinterfaceinnovate.h"
#include "obdii/messages/obdiiprotocol.h"
#include "obdii/obdiiclock.h"
#include "obdii/obdiiinstance.h"
#include "support/bytebufferport.h"

namespace {

class FuzzClock : public ObdiiClock {
public:
    int64_t NowMs() override { return now; }
    void SleepMs(uint32_t ms) override { now += ms; }
    int64_t now = 1000000;
};

const uint32_t kProtocols[] = {
    ObdiiProtocol::OBDII_ISO15765_11BIT_500, ObdiiProtocol::OBDII_ISO15765_29BIT_500,
    ObdiiProtocol::OBDII_J1850VPW,           ObdiiProtocol::OBDII_J1850PWM,
    ObdiiProtocol::OBDII_ISO9141_SLOW_INIT,  ObdiiProtocol::OBDII_ISO14230_FAST_INIT,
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
    // The answer comes after the output-data packet, which is written after the port's flush.
    port->SetWriteHook([&](testsupport::ByteBufferPort &p, const uint8_t *bytes, uint32_t count) {
        if (!fed && count > 0 && bytes[0] == 0x4F)
            p.Feed(data + 1, size - 1);
        fed = fed || (count > 0 && bytes[0] == 0x4F);
    });
    port->SetIdleHook([&](uint32_t timeoutMs) { clock.now += timeoutMs ? timeoutMs : 1; });
    ObdiiInstance instance;
    ObdiiInterfaceInnovate innovate(u"Innovate", port);
    innovate.SetInstance(&instance);
    innovate.SetClock(&clock);
    innovate.TryMode01Pid00(protocol);
    if (ObdiiProtocol::GetFormat(protocol) == ObdiiProtocol::kFormatCan29Bit) {
        fed = false;
        innovate.BuildCANObdiiEcuTable(protocol);
    }
    return 0;
}
