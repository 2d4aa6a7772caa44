#pragma once
// The optional block of built-in Mode $22 parameters that read the local identifiers $FC00 to
// $FC2F of the CAN ECUs $7E0 and $7E2 as raw unsigned values: $FC00-$FC0F are 1-byte values,
// $FC10-$FC1F 2-byte values, $FC20-$FC2F 4-byte values.
#include <cstdint>

#include "base/text/pstring.h"

class ObdiiInstance;
class ObdiiPidList;

// How many parameters the block holds.
constexpr uint32_t kObdiiFcxxPidCount = 96;

// One row of the block.
struct ObdiiFcxxPidRow
{
    uint32_t EcuAddress;
    uint16_t DataId;
    uint32_t ByteCount;
};

// The row at a position of the block (below kObdiiFcxxPidCount): three runs by byte count, each
// first for $7E0 and then for $7E2, each counting the identifier's low nibble up from 0.
ObdiiFcxxPidRow GetObdiiFcxxPidRow(uint32_t index);
// "7E0.FC00".
PString GetObdiiFcxxPidUniqueId(const ObdiiFcxxPidRow &row);
// "$7E0: 0xFC00 (1-byte)".
PString GetObdiiFcxxPidName(const ObdiiFcxxPidRow &row);
// Appends the whole block to the list, in block order, made for the instance. No check for
// parameters of the same unique ids already in the list.
void AppendObdiiFcxxPids(ObdiiInstance *instance, ObdiiPidList &list);
