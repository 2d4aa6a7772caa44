#include "base/codec/codeckeys.h"

#include <mutex>

namespace {

// Stored data depends on these bytes; they must stay as they are.
constexpr CodecKeys kDefaultKeys = {
    {0x19, 0xab, 0xbe, 0x89, 0x1f, 0x84, 0x95, 0x17, 0x61, 0xae,
     0x17, 0xc8, 0x1e, 0xcc, 0x38, 0xbc, 0x59, 0xa7, 0xc5, 0xb8},
    {0x09, 0x50, 0xc4, 0x15, 0xbd, 0xa5, 0x61, 0x96,
     0x6d, 0x96, 0xa2, 0x64, 0x11, 0x70, 0x37, 0xb9},
};

std::mutex &KeysMutex()
{
    static std::mutex mutex;
    return mutex;
}

thread_local const CodecKeys *t_threadKeys = nullptr;

CodecKeys &CurrentKeys()
{
    static CodecKeys keys = kDefaultKeys;
    return keys;
}

} // namespace

CodecKeys GetDefaultCodecKeys()
{
    return kDefaultKeys;
}

CodecKeys GetCodecKeys()
{
    if (t_threadKeys)
        return *t_threadKeys;
    std::lock_guard<std::mutex> lock(KeysMutex());
    return CurrentKeys();
}

void SetCodecKeys(const CodecKeys &keys)
{
    std::lock_guard<std::mutex> lock(KeysMutex());
    CurrentKeys() = keys;
}

void ResetCodecKeys()
{
    SetCodecKeys(kDefaultKeys);
}

void SetThreadCodecKeys(const CodecKeys *keys)
{
    t_threadKeys = keys;
}

const CodecKeys *GetThreadCodecKeys()
{
    return t_threadKeys;
}

void WipeCodecKeys(CodecKeys &keys)
{
    volatile uint8_t *p = reinterpret_cast<volatile uint8_t *>(&keys);
    for (unsigned i = 0; i < sizeof(keys); ++i)
        p[i] = 0;
}
