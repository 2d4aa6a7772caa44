// The PLX sensor-frame parser, live and in a fast download (preamble, frames, the end byte),
// read through ReadAndParse (or ImportRead) over the in-memory data port in reads of any size.
//
// Input: byte 0 bit 7 chooses a download, bits 0-5 the read size (1 to 64); the rest is the stream.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "obdii/interfaces/obdiiauxinputplx.h"
#include "obdii/obdiiinstance.h"
#include "support/bytebufferport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    static ObdiiInstance *instance = new ObdiiInstance();
    const bool download = (data[0] & 0x80) != 0;
    const size_t chunk = (data[0] & 0x3F) + 1;
    auto *port = new testsupport::ByteBufferPort();
    auto owned = std::make_unique<ObdiiAuxInputPLX>(instance, port);
    ObdiiAuxInputPLX *input = owned.get();
    if (download) {
        // The import input: the logged frames read their values from it.
        instance->SetImportAuxInput(std::move(owned));
        input->ImportOpen(nullptr);
    }
    for (size_t at = 1; at < size; at += chunk) {
        const size_t n = size - at < chunk ? size - at : chunk;
        port->Feed(data + at, n);
        if (download)
            input->ImportRead(nullptr);
        else
            input->ReadAndParse();
        if (input->GetBufferedByteCount() > ObdiiAuxInputPLX::kMaxBufferBytes)
            __builtin_trap();
    }
    volatile uint32_t sink = input->GetSensorValue(0, 0) + input->GetDataTime();
    (void)sink;
    if (download) {
        input->ImportClose();
        instance->SetImportAuxInput(nullptr);
    }
    return 0;
}
