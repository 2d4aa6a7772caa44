#include "base/codec/codecblockworkers.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>

#include "base/codec/codeckeys.h"
#include "base/codec/codeckeysscope.h"

namespace {

// Helpers hold their own copy of the keys, wiped when the call ends.
class KeysCopy {
public:
    KeysCopy() : m_keys(GetCodecKeys()) {}
    ~KeysCopy() { WipeCodecKeys(m_keys); }
    KeysCopy(const KeysCopy &) = delete;
    KeysCopy &operator=(const KeysCopy &) = delete;
    const CodecKeys &Get() const { return m_keys; }

private:
    CodecKeys m_keys;
};

unsigned WorkersFor(uint32_t count)
{
    const unsigned hardware = std::max(1u, std::thread::hardware_concurrency());
    return std::min({unsigned(count), hardware, CODEC_BLOCK_MAX_WORKERS});
}

} // namespace

void RunCodecBlocks(uint32_t count, const std::function<void(uint32_t)> &work)
{
    const unsigned workers = WorkersFor(count);
    if (workers <= 1) {
        for (uint32_t i = 0; i < count; ++i)
            work(i);
        return;
    }
    std::atomic<uint32_t> next{0};
    auto take = [&] {
        for (uint32_t i = next++; i < count; i = next++)
            work(i);
    };
    KeysCopy keys;
    std::thread helpers[CODEC_BLOCK_MAX_WORKERS - 1];
    for (unsigned w = 1; w < workers; ++w) {
        try {
            helpers[w - 1] = std::thread([&] {
                CodecKeysScope scope(keys.Get());
                take();
            });
        } catch (const std::exception &) {
            break; // the threads there are (the calling one at least) do all the blocks
        }
    }
    take();
    for (std::thread &helper : helpers) {
        if (helper.joinable())
            helper.join();
    }
}
