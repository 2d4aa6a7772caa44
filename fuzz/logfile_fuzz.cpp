// Reads arbitrary bytes as a log file of any version (binary versions 2 to 4, enciphered or plain,
// and the tagged tree of version 1), then walks what was read and saves it again in memory.
#include <cstdint>
#include <cstdlib>

#include "base/files/pfilememorybuffer.h"
#include "obdii/logfile/logfileversion4.h"

namespace {

int Continue(double, void *)
{
    return 1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    PFileMemoryBuffer memory;
    if (size == 0 || memory.AttachReadOnly(data, size) != PFILE_SUCCESS)
        return 0;
    LogFileVersion4 log;
    int32_t rc = log.Read(&memory, size > 0 && (data[0] & 1) ? u"pw" : nullptr, Continue, nullptr);
    if (rc < kLogFileOk || rc > kLogFileNoDescription)
        std::abort();
    uint32_t frames = log.GetFrameCount();
    for (uint32_t i = 0; i < frames && i < 64; ++i) {
        log.SetCurrentFrameIndex(i);
        ObdiiPidValue value;
        for (uint32_t v = 0; v < log.GetFrameValueCount(i) && v < 16; ++v)
            log.GetFramePidValue(i, v, value);
    }
    // What was read can be written again: the writer describes every parameter it meets.
    PFileMemoryBuffer out;
    if (out.Open(PString(), PFILE_ACCESS_READWRITE, PFILE_MODE_CREATE_ALWAYS) == PFILE_SUCCESS) {
        int32_t written = log.Write(&out, nullptr, nullptr, nullptr);
        if (written != kLogFileOk && written != kLogFileReadFailed)
            std::abort();
    }
    return 0;
}
