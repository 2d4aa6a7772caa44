/*
 * Handles pending wxWidgets events without blocking, and does nothing when there is no application
 * object.
 */
#include "support/displayevents.h"

#include <wx/app.h>
#include <wx/evtloop.h>

#include <optional>

namespace testsupport {

namespace {

constexpr int kMostEventsPerCall = 200;

} // namespace

void DispatchDisplayEvents()
{
    if (!wxTheApp)
        return;
    std::optional<wxGUIEventLoop> ownLoop;
    std::optional<wxEventLoopActivator> activator;
    // Dispatching needs an active loop, so a temporary one stands in when none is running.
    if (!wxEventLoopBase::GetActive()) {
        ownLoop.emplace();
        activator.emplace(&*ownLoop);
    }
    wxEventLoopBase *loop = wxEventLoopBase::GetActive();
    // The limit ends the call even if handlers keep producing new events.
    for (int turn = 0; turn < kMostEventsPerCall && loop->Pending(); ++turn)
        loop->Dispatch();
}

} // namespace testsupport
