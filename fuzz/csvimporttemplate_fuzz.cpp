// Reads arbitrary bytes as a CSV import template (".csvit"): as a file, which may be the
// enciphered container or plain XML, through the same read-only back end and reader the import
// uses, applied to a layout whose size the first byte picks. When that byte is odd the rest is
// first stored in a valid enciphered container (codec type 6), so the reader behind the unwrap
// sees the fuzzer's bytes too. A layout that applies keeps its size and kinds in range, and is
// saved and read back the same.
#include <cstdint>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "base/codec/pfilecrypto.h"
#include "base/files/pfilememorybuffer.h"
#include "base/text/pstringconv.h"
#include "base/xml/pxmlpugixml.h"
#include "brevik/logs/csvimporttemplate.h"

namespace {

std::string Stored(const uint8_t *data, size_t size)
{
    const std::string rest(reinterpret_cast<const char *>(data + 1), size - 1);
    if (!(data[0] & 1))
        return rest;
    PFileMemoryBuffer memory;
    if (memory.Open(PString(), PFILE_ACCESS_READ | PFILE_ACCESS_READWRITE, PFILE_MODE_CREATE_NEW) !=
        PFILE_SUCCESS)
        std::abort();
    {
        PFileCrypto writer;
        if (writer.Attach(&memory, false, false, 6) != PFILE_SUCCESS)
            std::abort();
        uint32_t done = 0;
        if (!rest.empty() && writer.Write(rest.data(), uint32_t(rest.size()), done) != PFILE_SUCCESS)
            std::abort();
        if (writer.Close() != PFILE_SUCCESS)
            std::abort();
    }
    int64_t length = 0;
    memory.GetDataSize(length);
    return std::string(reinterpret_cast<const char *>(memory.GetData()), size_t(length));
}

// A file of the fuzzer's own in the temporary folder, removed at exit.
std::string RoundTripName()
{
    return "/tmp/csvimporttemplate_fuzz." + std::to_string(getpid()) + ".csvit";
}

const PString &RoundTripPath()
{
    static const PString path = [] {
        std::atexit([] { unlink(RoundTripName().c_str()); });
        return Utf8ToWideString(RoundTripName().c_str());
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1 || size > 1 << 20)
        return 0;
    const std::string bytes = Stored(data, size);
    PFileMemoryBuffer file;
    if (file.AttachReadOnly(bytes.data(), bytes.size()) != PFILE_SUCCESS)
        return 0;
    PXmlPugiXml document(PXml::TextModeWide);
    CsvColumnLayout layout((data[0] >> 1) & 15);
    const size_t columns = layout.size();
    if (!document.LoadFromPFile(&file) || !ApplyCsvImportTemplate(document, layout))
        return 0;
    if (layout.size() != columns)
        std::abort();
    for (const CsvColumnInfo &column : layout) {
        if (column.kind > kCsvColumnKindLast)
            std::abort();
    }
    if (!SaveCsvImportTemplate(RoundTripPath(), layout))
        return 0;
    CsvColumnLayout again(columns);
    if (!LoadCsvImportTemplate(RoundTripPath(), again))
        std::abort();
    for (size_t i = 0; i < columns; ++i) {
        if (again[i].kind != layout[i].kind || again[i].pid != layout[i].pid)
            std::abort();
    }
    return 0;
}
