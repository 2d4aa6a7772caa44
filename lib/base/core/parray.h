#pragma once
// The growable array of plain values {data, capacity, count, growBy}. Elements are copied
// bitwise and never owned. All the work is done on raw bytes by PArrayBase (parray.cpp) with the
// real element size; PArray<T> only adds the typed surface, so each instance costs a few inline
// forwarding calls.
#include <cstddef>
#include <cstdint>
#include <type_traits>

// Comparison for Sort: receives the addresses of two elements, answers <0, 0 or >0.
typedef int (*PArrayCompareFunc)(const void *a, const void *b);

class PArrayBase {
public:
    uint32_t GetCount() const { return m_count; }
    bool IsEmpty() const { return m_count == 0; }
    uint32_t GetCapacity() const { return m_capacity; }
    uint32_t GetGrowBy() const { return m_growBy; }
    void SetGrowBy(uint32_t growBy) { m_growBy = growBy; }

protected:
    PArrayBase() = default;
    ~PArrayBase();
    PArrayBase(const PArrayBase &) = delete;
    PArrayBase &operator=(const PArrayBase &) = delete;

    // Replaces the contents by an exact-size copy of other's elements, count and growBy.
    void CopyFrom(const PArrayBase &other, size_t elementSize);
    void AppendFrom(const PArrayBase &other, size_t elementSize);
    void InsertBytes(const void *value, uint32_t index, size_t elementSize);
    void RemoveBytes(uint32_t index, size_t elementSize);
    void FreeBlock();
    void ResizeBlock(uint32_t capacity, size_t elementSize);
    bool FindBytes(const void *value, uint32_t *index, size_t elementSize) const;
    bool EqualBytes(const PArrayBase &other, size_t elementSize) const;
    void SortBytes(PArrayCompareFunc compare, size_t elementSize);
    void RemoveDuplicateBytes(size_t elementSize);

    void *m_data = nullptr;
    uint32_t m_capacity = 0;
    uint32_t m_count = 0;
    uint32_t m_growBy = 4;
};

template <typename T>
class PArray : public PArrayBase {
    static_assert(std::is_trivially_copyable<T>::value, "PArray copies its elements bitwise");

public:
    PArray() = default;
    PArray(const PArray &other) : PArrayBase() { CopyFrom(other, sizeof(T)); }
    PArray &operator=(const PArray &other)
    {
        if (this != &other)
            CopyFrom(other, sizeof(T));
        return *this;
    }

    // Equal counts and equal elements. Floating-point elements are equal when neither is less
    // than the other, so NaN matches NaN; everything else compares bitwise.
    bool operator==(const PArray &other) const
    {
        if constexpr (std::is_floating_point<T>::value) {
            if (m_count != other.m_count)
                return false;
            const T *a = GetData();
            const T *b = other.GetData();
            for (uint32_t i = 0; i < m_count; ++i) {
                if (a[i] < b[i] || b[i] < a[i])
                    return false;
            }
            return true;
        } else {
            return EqualBytes(other, sizeof(T));
        }
    }
    bool operator!=(const PArray &other) const { return !(*this == other); }

    void Append(const PArray &other) { AppendFrom(other, sizeof(T)); }
    // Appends; answers the new count.
    uint32_t Add(T value)
    {
        InsertBytes(&value, m_count, sizeof(T));
        return m_count;
    }
    // Inserts at min(index, count); answers the new count.
    uint32_t InsertAt(T value, uint32_t index)
    {
        InsertBytes(&value, index, sizeof(T));
        return m_count;
    }
    void RemoveAt(uint32_t index) { RemoveBytes(index, sizeof(T)); }
    void RemoveHead() { RemoveBytes(0, sizeof(T)); }
    void RemoveAll() { FreeBlock(); }

    // No bounds checks: the caller keeps the index below the count.
    T *ElementAt(uint32_t index) { return GetData() + index; }
    const T *ElementAt(uint32_t index) const { return GetData() + index; }
    T &operator[](uint32_t index) { return GetData()[index]; }
    const T &operator[](uint32_t index) const { return GetData()[index]; }
    T *GetData() { return static_cast<T *>(m_data); }
    const T *GetData() const { return static_cast<const T *>(m_data); }

    // Bitwise search from index 0.
    bool Find(T value, uint32_t *index = nullptr) const
    {
        return FindBytes(&value, index, sizeof(T));
    }
    void Sort(PArrayCompareFunc compare) { SortBytes(compare, sizeof(T)); }
    // Keeps the first of each value, in order.
    void RemoveDuplicates() { RemoveDuplicateBytes(sizeof(T)); }
};

typedef PArray<void *> PArrayPointer;
typedef PArray<bool> PArrayBool;
typedef PArray<double> PArrayFloat64;
typedef PArray<uint8_t> PArrayUint8;
typedef PArray<uint16_t> PArrayUint16;
typedef PArray<uint32_t> PArrayUint32;
typedef PArray<int64_t> PArrayInt64;

extern template class PArray<void *>;
extern template class PArray<bool>;
extern template class PArray<double>;
extern template class PArray<uint8_t>;
extern template class PArray<uint16_t>;
extern template class PArray<uint32_t>;
extern template class PArray<int64_t>;
