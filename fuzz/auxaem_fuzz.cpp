// The AEM line parser, fed in reads of any size (an unfinished line waits for the next read).
//
// Input: byte 0 sets the read size (1 to 32), the rest is the text stream.
#include <cstddef>
#include <cstdint>

#include "obdii/interfaces/obdiiauxinputaem.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const size_t chunk = (data[0] & 0x1F) + 1;
    ObdiiAuxInputAEM input(nullptr, nullptr);
    for (size_t at = 1; at < size; at += chunk) {
        const size_t n = size - at < chunk ? size - at : chunk;
        input.ParseBytes(data + at, static_cast<uint32_t>(n));
        if (input.GetPendingLine().size() > ObdiiAuxInputAEM::kMaxLineBytes)
            __builtin_trap();
    }
    volatile double sink = input.GetAfr() + input.GetLambda();
    (void)sink;
    return 0;
}
