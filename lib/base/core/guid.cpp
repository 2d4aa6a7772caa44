#include "base/core/guid.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <random>

#include <fcntl.h>
#include <unistd.h>

bool Guid::Set(uint32_t data1, uint16_t data2, uint16_t data3, const uint8_t data4[8])
{
    m_data1 = data1;
    m_data2 = data2;
    m_data3 = data3;
    std::memcpy(m_data4, data4, sizeof m_data4);
    return true;
}

PString Guid::ToString(bool withBraces) const
{
    char text[40];
    std::snprintf(text, sizeof text, "%s%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x%s", withBraces ? "{" : "",
                  m_data1, m_data2, m_data3, m_data4[0], m_data4[1], m_data4[2], m_data4[3], m_data4[4], m_data4[5],
                  m_data4[6], m_data4[7], withBraces ? "}" : "");
    char16_t wide[40];
    size_t i = 0;
    for (; text[i] != 0; ++i)
        wide[i] = static_cast<char16_t>(text[i]);
    wide[i] = 0;
    return PString(wide);
}

// Stores random bytes and marks them as a version-4, RFC 4122 variant value.
void Guid::SetFromBytes(const uint8_t bytes[16])
{
    m_data1 = static_cast<uint32_t>(bytes[0]) << 24 | static_cast<uint32_t>(bytes[1]) << 16 |
              static_cast<uint32_t>(bytes[2]) << 8 | bytes[3];
    m_data2 = static_cast<uint16_t>(bytes[4] << 8 | bytes[5]);
    m_data3 = static_cast<uint16_t>(bytes[6] << 8 | bytes[7]);
    std::memcpy(m_data4, bytes + 8, sizeof m_data4);
    m_data3 = static_cast<uint16_t>((m_data3 & 0x0FFF) | 0x4000);
    m_data4[0] = static_cast<uint8_t>((m_data4[0] & 0x3F) | 0x80);
}

bool Guid::Generate()
{
    if (!GenerateSystem())
        GenerateRandom();
    return true;
}

bool Guid::GenerateSystem()
{
    const int fd = open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    uint8_t bytes[16];
    size_t got = 0;
    while (got < sizeof bytes) {
        const ssize_t n = read(fd, bytes + got, sizeof bytes - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += static_cast<size_t>(n);
    }
    close(fd);
    if (got != sizeof bytes)
        return false;
    SetFromBytes(bytes);
    return true;
}

bool Guid::GenerateRandom()
{
    // One generator for the process, seeded from more than the time in seconds so that two
    // processes started in the same second do not make the same values.
    static std::mutex guard;
    static std::mt19937 generator = [] {
        uint32_t device = 0;
        try {
            device = std::random_device{}();
        } catch (...) {
            // No device either: the clocks and the process id still differ between runs.
        }
        std::seed_seq seed{
            device,
            static_cast<uint32_t>(std::chrono::system_clock::now().time_since_epoch().count()),
            static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()),
            static_cast<uint32_t>(getpid()),
        };
        return std::mt19937(seed);
    }();
    uint8_t bytes[16];
    {
        std::lock_guard<std::mutex> hold(guard);
        for (size_t i = 0; i < sizeof bytes; i += 4) {
            const uint32_t word = generator();
            std::memcpy(bytes + i, &word, 4);
        }
    }
    SetFromBytes(bytes);
    return true;
}
