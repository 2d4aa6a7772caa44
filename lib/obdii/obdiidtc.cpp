/*
 * Keeps a trouble code's 16-bit value and its five-character text in step: construction, copying
 * and assignment all go through FormatDtcText, which rebuilds the text from the value.
 */
#include "obdii/obdiidtc.h"

ObdiiDtc::ObdiiDtc()
{
    FormatDtcText(0);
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
    // The mask drops the top two bits, so 0xC123 prints the digits 0123 after the letter.
    m_text.Printf(u"%c%04X", static_cast<unsigned>(GetSystemLetter()),
                  static_cast<unsigned>(value & 0x3FFF));
}
