#pragma once
// The adapter's answer to "ATRV": the supply voltage as a decimal number, with or without a
// trailing "V" ("12.6V", "9.8V", and from clones "12.875", "12", "14.25V").

// The voltage of answer (leading line ends and blanks skipped), or false when the answer is not
// a decimal number: one or more digits, optionally a point and more digits, optionally "V", then
// the end of the line. The number is read without the C library, so no locale changes it.
bool ParseElmVoltageAnswer(const char *answer, double &volts);
