#include "obdii/diagnostics/obdiidtc.h"

#include <cerrno>
#include <cstdlib>

ObdiiDtc::ObdiiDtc()
{
    FormatDtcText(0);
}

ObdiiDtc::ObdiiDtc(const PString &text, uint32_t ecuAddress, uint32_t status)
    : m_ecuAddress(ecuAddress), m_status(status)
{
    FormatDtcText(ParseDtcText(text));
}

ObdiiDtc::~ObdiiDtc() = default;

ObdiiDtc::ObdiiDtc(const ObdiiDtc &other)
    : m_ecuAddress(other.m_ecuAddress), m_status(other.m_status)
{
    FormatDtcText(other.m_value);
}

ObdiiDtc &ObdiiDtc::operator=(const ObdiiDtc &other)
{
    if (this == &other)
        return *this;
    FormatDtcText(other.m_value);
    m_ecuAddress = other.m_ecuAddress;
    m_status = other.m_status;
    return *this;
}

char16_t ObdiiDtc::GetSystemLetter() const
{
    static const char16_t kLetters[4] = {u'P', u'C', u'B', u'U'};
    return kLetters[GetSystemIndex() & 3];
}

void ObdiiDtc::FormatDtcText(uint16_t value)
{
    m_value = value;
    m_text.Printf(u"%c%04X", static_cast<unsigned>(GetSystemLetter()),
                  static_cast<unsigned>(value & 0x3FFF));
}

uint16_t ObdiiDtc::ParseDtcText(const PString &text)
{
    if (text.GetLength() < 2)
        return 0;
    // The number part as ASCII for strtoul, which reads it the way "%x" does (leading blanks, a
    // sign and a "0x" prefix accepted). Anything beyond ASCII ends the number.
    char digits[32];
    int32_t count = 0;
    for (int32_t i = 1; i < text.GetLength() && count < static_cast<int32_t>(sizeof digits) - 1;
         ++i) {
        const char16_t c = *text[i];
        if (c > 0x7F)
            break;
        digits[count++] = static_cast<char>(c);
    }
    digits[count] = 0;
    char *end = nullptr;
    errno = 0;
    const unsigned long number = std::strtoul(digits, &end, 16);
    if (end == digits)
        return 0;
    uint16_t value = static_cast<uint16_t>(number & 0xFFFF);
    switch (*text[0]) {
    case u'C':
        value |= 0x4000;
        break;
    case u'B':
        value |= 0x8000;
        break;
    case u'U':
        value |= 0xC000;
        break;
    default:
        break;
    }
    return value;
}
