#include "obdii/interfaces/t21hidapitransport.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>

#include <hidapi/hidapi.h>

namespace {

std::atomic<uint32_t> g_deviceIds{0};

// Main item tags (item type 0) and global item tags (type 1) of a short item.
constexpr uint8_t kMainInput = 8;
constexpr uint8_t kMainOutput = 9;
constexpr uint8_t kGlobalReportSize = 7;
constexpr uint8_t kGlobalReportId = 8;
constexpr uint8_t kGlobalReportCount = 9;
constexpr uint8_t kLongItemPrefix = 0xFE;

// The largest report a transfer buffer of the port can hold; longer declarations are bogus.
constexpr uint64_t kMaxReportBits = 255 * 8;

uint32_t ItemValue(const uint8_t *data, uint32_t size)
{
    uint32_t value = 0;
    for (uint32_t i = 0; i < size; ++i)
        value |= static_cast<uint32_t>(data[i]) << (8 * i);
    return value;
}

uint32_t BytesOf(uint64_t bits)
{
    if (bits > kMaxReportBits)
        bits = kMaxReportBits;
    return static_cast<uint32_t>((bits + 7) / 8);
}

} // namespace

HidReportLengths ParseHidReportDescriptor(const uint8_t *descriptor, uint32_t length)
{
    HidReportLengths lengths;
    uint64_t inputBits[256] = {};
    uint64_t outputBits[256] = {};
    uint32_t reportSize = 0;
    uint32_t reportCount = 0;
    uint8_t reportId = 0;
    uint32_t at = 0;
    while (descriptor && at < length) {
        uint8_t prefix = descriptor[at];
        if (prefix == kLongItemPrefix) {
            if (at + 1 >= length)
                break;
            at += 3 + descriptor[at + 1];
            continue;
        }
        uint32_t size = prefix & 3;
        if (size == 3)
            size = 4;
        if (at + 1 + size > length)
            break;
        uint32_t value = ItemValue(descriptor + at + 1, size);
        uint8_t type = (prefix >> 2) & 3;
        uint8_t tag = prefix >> 4;
        at += 1 + size;
        uint64_t bits = static_cast<uint64_t>(reportSize) * reportCount;
        if (type == 0 && tag == kMainInput) {
            inputBits[reportId] = inputBits[reportId] + bits > kMaxReportBits
                                      ? kMaxReportBits
                                      : inputBits[reportId] + bits;
        } else if (type == 0 && tag == kMainOutput) {
            outputBits[reportId] = outputBits[reportId] + bits > kMaxReportBits
                                       ? kMaxReportBits
                                       : outputBits[reportId] + bits;
        } else if (type == 1 && tag == kGlobalReportSize) {
            reportSize = value;
        } else if (type == 1 && tag == kGlobalReportCount) {
            reportCount = value;
        } else if (type == 1 && tag == kGlobalReportId) {
            reportId = static_cast<uint8_t>(value);
            lengths.numbered = true;
        }
    }
    for (uint32_t id = 0; id < 256; ++id) {
        uint32_t in = BytesOf(inputBits[id]);
        uint32_t out = BytesOf(outputBits[id]);
        if (in > 0 && in + 1 > lengths.input)
            lengths.input = in + 1;
        if (out > 0 && out + 1 > lengths.output)
            lengths.output = out + 1;
    }
    return lengths;
}

T21HidapiTransport::T21HidapiTransport() = default;

T21HidapiTransport::~T21HidapiTransport()
{
    Close();
}

void T21HidapiTransport::SetDeviceIds(uint16_t vendorId, uint16_t productId)
{
    g_deviceIds = static_cast<uint32_t>(vendorId) << 16 | productId;
}

uint16_t T21HidapiTransport::GetVendorId()
{
    return static_cast<uint16_t>(g_deviceIds >> 16);
}

uint16_t T21HidapiTransport::GetProductId()
{
    return static_cast<uint16_t>(g_deviceIds & 0xFFFF);
}

std::vector<uint8_t> T21HidapiTransport::ReadHidrawDescriptor(const std::string &devicePath)
{
    size_t slash = devicePath.find_last_of('/');
    std::string node = slash == std::string::npos ? devicePath : devicePath.substr(slash + 1);
    if (node.compare(0, 6, "hidraw") != 0)
        return {};
    std::ifstream in("/sys/class/hidraw/" + node + "/device/report_descriptor",
                     std::ios::binary);
    if (!in)
        return {};
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>());
}

bool T21HidapiTransport::Open()
{
    Close();
    uint16_t vendor = GetVendorId();
    uint16_t product = GetProductId();
    if (vendor == 0 || product == 0 || hid_init() != 0)
        return false;
    std::string path;
    hid_device_info *devices = hid_enumerate(vendor, product);
    if (devices && devices->path)
        path = devices->path;
    hid_free_enumeration(devices);
    if (path.empty())
        return false;
    std::vector<uint8_t> descriptor = ReadHidrawDescriptor(path);
    m_lengths = ParseHidReportDescriptor(descriptor.data(), static_cast<uint32_t>(descriptor.size()));
    if (m_lengths.input == 0 || m_lengths.output == 0) {
        m_lengths = HidReportLengths();
        return false;
    }
    m_device = hid_open_path(path.c_str());
    if (!m_device) {
        m_lengths = HidReportLengths();
        return false;
    }
    return true;
}

void T21HidapiTransport::Close()
{
    if (m_device)
        hid_close(m_device);
    m_device = nullptr;
    m_lengths = HidReportLengths();
}

int32_t T21HidapiTransport::ReadReport(uint8_t *report, uint32_t length, uint32_t timeoutMs)
{
    if (!m_device || !report || length < 2)
        return -1;
    // Unnumbered reports come without their id byte: it is put back as 0.
    uint8_t *into = m_lengths.numbered ? report : report + 1;
    size_t room = m_lengths.numbered ? length : length - 1;
    report[0] = 0;
    int got = hid_read_timeout(m_device, into, room, static_cast<int>(timeoutMs));
    if (got <= 0)
        return got < 0 ? -1 : 0;
    return m_lengths.numbered ? got : got + 1;
}

int32_t T21HidapiTransport::WriteReport(const uint8_t *report, uint32_t length, uint32_t timeoutMs)
{
    if (!m_device || !report || length == 0)
        return -1;
    // hidraw's write waits for the device with the kernel's own time-out and cannot be cut
    // short: a write that the kernel gave up on, or that failed only after our time-out had
    // passed, did not go out in time.
    const auto start = std::chrono::steady_clock::now();
    errno = 0;
    int sent = hid_write(m_device, report, length);
    const int error = errno;
    if (sent >= 0)
        return sent;
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start);
    if (error == ETIMEDOUT || waited.count() >= static_cast<int64_t>(timeoutMs))
        return 0;
    return -1;
}

void T21HidapiTransport::DiscardInput()
{
    if (!m_device)
        return;
    uint8_t scratch[256];
    for (int i = 0; i < 64 && hid_read_timeout(m_device, scratch, sizeof scratch, 0) > 0; ++i) {
    }
}
