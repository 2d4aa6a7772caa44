#pragma once
// Reading the cells of an imported text file: numbers with the file's decimal separator, and the
// times of the frame time columns. A cell is read whole or not at all: anything left over makes
// it no number (a gap), never the number of its first digits.
#include <cstdint>

#include "base/text/pstring.h"

// A number: optional spaces around, an optional sign, digits with at most one decimal separator
// (the given one) and an optional exponent; false for an empty cell, "-", "1.2.3", "12 km" and
// anything else, and for a number that is not finite.
bool ParseCsvNumber(const PString &cell, char16_t decimal, double &value);

// "h:mm:ss" with an optional fraction after '.' or ',' (and "h:mm"), as milliseconds since
// midnight; false for anything else (minutes or seconds over 59, hours over 23).
bool ParseCsvClockTime(const PString &cell, uint64_t &msOfDay);

// A calendar date and a time of day in one cell, as UTC milliseconds: the date as
// "YYYY-MM-DD", "YYYY/MM/DD", "DD-MM-YYYY", "DD.MM.YYYY", "DD/MM/YYYY" (read month first only
// when the second number cannot be a month and the first can) or with an English month name ("18-Dec-2026", "18 Dec 2026", "Dec 18 2026", a weekday name ignored), then the time
// as ParseCsvClockTime reads it with an optional AM/PM; ISO 8601's "T" between them. A time
// without a zone is the program's local time; "Z", "UTC", "GMT" and offsets ("+01:00", "+0100",
// "GMT+01:00") give the zone. False for anything else.
bool ParseCsvDateTime(const PString &cell, uint64_t &utcMs);

// A count of seconds with an optional fraction (the decimal separator given), as milliseconds,
// rounded; false for a negative or unreadable number or one beyond the year 9999.
bool ParseCsvSeconds(const PString &cell, char16_t decimal, uint64_t &ms);
