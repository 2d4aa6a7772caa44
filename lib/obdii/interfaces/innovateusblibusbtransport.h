#pragma once
// The LM-2's USB transport over libusb: the device is found by its vendor and product id (a
// setting: until both are set no device is found), interface 0 is claimed, and pipe n is the
// n-th endpoint of that interface. Reads are bulk IN transfers on pipe 2, writes bulk OUT on
// pipe 3. A libusb that cannot start (no usbfs) means no device, not an error.
#include <cstdint>

#include "obdii/interfaces/innovateusbtransport.h"

struct libusb_context;
struct libusb_device_handle;

class InnovateUsbLibusbTransport : public InnovateUsbTransport
{
public:
    InnovateUsbLibusbTransport();
    ~InnovateUsbLibusbTransport() override;

    bool Open() override;
    void Close() override;
    bool ResetPipe(uint32_t pipe) override;
    ReadResult ReadPacket(uint8_t *buffer, uint32_t &count, uint32_t timeoutMs) override;
    bool Write(const uint8_t *data, uint32_t count) override;

    // The ids the search looks for; 0 leaves the setting unset.
    static void SetDeviceIds(uint16_t vendorId, uint16_t productId);
    static uint16_t GetVendorId();
    static uint16_t GetProductId();

private:
    bool FindEndpoints();

    libusb_context *m_context = nullptr;
    libusb_device_handle *m_handle = nullptr;
    bool m_claimed = false;
    uint8_t m_endpoints[kPipeCount] = {};
    uint32_t m_endpointCount = 0;
};
