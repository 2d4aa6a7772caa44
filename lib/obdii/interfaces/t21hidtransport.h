#pragma once
// What the T21 USB HID data port needs from the HID stack: open the device, its input and output
// report lengths, and the transfer of one report with a time-out. Report lengths count the report
// id byte, and reports are handed over with that byte first, whether or not the device numbers
// its reports. The real implementation speaks hidapi over hidraw (T21HidapiTransport); tests
// hand the port a simulated device instead.
#include <cstdint>
#include <memory>

class T21HidTransport
{
public:
    virtual ~T21HidTransport();

    virtual bool Open() = 0;
    // Idempotent; after it every transfer fails.
    virtual void Close() = 0;
    // Bytes of one input or output report, the report id byte included; 0 while closed.
    virtual uint32_t GetInputReportLength() const = 0;
    virtual uint32_t GetOutputReportLength() const = 0;
    // One input report into report (room for length bytes): the bytes given (the id byte
    // included), 0 when none came within the time-out, -1 on a failure.
    virtual int32_t ReadReport(uint8_t *report, uint32_t length, uint32_t timeoutMs) = 0;
    // One output report, id byte first: the bytes written, 0 when it did not go out within the
    // time-out (the transfer is then given up), -1 on a failure.
    virtual int32_t WriteReport(const uint8_t *report, uint32_t length, uint32_t timeoutMs) = 0;
    // Drops the input reports already received.
    virtual void DiscardInput() = 0;
};

using T21HidTransportFactory = std::unique_ptr<T21HidTransport> (*)();
// The transport a port made without one uses; null restores the hidapi transport.
void SetT21HidTransportFactory(T21HidTransportFactory factory);
std::unique_ptr<T21HidTransport> NewT21HidTransport();
