#include "base/core/phashtable.h"

namespace {

const uint32_t kHashTableSizes[] = {
    7,         13,        29,        53,        97,         193,        389,       769,
    1543,      3079,      6151,      12289,     24593,      49157,      98317,     196613,
    393241,    786433,    1572869,   3145739,   6291469,    12582917,   25165843,  50331653,
    100663319, 201326611, 402653189, 805306457, 1610612741, 3221225473, 4294967291,
};

// The table grows once the average bucket holds this many entries.
const double kMaxLoad = 0.85;

const char16_t *OrEmpty(const char16_t *key)
{
    return key ? key : u"";
}

inline uint32_t HashStep(uint32_t hash, uint8_t byte)
{
    hash += byte;
    hash += hash << 10;
    hash ^= hash >> 6;
    return hash;
}

inline uint32_t HashFinish(uint32_t hash)
{
    hash += hash << 3;
    hash ^= hash >> 11;
    hash += hash << 15;
    return hash;
}

} // namespace

uint32_t HashOneAtATime(const void *bytes, size_t count)
{
    const uint8_t *p = static_cast<const uint8_t *>(bytes);
    uint32_t hash = 0;
    for (size_t i = 0; i < count; ++i)
        hash = HashStep(hash, p[i]);
    return HashFinish(hash);
}

uint32_t NextHashTableSize(uint32_t n)
{
    for (uint32_t size : kHashTableSizes) {
        if (size > n)
            return size;
    }
    return 0;
}

PHashTableElement::PHashTableElement(uint32_t hash, const char16_t *key, void *value)
    : m_hash(hash), m_key(OrEmpty(key)), m_value(value)
{
}

PHashTableElement::~PHashTableElement() = default;

PHashTableBucket::~PHashTableBucket()
{
    for (uint32_t i = 0; i < m_elements.GetCount(); ++i)
        delete m_elements[i];
}

PHashTable::PHashTable()
    : m_buckets(new PHashTableBucket[kHashTableSizes[0]]), m_bucketCount(kHashTableSizes[0])
{
}

PHashTable::~PHashTable() = default;

// Fed unit by unit, low byte first, so the hash does not depend on the machine's byte order.
uint32_t PHashTable::HashKey(const char16_t *key)
{
    uint32_t hash = 0;
    for (const char16_t *p = OrEmpty(key); *p; ++p) {
        hash = HashStep(hash, static_cast<uint8_t>(*p & 0xFF));
        hash = HashStep(hash, static_cast<uint8_t>(*p >> 8));
    }
    return HashFinish(hash);
}

uint32_t PHashTable::Insert(const char16_t *key, void *value)
{
    if (m_autoGrow && static_cast<double>(m_count) / m_bucketCount >= kMaxLoad) {
        // Past the last prime the table stays as it is rather than lose its buckets.
        uint32_t next = NextHashTableSize(m_bucketCount);
        if (next)
            Rehash(next);
    }
    key = OrEmpty(key);
    uint32_t hash = HashKey(key);
    m_buckets[hash % m_bucketCount].m_elements.Add(new PHashTableElement(hash, key, value));
    ++m_count;
    return m_keys.Add(key);
}

// Elements move in old walk order and keep their stored hash. The key list is left as it is:
// the entries are the same, so their insertion order is too.
void PHashTable::Rehash(uint32_t bucketCount)
{
    std::unique_ptr<PHashTableBucket[]> buckets(new PHashTableBucket[bucketCount]);
    for (uint32_t b = 0; b < m_bucketCount; ++b) {
        PArray<PHashTableElement *> &old = m_buckets[b].m_elements;
        for (uint32_t i = 0; i < old.GetCount(); ++i)
            buckets[old[i]->m_hash % bucketCount].m_elements.Add(old[i]);
        old.RemoveAll();
    }
    m_buckets = std::move(buckets);
    m_bucketCount = bucketCount;
}

