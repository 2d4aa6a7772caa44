/*
 * Every accessor goes through one lookup, which cuts the name, lower-cases it and default-creates
 * a missing entry, so reading an unknown name also grows the table.
 */
#include "morvex/skinset/skinuservaluetable.h"

namespace {

constexpr int32_t kMaxNameLength = 99;

} // namespace

std::u16string SkinUserValueTable::KeyOf(const PString &name)
{
    PString key = name.Left(kMaxNameLength);
    key.MakeLower();
    return std::u16string(key.GetData(), size_t(key.GetLength()));
}

SkinUserValue &SkinUserValueTable::Lookup(const PString &name)
{
    // operator[] inserts when the key is missing, so GetText can return a reference into the map
    // and not to a temporary.
    return m_values[KeyOf(name)];
}

void SkinUserValueTable::SetText(const PString &name, const PString &text)
{
    Lookup(name).text = text;
}

void SkinUserValueTable::SetNumber(const PString &name, double number)
{
    Lookup(name).number = number;
}

const PString &SkinUserValueTable::GetText(const PString &name)
{
    return Lookup(name).text;
}

double SkinUserValueTable::GetNumber(const PString &name)
{
    return Lookup(name).number;
}
