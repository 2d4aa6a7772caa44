#pragma once

#include "base/text/pstring.h"

#include <cstdint>

// 64-bit integers to and from wide text in any radix from 2 to 36. The formatters write into the
// caller's buffer, which must hold the result: 65 characters and the terminator cover any value
// in radix 2. Each gives the buffer back.

// Lenient decimal reader: leading white space, an optional sign, then digits up to the first
// other character, wrapping modulo 2^64. Text that is no number gives 0.
int64_t WideTextToInt64(const char16_t *text);

// The C library's strtoll rules on wide text: radix 0 picks 16 for "0x", 8 for a leading "0",
// else 10. Sets errno to ERANGE on overflow (answering the nearest 64-bit limit) and to EINVAL
// for a bad radix or a text without digits (answering 0 with *end at the text's start).
int64_t WideTextToInt64Ex(const char16_t *text, const char16_t **end, int radix);
int64_t WideTextToInt64Radix(const char16_t *text, int radix);

// Radix 10 writes negative values with a "-"; every other radix writes the 64 bits unsigned.
char16_t *Int64ToWideText(int64_t value, char16_t *buffer, int radix);
char16_t *UInt64ToWideText(uint64_t value, char16_t *buffer, int radix);
char16_t *UIntToWideText(uint32_t value, char16_t *buffer, int radix);
// Digits 0-9 then a-z. With negative set it writes "-" and the two's-complement negation of
// value. A radix outside 2 to 36 writes the empty text.
char16_t *UInt64ToWideTextCore(uint64_t value, char16_t *buffer, int radix, bool negative);

PString CharToString(char16_t c);
