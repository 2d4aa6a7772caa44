// The Innovate LM-1 / MTS packet parser: whatever a controller chain (or a broken cable) sends,
// in reads of any size, and the packets an Innovate vehicle interface relays.
//
// Input: byte 0 sets the read size (1 to 64), the rest is the byte stream.
#include <cstddef>
#include <cstdint>

#include "obdii/interfaces/obdiiauxinputlm1.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const size_t chunk = (data[0] & 0x3F) + 1;
    ObdiiAuxInputLM1 input(nullptr, nullptr);
    for (size_t at = 1; at < size; at += chunk) {
        const size_t n = size - at < chunk ? size - at : chunk;
        input.AddBytes(data + at, static_cast<uint32_t>(n));
        if (input.GetBufferedByteCount() > ObdiiAuxInputLM1::kMaxBufferBytes)
            __builtin_trap();
    }
    // Every value is readable whatever was decoded.
    volatile double sink = input.GetLambda() + input.GetAfr() + input.GetBatteryVoltage();
    for (uint32_t i = 0; i <= 6; ++i)
        sink = sink + input.GetAuxVoltage(i);
    (void)sink;
    return 0;
}
