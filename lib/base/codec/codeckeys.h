#pragma once
// The keying material of the data codec's scrambles and cipher. Every copy of the system that
// must read another's data needs the same values, so the built-in defaults never change; the
// settings store may replace them at start-up. The values are secrets: never trace, log or print
// them.
#include <cstdint>

struct CodecKeys {
    uint8_t m_scrambleSeed[20]; // starting key of the two keyed scrambles
    uint8_t m_ideaKey[16];      // 128-bit key of the cipher-feedback encipherment
};

// The built-in values.
CodecKeys GetDefaultCodecKeys();
// The values in use now on this thread: those of its CodecKeysScope when it is inside one, else
// the program's (the defaults until SetCodecKeys replaces them).
CodecKeys GetCodecKeys();
// Replaces the values in use by every later codec call.
void SetCodecKeys(const CodecKeys &keys);
// Goes back to the built-in values.
void ResetCodecKeys();
// Keys that this thread alone uses in place of the program's, or null for the program's again;
// the caller keeps them alive meanwhile (CodecKeysScope does).
void SetThreadCodecKeys(const CodecKeys *keys);
// The keys this thread uses in place of the program's, or null.
const CodecKeys *GetThreadCodecKeys();
// Overwrites a copy so that it does not linger in memory.
void WipeCodecKeys(CodecKeys &keys);
