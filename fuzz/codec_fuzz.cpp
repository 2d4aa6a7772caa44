// Feeds arbitrary bytes to the decoders of the data codec, and checks that every encoder's output
// decodes back to its input.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "base/codec/datacodec.h"

namespace {

const int32_t kTypes[] = {0, 1, 2, 3, 5, 6, 7, 8, 9, 10, 100, 101, 102, 103, 104};
constexpr uint32_t kMaxOutput = 1u << 20;

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

// The first byte picks the codec type; the rest is the input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1 || size > (1u << 20))
        return 0;
    int32_t type = kTypes[data[0] % (sizeof(kTypes) / sizeof(kTypes[0]))];
    ++data;
    uint32_t length = uint32_t(size - 1);

    uint8_t *out = nullptr;
    uint32_t outLength = 0;
    int rc = DataCodecDecodeBounded(data, length, &out, &outLength, type, kMaxOutput);
    Check(rc == 0 || (out == nullptr && outLength == 0));
    Check(rc != 0 || outLength <= kMaxOutput);
    DataCodecFree(out);

    rc = DataCodecEncode(data, length, &out, &outLength, type);
    Check(rc == 0);
    uint8_t *back = nullptr;
    uint32_t backLength = 0;
    rc = DataCodecDecode(out, outLength, &back, &backLength, type);
    Check(rc == 0 && backLength == length && std::memcmp(back, data, length) == 0);
    DataCodecFree(out);
    DataCodecFree(back);
    return 0;
}
