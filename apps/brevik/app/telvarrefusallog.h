#pragma once
// Keeps the console readable when many connections are refused: the first refusal of an address
// (for one reason) is written at once, those that follow within a minute are only counted, and
// the count is written once that minute is over, so an address gets at most one line a minute.
// The caller passes the time (milliseconds on a monotonic clock), so tests can move it.
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "base/text/pstring.h"

class TelvarRefusalLog
{
public:
    static constexpr int64_t kQuietMs = 60000;

    struct Summary {
        PString address;
        uint32_t reason = 0;
        uint32_t count = 0;
    };

    // Notes a refusal; true when it is to be written now.
    bool Note(const PString &address, uint32_t reason, int64_t nowMs);
    // The refusals counted but not yet written whose minute is over (every one when all is
    // set, as when the server stops). Each address's next minute starts with its summary.
    std::vector<Summary> TakeDue(int64_t nowMs, bool all);

private:
    struct Record {
        int64_t windowStartMs = 0;
        uint32_t unwritten = 0;
    };
    std::map<std::pair<std::u16string, uint32_t>, Record> m_records;
};
