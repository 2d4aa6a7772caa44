#pragma once
// Hands the window thread the newest captured frame's values without letting frames pile up in
// its queue. The worker puts every finished frame; only a put that finds nothing pending asks
// for an event to be posted, and the frames put while that event waits replace one another, so
// a window that falls behind gets the newest frame and never more than one event. With an
// interval set, events also come no closer together than that (a display shows no more
// pictures than that anyway): a frame finished sooner waits as the newest, and the worker posts
// it when it is due (PostDue, at its next loop turn). The log does not go through here: the
// worker writes every frame itself.
// Pages that compute from every sample (a dyno pull, a timed run) register as takers of every
// frame while they do: the frames replaced meanwhile are then kept, in order and bounded, and
// the window takes them with the newest. Without a taker nothing is kept.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

#include "obdii/pids/obdiipidvalue.h"

// The values of one captured frame, in the order the worker got them.
struct CapturedFrame
{
    int32_t frameNumber = -1;
    std::vector<ObdiiPidValue> values;
};

class CapturedFrameMailbox
{
public:
    using Clock = std::chrono::steady_clock;

    // The shortest time between two events; zero (the default) posts each frame as soon as the
    // window has taken the last one.
    void SetInterval(std::chrono::milliseconds interval);
    // Worker: true when no event is pending and the interval since the last one has passed; the
    // event counts as pending from then on and the caller posts it with the frame. Otherwise
    // the frame is kept (moved from) as the newest.
    bool Put(CapturedFrame &frame, Clock::time_point now = Clock::now());
    // Worker: true when a kept frame is due (no event pending, the interval passed): `frame`
    // gets it, the event counts as pending and the caller posts it.
    bool TakeDue(CapturedFrame &frame, Clock::time_point now = Clock::now());
    // Window: replaces `frame` (the one its event carried) with a newer one when the worker put
    // any since, and lets the next put post again.
    void TakeNewest(CapturedFrame &frame);
    // The same, and `replaced` gets (appended, oldest first) every frame older than the one
    // `frame` holds afterwards that was replaced since the last take while a taker of every
    // frame was registered; the event's own frame among them when a newer one replaced it.
    void TakeNewest(CapturedFrame &frame, std::deque<CapturedFrame> &replaced);
    // Window: a page starts or stops needing every frame; replaced frames are kept while at
    // least one does (a page's registration outlives Reset).
    void AddEveryFrameTaker();
    void RemoveEveryFrameTaker();
    bool KeepsReplaced() const;
    // Forgets the held frame, a pending event and the time of the last one (a new window, a new
    // capture).
    void Reset();

    bool IsPending() const;
    // Frames that a newer one replaced before the window took them.
    uint64_t GetSkippedCount() const;
    // Replaced frames dropped, the oldest first, because more than kMaxKeptFrames waited.
    uint64_t GetOverflowCount() const;

    // The most replaced frames kept for the takers of every frame (a minute behind at the
    // window's pace).
    static constexpr size_t kMaxKeptFrames = 4096;
    // Appends `frame` to `frames`, dropping the oldest beyond kMaxKeptFrames: true when one was
    // dropped.
    static bool KeepBounded(std::deque<CapturedFrame> &frames, CapturedFrame &&frame);

private:
    bool IsDue(Clock::time_point now) const;
    void Hold(CapturedFrame &frame);
    // The caller posts an event now: it is pending, and the next is due an interval later.
    void MarkPosted(Clock::time_point now);
    // A newer frame takes the place of `older`: kept while a taker wants every frame.
    void Replace(CapturedFrame &&older);

    mutable std::mutex m_mutex;
    CapturedFrame m_newest;
    bool m_holdsNewer = false;
    bool m_pending = false;
    bool m_posted = false;
    Clock::time_point m_lastPost;
    Clock::duration m_interval = Clock::duration::zero();
    uint64_t m_skipped = 0;
    // Replaced frames, oldest first, while a taker wants them; the first m_keptBeforePosted are
    // older than the frame travelling in the pending event.
    std::deque<CapturedFrame> m_kept;
    size_t m_keptBeforePosted = 0;
    int m_everyFrameTakers = 0;
    uint64_t m_overflowed = 0;
};

// The one mailbox between the worker's logging callback and the main window.
CapturedFrameMailbox &GetCapturedFrameMailbox();
