// The TechEdge frame parser (formats 1.5 and 2.0) over one read's bytes, and the values of
// whatever frame it kept.
//
// Input: byte 0 bit 6 sends the first half through ReadAndParse over the in-memory data port
// (the worker's read path) instead of the parser alone; the rest is the stream.
#include <cstddef>
#include <cstdint>

#include "obdii/interfaces/obdiiauxinputtechedge.h"
#include "support/bytebufferport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    auto *port = new testsupport::ByteBufferPort();
    ObdiiAuxInputTechEdge input(nullptr, port);
    // Two reads: the first frame stays when the second holds none.
    const uint8_t *bytes = data + 1;
    const size_t count = size - 1;
    const size_t half = count / 2;
    if (data[0] & 0x40) {
        port->Feed(bytes, half);
        input.ReadAndParse();
    } else {
        input.ParseBytes(bytes, static_cast<uint32_t>(half));
    }
    input.ParseBytes(bytes + half, static_cast<uint32_t>(count - half));
    volatile double sink = input.GetSensorValue() + input.GetLambda() + input.GetAfr();
    for (uint32_t i = 0; i <= 4; ++i)
        sink = sink + input.GetUserVoltage(i);
    (void)sink;
    return 0;
}
