#pragma once
// How fresh each captured parameter's value is. A parameter that stops getting values while the
// others go on getting theirs is stale: the pages show its last value as old, and the console
// names it once each time it falls silent. Values and frame ends arrive on the worker thread, the
// pages ask on the GUI thread: every call takes the one lock.
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "base/text/pstring.h"

class PidFreshness
{
public:
    // A parameter is stale once it has had no value for this long, or for this many of its own
    // usual intervals between values when that is longer, while another parameter got a value
    // after that time.
    static constexpr int64_t kMinimumStaleMs = 3000;
    static constexpr int64_t kStaleIntervals = 5;

    // Forgets every parameter (a capture starts or stops).
    void Reset();
    // A value of the parameter arrived at the monotonic time (milliseconds).
    void OnValue(const PString &uniqueId, int64_t nowMs);
    // The connection has been silent until now (the adapter was lost and is back, the capture
    // resumes): that time is nobody's, so every parameter's silence counts from now on. A
    // parameter already named stays named until its next value.
    void ForgiveSilence(int64_t nowMs);
    // The parameters that have fallen stale since the last call, each named once per silence.
    std::vector<PString> TakeNewlyStale(int64_t nowMs);
    // True when the parameter is stale at the time; ageMs then holds the time since its value.
    bool IsStale(const PString &uniqueId, int64_t nowMs, int64_t *ageMs = nullptr) const;
    // The same at the record's own clock's present time (what the pages ask as they draw).
    bool IsStaleNow(const PString &uniqueId, int64_t *ageMs = nullptr) const;

    // The monotonic clock in milliseconds that the pages' questions and the worker's values are
    // timed by; tests hand in a clock of their own, nullptr brings the system's back.
    using Clock = int64_t (*)();
    void SetClock(Clock clock);
    int64_t NowMs() const;

private:
    struct Entry {
        int64_t lastMs = 0;
        int64_t intervalMs = 0;  // a running mean of the time between values; 0 before the second
        bool reported = false;
    };

    bool IsEntryStale(const Entry &entry, int64_t nowMs) const;
    int64_t StaleAfterMs(const Entry &entry) const;

    mutable std::mutex m_lock;
    Clock m_clock = nullptr;
    std::map<std::u16string, Entry, std::less<>> m_entries;
    int64_t m_newestMs = 0;
};

// The running capture's freshness record, shared by the worker's logging callback and the pages.
PidFreshness &CapturePidFreshness();
