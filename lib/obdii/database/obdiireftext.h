#pragma once
// How reference data writes numbers and lists in its texts.
#include <cstdint>

#include "base/core/parraystring.h"
#include "base/text/pstring.h"

// A number: after a leading "$" hexadecimal, otherwise decimal; text that is not a number
// reads 0 (a number followed by other characters reads as far as it goes).
uint32_t ObdiiParseRefNumber(const PString &text);
// The same for 64-bit values.
uint64_t ObdiiParseRefNumber64(const PString &text);
// A floating-point number in the locale-independent form ("1.5" whatever the user's locale).
double ObdiiParseRefDouble(const PString &text);
// Cut at each separator from the left: every piece, empty ones included, is an entry; the text
// after the last separator is the last entry unless it is empty.
PArrayString ObdiiSplitRefList(const PString &text, char16_t separator);
