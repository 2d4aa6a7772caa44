#pragma once
// Hands the window thread the newest captured frame's values without letting frames pile up in
// its queue. The worker puts every finished frame; only a put that finds nothing pending asks
// for an event to be posted, and the frames put while that event waits replace one another, so
// a window that falls behind gets the newest frame and never more than one event. The log does
// not go through here: the worker writes every frame itself.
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
    // Worker: true when no event is pending; the event counts as pending from then on and the
    // caller posts it with the frame. Otherwise the frame is kept (moved from) as the newest.
    bool Put(CapturedFrame &frame);
    // Window: replaces `frame` (the one its event carried) with a newer one when the worker put
    // any since, and lets the next put post again.
    void TakeNewest(CapturedFrame &frame);
    // Forgets the held frame and a pending event (a new window, a new capture).
    void Reset();

    bool IsPending() const;
    // Frames that a newer one replaced before the window took them.
    uint64_t GetSkippedCount() const;

private:
    mutable std::mutex m_mutex;
    CapturedFrame m_newest;
    bool m_holdsNewer = false;
    bool m_pending = false;
    uint64_t m_skipped = 0;
};

// The one mailbox between the worker's logging callback and the main window.
CapturedFrameMailbox &GetCapturedFrameMailbox();
