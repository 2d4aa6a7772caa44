#include "brevik/app/capturedframemailbox.h"

#include <algorithm>
#include <utility>

void CapturedFrameMailbox::SetInterval(std::chrono::milliseconds interval)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_interval = interval.count() > 0 ? Clock::duration(interval) : Clock::duration::zero();
}

bool CapturedFrameMailbox::IsDue(Clock::time_point now) const
{
    return !m_pending && (!m_posted || now - m_lastPost >= m_interval);
}

bool CapturedFrameMailbox::KeepBounded(std::deque<CapturedFrame> &frames, CapturedFrame &&frame)
{
    frames.push_back(std::move(frame));
    if (frames.size() <= kMaxKeptFrames)
        return false;
    frames.pop_front();
    return true;
}

void CapturedFrameMailbox::Replace(CapturedFrame &&older)
{
    ++m_skipped;
    if (m_everyFrameTakers <= 0)
        return;
    if (!KeepBounded(m_kept, std::move(older)))
        return;
    ++m_overflowed;
    if (m_keptBeforePosted > 0)
        --m_keptBeforePosted;
}

void CapturedFrameMailbox::Hold(CapturedFrame &frame)
{
    if (m_holdsNewer)
        Replace(std::move(m_newest));
    m_newest = std::move(frame);
    m_holdsNewer = true;
}

bool CapturedFrameMailbox::Put(CapturedFrame &frame, Clock::time_point now)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!IsDue(now)) {
        Hold(frame);
        return false;
    }
    // The frame travels in the event the caller posts; one kept from before is older.
    if (m_holdsNewer) {
        Replace(std::move(m_newest));
        m_newest = CapturedFrame{};
        m_holdsNewer = false;
    }
    MarkPosted(now);
    return true;
}

void CapturedFrameMailbox::MarkPosted(Clock::time_point now)
{
    m_pending = true;
    m_posted = true;
    m_lastPost = now;
    m_keptBeforePosted = m_kept.size();
}

bool CapturedFrameMailbox::TakeDue(CapturedFrame &frame, Clock::time_point now)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_holdsNewer || !IsDue(now))
        return false;
    frame = std::move(m_newest);
    m_newest = CapturedFrame{};
    m_holdsNewer = false;
    MarkPosted(now);
    return true;
}

void CapturedFrameMailbox::TakeNewest(CapturedFrame &frame)
{
    std::deque<CapturedFrame> unwanted;
    TakeNewest(frame, unwanted);
}

void CapturedFrameMailbox::TakeNewest(CapturedFrame &frame, std::deque<CapturedFrame> &replaced)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Frames kept before the event's own, the event's frame when a newer one replaces it, then
    // those kept after it: the order the worker finished them in.
    auto handOver = [this, &replaced](CapturedFrame &&older) {
        if (KeepBounded(replaced, std::move(older)))
            ++m_overflowed;
    };
    const size_t before = std::min(m_keptBeforePosted, m_kept.size());
    for (size_t index = 0; index < before; ++index)
        handOver(std::move(m_kept[index]));
    if (m_holdsNewer) {
        ++m_skipped;
        if (m_everyFrameTakers > 0)
            handOver(std::move(frame));
        frame = std::move(m_newest);
        m_newest = CapturedFrame{};
        m_holdsNewer = false;
    }
    for (size_t index = before; index < m_kept.size(); ++index)
        handOver(std::move(m_kept[index]));
    m_kept.clear();
    m_keptBeforePosted = 0;
    m_pending = false;
}

void CapturedFrameMailbox::AddEveryFrameTaker()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_everyFrameTakers;
}

void CapturedFrameMailbox::RemoveEveryFrameTaker()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_everyFrameTakers > 0)
        --m_everyFrameTakers;
    if (m_everyFrameTakers > 0)
        return;
    m_kept.clear();
    m_keptBeforePosted = 0;
}

bool CapturedFrameMailbox::KeepsReplaced() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_everyFrameTakers > 0;
}

uint64_t CapturedFrameMailbox::GetOverflowCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_overflowed;
}

void CapturedFrameMailbox::Reset()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_kept.clear();
    m_keptBeforePosted = 0;
    m_newest = CapturedFrame{};
    m_holdsNewer = false;
    m_pending = false;
    m_posted = false;
}

bool CapturedFrameMailbox::IsPending() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_pending;
}

uint64_t CapturedFrameMailbox::GetSkippedCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_skipped;
}

CapturedFrameMailbox &GetCapturedFrameMailbox()
{
    static CapturedFrameMailbox mailbox;
    return mailbox;
}
