// Date texts come from imported files: the parser must give a time or -1 for any text.
#include "base/core/pdatetime.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::vector<char16_t> text(size / 2 + 1, 0);
    for (size_t i = 0; i + 1 < size; i += 2)
        text[i / 2] = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
    static PDateTime zone;
    double t = ParseDateText(zone, text.data());
    if (!std::isfinite(t) || std::fabs(t) > kMaxTimeValue)
        abort();
    zone.Parse(text.data());
    return 0;
}
