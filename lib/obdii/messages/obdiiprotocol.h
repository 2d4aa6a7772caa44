#pragma once
// Protocol ids: the 32-bit names of the vehicle buses, the table of named protocols and the
// lookups over it. Layout of an id: bits 31..24 bit-rate class, bits 16..18 link flags (standard
// OBD-II, slow 5-baud initialisation, fast initialisation), bits 15..8 manufacturer bus selector
// (0 for the standard buses), bits 7..0 message format. Two ids are the same bus for message
// purposes when their message formats are equal.
#include "base/core/parray.h"
#include "obdii/obdiistatus.h"

#include <cstdint>

namespace ObdiiProtocol {

// Not buses: 0 is no protocol, 1 the group of the legislated OBD-II buses.
constexpr uint32_t INVALID = 0x00000000;
constexpr uint32_t ALL_OBDII = 0x00000001;

constexpr uint32_t OBDII_J1850VPW = 0x10010010;
constexpr uint32_t OBDII_J1850PWM = 0x11010011;
constexpr uint32_t OBDII_ISO9141_SLOW_INIT = 0x22030012;
constexpr uint32_t OBDII_ISO14230_SLOW_INIT = 0x22030013;
constexpr uint32_t OBDII_ISO14230_FAST_INIT = 0x22050013;
constexpr uint32_t OBDII_ISO15765_11BIT_500 = 0x41010014;
constexpr uint32_t OBDII_ISO15765_29BIT_500 = 0x41010015;
constexpr uint32_t OBDII_ISO15765_11BIT_250 = 0x42010014;
constexpr uint32_t OBDII_ISO15765_29BIT_250 = 0x42010015;
constexpr uint32_t OBDII_ISO15765_11BIT_125 = 0x43010014;
constexpr uint32_t OBDII_ISO15765_29BIT_125 = 0x43010015;
constexpr uint32_t J1850VPW = 0x10000010;
constexpr uint32_t J1850PWM = 0x11000011;
constexpr uint32_t ISO9141_SLOW_INIT = 0x22020012;
constexpr uint32_t ISO14230_SLOW_INIT = 0x22020013;
constexpr uint32_t ISO14230_FAST_INIT = 0x22040013;
constexpr uint32_t ISO9141_NO_INIT = 0x22000012;
constexpr uint32_t ISO14230_NO_INIT = 0x22000013;
constexpr uint32_t ISO15765_11BIT_500 = 0x41000014;
constexpr uint32_t ISO15765_29BIT_500 = 0x41000015;
constexpr uint32_t ISO15765_11BIT_250 = 0x42000014;
constexpr uint32_t ISO15765_29BIT_250 = 0x42000015;
constexpr uint32_t ISO15765_11BIT_125 = 0x43000014;
constexpr uint32_t ISO15765_29BIT_125 = 0x43000015;
constexpr uint32_t ISO9141_SLOW_INIT_10 = 0x22020050;
constexpr uint32_t ISO9141_SLOW_INIT_18 = 0x22020051;
constexpr uint32_t ISO9141_SLOW_INIT_28 = 0x22020052;
constexpr uint32_t ISO9141_SLOW_INIT_58 = 0x22020053;
constexpr uint32_t FORD_ISO9141 = 0x22000020;
constexpr uint32_t FORD_UBP = 0x21000321;
constexpr uint32_t FORD_MSCAN = 0x43003B14;
constexpr uint32_t GM_SWCAN = 0x30000123;
constexpr uint32_t SUBARU_SSM = 0x20000024;

// Link flags (bits 23..16).
constexpr uint32_t kFlagStandardObdii = 0x00010000; // Mode $01 PID $00 verifies the link
constexpr uint32_t kFlagSlowInit = 0x00020000;      // 5-baud initialisation
constexpr uint32_t kFlagFastInit = 0x00040000;

// Message formats (bits 7..0).
constexpr uint8_t kFormatJ1850Vpw = 0x10;
constexpr uint8_t kFormatJ1850Pwm = 0x11;
constexpr uint8_t kFormatIso9141 = 0x12;
constexpr uint8_t kFormatIso14230 = 0x13;
constexpr uint8_t kFormatCan11Bit = 0x14;
constexpr uint8_t kFormatCan29Bit = 0x15;
constexpr uint8_t kFormatFordIso9141 = 0x20;
constexpr uint8_t kFormatFordUbp = 0x21;
constexpr uint8_t kFormatGmSwCan = 0x23;
constexpr uint8_t kFormatSubaruSsm = 0x24;
constexpr uint8_t kFormatCan29BitOther = 0x26; // handled by header generation, no table row
// ISO 9141 with 5-baud initialisation to the ECU addresses $10, $18, $28 and $58.
constexpr uint8_t kFormatIso9141Init10 = 0x50;
constexpr uint8_t kFormatIso9141Init18 = 0x51;
constexpr uint8_t kFormatIso9141Init28 = 0x52;
constexpr uint8_t kFormatIso9141Init58 = 0x53;

inline uint8_t GetFormat(uint32_t protocol)
{
    return static_cast<uint8_t>(protocol & 0xFF);
}

} // namespace ObdiiProtocol

// One row of the protocol table. Pins are connector pin numbers, 0 for the format's standard pins.
struct ObdiiProtocolTableEntry {
    const char16_t *name;
    uint32_t protocolId;
    uint8_t isGroup;
    uint8_t pin1;
    uint8_t pin2;
};

// The table's rows in order; null past the last row.
const ObdiiProtocolTableEntry *GetProtocolTableEntry(uint32_t index);
uint32_t GetProtocolTableCount();

// Expands an id or group into list: 0 → 110 with the list unchanged; ALL_OBDII adds the legislated
// buses in search order; any other value is added as it is. Later duplicates in the whole list are
// then removed, keeping the first of each.
ObdiiStatus GetProtocolGroupList(uint32_t protocol, PArrayUint32 &list);
// Adds the protocols named (case-sensitively) by a table row to list: a group row is expanded as
// above, any other row adds its id without removing duplicates. 110 when no row has the name.
ObdiiStatus ParseProtocolList(const char16_t *name, PArrayUint32 &list);
// The id of the named row and 0, or 0xFFFFFFFF and 110.
ObdiiStatus GetProtocolIdFromName(const char16_t *name, uint32_t &id);
// The name of the row with exactly this id, or "UNKNOWN PROTOCOL".
const char16_t *GetProtocolName(uint32_t protocol);
// Same message format (low byte).
bool ProtocolsMatch(uint32_t a, uint32_t b);
// True when any element has the message format of protocol.
bool IsProtocolInList(const PArrayUint32 &list, uint32_t protocol);
// The row's connector pins (exact id), 0 when the id stands in no row.
uint8_t GetProtocolPin1(uint32_t protocol);
uint8_t GetProtocolPin2(uint32_t protocol);
// Bits per second of the bit-rate class (bits 31..24); 0 for an unknown class.
uint32_t GetProtocolBitRate(uint32_t protocol);
// The header a raw message on the bus starts with, as hex bytes ("00 00 07 DF" on 11-bit CAN),
// for the functional request to the engine; the J1850 VPW header for an unknown protocol.
const char16_t *GetRawMessageHeaderExample(uint32_t protocol);
