// Reads arbitrary bytes as a delimited text file of the data import. The first byte picks the
// encoding (including one outside the known three), the qualifier, merging and which separators
// count; the rest is the file. No row may hold more fields than the column count, and the
// progress stays within its range.
#include <cstdint>
#include <cstdlib>

#include "base/files/pfilememorybuffer.h"
#include "brevik/logs/csvcolumninfo.h"
#include "brevik/logs/csvtextreader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1 || size > 1 << 20)
        return 0;
    const uint8_t flags = data[0];
    CsvTextOptions options;
    options.encoding = int(flags & 3) + ((flags & 0x80) ? 4 : 0);
    const char16_t *qualifiers[] = {u"\"", u"'", u"", u"\""};
    options.qualifier = qualifiers[(flags >> 2) & 3];
    options.mergeDelimiters = (flags & 0x10) != 0;
    options.delimiters = (flags & 0x20) ? u",;" : u",";
    if (flags & 0x40)
        options.delimiters.Append(u" \t");
    PFileMemoryBuffer file;
    if (file.AttachReadOnly(data + 1, size - 1) != PFILE_SUCCESS)
        return 0;
    CsvTextRows rows;
    uint32_t columns = 0;
    LoadCsvText(file, options, rows, columns, [](int position) {
        if (position < 0 || position > 1000)
            std::abort();
        return true;
    }, std::chrono::milliseconds(0));
    for (const auto &row : rows) {
        if (row->GetCount() > columns)
            std::abort();
    }
    CsvColumnLayout layout(3);
    FitCsvColumnLayout(layout, columns);
    if (layout.size() != columns)
        std::abort();
    return 0;
}
