#pragma once
// The data port of the T21, the USB sibling of the T16: a HID device that carries one T16
// request frame per output report and one response frame per input report. A read takes exactly
// one input report, a write sends exactly one output report (report id 0, the bytes, zeros);
// the single-byte operations do not work on it.
#include <cstdint>
#include <memory>

#include "base/ports/pdataport.h"
#include "obdii/interfaces/t21hidtransport.h"

class ObdiiDataPortT21UsbHid : public PDataPort
{
public:
    static constexpr int kType = 150;
    // The transfer buffer of one report.
    static constexpr uint32_t kReportBufferSize = 256;
    static constexpr uint32_t kWriteTimeoutMs = 50;

    // The transport comes from NewT21HidTransport.
    explicit ObdiiDataPortT21UsbHid(int32_t flags);
    ObdiiDataPortT21UsbHid(int32_t flags, std::unique_ptr<T21HidTransport> transport);
    ~ObdiiDataPortT21UsbHid() override;

    int GetType() const override { return kType; }
    const char16_t *GetName() const override { return u"USB"; }
    PString GetUrl() const override { return PString(u"T21-USB-HID"); }
    bool ReadByteImpl(uint8_t &out, uint32_t timeoutMs) override;
    bool WriteByteImpl(uint8_t byte) override;
    // One input report; its bytes after the id byte, maxCount of them, go to buffer.
    bool ReadBytesImpl(uint8_t *buffer, uint32_t maxCount, uint32_t &count,
                       uint32_t timeoutMs) override;
    bool WriteBytesImpl(const uint8_t *buffer, uint32_t count) override;
    void FlushImpl() override;

    // Finds and opens the T21; false leaves the port closed. Reports too short for a 16-byte
    // frame and its id byte are refused.
    bool Open();
    bool Close();
    bool IsOpen() const { return m_open; }

    // A new open port, or null when no T21 is found.
    static ObdiiDataPortT21UsbHid *Create(int32_t flags);

private:
    std::unique_ptr<T21HidTransport> m_transport;
    bool m_open = false;
};
