// Reads arbitrary bytes as a skin-set ini text (with and without backslash escapes), writes it
// back and reads that again: no input may crash or hang, and a text the store wrote must read
// back to the same text.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/files/pfilememorybuffer.h"
#include "morvex/skinset/inidocument.h"

namespace {

std::string Saved(const IniDocument &ini)
{
    PFileMemoryBuffer out;
    if (out.Open(u"", PFILE_ACCESS_READ | PFILE_ACCESS_READWRITE, PFILE_MODE_CREATE_ALWAYS) != PFILE_SUCCESS)
        std::abort();
    if (!ini.Save(out))
        std::abort();
    int64_t size = 0;
    out.GetDataSize(size);
    return size ? std::string(reinterpret_cast<const char *>(out.GetData()), size_t(size)) : std::string();
}

std::string Round(const std::string &text, bool escapes)
{
    PFileMemoryBuffer in;
    if (in.AttachReadOnly(text.data(), text.size()) != PFILE_SUCCESS)
        return std::string();
    IniDocument ini;
    ini.Parse(in, escapes);
    for (size_t i = 0; i < ini.GetSectionCount(); ++i) {
        const IniSection &section = ini.GetSection(i);
        for (int32_t j = 0; j < ini.GetItemCount(section.name); ++j) {
            ini.GetItemKey(section.name, j);
            ini.GetBool(ini.GetItemKey(section.name, j), section.name);
        }
    }
    return Saved(ini);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    const bool escapes = size > 0 && (data[0] & 1);
    const std::string once = Round(text, escapes);
    const std::string twice = Round(once, false);
    const std::string thrice = Round(twice, false);
    if (twice != thrice)
        std::abort();
    return 0;
}
