#include "base/core/pvariantlist.h"

#include <cstdint>
#include <memory>

PVariantList::PVariantList() = default;

PVariantList::PVariantList(const PVariantList &other)
{
    *this = other;
}

PVariantList &PVariantList::operator=(const PVariantList &other)
{
    if (this == &other)
        return *this;
    RemoveAll();
    for (uint32_t i = 0; i < other.GetCount(); ++i)
        Add(*other.GetAt(i));
    return *this;
}

PVariantList::~PVariantList()
{
    RemoveAll();
}

uint32_t PVariantList::GetCount() const
{
    return m_items.GetCount();
}

PVariant *PVariantList::GetAt(uint32_t index) const
{
    if (index >= m_items.GetCount())
        return nullptr;
    return static_cast<PVariant *>(m_items[index]);
}

void PVariantList::Add(PVariant *variant)
{
    if (variant)
        m_items.Add(variant);
}

void PVariantList::Add(const PVariant &variant)
{
    Add(std::make_unique<PVariant>(variant).release());
}

void PVariantList::RemoveAll()
{
    for (uint32_t i = 0; i < m_items.GetCount(); ++i)
        delete GetAt(i);
    m_items.RemoveAll();
}

uint64_t PVariantList::GetSerializedSize(const PVariantList &list)
{
    uint64_t size = 4;
    for (uint32_t i = 0; i < list.GetCount(); ++i)
        size += list.GetAt(i)->GetSerializedSize();
    return size;
}

bool PVariantList::Serialize(const PVariantList &list, PMemoryBuffer &buffer)
{
    uint64_t size = GetSerializedSize(list);
    if (size > UINT32_MAX || !buffer.Allocate(static_cast<uint32_t>(size)))
        return false;
    uint8_t *p = buffer.GetData();
    uint32_t count = list.GetCount();
    p[0] = static_cast<uint8_t>(count >> 24);
    p[1] = static_cast<uint8_t>(count >> 16);
    p[2] = static_cast<uint8_t>(count >> 8);
    p[3] = static_cast<uint8_t>(count);
    p += 4;
    for (uint32_t i = 0; i < count; ++i)
        p += list.GetAt(i)->Serialize(p);
    return true;
}

bool PVariantList::Deserialize(const uint8_t *bytes, size_t length, PVariantList &list)
{
    list.RemoveAll();
    if (!bytes || length < 4)
        return false;
    uint32_t count = (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) |
                     (uint32_t(bytes[2]) << 8) | bytes[3];
    size_t offset = 4;
    // Nothing is sized from the count: every value must be present in the bytes, so a count
    // larger than the data fails at the first missing value.
    for (uint32_t i = 0; i < count; ++i) {
        auto variant = std::make_unique<PVariant>();
        size_t consumed = 0;
        if (!PVariant::Deserialize(bytes + offset, length - offset, *variant, &consumed))
            return false;
        list.Add(variant.release());
        offset += consumed;
    }
    return true;
}
