// Reads arbitrary bytes as a PID script file (plain or enciphered XML) and, written to a file of
// its own, as a script package: every "*.psf" entry within the entry cap read into a record.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "base/files/pfilememorybuffer.h"
#include "brevik/tools/pidscriptpackage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    PFileMemoryBuffer file;
    if (file.AttachReadOnly(data, size) == PFILE_SUCCESS) {
        PidScriptListItem item;
        ReadPidScriptItem(&file, item);
    }
    static const std::string path = [] {
        const char *folder = std::getenv("TMPDIR");
        return std::string(folder && *folder ? folder : "/tmp") + "/psf_fuzz." +
               std::to_string(getpid()) + ".zip";
    }();
    FILE *out = std::fopen(path.c_str(), "wb");
    if (!out)
        return 0;
    std::fwrite(data, 1, size, out);
    std::fclose(out);
    PString widePath;
    for (char c : path)
        widePath += static_cast<char16_t>(static_cast<unsigned char>(c));
    ReadPidScriptPackage(widePath, [](const PidScriptListItem &) {}, nullptr);
    std::remove(path.c_str());
    return 0;
}
