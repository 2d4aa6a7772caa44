#include "brevik/app/pidfreshness.h"

#include <algorithm>

#include "base/core/pclock.h"

void PidFreshness::Reset()
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_entries.clear();
    m_newestMs = 0;
}

void PidFreshness::OnValue(const PString &uniqueId, int64_t nowMs)
{
    std::lock_guard<std::mutex> lock(m_lock);
    // Called for every captured value: a parameter seen before is found without a copy of its
    // name.
    const std::u16string_view id(uniqueId.c_str());
    auto found = m_entries.find(id);
    if (found == m_entries.end())
        found = m_entries.emplace(std::u16string(id), Entry{}).first;
    Entry &entry = found->second;
    if (entry.lastMs != 0 && !entry.reported) {
        const int64_t interval = std::max<int64_t>(nowMs - entry.lastMs, 0);
        // A mean over about the last eight intervals: one slow reply does not make it stale.
        entry.intervalMs =
            entry.intervalMs == 0 ? interval : entry.intervalMs + (interval - entry.intervalMs) / 8;
    }
    entry.lastMs = nowMs;
    entry.reported = false;
    m_newestMs = std::max(m_newestMs, nowMs);
}

void PidFreshness::ForgiveSilence(int64_t nowMs)
{
    std::lock_guard<std::mutex> lock(m_lock);
    for (auto &[id, entry] : m_entries)
        entry.lastMs = std::max(entry.lastMs, nowMs);
    m_newestMs = std::max(m_newestMs, nowMs);
}

int64_t PidFreshness::StaleAfterMs(const Entry &entry) const
{
    return std::max(kMinimumStaleMs, kStaleIntervals * entry.intervalMs);
}

bool PidFreshness::IsEntryStale(const Entry &entry, int64_t nowMs) const
{
    const int64_t after = StaleAfterMs(entry);
    // Silence everywhere (a paused capture, a lost adapter) is not this parameter's fault.
    return nowMs - entry.lastMs >= after && m_newestMs - entry.lastMs >= after;
}

std::vector<PString> PidFreshness::TakeNewlyStale(int64_t nowMs)
{
    std::lock_guard<std::mutex> lock(m_lock);
    std::vector<PString> stale;
    for (auto &[id, entry] : m_entries) {
        if (entry.reported || !IsEntryStale(entry, nowMs))
            continue;
        entry.reported = true;
        stale.emplace_back(id.c_str());
    }
    return stale;
}

bool PidFreshness::IsStale(const PString &uniqueId, int64_t nowMs, int64_t *ageMs) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    auto found = m_entries.find(std::u16string_view(uniqueId.c_str()));
    if (found == m_entries.end() || !IsEntryStale(found->second, nowMs))
        return false;
    if (ageMs)
        *ageMs = nowMs - found->second.lastMs;
    return true;
}

bool PidFreshness::IsStaleNow(const PString &uniqueId, int64_t *ageMs) const
{
    return IsStale(uniqueId, NowMs(), ageMs);
}

void PidFreshness::SetClock(Clock clock)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_clock = clock;
}

int64_t PidFreshness::NowMs() const
{
    Clock clock = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        clock = m_clock;
    }
    return clock ? clock() : GetMonotonicTimeMs();
}

PidFreshness &CapturePidFreshness()
{
    static PidFreshness freshness;
    return freshness;
}
