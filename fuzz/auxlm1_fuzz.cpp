// The Innovate LM-1 / MTS packet parser: whatever a controller chain (or a broken cable) sends,
// in reads of any size.
//
// Input: byte 0 bits 0-5 set the read size (1 to 64); with bit 6 the first read goes through
// ReadAndParse over the in-memory data port (the worker's read path). The rest is the stream.
#include <cstddef>
#include <cstdint>

#include "obdii/interfaces/obdiiauxinputlm1.h"
#include "support/bytebufferport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const size_t chunk = (data[0] & 0x3F) + 1;
    auto *port = new testsupport::ByteBufferPort();
    ObdiiAuxInputLM1 input(nullptr, port);
    size_t at = 1;
    if (data[0] & 0x40) {
        const size_t n = size - at < chunk ? size - at : chunk;
        port->Feed(data + at, n);
        input.ReadAndParse();
        at += n;
    }
    for (; at < size; at += chunk) {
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
