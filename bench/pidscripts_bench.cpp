// PID scripts on disk: reading a package of 1,000 scripts (the import's file work; past about
// 100 ms an import would want the status dialog), and one ".psf" document read and written
// beside the plain XML layer on the same document (plain text, so the ratio is the record
// layer's own cost).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <unistd.h>

#include "base/files/pfilememorybuffer.h"
#include "base/xml/xmlfunctions.h"
#include "brevik/tools/pidscriptpackage.h"

namespace {

// The step through unsigned char matters where char is signed: byte 0xE9 becomes 0x00E9, not
// 0xFFE9.
PString Wide(const std::string &text)
{
    PString out;
    for (char c : text)
        out += static_cast<char16_t>(static_cast<unsigned char>(c));
    return out;
}

// Items differ only in their id, padded to four digits: Item(7) is SCRIPT.0007. The rest, 27 equal
// script lines included, is constant, so the work per item is even.
PidScriptListItem Item(unsigned n)
{
    PidScriptListItem item;
    char id[32];
    std::snprintf(id, sizeof id, "SCRIPT.%04u", n);
    item.UniqueId = Wide(id);
    item.Name = Wide("My custom PID script");
    item.Category = Wide("SCRIPT");
    item.Priority = 1;
    item.EnglishPrecision = 3;
    item.MetricPrecision = 3;
    item.ExecutionOrder = 1;
    for (int line = 0; line < 27; ++line)
        item.PidScript += u"\tvar CalculatedValue = Obdii.GetPidValueEnglish(\"SAE.RPM\") * 10;\n";
    return item;
}

void OpenMemory(PFileMemoryBuffer &file)
{
    // The file has no name because it exists only in memory, and create mode starts it empty.
    file.Open(PString(), PFILE_ACCESS_READ | PFILE_ACCESS_READWRITE, PFILE_MODE_CREATE_ALWAYS);
}

std::string TempPath(const char *name)
{
    // The process id keeps two runs at the same time from sharing a file.
    return std::string("/tmp/pidscripts_bench.") + std::to_string(getpid()) + "." + name;
}

// Writes the package once, then times reading it back. The benchmark argument is handed to the
// writer as a flag, so each setting reads its own kind of package.
void BM_ReadPackageOf1000(benchmark::State &state)
{
    const std::string path = TempPath("zip");
    std::vector<PidScriptListItem> items;
    for (unsigned i = 0; i < 1000; ++i)
        items.push_back(Item(i));
    if (WritePidScriptPackage(Wide(path), items, state.range(0) != 0) !=
        PidScriptExportStatus::Written) {
        state.SkipWithError("package not written");
        return;
    }
    for (auto _ : state) {
        size_t read = 0;
        // The callback only counts, so the time is that of reading and not of keeping the items.
        ReadPidScriptPackage(Wide(path), [&read](const PidScriptListItem &) { ++read; }, nullptr);
        benchmark::DoNotOptimize(read);
    }
    std::remove(path.c_str());
}
BENCHMARK(BM_ReadPackageOf1000)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// Supplies the one document that both read benchmarks and the plain write benchmark share, so
// their times compare the same bytes.
std::string PlainDocument()
{
    PFileMemoryBuffer file;
    OpenMemory(file);
    WritePidScriptDocument(&file, ToPidScriptDefinition(Item(1)), true);
    int64_t size = 0;
    file.GetDataSize(size);
    // The bytes are copied out because the buffer ends with this function. The length comes from
    // the file size, not from a terminator.
    return std::string(reinterpret_cast<const char *>(file.GetData()), static_cast<size_t>(size));
}

void BM_ReadPsfRecord(benchmark::State &state)
{
    const std::string bytes = PlainDocument();
    if (bytes.empty()) {
        state.SkipWithError("no document");
        return;
    }
    for (auto _ : state) {
        PFileMemoryBuffer file;
        // bytes is declared outside the loop and outlives every buffer attached to it.
        file.AttachReadOnly(bytes.data(), static_cast<uint32_t>(bytes.size()));
        PidScriptListItem item;
        benchmark::DoNotOptimize(ReadPidScriptItem(&file, item));
    }
}
BENCHMARK(BM_ReadPsfRecord);

void BM_ReadPsfPlainXmlLayer(benchmark::State &state)
{
    const std::string bytes = PlainDocument();
    for (auto _ : state) {
        PFileMemoryBuffer file;
        file.AttachReadOnly(bytes.data(), static_cast<uint32_t>(bytes.size()));
        TiXmlDocument *document = XmlLoadDocumentFromPFile(&file);
        benchmark::DoNotOptimize(document);
        // The tree is released in each iteration, so its cost is timed; without this every pass
        // would leave a document behind.
        XmlDeleteNode(document);
    }
}
BENCHMARK(BM_ReadPsfPlainXmlLayer);

void BM_WritePsfRecord(benchmark::State &state)
{
    // Converted ahead of the loop, so only the writing of the document is measured.
    const PidScriptDefinition definition = ToPidScriptDefinition(Item(1));
    for (auto _ : state) {
        PFileMemoryBuffer file;
        OpenMemory(file);
        benchmark::DoNotOptimize(WritePidScriptDocument(&file, definition, true));
    }
}
BENCHMARK(BM_WritePsfRecord);

void BM_WritePsfPlainXmlLayer(benchmark::State &state)
{
    const std::string bytes = PlainDocument();
    PFileMemoryBuffer source;
    source.AttachReadOnly(bytes.data(), static_cast<uint32_t>(bytes.size()));
    // Parsed once; every iteration saves this same tree, so it is deleted only after the loop.
    TiXmlDocument *document = XmlLoadDocumentFromPFile(&source);
    for (auto _ : state) {
        PFileMemoryBuffer file;
        OpenMemory(file);
        benchmark::DoNotOptimize(XmlSaveDocumentToFileEx(document, &file, 0));
    }
    XmlDeleteNode(document);
}
BENCHMARK(BM_WritePsfPlainXmlLayer);

} // namespace
