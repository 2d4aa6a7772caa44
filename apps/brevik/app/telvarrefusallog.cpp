#include "brevik/app/telvarrefusallog.h"

bool TelvarRefusalLog::Note(const PString &address, uint32_t reason, int64_t nowMs)
{
    const auto key = std::make_pair(std::u16string(address.c_str()), reason);
    auto found = m_records.find(key);
    if (found == m_records.end() || nowMs - found->second.windowStartMs >= kQuietMs) {
        // Anything still counted from an earlier minute is taken by TakeDue before this.
        m_records[key] = Record{nowMs, 0};
        return true;
    }
    ++found->second.unwritten;
    return false;
}

std::vector<TelvarRefusalLog::Summary> TelvarRefusalLog::TakeDue(int64_t nowMs, bool all)
{
    std::vector<Summary> due;
    for (auto it = m_records.begin(); it != m_records.end();) {
        Record &record = it->second;
        const bool over = nowMs - record.windowStartMs >= kQuietMs;
        if (record.unwritten > 0 && (over || all)) {
            due.push_back(Summary{PString(it->first.first.c_str()), it->first.second,
                                  record.unwritten});
            record = Record{nowMs, 0};
            ++it;
            continue;
        }
        // A quiet address is forgotten, so the table holds only the last minute's addresses.
        if (over)
            it = m_records.erase(it);
        else
            ++it;
    }
    return due;
}
