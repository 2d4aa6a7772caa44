#include "brevik/app/capturedframemailbox.h"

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

void CapturedFrameMailbox::Hold(CapturedFrame &frame)
{
    if (m_holdsNewer)
        ++m_skipped;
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
        ++m_skipped;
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
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_holdsNewer) {
        ++m_skipped;
        frame = std::move(m_newest);
        m_newest = CapturedFrame{};
        m_holdsNewer = false;
    }
    m_pending = false;
}

void CapturedFrameMailbox::Reset()
{
    std::lock_guard<std::mutex> lock(m_mutex);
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
