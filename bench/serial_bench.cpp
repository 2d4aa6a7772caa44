// Serial round trips per second over a pseudo-terminal: the port writes a request, an echo
// peer on the master side sends it straight back, the port reads the whole answer. One byte
// stands for a keep-alive poll, 16 bytes for a typical adapter command and its reply.
#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>
#include <poll.h>
#include <pty.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "base/ports/pdataport.h"
#include "base/ports/pdataportrs232.h"

namespace {

// Runs the echo peer on its own thread. The thread starts only once openpty has succeeded;
// otherwise the path stays empty and there is nothing to join.
class EchoPty {
public:
    EchoPty()
    {
        char name[128] = {};
        if (openpty(&m_master, &m_slave, name, nullptr, nullptr) != 0)
            return;
        m_path = name;
        m_echo = std::thread([this] { Echo(); });
    }
    ~EchoPty()
    {
        // The flag goes up before the join, and the join comes before the closes, because Echo
        // still uses m_master until it returns.
        m_stop = true;
        if (m_echo.joinable())
            m_echo.join();
        if (m_master >= 0)
            close(m_master);
        if (m_slave >= 0)
            close(m_slave);
    }
    const std::string &Path() const { return m_path; }

private:
    void Echo()
    {
        char buffer[256];
        while (!m_stop) {
            pollfd entry = {m_master, POLLIN, 0};
            // The 20 ms timeout lets an idle thread look at m_stop again even when no byte
            // arrives.
            if (poll(&entry, 1, 20) != 1)
                continue;
            ssize_t n = read(m_master, buffer, sizeof(buffer));
            if (n <= 0)
                break;
            // A write may take only part of the data. If 10 of 16 bytes go out, the next turn
            // sends the remaining 6 from offset 10.
            for (ssize_t done = 0; done < n;) {
                ssize_t w = write(m_master, buffer + done, static_cast<size_t>(n - done));
                if (w <= 0)
                    return;
                done += w;
            }
        }
    }

    int m_master = -1;
    // Kept open for the object's life, so the master does not see a hang-up when the port closes
    // its own descriptor.
    int m_slave = -1;
    std::string m_path;
    std::atomic<bool> m_stop{false};
    std::thread m_echo;
};

void RoundTrips(benchmark::State &state)
{
    const uint32_t size = static_cast<uint32_t>(state.range(0));
    EchoPty pty;
    // Widens byte by byte, which is right for an ASCII path such as /dev/pts/3.
    std::u16string path(pty.Path().begin(), pty.Path().end());
    std::unique_ptr<PDataPort> port(PDataPort::Create(path.c_str(), 0));
    if (!port) {
        state.SkipWithError("cannot open a pseudo-terminal");
        return;
    }
    static_cast<PDataPortRs232 *>(port.get())->Configure(115200, 8, 2, 0, 0);
    std::vector<uint8_t> request(size, 'r');
    std::vector<uint8_t> answer(size);
    for (auto _ : state) {
        if (!port->WriteBytes(request.data(), size)) {
            state.SkipWithError("write failed");
            break;
        }
        uint32_t got = 0;
        // An answer can arrive in pieces. With size 16 and a first read of 5, the next read asks
        // for 11 bytes at offset 5.
        while (got < size) {
            uint32_t count = 0;
            if (!port->ReadBytes(answer.data() + got, size - got, count, 1000)) {
                state.SkipWithError("echo did not come back");
                return;
            }
            got += count;
        }
        benchmark::DoNotOptimize(answer.data());
    }
    state.counters["round_trips_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    // Counts both directions, so a 16-byte round trip adds 32 bytes.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * size * 2);
}

} // namespace

// Real time is used because the port's thread spends much of a round trip blocked, which its CPU
// time would not show.
BENCHMARK(RoundTrips)->Arg(1)->Arg(16)->UseRealTime();
