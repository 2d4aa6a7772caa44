/*
 * Translates between protocol names, 32-bit ids and lists of ids, and answers pin, bit-rate and
 * header questions about an id. Name and pin lookups scan one constant table and need an exact
 * match, whereas bit rate and header example are worked out from bits of the id and so also serve
 * ids without a row. ParseProtocolList finds the row for a name and lets GetProtocolGroupList
 * expand it when it is a group. Nothing is stored between calls; results go into the caller's list
 * or out parameter.
 */
#include "obdii/messages/obdiiprotocol.h"

#include "obdii/obdiistatus.h"

#include <cstring>

namespace {

using namespace ObdiiProtocol;

// Columns are name, id, group flag and the two pins. Names and ids must stay unique, because both
// searches stop at the first match. The row order is visible to callers through
// GetProtocolTableEntry.
const ObdiiProtocolTableEntry kProtocolTable[] = {
    {u"ALL_OBDII", ALL_OBDII, 1, 0, 0},
    {u"OBDII_J1850VPW", OBDII_J1850VPW, 0, 0, 0},
    {u"OBDII_J1850PWM", OBDII_J1850PWM, 0, 0, 0},
    {u"OBDII_ISO9141_SLOW_INIT", OBDII_ISO9141_SLOW_INIT, 0, 0, 0},
    {u"OBDII_ISO14230_SLOW_INIT", OBDII_ISO14230_SLOW_INIT, 0, 0, 0},
    {u"OBDII_ISO14230_FAST_INIT", OBDII_ISO14230_FAST_INIT, 0, 0, 0},
    {u"OBDII_ISO15765_11BIT_500", OBDII_ISO15765_11BIT_500, 0, 0, 0},
    {u"OBDII_ISO15765_29BIT_500", OBDII_ISO15765_29BIT_500, 0, 0, 0},
    {u"OBDII_ISO15765_11BIT_250", OBDII_ISO15765_11BIT_250, 0, 0, 0},
    {u"OBDII_ISO15765_29BIT_250", OBDII_ISO15765_29BIT_250, 0, 0, 0},
    {u"OBDII_ISO15765_11BIT_125", OBDII_ISO15765_11BIT_125, 0, 0, 0},
    {u"OBDII_ISO15765_29BIT_125", OBDII_ISO15765_29BIT_125, 0, 0, 0},
    {u"J1850VPW", J1850VPW, 0, 0, 0},
    {u"J1850PWM", J1850PWM, 0, 0, 0},
    {u"ISO9141_SLOW_INIT", ISO9141_SLOW_INIT, 0, 0, 0},
    {u"ISO14230_SLOW_INIT", ISO14230_SLOW_INIT, 0, 0, 0},
    {u"ISO14230_FAST_INIT", ISO14230_FAST_INIT, 0, 0, 0},
    {u"ISO9141_NO_INIT", ISO9141_NO_INIT, 0, 0, 0},
    {u"ISO14230_NO_INIT", ISO14230_NO_INIT, 0, 0, 0},
    {u"ISO15765_11BIT_500", ISO15765_11BIT_500, 0, 0, 0},
    {u"ISO15765_29BIT_500", ISO15765_29BIT_500, 0, 0, 0},
    {u"ISO15765_11BIT_250", ISO15765_11BIT_250, 0, 0, 0},
    {u"ISO15765_29BIT_250", ISO15765_29BIT_250, 0, 0, 0},
    {u"ISO15765_11BIT_125", ISO15765_11BIT_125, 0, 0, 0},
    {u"ISO15765_29BIT_125", ISO15765_29BIT_125, 0, 0, 0},
    {u"ISO9141_SLOW_INIT_10", ISO9141_SLOW_INIT_10, 0, 0, 0},
    {u"ISO9141_SLOW_INIT_18", ISO9141_SLOW_INIT_18, 0, 0, 0},
    {u"ISO9141_SLOW_INIT_28", ISO9141_SLOW_INIT_28, 0, 0, 0},
    {u"ISO9141_SLOW_INIT_58", ISO9141_SLOW_INIT_58, 0, 0, 0},
    {u"FORD_ISO9141", FORD_ISO9141, 0, 0, 0},
    {u"FORD_UBP", FORD_UBP, 0, 3, 0},
    {u"FORD_MSCAN", FORD_MSCAN, 0, 3, 11},
    {u"GM_SWCAN", GM_SWCAN, 0, 1, 0},
    {u"SUBARU_SSM", SUBARU_SSM, 0, 0, 0},
};

constexpr uint32_t kProtocolTableCount = sizeof(kProtocolTable) / sizeof(kProtocolTable[0]);

// The legislated buses in the order a protocol search tries them: CAN 500 kbit/s first, then the
// J1850 and ISO buses, then CAN 250 and 125 kbit/s.
const uint32_t kAllObdiiProtocols[] = {
    OBDII_ISO15765_11BIT_500, OBDII_ISO15765_29BIT_500, OBDII_J1850VPW,
    OBDII_J1850PWM,           OBDII_ISO9141_SLOW_INIT,  OBDII_ISO14230_FAST_INIT,
    OBDII_ISO14230_SLOW_INIT, OBDII_ISO15765_11BIT_250, OBDII_ISO15765_29BIT_250,
    OBDII_ISO15765_11BIT_125, OBDII_ISO15765_29BIT_125,
};

bool SameText(const char16_t *a, const char16_t *b)
{
    // Stops at the first difference or at the end of a, so the final comparison also rejects a
    // mere prefix: "J1850" against "J1850VPW" ends with 0 against 'V' and gives false.
    while (*a && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

const ObdiiProtocolTableEntry *FindRowByName(const char16_t *name)
{
    // A null name is treated like an unknown one, so the callers report an invalid protocol for
    // it.
    if (!name)
        return nullptr;
    for (const ObdiiProtocolTableEntry &row : kProtocolTable) {
        if (SameText(row.name, name))
            return &row;
    }
    return nullptr;
}

const ObdiiProtocolTableEntry *FindRowById(uint32_t protocol)
{
    for (const ObdiiProtocolTableEntry &row : kProtocolTable) {
        // Compares all 32 bits: 0x41010014 and 0x41000014 find different rows, although they
        // differ only in the standard OBD-II flag.
        if (row.protocolId == protocol)
            return &row;
    }
    return nullptr;
}

} // namespace

const ObdiiProtocolTableEntry *GetProtocolTableEntry(uint32_t index)
{
    return index < kProtocolTableCount ? &kProtocolTable[index] : nullptr;
}

uint32_t GetProtocolTableCount()
{
    return kProtocolTableCount;
}

ObdiiStatus GetProtocolGroupList(uint32_t protocol, PArrayUint32 &list)
{
    if (protocol == INVALID)
        return kStatusInvalidProtocol;
    if (protocol == ALL_OBDII) {
        for (uint32_t id : kAllObdiiProtocols)
            list.Add(id);
    } else {
        list.Add(protocol);
    }
    list.RemoveDuplicates();
    return kStatusSuccess;
}

ObdiiStatus ParseProtocolList(const char16_t *name, PArrayUint32 &list)
{
    const ObdiiProtocolTableEntry *row = FindRowByName(name);
    if (!row)
        return kStatusInvalidProtocol;
    // Only the ALL_OBDII row is a group; parsed into an empty list it yields eleven ids.
    if (row->isGroup)
        return GetProtocolGroupList(row->protocolId, list);
    list.Add(row->protocolId);
    return kStatusSuccess;
}

ObdiiStatus GetProtocolIdFromName(const char16_t *name, uint32_t &id)
{
    const ObdiiProtocolTableEntry *row = FindRowByName(name);
    if (!row) {
        // Overwrites the caller's value on failure too, with a number that stands in no row.
        id = 0xFFFFFFFF;
        return kStatusInvalidProtocol;
    }
    id = row->protocolId;
    return kStatusSuccess;
}

const char16_t *GetProtocolName(uint32_t protocol)
{
    const ObdiiProtocolTableEntry *row = FindRowById(protocol);
    return row ? row->name : u"UNKNOWN PROTOCOL";
}

bool ProtocolsMatch(uint32_t a, uint32_t b)
{
    // Bit rate, flags and bus selector play no part: 0x41010014 and 0x43003B14 match because both
    // end in 0x14, while 0x41000014 and 0x41000015 do not.
    return GetFormat(a) == GetFormat(b);
}

bool IsProtocolInList(const PArrayUint32 &list, uint32_t protocol)
{
    for (uint32_t i = 0; i < list.GetCount(); ++i) {
        if (ProtocolsMatch(list[i], protocol))
            return true;
    }
    return false;
}

uint8_t GetProtocolPin1(uint32_t protocol)
{
    const ObdiiProtocolTableEntry *row = FindRowById(protocol);
    // Rows on the standard pins hold 0 as well, so 0 does not tell whether the id was found.
    return row ? row->pin1 : 0;
}

uint8_t GetProtocolPin2(uint32_t protocol)
{
    const ObdiiProtocolTableEntry *row = FindRowById(protocol);
    return row ? row->pin2 : 0;
}

uint32_t GetProtocolBitRate(uint32_t protocol)
{
    // The top byte alone decides: 0x42010014 >> 24 is 0x42, giving 250000. ALL_OBDII has a top
    // byte of 0 and gives 0.
    switch (protocol >> 24) {
    case 0x10: return 10416;
    case 0x11: return 41666;
    case 0x12: return 83333;
    case 0x20: return 4800;
    case 0x21: return 9600;
    case 0x22: return 10400;
    case 0x23: return 19200;
    case 0x30: return 33333;
    case 0x40: return 1000000;
    case 0x41: return 500000;
    case 0x42: return 250000;
    case 0x43: return 125000;
    default: return 0;
    }
}

const char16_t *GetRawMessageHeaderExample(uint32_t protocol)
{
    switch (ObdiiProtocol::GetFormat(protocol)) {
    case ObdiiProtocol::kFormatCan11Bit:
    case ObdiiProtocol::kFormatGmSwCan:
        // The 11-bit identifier 0x7DF is written out as four bytes, with leading zeros.
        return u"00 00 07 DF";
    case ObdiiProtocol::kFormatCan29Bit:
    case ObdiiProtocol::kFormatCan29BitOther:
        return u"18 DB 33 F1";
    case ObdiiProtocol::kFormatJ1850Pwm:
        return u"61 6A F1";
    case ObdiiProtocol::kFormatIso14230:
        return u"C2 33 F1";
    default:
        // Also reached by ISO 9141 and by the manufacturer formats without a case of their own.
        return u"68 6A F1";
    }
}
