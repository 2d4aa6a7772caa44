#include "brevik/app/capturedframemailbox.h"

#include <utility>

bool CapturedFrameMailbox::Put(CapturedFrame &frame)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_pending) {
        if (m_holdsNewer)
            ++m_skipped;
        m_newest = std::move(frame);
        m_holdsNewer = true;
        return false;
    }
    // The frame travels in the event the caller posts.
    m_pending = true;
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
