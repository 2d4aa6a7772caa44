#pragma once
// The data port of the Innovate LM-2 on USB. A USB read gives at most one 64-byte packet, so
// the port runs a reader thread that keeps reading packets into a 512-byte buffer and wakes a
// waiting byte-stream read; the reads of the port take bytes from that buffer with a time-out.
// Writes go straight to the device on the caller's thread. Only one user may hold the device at
// a time, in this process or another: an exclusive flock on a lock file in the runtime folder
// ($XDG_RUNTIME_DIR, else the application-data folder), released by Close or when the process
// dies.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "base/ports/pdataport.h"
#include "obdii/interfaces/innovateusbtransport.h"

class ObdiiDataPortInnovateUsb : public PDataPort
{
public:
    static constexpr int kType = 200;
    static constexpr uint32_t kBufferSize = 512;
    // A reader transfer never waits longer than this, so Close ends the thread within it.
    static constexpr uint32_t kReaderTransferTimeoutMs = 100;
    static constexpr const char *kLockFileName = "lm2-usb.lock";

    // The transport comes from NewInnovateUsbTransport.
    explicit ObdiiDataPortInnovateUsb(int32_t flags);
    ObdiiDataPortInnovateUsb(int32_t flags, std::unique_ptr<InnovateUsbTransport> transport);
    ~ObdiiDataPortInnovateUsb() override;

    int GetType() const override { return kType; }
    const char16_t *GetName() const override { return u"USB"; }
    PString GetUrl() const override { return PString(u"INNOVATE-USB"); }
    bool ReadByteImpl(uint8_t &out, uint32_t timeoutMs) override;
    bool WriteByteImpl(uint8_t byte) override;
    bool ReadBytesImpl(uint8_t *buffer, uint32_t maxCount, uint32_t &count,
                       uint32_t timeoutMs) override;
    bool WriteBytesImpl(const uint8_t *buffer, uint32_t count) override;
    void FlushImpl() override;

    // True when the device lock was taken, the device opened and the reader thread started;
    // false leaves nothing open.
    bool Open();
    // Stops the reader thread (within one reader transfer time-out), closes the device and
    // frees the lock. Nothing happens on a closed port.
    void Close();
    bool IsOpen() const { return m_open; }
    // Whether the reader thread is still reading (a transfer error ends it).
    bool IsReaderRunning() const { return m_readerRunning; }
    // Bytes waiting in the buffer.
    uint32_t GetBufferedCount();

    // The lock file every LM-2 port takes.
    static std::string GetLockFilePath();

private:
    void ReaderLoop();
    void ResetPipes();
    void Append(const uint8_t *bytes, uint32_t count);

    std::unique_ptr<InnovateUsbTransport> m_transport;
    int m_lockFd = -1;
    bool m_open = false;
    std::recursive_mutex m_lock;
    std::condition_variable_any m_dataEvent;
    uint8_t m_buffer[kBufferSize] = {};
    uint32_t m_count = 0;
    std::atomic<bool> m_run{false};
    std::atomic<bool> m_readerRunning{false};
    std::thread m_reader;
};
