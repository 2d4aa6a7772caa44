// Reads arbitrary bytes as a passthru.xml device list and walks it the way device discovery does:
// both key trees by index, then the three values of every device found.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "base/text/pstringconv.h"
#include "obdii/interfaces/obdiij2534registry.h"

namespace {

// One file for the whole run, rewritten with each input.
const std::string &InputPath()
{
    static const std::string path = [] {
        char pattern[] = "/tmp/passthru_fuzz_XXXXXX";
        const int fd = mkstemp(pattern);
        if (fd < 0)
            std::abort();
        close(fd);
        return std::string(pattern);
    }();
    return path;
}

void WalkDevices(const ObdiiJ2534Registry &registry, const PString &root)
{
    if (registry.OpenKey(root) != 0)
        return;
    PString name;
    for (uint32_t index = 0; index < 64 && registry.EnumKey(root, index, name) == 0; ++index) {
        PString device = root;
        device += u"\\";
        device += name;
        PString value;
        for (const char16_t *valueName : {u"FunctionLibrary", u"Name", u"Vendor", u"Abi"})
            registry.QueryValue(device, valueName, 260, value);
        // The vendor tree has one more level of devices below each vendor.
        PString devices = device;
        devices += u"\\Devices";
        WalkDevices(registry, devices);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FILE *file = std::fopen(InputPath().c_str(), "wb");
    if (!file)
        std::abort();
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    ObdiiJ2534Registry registry;
    registry.LoadFile(Utf8ToWideString(InputPath().c_str()));
    WalkDevices(registry, PString(u"Software\\PassThruSupport.04.04"));
    WalkDevices(registry, PString(u"Software\\PassThruSupport"));
    return 0;
}
