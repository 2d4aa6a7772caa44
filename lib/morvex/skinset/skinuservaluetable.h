#pragma once
// The skin set's user-defined values: a name maps to an independent text and number. Names are
// cut to their first 99 characters and lower-cased, so they compare without regard to case.
// Every lookup, reads included, creates the entry (empty text, 0) when the name is new.
#include <map>
#include <string>

#include "base/text/pstring.h"

struct SkinUserValue {
    PString text;
    double number = 0.0;
};

class SkinUserValueTable {
public:
    void SetText(const PString &name, const PString &text);
    void SetNumber(const PString &name, double number);
    // The reference stays valid until the entry's text changes or the table is cleared.
    const PString &GetText(const PString &name);
    double GetNumber(const PString &name);
    size_t GetCount() const { return m_values.size(); }
    void Clear() { m_values.clear(); }

    static std::u16string KeyOf(const PString &name);

private:
    SkinUserValue &Lookup(const PString &name);

    std::map<std::u16string, SkinUserValue> m_values;
};
