#include "base/codec/rc4.h"

#include <utility>

void Rc4::SetKey(const uint8_t *key, size_t keyLength)
{
    for (int k = 0; k < 256; ++k)
        m_s[k] = static_cast<uint8_t>(k);
    uint8_t j = 0;
    for (int i = 0; i < 256; ++i) {
        j = static_cast<uint8_t>(j + m_s[i] + (keyLength ? key[i % keyLength] : 0));
        std::swap(m_s[i], m_s[j]);
    }
    m_i = 0;
    m_j = 0;
}

void Rc4::SetPageSchedule(const uint8_t schedule[256])
{
    for (int k = 0; k < 256; ++k)
        m_s[k] = static_cast<uint8_t>(k);
    uint8_t i = 0;
    uint8_t j = 0;
    for (int step = 0; step < 512; ++step) {
        j = static_cast<uint8_t>(j + m_s[i] + schedule[i]);
        std::swap(m_s[i], m_s[j]);
        i = static_cast<uint8_t>(i + 1);
    }
    m_i = i;
    m_j = j;
}

void Rc4::Generate(uint8_t *out, size_t count)
{
    uint8_t i = m_i;
    uint8_t j = m_j;
    for (size_t n = 0; n < count; ++n) {
        i = static_cast<uint8_t>(i + 1);
        j = static_cast<uint8_t>(j + m_s[i]);
        std::swap(m_s[i], m_s[j]);
        out[n] = m_s[static_cast<uint8_t>(m_s[i] + m_s[j])];
    }
    m_i = i;
    m_j = j;
}
