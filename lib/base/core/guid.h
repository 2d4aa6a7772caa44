#pragma once
// A 128-bit GUID value: new values are random (RFC 4122 version 4).
#include "base/text/pstring.h"

#include <cstdint>

class Guid {
public:
    Guid() = default;

    bool Set(uint32_t data1, uint16_t data2, uint16_t data3, const uint8_t data4[8]);
    // "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx" in lower case, optionally between "{" and "}".
    PString ToString(bool withBraces) const;

    // A new random value from the system's generator, else from the fallback generator.
    bool Generate();
    // 16 bytes from the kernel's random source; false (value unchanged) when it cannot be read.
    bool GenerateSystem();
    // A pseudo-random value for when the kernel source is unavailable.
    bool GenerateRandom();

private:
    void SetFromBytes(const uint8_t bytes[16]);

    uint32_t m_data1 = 0;
    uint16_t m_data2 = 0;
    uint16_t m_data3 = 0;
    uint8_t m_data4[8] = {};
};
