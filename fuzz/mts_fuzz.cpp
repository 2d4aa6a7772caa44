// The Innovate MTS sensor packet reader: the length byte, the packet counter and the sensor
// bytes that the MTS aux input parses, as the device answers the packet request.
//
// Input: the device's answer.
#include <cstddef>
#include <cstdint>

#include "obdii/interfaces/obdiiinterfaceinnovate.h"
#include "obdii/obdiiclock.h"
#include "support/bytebufferport.h"

namespace {

class FuzzClock : public ObdiiClock {
public:
    int64_t NowMs() override { return now; }
    void SleepMs(uint32_t ms) override { now += ms; }
    int64_t now = 1000000;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzClock clock;
    auto *port = new testsupport::ByteBufferPort();
    port->SetWriteHook([&](testsupport::ByteBufferPort &p, const uint8_t *bytes, uint32_t count) {
        if (count == 1 && bytes[0] == 0x62)
            p.Feed(data, size);
    });
    port->SetIdleHook([&](uint32_t timeoutMs) { clock.now += timeoutMs ? timeoutMs : 1; });
    ObdiiInterfaceInnovate innovate(u"Innovate", port);
    innovate.SetClock(&clock);
    uint32_t counter = 0;
    PArrayUint8 bytes;
    if (innovate.ExpertMode_GetLastMTSDataPacket(counter, bytes, 500) &&
        bytes.GetCount() + 1 > 255)
        __builtin_trap();  // one length byte cannot announce more
    return 0;
}
