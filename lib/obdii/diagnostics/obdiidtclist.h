#pragma once
// The trouble codes read by the last trouble-code operation: one entry per code value and ECU
// address, in the order first added. The list owns copies of the codes it is given.
#include <cstdint>

#include "base/core/parray.h"
#include "obdii/diagnostics/obdiidtc.h"

class ObdiiDtcList
{
public:
    ObdiiDtcList() = default;
    virtual ~ObdiiDtcList();
    ObdiiDtcList(const ObdiiDtcList &) = delete;
    ObdiiDtcList &operator=(const ObdiiDtcList &) = delete;

    uint32_t GetCount() const { return m_codes.GetCount(); }
    // A copy of the entry; past the end a default code (P0000, address 0, status 0).
    void GetAt(uint32_t index, ObdiiDtc &out) const;
    // Appends a copy unless an entry has the same value and ECU address (the first report wins).
    void Add(const ObdiiDtc &code);
    // Whether any entry has the value, whatever its ECU address.
    bool Contains(uint16_t value) const;
    void Clear();

private:
    PArray<ObdiiDtc *> m_codes;
};
