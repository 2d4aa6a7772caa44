// The Proceiver text-frame parser ("$VER*0*1,NAME*INSTANCE*VALUE,...#"), fed in reads of any size.
//
// Input: byte 0 sets the read size (1 to 64), the rest is the byte stream.
#include <cstddef>
#include <cstdint>

#include "obdii/interfaces/obdiiauxinputproceiver.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const size_t chunk = (data[0] & 0x3F) + 1;
    ObdiiAuxInputProceiver input(nullptr, nullptr);
    for (size_t at = 1; at < size; at += chunk) {
        const size_t n = size - at < chunk ? size - at : chunk;
        input.AddBytes(data + at, static_cast<uint32_t>(n));
        if (input.GetRecords().size() > ObdiiAuxInputProceiver::kMaxRecords)
            __builtin_trap();
        // A buffer without a whole frame never passes its limit by more than one read.
        if (input.GetBufferedByteCount() >= ObdiiAuxInputProceiver::kMaxBufferBytes + 64)
            __builtin_trap();
    }
    return 0;
}
