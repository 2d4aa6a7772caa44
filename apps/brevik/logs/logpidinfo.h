#pragma once
// A parameter's information for the log windows: the open configuration's parameter selection
// (which itself falls back to the current log's stored information), else the log's own record.
#include <cstddef>
#include <string>

#include "base/text/pstring.h"
#include "obdii/pids/obdiipidinforecord.h"

// False, with an all-zero record, when neither knows the unique id.
bool FindLogPidInfo(const PString &uniqueId, ObdiiPidInfoRecord &out);
// The current log's own stored record only; false, with an all-zero record, when it has none.
bool FindLoggedPidInfo(const PString &uniqueId, ObdiiPidInfoRecord &out);
// A record field as text (up to its first 0 or its end).
template <size_t N>
PString LogPidInfoField(const char16_t (&field)[N])
{
    size_t length = 0;
    while (length < N && field[length] != 0)
        ++length;
    return PString(std::u16string(field, length).c_str());
}
// Copies the text into a record field, cut to the field's width less its terminator.
void SetLogPidInfoField(char16_t *field, size_t width, const PString &text);
template <size_t N>
void SetLogPidInfoField(char16_t (&field)[N], const PString &text)
{
    SetLogPidInfoField(field, N, text);
}
