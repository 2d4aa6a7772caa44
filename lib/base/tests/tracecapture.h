/*
 * Routes data-port trace text into a static list that tests search by fragment or whole line. The
 * hook is a plain function with no object, so every instance shares the lines and the level. Keep
 * one capture alive at a time, because destroying any of them removes the hook, and let lines
 * arrive from one thread at a time, since no lock guards the list.
 */
#pragma once
// Collects the data-port trace lines of one test; installs the hook for its lifetime.
#include <string>
#include <vector>

#include "base/ports/pdataport.h"

class TraceCapture {
public:
    TraceCapture()
    {
        // The level is not reset, so LastLevel describes this capture only after a line has
        // arrived.
        Lines().clear();
        SetDataPortTraceCallback(&TraceCapture::Hook, 7);
    }
    ~TraceCapture() { SetDataPortTraceCallback(nullptr, 0); }
    TraceCapture(const TraceCapture &) = delete;
    TraceCapture &operator=(const TraceCapture &) = delete;

    const std::vector<std::u16string> &All() const { return Lines(); }
    void Clear() { Lines().clear(); }
    bool Contains(const std::u16string &fragment) const
    {
        for (const std::u16string &line : Lines()) {
            if (line.find(fragment) != std::u16string::npos)
                return true;
        }
        return false;
    }
    bool HasLine(const std::u16string &line) const
    {
        for (const std::u16string &l : Lines()) {
            if (l == line)
                return true;
        }
        return false;
    }
    int32_t LastLevel() const { return Level(); }
    // For failure messages: every line, UTF-16 narrowed as ASCII.
    std::string Dump() const
    {
        std::string out;
        for (const std::u16string &line : Lines()) {
            for (char16_t c : line)
                out += c < 128 ? static_cast<char>(c) : '?';
            if (line.empty() || line.back() != u'\n')
                out += '\n';
        }
        return out;
    }

private:
    static std::vector<std::u16string> &Lines()
    {
        static std::vector<std::u16string> lines;
        return lines;
    }
    static int32_t &Level()
    {
        static int32_t level = 0;
        return level;
    }
    static void Hook(int32_t level, const char16_t *text)
    {
        Level() = level;
        // A null text is kept as an empty line, so the call still leaves a trace.
        Lines().push_back(text ? text : u"");
    }
};

// Widens byte by byte, which is correct for ASCII only.
inline std::u16string U16(const std::string &ascii)
{
    return std::u16string(ascii.begin(), ascii.end());
}
