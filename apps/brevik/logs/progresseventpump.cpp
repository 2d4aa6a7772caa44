#include "brevik/logs/progresseventpump.h"

#include <atomic>

#include <wx/app.h>
#include <wx/thread.h>

namespace {

using Clock = std::chrono::steady_clock;

// When the pump last dispatched, in the clock's ticks; only the GUI thread dispatches.
std::atomic<Clock::rep> g_lastDispatch{0};

} // namespace

void ProgressEventPump::Restart()
{
    g_lastDispatch.store(Clock::now().time_since_epoch().count());
}

bool ProgressEventPump::CanPump()
{
    return wxTheApp && wxThread::IsMain();
}

void ProgressEventPump::Pass()
{
    if (!CanPump())
        return;
    const Clock::time_point now = Clock::now();
    const Clock::time_point last{Clock::duration(g_lastDispatch.load())};
    if (now - last < kPeriod)
        return;
    // Marked before dispatching: a handler that reports progress of its own does not recurse.
    g_lastDispatch.store(now.time_since_epoch().count());
    wxTheApp->Yield(true);
    g_lastDispatch.store(Clock::now().time_since_epoch().count());
}
