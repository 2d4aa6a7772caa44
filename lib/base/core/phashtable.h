#pragma once
// A string-keyed multi-map of untyped pointers. One key may be stored several times; the keys
// are also kept in insertion order. The table owns its entries but never the values, and has no
// lock: an owner that shares it between threads guards it itself.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "base/core/parray.h"
#include "base/core/parraystring.h"
#include "base/text/pstring.h"

// Bob Jenkins' one-at-a-time hash over a block of bytes.
uint32_t HashOneAtATime(const void *bytes, size_t count);

// The first bucket count of the fixed prime table that is greater than n; 0 past the last one.
uint32_t NextHashTableSize(uint32_t n);

class PHashTableElement {
public:
    PHashTableElement(uint32_t hash, const char16_t *key, void *value);
    virtual ~PHashTableElement();
    PHashTableElement(const PHashTableElement &) = delete;
    PHashTableElement &operator=(const PHashTableElement &) = delete;

    uint32_t m_hash;
    PString m_key;
    void *m_value;
};

// The elements of one bucket in insertion order; the bucket owns them.
class PHashTableBucket {
public:
    PHashTableBucket() = default;
    virtual ~PHashTableBucket();
    PHashTableBucket(const PHashTableBucket &) = delete;
    PHashTableBucket &operator=(const PHashTableBucket &) = delete;

    PArray<PHashTableElement *> m_elements;
};

class PHashTable {
public:
    PHashTable();
    virtual ~PHashTable();
    PHashTable(const PHashTable &) = delete;
    PHashTable &operator=(const PHashTable &) = delete;

    // The hash of the key's UTF-16 units taken as little-endian bytes, terminator excluded.
    static uint32_t HashKey(const char16_t *key);

    // Adds an entry without looking for an equal key; answers the new length of the key list.
    uint32_t Insert(const char16_t *key, void *value);
    // The value of the first entry with that key, or null (which a stored null looks like).
    void *Lookup(const char16_t *key) const;
    // Tells a missing key from a stored null; value may be null.
    bool Lookup2(const char16_t *key, void **value) const;
    // Replaces the contents of values by the value of every entry with that key.
    bool LookupAll(const char16_t *key, PArrayPointer &values) const;
    // Removes the first entry with that key and the first equal key of the key list.
    void Remove(const char16_t *key);
    // Removes every entry; the number of buckets stays.
    void RemoveAll();

    uint32_t GetCount() const { return m_count; }
    uint32_t GetBucketCount() const { return m_bucketCount; }
    // The key at that position of the insertion-ordered key list; index below the count.
    const PString &GetKeyAt(uint32_t index) const { return *m_keys.GetAt(index); }
    // The value of the index-th entry in walk order, or null past the end.
    void *GetAt(uint32_t index) const;

    // A walk over every entry, bucket by bucket, each bucket in insertion order. The caller keeps
    // the position (bucket, item); the table must not change during the walk. value and key may
    // be null; at the end they are set to null and empty.
    bool GetFirst(uint32_t &bucket, uint32_t &item, void **value, PString *key) const;
    bool GetNext(uint32_t &bucket, uint32_t &item, void **value, PString *key) const;
    void *GetFirstValue(uint32_t &bucket, uint32_t &item) const;
    void *GetNextValue(uint32_t &bucket, uint32_t &item) const;

private:
    const PHashTableElement *FindFirst(const char16_t *key, uint32_t *bucket,
                                       uint32_t *item) const;
    // Moves (bucket, item) forward to the first entry at or after it; null when there is none.
    const PHashTableElement *Settle(uint32_t &bucket, uint32_t &item) const;
    static bool Report(const PHashTableElement *element, void **value, PString *key);
    void Rehash(uint32_t bucketCount);

    uint32_t m_count = 0;
    std::unique_ptr<PHashTableBucket[]> m_buckets;
    uint32_t m_bucketCount = 0;
    bool m_autoGrow = true;
    PArrayString m_keys;
};
