#include "obdii/interfaces/obdiidataportt21usbhid.h"

#include <cstring>

namespace {

// The longest T16 frame the driver moves through this port.
constexpr uint32_t kLargestFrame = 16;

} // namespace

ObdiiDataPortT21UsbHid::ObdiiDataPortT21UsbHid(int32_t flags)
    : ObdiiDataPortT21UsbHid(flags, NewT21HidTransport())
{
}

ObdiiDataPortT21UsbHid::ObdiiDataPortT21UsbHid(int32_t flags,
                                               std::unique_ptr<T21HidTransport> transport)
    : PDataPort(flags), m_transport(std::move(transport))
{
}

ObdiiDataPortT21UsbHid::~ObdiiDataPortT21UsbHid()
{
    Close();
}

ObdiiDataPortT21UsbHid *ObdiiDataPortT21UsbHid::Create(int32_t flags)
{
    auto port = std::make_unique<ObdiiDataPortT21UsbHid>(flags);
    return port->Open() ? port.release() : nullptr;
}

bool ObdiiDataPortT21UsbHid::Open()
{
    Close();
    if (!m_transport || !m_transport->Open())
        return false;
    uint32_t in = m_transport->GetInputReportLength();
    uint32_t out = m_transport->GetOutputReportLength();
    if (in < kLargestFrame + 1 || in > kReportBufferSize || out < kLargestFrame + 1 ||
        out > kReportBufferSize) {
        DataPortTrace(u"T21USBHID: unusable report lengths: input %u, output %u.\n", in, out);
        m_transport->Close();
        return false;
    }
    m_open = true;
    return true;
}

bool ObdiiDataPortT21UsbHid::Close()
{
    if (m_transport)
        m_transport->Close();
    m_open = false;
    return true;
}

bool ObdiiDataPortT21UsbHid::ReadByteImpl(uint8_t &, uint32_t)
{
    DataPortTrace(u"T21USBHID: ReadByte() does not work for T21 USB HID data ports.\n");
    return false;
}

bool ObdiiDataPortT21UsbHid::WriteByteImpl(uint8_t)
{
    DataPortTrace(u"T21USBHID: WriteByte() does not work for T21 USB HID data ports.\n");
    return false;
}

bool ObdiiDataPortT21UsbHid::ReadBytesImpl(uint8_t *buffer, uint32_t maxCount, uint32_t &count,
                                           uint32_t timeoutMs)
{
    count = 0;
    uint8_t report[kReportBufferSize] = {};
    uint32_t length = m_open ? m_transport->GetInputReportLength() : 0;
    if (!m_open || !buffer) {
        DataPortTrace(u"T21USBHID: ReadFile() failed. GetLastError() = %lu.\n", 6ul);
        return false;
    }
    int32_t got = m_transport->ReadReport(report, length, timeoutMs);
    if (got == 0)
        DataPortTrace(u"T21USBHID: ReadBufferWin32() timeout. GetLastError() = %lu.\n", 0ul);
    // The caller's bytes follow the id byte; a report never yields more than it holds.
    if (got == static_cast<int32_t>(length) && maxCount <= length - 1) {
        DataPortTrace(u"T21USBHID: Received HID report. Report ID = %u.\n",
                      static_cast<uint32_t>(report[0]));
        memcpy(buffer, report + 1, maxCount);
        count = maxCount;
        return true;
    }
    DataPortTrace(u"T21USBHID: Error: *BytesRead != pCapabilities->InputReportByteLength. "
                  u"*BytesRead = %u pCapabilities->InputReportByteLength = %u GetLastError() = "
                  u"%lu.\n",
                  static_cast<uint32_t>(got < 0 ? 0 : got), length, 0ul);
    return false;
}

bool ObdiiDataPortT21UsbHid::WriteBytesImpl(const uint8_t *buffer, uint32_t count)
{
    uint32_t length = m_open ? m_transport->GetOutputReportLength() : 0;
    if (!m_open || !buffer || count + 1 > length) {
        DataPortTrace(u"T21USBHID: WriteFile() failed. BytesWritten = %u GetLastError() = %lu.\n",
                      0u, 6ul);
        return false;
    }
    uint8_t report[kReportBufferSize] = {};
    report[0] = 0;
    memcpy(report + 1, buffer, count);
    int32_t sent = m_transport->WriteReport(report, length, kWriteTimeoutMs);
    if (sent == 0)
        DataPortTrace(u"T21USBHID: WaitForSingleObject() failed. BytesWritten = %u GetLastError() = %lu.\n",
                      0u, 0ul);
    if (sent == static_cast<int32_t>(length))
        return true;
    DataPortTrace(u"T21USBHID: Check failed: !Success || BytesWritten != "
                  u"pCapabilities->InputReportByteLength; BytesWritten = %u "
                  u"pCapabilities->InputReportByteLength = %u GetLastError() = %lu.\n",
                  static_cast<uint32_t>(sent < 0 ? 0 : sent), m_transport->GetInputReportLength(),
                  0ul);
    return false;
}

void ObdiiDataPortT21UsbHid::FlushImpl()
{
    if (m_open)
        m_transport->DiscardInput();
}
