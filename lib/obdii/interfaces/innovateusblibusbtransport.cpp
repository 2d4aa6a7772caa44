#include "obdii/interfaces/innovateusblibusbtransport.h"

#include <atomic>

#include <libusb.h>

namespace {

std::atomic<uint32_t> g_deviceIds{0};

constexpr int kInterfaceNumber = 0;
constexpr unsigned kWriteTimeoutMs = 1000;

} // namespace

InnovateUsbLibusbTransport::InnovateUsbLibusbTransport() = default;

InnovateUsbLibusbTransport::~InnovateUsbLibusbTransport()
{
    Close();
}

void InnovateUsbLibusbTransport::SetDeviceIds(uint16_t vendorId, uint16_t productId)
{
    g_deviceIds = static_cast<uint32_t>(vendorId) << 16 | productId;
}

uint16_t InnovateUsbLibusbTransport::GetVendorId()
{
    return static_cast<uint16_t>(g_deviceIds >> 16);
}

uint16_t InnovateUsbLibusbTransport::GetProductId()
{
    return static_cast<uint16_t>(g_deviceIds & 0xFFFF);
}

bool InnovateUsbLibusbTransport::Open()
{
    Close();
    uint16_t vendor = GetVendorId();
    uint16_t product = GetProductId();
    if (vendor == 0 || product == 0)
        return false;
    if (libusb_init(&m_context) != LIBUSB_SUCCESS) {
        m_context = nullptr;
        return false;
    }
    m_handle = libusb_open_device_with_vid_pid(m_context, vendor, product);
    if (!m_handle) {
        Close();
        return false;
    }
    libusb_set_auto_detach_kernel_driver(m_handle, 1);
    if (libusb_claim_interface(m_handle, kInterfaceNumber) != LIBUSB_SUCCESS) {
        Close();
        return false;
    }
    m_claimed = true;
    if (!FindEndpoints()) {
        Close();
        return false;
    }
    return true;
}

bool InnovateUsbLibusbTransport::FindEndpoints()
{
    libusb_config_descriptor *config = nullptr;
    if (libusb_get_active_config_descriptor(libusb_get_device(m_handle), &config) !=
        LIBUSB_SUCCESS)
        return false;
    m_endpointCount = 0;
    if (config->bNumInterfaces > kInterfaceNumber &&
        config->interface[kInterfaceNumber].num_altsetting > 0) {
        const libusb_interface_descriptor &alt = config->interface[kInterfaceNumber].altsetting[0];
        for (uint8_t i = 0; i < alt.bNumEndpoints && m_endpointCount < kPipeCount; ++i)
            m_endpoints[m_endpointCount++] = alt.endpoint[i].bEndpointAddress;
    }
    libusb_free_config_descriptor(config);
    return m_endpointCount == kPipeCount;
}

void InnovateUsbLibusbTransport::Close()
{
    if (m_handle) {
        if (m_claimed)
            libusb_release_interface(m_handle, kInterfaceNumber);
        libusb_close(m_handle);
    }
    if (m_context)
        libusb_exit(m_context);
    m_handle = nullptr;
    m_context = nullptr;
    m_claimed = false;
    m_endpointCount = 0;
}

bool InnovateUsbLibusbTransport::ResetPipe(uint32_t pipe)
{
    if (!m_handle || pipe >= m_endpointCount)
        return false;
    // Synchronous transfers end by their own time-out; what is left is the halt condition.
    return libusb_clear_halt(m_handle, m_endpoints[pipe]) == LIBUSB_SUCCESS;
}

InnovateUsbTransport::ReadResult InnovateUsbLibusbTransport::ReadPacket(uint8_t *buffer,
                                                                        uint32_t &count,
                                                                        uint32_t timeoutMs)
{
    count = 0;
    if (!m_handle || m_endpointCount != kPipeCount)
        return ReadResult::Error;
    int got = 0;
    int rc = libusb_bulk_transfer(m_handle, m_endpoints[kReadPipe], buffer,
                                  static_cast<int>(kPacketSize), &got,
                                  timeoutMs == 0 ? 1 : timeoutMs);
    if (got > 0 && got <= static_cast<int>(kPacketSize)) {
        count = static_cast<uint32_t>(got);
        return ReadResult::Data;
    }
    if (rc == LIBUSB_ERROR_TIMEOUT)
        return ReadResult::Timeout;
    return rc == LIBUSB_SUCCESS ? ReadResult::Timeout : ReadResult::Error;
}

bool InnovateUsbLibusbTransport::Write(const uint8_t *data, uint32_t count)
{
    if (!m_handle || m_endpointCount != kPipeCount)
        return false;
    int sent = 0;
    int rc = libusb_bulk_transfer(m_handle, m_endpoints[kWritePipe], const_cast<uint8_t *>(data),
                                  static_cast<int>(count), &sent, kWriteTimeoutMs);
    return rc == LIBUSB_SUCCESS && sent == static_cast<int>(count);
}
