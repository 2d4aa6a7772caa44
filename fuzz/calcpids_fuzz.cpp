// Reads arbitrary bytes as the calculated-parameter archive: a zip of PID script files, each
// member matching "*.psf" extracted into memory (within the script-file cap) and read as a PID
// script file. No parameter maker is registered, so only the readers run.
#include <cstdint>
#include <memory>

#include "base/files/pfilememorybuffer.h"
#include "obdii/pids/obdiipidlist.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    auto file = std::make_unique<PFileMemoryBuffer>();
    if (size == 0 || file->AttachReadOnly(data, size) != PFILE_SUCCESS)
        return 0;
    ObdiiPidList list;
    // The archive takes the file over.
    list.LoadCalcPidFile(file.release(), nullptr, u"Generic");
    return 0;
}
