#pragma once

#include "base/text/pstring.h"
#include "base/text/pstringa.h"

#include <cstdint>
#include <string>

class wxString;

// Text conversions between wide (UTF-16) text, UTF-8, Latin-1 and the system code page.
// Each function first empties its output; a null or empty input leaves it empty. The N forms
// take a budget in input units (-1 converts up to the terminator).
//
// The UTF-8 of this library encodes every 16-bit unit on its own (a surrogate pair becomes
// two three-byte sequences) and decodes at most three bytes per character, without checks.
// The system code page is the character set of the process's LC_CTYPE locale.

void WideToUtf8(const char16_t *text, PStringA &out);
PStringA WideToUtf8String(const char16_t *text);
void Utf8ToWide(const char *text, PString &out);
PString Utf8ToWideString(const char *text);
void WideToPString(const char16_t *text, PString &out);
PString WideToPStringValue(const char16_t *text);
void Latin1ToWide(const char *text, PString &out);
PString Latin1ToWideString(const char *text);

void WideToUtf8N(const char16_t *text, PStringA &out, int32_t count);
void Latin1ToUtf8N(const char *text, PStringA &out, int32_t count);
void AnsiToUtf8N(const char *text, PStringA &out, int32_t count);
void Utf8ToWideN(const char *text, PString &out, int32_t count);
void Utf8ToAnsiN(const char *text, PStringA &out, int32_t count);
void Utf8ToLatin1N(const char *text, PStringA &out, int32_t count);
void Latin1ToWideN(const char *text, PString &out, int32_t count);

// The same UTF-8 conversions into standard strings, which keep their capacity: converting into
// one reused string costs no allocation once it has grown. A null text gives the empty string.
void WideToUtf8(const char16_t *text, std::string &out);
void Utf8ToWide(const char *text, std::u16string &out);

// Wide text as a toolkit string: surrogate pairs become one character, a lone surrogate
// stays as it is. The other direction is PString's constructor from a wxString.
wxString WideToWxString(const char16_t *text);

// Locale-independent number text, used wherever stored numbers must not depend on the
// user's decimal separator. WideTextToDoubleEx stores in *end (when end is not null) the
// position after the last character used, or the start of the text when no number was read.
double WideTextToDoubleEx(const char16_t *text, const char16_t **end);
double WideTextToDouble(const char16_t *text);
// Writes at most size characters plus a terminator (so the buffer holds size + 1); six
// decimals. Gives 1, or 0 for a null buffer, size below 4, an infinite or NaN value, or an
// integer part too long for the room (then the buffer holds an empty text).
int DoubleToWideText(char16_t *buffer, int32_t size, double value);
