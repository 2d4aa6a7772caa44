#pragma once

#include "base/core/parray.h"
#include "base/core/pmemorybuffer.h"
#include "base/core/pvariant.h"

#include <cstddef>
#include <cstdint>

// An ordered list of owned variants; its binary form (a 4-byte big-endian count followed by the
// values back to back) carries the arguments and results of remote calls.
class PVariantList
{
public:
    PVariantList();
    PVariantList(const PVariantList &other);
    PVariantList &operator=(const PVariantList &other);
    ~PVariantList();

    uint32_t GetCount() const;
    bool IsEmpty() const { return GetCount() == 0; }
    // The variant at index, or null past the end.
    PVariant *GetAt(uint32_t index) const;
    // Takes ownership of variant.
    void Add(PVariant *variant);
    void Add(const PVariant &variant);
    // Deletes every variant.
    void RemoveAll();

    static uint64_t GetSerializedSize(const PVariantList &list);
    // Sizes buffer to exactly the serialised size and writes the list; false when the buffer
    // cannot be allocated (the form is limited to 4 GiB).
    static bool Serialize(const PVariantList &list, PMemoryBuffer &buffer);
    // Replaces the list's contents with the values read from bytes. On failure the values read
    // before the bad one stay in the list. Bytes after the last value are ignored.
    static bool Deserialize(const uint8_t *bytes, size_t length, PVariantList &list);

private:
    PArrayPointer m_items;
};
