#pragma once
// Hands the window thread the newest captured frame's values without letting frames pile up in
// its queue. The worker puts every finished frame; only a put that finds nothing pending asks
// for an event to be posted, and the frames put while that event waits replace one another, so
// a window that falls behind gets the newest frame and never more than one event. With an
// interval set, events also come no closer together than that (a display shows no more
// pictures than that anyway): a frame finished sooner waits as the newest, and the worker posts
// it when it is due (PostDue, at its next loop turn). The log does not go through here: the
// worker writes every frame itself.
#include <chrono>
#include <cstdint>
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
    // Forgets the held frame, a pending event and the time of the last one (a new window, a new
    // capture).
    void Reset();

    bool IsPending() const;
    // Frames that a newer one replaced before the window took them.
    uint64_t GetSkippedCount() const;

private:
    bool IsDue(Clock::time_point now) const;
    void Hold(CapturedFrame &frame);
    // The caller posts an event now: it is pending, and the next is due an interval later.
    void MarkPosted(Clock::time_point now);

    mutable std::mutex m_mutex;
    CapturedFrame m_newest;
    bool m_holdsNewer = false;
    bool m_pending = false;
    bool m_posted = false;
    Clock::time_point m_lastPost;
    Clock::duration m_interval = Clock::duration::zero();
    uint64_t m_skipped = 0;
};

// The one mailbox between the worker's logging callback and the main window.
CapturedFrameMailbox &GetCapturedFrameMailbox();
