#pragma once
// The RC4 stream cipher. Besides the classic key set-up, the database page codec keys it with a
// 256-byte schedule run twice over (512 steps) and then keeps generating from where the
// schedule stopped; pages already stored depend on that exact sequence.
#include <cstddef>
#include <cstdint>

class Rc4 {
public:
    // Classic RC4: 256 scheduling steps over the repeated key, then i = j = 0.
    void SetKey(const uint8_t *key, size_t keyLength);
    // The page-codec form: 512 scheduling steps with j += S[i] + schedule[i mod 256]; the
    // generator continues from the final i and j of the scheduling.
    void SetPageSchedule(const uint8_t schedule[256]);
    // Next count bytes of keystream.
    void Generate(uint8_t *out, size_t count);

private:
    uint8_t m_s[256] = {};
    uint8_t m_i = 0;
    uint8_t m_j = 0;
};