const PHashTableElement *PHashTable::FindFirst(const char16_t *key, uint32_t *bucket,
                                               uint32_t *item) const
{
    key = OrEmpty(key);
    uint32_t hash = HashKey(key);
    uint32_t b = hash % m_bucketCount;
    const PArray<PHashTableElement *> &elements = m_buckets[b].m_elements;
    for (uint32_t i = 0; i < elements.GetCount(); ++i) {
        const PHashTableElement *element = elements[i];
        if (element->m_hash == hash && element->m_key.Compare(key) == 0) {
            if (bucket)
                *bucket = b;
            if (item)
                *item = i;
            return element;
        }
    }
    return nullptr;
}

void *PHashTable::Lookup(const char16_t *key) const
{
    const PHashTableElement *element = FindFirst(key, nullptr, nullptr);
    return element ? element->m_value : nullptr;
}

bool PHashTable::Lookup2(const char16_t *key, void **value) const
{
    const PHashTableElement *element = FindFirst(key, nullptr, nullptr);
    if (!element)
        return false;
    if (value)
        *value = element->m_value;
    return true;
}

bool PHashTable::LookupAll(const char16_t *key, PArrayPointer &values) const
{
    values.RemoveAll();
    key = OrEmpty(key);
    uint32_t hash = HashKey(key);
    const PArray<PHashTableElement *> &elements = m_buckets[hash % m_bucketCount].m_elements;
    for (uint32_t i = 0; i < elements.GetCount(); ++i) {
        const PHashTableElement *element = elements[i];
        if (element->m_hash == hash && element->m_key.Compare(key) == 0)
            values.Add(element->m_value);
    }
    return !values.IsEmpty();
}

void PHashTable::Remove(const char16_t *key)
{
    uint32_t bucket = 0;
    uint32_t item = 0;
    const PHashTableElement *element = FindFirst(key, &bucket, &item);
    if (!element)
        return;
    m_buckets[bucket].m_elements.RemoveAt(item);
    delete element;
    --m_count;
    uint32_t index = 0;
    if (m_keys.Find(OrEmpty(key), &index, true))
        m_keys.RemoveAt(index);
}

void PHashTable::RemoveAll()
{
    m_buckets.reset(new PHashTableBucket[m_bucketCount]);
    m_count = 0;
    m_keys.RemoveAll();
}

void *PHashTable::GetAt(uint32_t index) const
{
    for (uint32_t b = 0; b < m_bucketCount; ++b) {
        const PArray<PHashTableElement *> &elements = m_buckets[b].m_elements;
        if (index < elements.GetCount())
            return elements[index]->m_value;
        index -= elements.GetCount();
    }
    return nullptr;
}

const PHashTableElement *PHashTable::Settle(uint32_t &bucket, uint32_t &item) const
{
    for (; bucket < m_bucketCount; ++bucket, item = 0) {
        const PArray<PHashTableElement *> &elements = m_buckets[bucket].m_elements;
        if (item < elements.GetCount())
            return elements[item];
    }
    return nullptr;
}

bool PHashTable::Report(const PHashTableElement *element, void **value, PString *key)
{
    if (value)
        *value = element ? element->m_value : nullptr;
    if (key) {
        if (element)
            *key = element->m_key;
        else
            key->Empty();
    }
    return element != nullptr;
}

bool PHashTable::GetFirst(uint32_t &bucket, uint32_t &item, void **value, PString *key) const
{
    bucket = 0;
    item = 0;
    return Report(Settle(bucket, item), value, key);
}

bool PHashTable::GetNext(uint32_t &bucket, uint32_t &item, void **value, PString *key) const
{
    if (bucket >= m_bucketCount)
        return Report(nullptr, value, key);
    ++item;
    return Report(Settle(bucket, item), value, key);
}

void *PHashTable::GetFirstValue(uint32_t &bucket, uint32_t &item) const
{
    void *value = nullptr;
    GetFirst(bucket, item, &value, nullptr);
    return value;
}

void *PHashTable::GetNextValue(uint32_t &bucket, uint32_t &item) const
{
    void *value = nullptr;
    GetNext(bucket, item, &value, nullptr);
    return value;
}
