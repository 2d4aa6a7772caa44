// Parameter lookups by unique id in the configuration's parameter selection, from three threads
// at once (GUI, worker and network server all ask it), in selections of 1,000 and 10,000
// records. The lookup goes through the index, so the time per lookup should not grow with the
// selection: the printed ratio should stay near 1.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "brevik/documents/vehiclepidselection.h"

namespace {

static int kThreads = 3;
constexpr int kLookups = 1000000;
constexpr int kLookedUp = 997;

std::vector<ObdiiPidInfoRecord> MakeRecords(int count)
{
    std::vector<ObdiiPidInfoRecord> records(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        ObdiiPidInfoRecord &record = records[static_cast<size_t>(i)];
        std::memset(&record, 0, sizeof record);
        const std::u16string id = PString::Format(u"BENCH.PID_%05d", i).GetData();
        std::memcpy(record.UniqueId, id.data(), id.size() * sizeof(char16_t));
        record.Supported = 1;
    }
    return records;
}

// Nanoseconds per lookup over kLookups lookups shared by kThreads threads.
double TimeLookups(int recordCount)
{
    std::vector<ObdiiPidInfoRecord> records = MakeRecords(recordCount);
    VehiclePidSelection selection;
    selection.SetPidInfoArray(static_cast<uint32_t>(records.size()), records.data());
    std::vector<PString> ids;
    // The last 997 records of the list, in a scrambled order: the same amount of record memory
    // for both sizes, and the far end of the list, where a walk of the array would be slowest.
    for (int i = 0; i < kLookedUp; ++i)
        ids.push_back(PString::Format(u"BENCH.PID_%05d",
                                      recordCount - kLookedUp + (i * 389) % kLookedUp));

    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            ObdiiPidInfoRecord out;
            unsigned found = 0;
            for (int i = t; i < kLookups; i += kThreads)
                found += selection.GetPidInfoByUniqueId(ids[static_cast<size_t>(i) % ids.size()], out);
            if (found == 0)
                std::printf("no lookup found its record\n");
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    const double ns =
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    return ns / kLookups;
}

} // namespace

int main(int argc, char **argv)
{
    // An optional argument sets the number of threads (3 by default).
    if (argc > 1)
        kThreads = std::max(1, std::atoi(argv[1]));
    const double small = TimeLookups(1000);
    const double large = TimeLookups(10000);
    std::printf("%d lookups by unique id, %d threads\n", kLookups, kThreads);
    std::printf("  1,000 records:  %.1f ns per lookup\n", small);
    std::printf("  10,000 records: %.1f ns per lookup\n", large);
    std::printf("  ratio 10,000 / 1,000: %.2f\n", large / small);
    return 0;
}
