#pragma once
// The serial data port: keeps the port's name and URL (both the identifier given to Open) and
// defines the line operations; PDataPortRs232Posix implements them over a terminal device.
#include "base/ports/pdataport.h"

class PArrayString;

class PDataPortRs232 : public PDataPort {
public:
    // Parity codes of Configure (alphabetical by name); other values mean none.
    enum Parity : uint8_t {
        ParityEven = 0,
        ParityMark = 1,
        ParityNone = 2,
        ParityOdd = 3,
        ParitySpace = 4,
    };

    explicit PDataPortRs232(int32_t flags);

    int GetType() const override { return TypeRs232; }
    const char16_t *GetName() const override { return m_name; }
    PString GetUrl() const override { return m_url; }

    virtual bool Open(const char16_t *identifier) = 0;
    virtual bool Close() = 0;
    // Always 8 data bits and one stop bit whatever dataBits and stopBits say; flow control
    // off, DTR and RTS on. flag is accepted for the callers' sake and changes nothing.
    virtual bool Configure(uint32_t baud, uint8_t dataBits, uint8_t parity, uint8_t stopBits,
                           uint8_t flag) = 0;

    // A new open port owned by the caller, or null.
    static PDataPortRs232 *Create(const char16_t *identifier, int32_t flags);
    // The usable ports sorted by case-sensitive text, appended to each list that is not null.
    static void GetValidPortList(PArrayString *names, PArrayString *displayNames);

protected:
    PString m_name;
    PString m_url;
};
