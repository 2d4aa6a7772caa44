#pragma once
// Text helpers shared by the widget-library tests: the program's wide strings as UTF-8 for
// comparisons and messages, and string lists as vectors.
#include <string>
#include <vector>

#include "base/core/parraystring.h"
#include "base/text/pstring.h"
#include "base/text/pstringconv.h"

inline std::string Utf8(const PString &text)
{
    PStringA utf8;
    WideToUtf8(text.c_str(), utf8);
    return std::string(utf8.GetData() ? utf8.GetData() : "");
}

inline PString Wide(const std::string &utf8)
{
    PString wide;
    Utf8ToWide(utf8.c_str(), wide);
    return wide;
}

inline std::vector<std::string> Utf8List(const PArrayString &list)
{
    std::vector<std::string> out;
    for (uint32_t i = 0; i < list.GetCount(); ++i)
        out.push_back(Utf8(*list.GetAt(i)));
    return out;
}

inline PArrayString WideList(const std::vector<std::string> &list)
{
    PArrayString out;
    for (const std::string &text : list)
        out.Add(Wide(text));
    return out;
}
