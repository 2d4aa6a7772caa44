#pragma once
// Paces the pages' refreshes while captured frames arrive. A request made while one is pending
// adds nothing; the refresh runs after the events already queued on the window (so a burst of
// frames costs one refresh, which shows the newest of them) and no sooner than the interval
// after the previous refresh ended (so the window always has time for input between two).
#include <chrono>
#include <functional>

#include <wx/timer.h>

class wxEvtHandler;

class PageRefreshPacer : private wxTimer
{
public:
    // About as often as a screen shows a new picture.
    static constexpr int kIntervalMs = 33;

    PageRefreshPacer(wxEvtHandler *owner, std::function<void()> refresh);
    ~PageRefreshPacer() override;
    PageRefreshPacer(const PageRefreshPacer &) = delete;
    PageRefreshPacer &operator=(const PageRefreshPacer &) = delete;

    void Request();
    // Asks again for one interval later, whatever the time since the last refresh (a refresh
    // that could not run now must not come straight back).
    void RequestLater();
    // A refresh waiting for its interval runs at an idle time once the interval has passed (the
    // timer runs it otherwise).
    void OnIdle();
    // Forgets a pending refresh.
    void Cancel();
    bool IsPending() const { return m_pending; }

private:
    using Clock = std::chrono::steady_clock;
    void Notify() override;
    void Run();

    wxEvtHandler *m_owner;
    std::function<void()> m_refresh;
    bool m_pending = false;
    bool m_refreshed = false;
    Clock::time_point m_lastEnd;
    // Tells a queued run that it belongs to a request since cancelled.
    unsigned m_generation = 0;
};
