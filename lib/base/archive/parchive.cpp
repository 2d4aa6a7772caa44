#include "base/archive/parchive.h"

#include <cwctype>

namespace {

char16_t FoldCase(char16_t c)
{
    // Surrogate halves are left alone; everything else in the basic plane folds as the C library
    // folds it.
    if (c >= 0xD800 && c <= 0xDFFF) {
        return c;
    }
    return static_cast<char16_t>(std::towlower(static_cast<wint_t>(c)));
}

// Matches one character against the set that starts just after '[' at pattern. On success gives
// whether c is in the set and sets end to the character after the closing ']'. A '[' without a
// closing ']' is not a set (false), and the caller then takes it as a plain character.
bool MatchSet(const char16_t *pattern, char16_t c, bool &inSet, const char16_t *&end)
{
    const char16_t *p = pattern;
    bool negate = false;
    if (*p == u'!' || *p == u'^') {
        negate = true;
        ++p;
    }
    const char16_t folded = FoldCase(c);
    bool found = false;
    bool first = true;
    // A ']' right at the start belongs to the set.
    while (*p != 0 && (*p != u']' || first)) {
        first = false;
        char16_t low = FoldCase(*p);
        char16_t high = low;
        if (p[1] == u'-' && p[2] != 0 && p[2] != u']') {
            high = FoldCase(p[2]);
            p += 3;
        } else {
            ++p;
        }
        if (low <= folded && folded <= high) {
            found = true;
        }
    }
    if (*p != u']') {
        return false;
    }
    end = p + 1;
    inSet = found != negate;
    return true;
}

bool IsSeparator(char16_t c)
{
    return c == u'/' || c == u'\\';
}

} // namespace

bool PArchive::MatchWildcard(const char16_t *pattern, const char16_t *name)
{
    if (pattern == nullptr || name == nullptr) {
        return false;
    }
    const char16_t *p = pattern;
    const char16_t *n = name;
    // Where to resume after the last '*': the pattern just after it and the name position it
    // is currently taken to cover up to. Backtracking only ever moves this one point, so the
    // match never takes more than length(pattern) × length(name) steps.
    const char16_t *starPattern = nullptr;
    const char16_t *starName = nullptr;

    while (*n != 0) {
        if (*p == u'*') {
            while (*p == u'*') {
                ++p;
            }
            if (*p == 0) {
                return true;
            }
            starPattern = p;
            starName = n;
            continue;
        }
        bool matched = false;
        const char16_t *next = p + 1;
        if (*p == u'?') {
            matched = true;
        } else if (*p == u'[') {
            bool inSet = false;
            const char16_t *end = nullptr;
            if (MatchSet(p + 1, *n, inSet, end)) {
                matched = inSet;
                next = end;
            } else {
                matched = *n == u'[';
            }
        } else if (*p != 0) {
            matched = FoldCase(*p) == FoldCase(*n);
        }
        if (matched) {
            p = next;
            ++n;
            continue;
        }
        if (starPattern == nullptr) {
            return false;
        }
        p = starPattern;
        n = ++starName;
    }
    while (*p == u'*') {
        ++p;
    }
    return *p == 0;
}

bool PArchive::IsSafeEntryName(const char16_t *name)
{
    if (name == nullptr || name[0] == 0) {
        return false;
    }
    if (IsSeparator(name[0])) {
        return false;
    }
    // "C:..." is a drive path on the systems that write such archives.
    if (name[1] == u':' && ((name[0] >= u'a' && name[0] <= u'z') || (name[0] >= u'A' && name[0] <= u'Z'))) {
        return false;
    }
    const char16_t *part = name;
    for (const char16_t *p = name;; ++p) {
        if (*p == 0 || IsSeparator(*p)) {
            if (p - part == 2 && part[0] == u'.' && part[1] == u'.') {
                return false;
            }
            if (*p == 0) {
                break;
            }
            part = p + 1;
        } else if (*p < 0x20) {
            // Control characters have no place in a file name.
            return false;
        }
    }
    return true;
}
