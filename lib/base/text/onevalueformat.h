#pragma once

#include "base/text/pstring.h"

#include <cstdint>

// Formats that come from files (dashboard layouts, templates, gauge settings) are checked
// before a value goes through them: a format holds literal text, "%%" and exactly one
// conversion of the value's kind, with the flags "-+ #0", a width and a precision of at most
// three digits each and no "*". Real conversions are f F e E g G a A (with an optional
// 'l'), integer ones d i u x X o (with hh, h, l, ll, j, z or t), text ones s (with an
// optional 'l'). Any other format, "%n" among them, is drawn literally: out is the format's
// own text and the call returns false.

enum class OneValueKind {
    None,
    Real,
    Integer,
    Text,
};

// The kind of format's one conversion, or None when the format does not pass the check.
OneValueKind GetOneValueFormatKind(const char16_t *format);

bool FormatOneReal(PString &out, const char16_t *format, double value);

// Without a length modifier the value goes through the conversion as a 32-bit int (or its
// unsigned pattern), as C code passing an int would see it.
bool FormatOneInteger(PString &out, const char16_t *format, int64_t value);

bool FormatOneText(PString &out, const char16_t *format, const char16_t *text);
