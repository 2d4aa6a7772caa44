// The AEM line parser, fed in reads of any size (an unfinished line waits for the next read).
//
// Input: byte 0 bits 0-4 set the read size (1 to 32); with bit 6 the first read goes through
// ReadAndParse over the in-memory data port (the worker's read path). The rest is the text.
#include <cstddef>
#include <cstdint>

#include "obdii/interfaces/obdiiauxinputaem.h"
#include "support/bytebufferport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const size_t chunk = (data[0] & 0x1F) + 1;
    auto *port = new testsupport::ByteBufferPort();
    ObdiiAuxInputAEM input(nullptr, port);
    size_t at = 1;
    if (data[0] & 0x40) {
        const size_t n = size - at < chunk ? size - at : chunk;
        port->Feed(data + at, n);
        input.ReadAndParse();
        at += n;
    }
    for (; at < size; at += chunk) {
        const size_t n = size - at < chunk ? size - at : chunk;
        input.ParseBytes(data + at, static_cast<uint32_t>(n));
        if (input.GetPendingLine().size() > ObdiiAuxInputAEM::kMaxLineBytes)
            __builtin_trap();
    }
    volatile double sink = input.GetAfr() + input.GetLambda();
    (void)sink;
    return 0;
}
