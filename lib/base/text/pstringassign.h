#pragma once
// Copying a text into a record that is filled again and again: most of the time the record
// already holds it (or both are empty), and the copy is skipped.
#include <cstddef>
#include <cstring>

#include "base/text/pstring.h"

// Makes to hold from's units, copying only when they differ (unit for unit, embedded zeros too);
// true when it copied.
inline bool AssignIfChanged(PString &to, const PString &from)
{
    const int32_t length = from.GetLength();
    if (to.GetLength() == length &&
        (length <= 0 ||
         std::memcmp(to.GetData(), from.GetData(), size_t(length) * sizeof(char16_t)) == 0))
        return false;
    to = from;
    return true;
}
