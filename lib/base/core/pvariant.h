#pragma once

#include "base/core/pmemorybuffer.h"
#include "base/text/pstring.h"

#include <cstddef>
#include <cstdint>

// A tagged value with a compact big-endian wire form: kind byte, 4-byte payload length, payload.
// Each kind keeps its own field and the getters never convert: asking a text for its double
// gives 0.0, so callers check GetKind first.
class PVariant
{
public:
    enum Kind : uint32_t {
        kEmpty = 0,
        kText = 1,
        kBool = 2,
        kDouble = 3,
        kInt64 = 4,
        kUInt64 = 5,
        kBlob = 6,
    };

    // Bytes before the payload in the binary form: the kind and the payload length.
    static constexpr uint32_t kHeaderSize = 5;

    PVariant();
    explicit PVariant(const PString &text);
    explicit PVariant(const char16_t *text);
    explicit PVariant(double value);
    explicit PVariant(uint64_t value);
    explicit PVariant(uint32_t value);
    PVariant(const PVariant &other);
    PVariant &operator=(const PVariant &other);
    virtual ~PVariant();

    void Clear();

    uint32_t GetKind() const { return m_kind; }
    const PString &GetString() const { return m_text; }
    bool GetBool() const { return m_bool != 0; }
    double GetDouble() const { return m_double; }
    int64_t GetInt64() const { return m_int64; }
    uint64_t GetUInt64() const { return m_uint64; }
    const PMemoryBuffer &GetBlob() const { return m_blob; }

    void SetString(const PString &text);
    void SetText(const char16_t *text);
    void SetBool(bool value);
    void SetDouble(double value);
    void SetInt64(int64_t value);
    void SetUInt64(uint64_t value);
    void SetUInt32(uint32_t value);
    void SetBlob(const void *bytes, uint32_t size);

    uint32_t GetPayloadSize() const;
    uint64_t GetSerializedSize() const;

    // Writes the binary form into buffer, which holds at least GetSerializedSize bytes; gives the
    // number of bytes written.
    uint64_t Serialize(uint8_t *buffer) const;

    // Reads one value from the front of [bytes, bytes + length) into variant (cleared first).
    // False for a short, malformed or unknown record. On success *consumed, when given, is the
    // record's whole size (header and payload).
    static bool Deserialize(const uint8_t *bytes, size_t length, PVariant &variant,
                            size_t *consumed = nullptr);

private:
    void CopyFrom(const PVariant &other);

    uint32_t m_kind = kEmpty;
    PString m_text;
    uint8_t m_bool = 0;
    double m_double = 0;
    int64_t m_int64 = 0;
    uint64_t m_uint64 = 0;
    PMemoryBuffer m_blob;
};
