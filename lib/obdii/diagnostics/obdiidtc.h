#pragma once
// One diagnostic trouble code: its two-byte value, the text form of it (a system letter and four
// capital hexadecimal digits), the ECU that reported it and the status the reading service gave.
#include <cstdint>

#include "base/text/pstring.h"

class ObdiiDtc
{
public:
    ObdiiDtc();
    // The value is parsed from the text; the text is then rebuilt from the value.
    ObdiiDtc(const PString &text, uint32_t ecuAddress, uint32_t status);
    virtual ~ObdiiDtc();
    ObdiiDtc(const ObdiiDtc &other);
    ObdiiDtc &operator=(const ObdiiDtc &other);

    // Stores the value and rebuilds the text from it.
    void SetValue(uint16_t value) { FormatDtcText(value); }
    uint16_t GetValue() const { return m_value; }
    const PString &GetText() const { return m_text; }
    void SetEcuAddress(uint32_t address) { m_ecuAddress = address; }
    uint32_t GetEcuAddress() const { return m_ecuAddress; }
    void SetStatus(uint32_t status) { m_status = status; }
    uint32_t GetStatus() const { return m_status; }

    // Bits 15-14 of the value and the letter P, C, B or U they select.
    uint32_t GetSystemIndex() const { return m_value >> 14; }
    char16_t GetSystemLetter() const;

    // Sets value and text ("%c%04X" of the letter and the low 14 bits).
    void FormatDtcText(uint16_t value);
    // A letter and a hexadecimal number ("%c%x"): the number's low 16 bits, with bits 15-14 ORed
    // in by the letter ("C" $4000, "B" $8000, "U" $C000; "P" and anything else nothing, lower
    // case included). A text without a number after its letter gives 0.
    static uint16_t ParseDtcText(const PString &text);

private:
    uint16_t m_value = 0;
    PString m_text;
    uint32_t m_ecuAddress = 0;
    uint32_t m_status = 0;
};
