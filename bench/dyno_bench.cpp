// The dyno: the pull computation over 10,000 samples 20 ms apart, and the ".dyn" file of such a
// pull saved and loaded through the enciphered container beside the plain XML layer on the same
// document.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <unistd.h>

#include <tinyxml.h>

#include "base/text/pstringconv.h"
#include "base/xml/xmlfunctions.h"
#include "brevik/tools/dynodatasource.h"
#include "brevik/tools/dynopullfile.h"

namespace {

constexpr int kSamples = 10000;

// The speed never falls: the steps repeat as 0.02, 0.03 and 0.04, or 0.09 mph per three samples,
// so the pull climbs from 1 to about 301 mph. Timestamps run from 100 to 200080.
DynoFramePidArray LongPull()
{
    DynoFramePidArray samples;
    double mph = 1.0;
    for (uint32_t i = 0; i < kSamples; ++i) {
        ObdiiPidValue value;
        value.m_uniqueId = u"SAE.VSS";
        value.m_englishValue = mph;
        value.m_metricValue = mph * 1.609344;
        value.m_timestamp = 100 + 20 * i;
        samples.Add(value);
        mph += 0.02 + 0.01 * (i % 3);
    }
    return samples;
}

// The sizes agree with each other: 245 x 0.45 x 2 / 25.4 + 17 gives the 25.681 inch diameter.
// BM_CalcResults10000 passes the same diameter, ratio and mass as numbers.
DynoPullSpecs Specs()
{
    DynoPullSpecs specs;
    specs.tireWidth = u"245";
    specs.tireRatio = u"45";
    specs.rimDiameter = u"17";
    specs.tireDiameter = u"25.681";
    specs.finalDriveRatio = u"3.55";
    specs.vehicleMassPounds = u"3000";
    return specs;
}

// mkstemp fills in the X characters in place, hence the writable array. It also creates the file,
// which stays until the caller unlinks it.
std::string TempPath()
{
    char path[] = "/tmp/dyno_bench_XXXXXX";
    const int fd = mkstemp(path);
    if (fd >= 0)
        close(fd);
    return path;
}

void BM_CalcResults10000(benchmark::State &state)
{
    const DynoFramePidArray samples = LongPull();
    for (auto _ : state) {
        // A new object in each pass keeps earlier results out of the calculation.
        DynoDataSource results;
        results.CalcResults(samples, 3.55, 25.681, 3000, 1);
        benchmark::DoNotOptimize(results.GetMaxPower());
    }
}
BENCHMARK(BM_CalcResults10000)->Unit(benchmark::kMillisecond);

// container 1: the pull file's enciphered container; 0: plain XML through the same layer.
void SaveAndLoad(benchmark::State &state, int container)
{
    const DynoFramePidArray samples = LongPull();
    const std::string path = TempPath();
    PString wide;
    Utf8ToWide(path.c_str(), wide);
    for (auto _ : state) {
        // Building and freeing the document are timed along with the save and load; each pass
        // writes to the same path.
        std::unique_ptr<TiXmlDocument> document(DynoPullFile::Write(samples, Specs()));
        XmlSaveDocumentToPath(document.get(), wide.c_str(), container);
        DynoFramePidArray loaded;
        DynoPullSpecs specs;
        DynoPullFile::Load(wide.c_str(), loaded, specs);
        benchmark::DoNotOptimize(loaded.GetCount());
    }
    unlink(path.c_str());
}

void BM_DynFileSaveLoad10000(benchmark::State &state)
{
    SaveAndLoad(state, DynoPullFile::kEncipheredContainer);
}
BENCHMARK(BM_DynFileSaveLoad10000)->Unit(benchmark::kMillisecond);

void BM_PlainXmlSaveLoad10000(benchmark::State &state)
{
    // Only the container differs from the benchmark above, so the gap between their times is the
    // cost of enciphering and deciphering.
    SaveAndLoad(state, 0);
}
BENCHMARK(BM_PlainXmlSaveLoad10000)->Unit(benchmark::kMillisecond);

} // namespace
