#pragma once
// The Superchips device's message enumeration: the texts of its screens, prompts and errors by
// value, as the Linq messages name them.
#include <cstdint>

struct LinqMessageEnumEntry {
    uint32_t value;
    const char16_t *text;
};

// The table in stored order.
const LinqMessageEnumEntry *GetLinqMessageEnumTable(uint32_t &count);
// The text of the first entry with the value, or null.
const char16_t *FindLinqMessageEnumText(uint32_t value);
