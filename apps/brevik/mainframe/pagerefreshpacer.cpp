/*
 * Runs the refresh callback in answer to requests, merging those that arrive while one is pending.
 * Request either queues the run on the owner's event loop or, if the last refresh ended less than
 * an interval ago, starts the timer, whose wait ends through Notify or OnIdle. Both ways lead to
 * Run, and m_generation turns queued runs that are out of date into no-ops.
 */
#include "brevik/mainframe/pagerefreshpacer.h"

#include <wx/event.h>

PageRefreshPacer::PageRefreshPacer(wxEvtHandler *owner, std::function<void()> refresh)
    : m_owner(owner), m_refresh(std::move(refresh))
{
}

PageRefreshPacer::~PageRefreshPacer() { Stop(); }

void PageRefreshPacer::Request()
{
    if (m_pending)
        return;
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() -
                                                                               m_lastEnd);
    if (m_refreshed && elapsed.count() < kIntervalMs) {
        m_pending = true;
        // A request 10 ms after the last refresh ended waits 33 - 10 = 23 ms.
        StartOnce(static_cast<int>(kIntervalMs - elapsed.count()));
        return;
    }
    m_pending = true;
    const unsigned generation = m_generation;
    m_owner->CallAfter([this, generation] {
        if (generation == m_generation)
            Run();
    });
}

void PageRefreshPacer::RequestLater()
{
    if (m_pending)
        return;
    m_pending = true;
    m_refreshed = true;
    m_lastEnd = Clock::now();
    StartOnce(kIntervalMs);
}

void PageRefreshPacer::Cancel()
{
    Stop();
    m_pending = false;
    ++m_generation;
}

void PageRefreshPacer::Notify() { Run(); }

void PageRefreshPacer::OnIdle()
{
    // With no timer running, the pending request is already in the event queue and needs no help
    // here.
    if (!m_pending || !IsRunning())
        return;
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() -
                                                                               m_lastEnd);
    if (elapsed.count() < kIntervalMs)
        return;
    Stop();
    Run();
}

void PageRefreshPacer::Run()
{
    if (!m_pending)
        return;
    // Both fields change before the callback, so a request made from inside it counts as a new
    // one.
    m_pending = false;
    ++m_generation;
    m_refresh();
    m_refreshed = true;
    m_lastEnd = Clock::now();
}
