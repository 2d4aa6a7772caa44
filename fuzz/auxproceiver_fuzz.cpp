// The Proceiver text-frame parser ("$VER*0*1,NAME*INSTANCE*VALUE,...#"), read through
// ReadAndParse over the in-memory data port in reads of any size.
//
// Input: byte 0 bits 0-5 set the read size (1 to 64), the rest is the byte stream.
#include <cstddef>
#include <cstdint>

#include "obdii/interfaces/obdiiauxinputproceiver.h"
#include "support/bytebufferport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const size_t chunk = (data[0] & 0x3F) + 1;
    auto *port = new testsupport::ByteBufferPort();
    ObdiiAuxInputProceiver input(nullptr, port);
    for (size_t at = 1; at < size; at += chunk) {
        const size_t n = size - at < chunk ? size - at : chunk;
        port->Feed(data + at, n);
        input.ReadAndParse();
        if (input.GetRecords().size() > ObdiiAuxInputProceiver::kMaxRecords)
            __builtin_trap();
        if (input.GetBufferedByteCount() >= ObdiiAuxInputProceiver::kMaxBufferBytes)
            __builtin_trap();
    }
    return 0;
}
