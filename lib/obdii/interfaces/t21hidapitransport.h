#pragma once
// The T21's HID transport over hidapi (hidraw). The device is found by its vendor and product id
// (a setting: until both are set no device is found). hidapi has no call for the report lengths,
// so they come from the device's report descriptor as the hidraw node in sysfs publishes it.
// hidapi hands over an unnumbered input report without its id byte and expects every output
// report to start with one (0 when reports are unnumbered); this transport adds and strips it.
#include <cstdint>
#include <string>
#include <vector>

#include "obdii/interfaces/t21hidtransport.h"

struct hid_device_;

// Byte lengths of the largest input and output report a descriptor declares, each counting the
// report id byte (one byte whether or not the descriptor numbers its reports).
struct HidReportLengths {
    uint32_t input = 0;
    uint32_t output = 0;
    bool numbered = false;
};

// Reads the short items of a HID report descriptor; a malformed descriptor gives what was read
// before the fault.
HidReportLengths ParseHidReportDescriptor(const uint8_t *descriptor, uint32_t length);

class T21HidapiTransport : public T21HidTransport
{
public:
    T21HidapiTransport();
    ~T21HidapiTransport() override;

    bool Open() override;
    void Close() override;
    uint32_t GetInputReportLength() const override { return m_lengths.input; }
    uint32_t GetOutputReportLength() const override { return m_lengths.output; }
    int32_t ReadReport(uint8_t *report, uint32_t length, uint32_t timeoutMs) override;
    int32_t WriteReport(const uint8_t *report, uint32_t length, uint32_t timeoutMs) override;
    void DiscardInput() override;

    static void SetDeviceIds(uint16_t vendorId, uint16_t productId);
    static uint16_t GetVendorId();
    static uint16_t GetProductId();

private:
    // The report descriptor of a hidraw node ("/dev/hidraw3"), empty when unreadable.
    static std::vector<uint8_t> ReadHidrawDescriptor(const std::string &devicePath);

    hid_device_ *m_device = nullptr;
    HidReportLengths m_lengths;
};
