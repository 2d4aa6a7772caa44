#pragma once
// A data port over bytes in memory, for driver tests and fuzz targets: the test feeds what the
// device would send, reads hand out what is buffered at once (never waiting: a read of an empty
// buffer fails straight away, the idle hook lets a fake clock move by the read's time-out), and
// every byte written is kept for the test to look at. A write hook can answer commands by feeding
// the reply as they arrive. Feeding and reading may happen on different threads; the hooks run
// on the reading or writing thread, outside the port's lock.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "base/ports/pdataport.h"

namespace testsupport {

class ByteBufferPort : public PDataPort
{
public:
    // A type of its own by default, so drivers skip serial-line set-up; a test may claim another.
    static constexpr int kTypeByteBuffer = 99;
    // Called with the bytes of each write.
    using WriteHook = std::function<void(ByteBufferPort &port, const uint8_t *bytes, uint32_t count)>;
    // Called when a read finds the buffer empty, with the read's time-out.
    using IdleHook = std::function<void(uint32_t timeoutMs)>;

    explicit ByteBufferPort(int type = kTypeByteBuffer);

    int GetType() const override { return m_type; }
    const char16_t *GetName() const override { return u"bytebuffer"; }
    PString GetUrl() const override;
    bool ReadByteImpl(uint8_t &out, uint32_t timeoutMs) override;
    bool WriteByteImpl(uint8_t byte) override;
    bool ReadBytesImpl(uint8_t *buffer, uint32_t maxCount, uint32_t &count,
                       uint32_t timeoutMs) override;
    bool WriteBytesImpl(const uint8_t *buffer, uint32_t count) override;
    // Drops what is buffered for reading, as a serial flush drops pending input.
    void FlushImpl() override;

    void Feed(const uint8_t *bytes, size_t count);
    void Feed(const std::vector<uint8_t> &bytes) { Feed(bytes.data(), bytes.size()); }
    void Feed(const std::string &bytes);
    // Bytes still waiting to be read.
    size_t Pending() const;

    std::vector<uint8_t> Written() const;
    std::string WrittenText() const;
    void ClearWritten();

    void SetWriteHook(WriteHook hook) { m_writeHook = std::move(hook); }
    void SetIdleHook(IdleHook hook) { m_idleHook = std::move(hook); }
    // Writes fail from here on (a port that has gone away).
    void SetWriteFails(bool fails);

    uint32_t GetFlushCount() const;

private:
    void Idle(uint32_t timeoutMs);

    int m_type;
    mutable std::mutex m_mutex;
    std::deque<uint8_t> m_input;
    std::vector<uint8_t> m_written;
    WriteHook m_writeHook;
    IdleHook m_idleHook;
    bool m_writeFails = false;
    uint32_t m_flushCount = 0;
};

} // namespace testsupport
