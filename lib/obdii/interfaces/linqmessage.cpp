/*
 * Serialises a Linq message into a caller's byte array and computes the check byte that closes it,
 * from a 256-entry table built on first use.
 */
#include "obdii/interfaces/linqmessage.h"

namespace {

struct Crc8Table {
    uint8_t entries[256];
    Crc8Table()
    {
        for (int x = 0; x < 256; ++x) {
            uint8_t crc = static_cast<uint8_t>(x);
            // Eight shifts, highest bit first: entry 1 reaches 0x80 after seven and becomes 0x1D
            // on the eighth.
            for (int bit = 0; bit < 8; ++bit)
                crc = static_cast<uint8_t>(crc & 0x80 ? (crc << 1) ^ 0x1D : crc << 1);
            entries[x] = crc;
        }
    }
};

const Crc8Table &Table()
{
    static const Crc8Table table;
    return table;
}

void AddBigEndian16(PArrayUint8 &out, uint16_t value)
{
    out.Add(static_cast<uint8_t>(value >> 8));
    out.Add(static_cast<uint8_t>(value));
}

} // namespace

void LinqMessage::Clear()
{
    *this = LinqMessage();
}

uint8_t LinqChecksum(const uint8_t *bytes, uint32_t count)
{
    const Crc8Table &table = Table();
    // Zero bytes give this start value back.
    uint8_t c = 0xFF;
    for (uint32_t i = 0; i < count; ++i)
        c = static_cast<uint8_t>(~table.entries[static_cast<uint8_t>(c ^ bytes[i])]);
    return c;
}

void EncodeLinqMessage(uint16_t index, uint8_t type, uint16_t value1, uint16_t value2,
                       const uint8_t *payload, uint16_t payloadLength, PArrayUint8 &out)
{
    out.RemoveAll();
    out.Add(LinqMessage::kStart);
    AddBigEndian16(out, index);
    out.Add(type);
    AddBigEndian16(out, value1);
    AddBigEndian16(out, value2);
    AddBigEndian16(out, payloadLength);
    for (uint32_t i = 0; i < payloadLength; ++i)
        out.Add(payload[i]);
    out.Add(LinqMessage::kEnd);
    // The check covers the start byte through the end byte, so it must come last; an empty payload
    // makes 12 bytes in all.
    out.Add(LinqChecksum(out.GetData(), out.GetCount()));
}
