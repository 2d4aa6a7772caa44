#pragma once
// The serial port over a Linux terminal device (termios + poll). "COMn" names /dev/ttyS{n-1};
// "ttyUSB0"-style names are looked up in /dev; absolute /dev/... paths (pseudo-terminals among
// them) are taken as they are. Rates termios has no constant for go through termios2.
#include "base/ports/pdataportrs232.h"

class PStringA;

class PDataPortRs232Posix : public PDataPortRs232 {
public:
    // The extra wait, beyond the caller's read time-out, and the whole wait of a write.
    static constexpr uint32_t kGuardMs = 50;
    static constexpr int32_t kMaxPathLength = 260;

    explicit PDataPortRs232Posix(int32_t flags);
    ~PDataPortRs232Posix() override;

    bool ReadByteImpl(uint8_t &out, uint32_t timeoutMs) override;
    bool WriteByteImpl(uint8_t byte) override;
    bool ReadBytesImpl(uint8_t *buffer, uint32_t maxCount, uint32_t &count,
                       uint32_t timeoutMs) override;
    bool WriteBytesImpl(const uint8_t *buffer, uint32_t count) override;
    // Discards what is waiting in both directions.
    void FlushImpl() override;
    bool Open(const char16_t *identifier) override;
    bool Close() override;
    bool Configure(uint32_t baud, uint8_t dataBits, uint8_t parity, uint8_t stopBits,
                   uint8_t flag) override;

    bool IsOpen() const { return m_fd >= 0; }

    // The device path an identifier names; false for an empty or too long identifier, a COM
    // name without a number from 1, a bare name holding '/', or a path leaving /dev.
    static bool GetDevicePath(const char16_t *identifier, PString &path);
    // ttyS* ports that answer, and every ttyUSB*, ttyACM* and rfcomm* device, as names that
    // Create opens again ("ttyS0", "ttyUSB0", "/dev/rfcomm0"); unsorted. Without
    // includeStandardPorts the ttyS* ports are neither probed nor listed.
    static PArrayString EnumValidPorts(bool includeStandardPorts = true);

private:
    bool AsyncEnabled() const { return (GetFlags() & FlagAsyncDisabled) == 0; }
    // Waits for input within the read time-out; false when none came or the line failed.
    bool WaitForInput(uint32_t timeoutMs);
    bool ReadSome(uint8_t *buffer, uint32_t maxCount, uint32_t &count);
    bool WriteAll(const uint8_t *buffer, uint32_t count);
    bool SetCustomRate(uint32_t baud);

    // What one read brought beyond the byte asked for: a reply line comes in one read, not one
    // system call per byte.
    bool TakeBuffered(uint8_t &out);
    void DropBuffered() { m_inPosition = m_inLength = 0; }

    int m_fd = -1;
    uint8_t m_inBuffer[256] = {};
    uint32_t m_inPosition = 0;
    uint32_t m_inLength = 0;
};
