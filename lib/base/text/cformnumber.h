#pragma once

#include "base/text/pstring.h"

// Numbers in C form: '.' as the decimal point in every language. The toolkit's locale sets
// LC_ALL, so snprintf and the toolkit's own number readers would use the user's separator;
// numbers that dialogs show and read go through these two instead.

// Writes value through format: literal text, "%%" and exactly one real conversion (flags
// "-+ #0", a width and a precision of at most three digits each, an optional 'l', then one of
// f F e E g G a A). Any other format (no conversion, two, "*", "%n", another kind) gives false
// and leaves out empty.
bool FormatCNumber(PString &out, const char16_t *format, double value);

// Reads the leading decimal number of text (white space, a sign, digits with one '.', an
// exponent); hexadecimal numbers, "inf" and "nan" are no numbers. True with value and *end
// (when end is not null) after the number's last character; false, with value 0 and *end at
// the text's start, when no number stands there or the number does not fit a double.
bool CNumberTextToDouble(const char16_t *text, double &value, const char16_t **end);
