// Feeds arbitrary bytes to the dyno pull file's reader, as plain XML and through the loader that
// also takes the enciphered container, then computes and walks the results of what was read.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <unistd.h>

#include <tinyxml.h>

#include "base/text/pstringconv.h"
#include "base/xml/xmlfunctions.h"
#include "brevik/tools/dynodatasource.h"
#include "brevik/tools/dynopullfile.h"
#include "pgraphics/chart/pchartdatapid.h"

namespace {

void Compute(const DynoFramePidArray &samples, double ratio)
{
    DynoDataSource results;
    results.CalcResults(samples, ratio, 25.681, 3000, 1);
    results.SetMetricUnits(true);
    std::unique_ptr<PChartDataSourceIterator> walk(results.CreateIterator(0, 1e9, 0));
    PChartDataPid power;
    power.SetUniqueId(u"HP");
    double x = 0;
    double y = 0;
    for (bool more = walk->First(x); more; more = walk->Next(x))
        walk->GetValue(y, x, power, 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    {
        TiXmlDocument document;
        document.Parse(bytes.c_str());
        DynoFramePidArray samples;
        DynoPullSpecs specs;
        if (DynoPullFile::Read(&document, samples, specs) == DynoPullFile::kLoaded)
            Compute(samples, 3.55);
    }
    char path[] = "/tmp/dynofile_fuzz_XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0)
        return 0;
    const bool written = write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    close(fd);
    if (written) {
        PString wide;
        Utf8ToWide(path, wide);
        DynoFramePidArray samples;
        DynoPullSpecs specs;
        if (DynoPullFile::Load(wide.c_str(), samples, specs) == DynoPullFile::kLoaded)
            Compute(samples, 0);
    }
    unlink(path);
    return 0;
}
