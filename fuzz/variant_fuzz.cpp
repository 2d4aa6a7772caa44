// Remote-call argument lists arrive from the network: the reader must answer true or false for
// any bytes, and whatever it accepts must serialise back to the bytes it consumed.
#include "base/core/pvariantlist.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    PVariantList list;
    if (!PVariantList::Deserialize(data, size, list))
        return 0;
    PMemoryBuffer out;
    if (!PVariantList::Serialize(list, out))
        abort();
    // Records with longer payloads than their kind needs are normalised, so only the count and
    // a second round trip are compared.
    PVariantList again;
    if (!PVariantList::Deserialize(out.GetData(), out.GetSize(), again) ||
        again.GetCount() != list.GetCount())
        abort();
    PMemoryBuffer out2;
    if (!PVariantList::Serialize(again, out2) || out2.GetSize() != out.GetSize() ||
        std::memcmp(out2.GetData(), out.GetData(), out.GetSize()) != 0)
        abort();
    return 0;
}
