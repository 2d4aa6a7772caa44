#pragma once
// The frame store's record of one frame, which the store and the binary coders share so that a
// log moves between a file and the store without a frame object in between. Per value, in order:
//   key (32 bits)      the value's unique id and data id as a place in the store's key table,
//                      with kStoreTextsFollow set when the two texts follow the head
//   kind (32 bits), time stamp (32 bits), metric number (64 bits), English number (64 bits)
//   [metric text, English text: each a 32-bit unit count and that many UTF-16 units]
// Integers and numbers little-endian. A number without texts thus takes the 28 bytes of a
// version 4 value, whose layout after the first field is the same.
#include <cstdint>
#include <cstring>

constexpr uint32_t kStoreValueHead = 28;
constexpr uint32_t kStoreTextsFollow = 0x80000000u;
constexpr uint32_t kStoreKeyMask = 0x7FFFFFFFu;

inline uint32_t StoreGetU32(const uint8_t *p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

inline void StorePutU32(uint8_t *p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

inline double StoreGetF64(const uint8_t *p)
{
    uint64_t bits = uint64_t(StoreGetU32(p)) | uint64_t(StoreGetU32(p + 4)) << 32;
    double d;
    std::memcpy(&d, &bits, sizeof(d));
    return d;
}

inline void StorePutF64(uint8_t *p, double d)
{
    uint64_t bits;
    std::memcpy(&bits, &d, sizeof(bits));
    StorePutU32(p, uint32_t(bits));
    StorePutU32(p + 4, uint32_t(bits >> 32));
}
