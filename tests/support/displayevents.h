#pragma once
// The display's events waiting for the window thread (keys, clicks, exposures, sizes), dispatched
// as the program's main loop would. The application's Pending() and Dispatch() ask the running
// event loop, and a test's body runs outside any, where they find nothing to do and real input
// (synthesised keys and clicks) stays queued: a loop of the helper's own is made the active one
// when none is. The number dispatched is bounded, since a window that asks for more idle time (a
// running playback, an animation) keeps the toolkit's queue from ever running dry.
namespace testsupport {

void DispatchDisplayEvents();

} // namespace testsupport
