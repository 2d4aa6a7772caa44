#include "base/codec/codecblockworkers.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

#include "base/codec/codeckeys.h"
#include "base/codec/codeckeysscope.h"

namespace {

// Helper threads started once and kept for the process's life, so that a save or a load costs no
// thread starts and each helper keeps its compressor's state. One call uses them at a time; a
// call that finds them busy (another thread's save) codes its blocks alone, as does a forked
// child, which has no helpers.
class BlockHelpers {
public:
    static BlockHelpers &Instance()
    {
        // Never destroyed: the helpers wait until the process ends.
        static BlockHelpers *helpers = new BlockHelpers;
        return *helpers;
    }

    // Runs the blocks with the helpers' help; false, having run none, when they cannot help.
    bool Run(uint32_t count, const std::function<void(uint32_t)> &work)
    {
        if (m_helpers == 0 || getpid() != m_pid)
            return false;
        std::unique_lock<std::mutex> use(m_use, std::try_to_lock);
        if (!use.owns_lock())
            return false;
        {
            std::lock_guard<std::mutex> hold(m_lock);
            m_work = &work;
            m_count = count;
            m_next = 0;
            m_keys = GetCodecKeys();
            ++m_generation;
        }
        m_wake.notify_all();
        Take(work, count);
        std::unique_lock<std::mutex> hold(m_lock);
        m_done.wait(hold, [this] { return m_busy == 0; });
        // A helper that wakes from now on finds nothing to do.
        m_work = nullptr;
        WipeCodecKeys(m_keys);
        return true;
    }

private:
    BlockHelpers() : m_pid(getpid())
    {
        const unsigned hardware = std::max(1u, std::thread::hardware_concurrency());
        const unsigned wanted = std::min(hardware, CODEC_BLOCK_MAX_WORKERS) - 1;
        for (unsigned i = 0; i < wanted; ++i) {
            try {
                std::thread(&BlockHelpers::Help, this).detach();
                ++m_helpers;
            } catch (const std::exception &) {
                break;
            }
        }
    }

    void Take(const std::function<void(uint32_t)> &work, uint32_t count)
    {
        for (uint32_t i = m_next++; i < count; i = m_next++)
            work(i);
    }

    void Help()
    {
        uint64_t seen = 0;
        std::unique_lock<std::mutex> hold(m_lock);
        for (;;) {
            m_wake.wait(hold, [&] { return m_generation != seen; });
            seen = m_generation;
            if (!m_work)
                continue;
            const std::function<void(uint32_t)> &work = *m_work;
            const uint32_t count = m_count;
            CodecKeys keys = m_keys;
            ++m_busy;
            hold.unlock();
            {
                CodecKeysScope scope(keys);
                Take(work, count);
            }
            WipeCodecKeys(keys);
            hold.lock();
            if (--m_busy == 0)
                m_done.notify_all();
        }
    }

    const pid_t m_pid;
    unsigned m_helpers = 0;
    std::mutex m_use; // held by the call using the helpers
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    const std::function<void(uint32_t)> *m_work = nullptr;
    uint32_t m_count = 0;
    std::atomic<uint32_t> m_next{0};
    CodecKeys m_keys = {};
    uint64_t m_generation = 0;
    unsigned m_busy = 0;
};

} // namespace

void RunCodecBlocks(uint32_t count, const std::function<void(uint32_t)> &work)
{
    if (count > 1 && BlockHelpers::Instance().Run(count, work))
        return;
    for (uint32_t i = 0; i < count; ++i)
        work(i);
}
