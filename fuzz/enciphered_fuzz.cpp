// Reads arbitrary bytes as an enciphered file held in memory, the way every reader of the
// program's saved files does.
#include <cstdint>
#include <cstdlib>

#include "base/codec/pfilecrypto.h"
#include "base/files/pfilememorybuffer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    PFileMemoryBuffer memory;
    if (memory.AttachReadOnly(data, size) != PFILE_SUCCESS)
        return 0;
    PFileCrypto crypto;
    PFileResult rc = crypto.Attach(&memory, false, true, PFILE_CRYPTO_DEFAULT_CODEC);
    if (rc != PFILE_SUCCESS) {
        // A failed attach hands the borrowed file back at its start.
        int64_t position = -1;
        if (memory.Tell(position) != PFILE_SUCCESS || position != 0)
            std::abort();
        return 0;
    }
    int64_t total = 0;
    crypto.GetSize(total);
    uint8_t buffer[4096];
    uint64_t delivered = 0;
    for (;;) {
        uint32_t done = 0;
        rc = crypto.Read(buffer, sizeof(buffer), done);
        delivered += done;
        if (rc != PFILE_SUCCESS || done == 0)
            break;
        crypto.IsEof();
    }
    // Every block delivers at most a block's worth; the data can never exceed what was stored.
    if (delivered > uint64_t(size) * 1100)
        std::abort();
    return 0;
}
