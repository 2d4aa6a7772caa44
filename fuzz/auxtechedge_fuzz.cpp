// The TechEdge frame parser (formats 1.5 and 2.0) over one read's bytes, and the values of
// whatever frame it kept.
#include <cstddef>
#include <cstdint>

#include "obdii/interfaces/obdiiauxinputtechedge.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ObdiiAuxInputTechEdge input(nullptr, nullptr);
    // Two reads: the first frame stays when the second holds none.
    const size_t half = size / 2;
    input.ParseBytes(data, static_cast<uint32_t>(half));
    input.ParseBytes(data + half, static_cast<uint32_t>(size - half));
    volatile double sink = input.GetSensorValue() + input.GetLambda() + input.GetAfr();
    for (uint32_t i = 0; i <= 4; ++i)
        sink = sink + input.GetUserVoltage(i);
    (void)sink;
    return 0;
}
