#pragma once

#include <cstdarg>
#include <cstdint>

// The counted printf-style formatter over UTF-16 text. It writes at most size characters
// (no terminator) into buffer and returns the length the whole result needs, so a result
// not below size means the text was cut; -1 when the result would not fit a 32-bit length.
//
// Conversions: d i u o x X c s f F e E g G a A p and %%, with the flags "-+ #0", a width and
// a precision (digits or "*"), and the length modifiers hh h l ll j z t L. "%s" and "%ls"
// take char16_t text, "%hs" and "%S" 8-bit UTF-8 text; "%c" takes a UTF-16 unit or a code
// point, "%hc" and "%C" a byte. "%n" is refused: its argument is consumed, nothing is stored.
int32_t WideFormatV(char16_t *buffer, int32_t size, const char16_t *format, va_list args);
