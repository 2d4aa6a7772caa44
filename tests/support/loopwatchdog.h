#pragma once
// The window tests' loop watchdog: a timer on the window thread beats every 100 ms while the
// toolkit's loop runs (a modal loop, a yield, a dispatch of pending events all count), and so
// does every event the window thread handles (tests that hand their windows the pending and
// idle events run no toolkit loop, so no timer fires there); a watcher thread fails the running test when the window thread has not beaten for over a second,
// naming the test and, where it can, printing the window thread's stack. Long work that
// dispatches events keeps it quiet; work that holds the window thread does not. A test that has
// shown no window (a data test in a window-test program) holds no window and is not watched.
//
// Started once by a window-test main after the toolkit is up:
//
//     testsupport::StartLoopWatchdog();   // arms itself around every test from then on
//
// A test that must hold the window thread on purpose (a blocking wait it proves something with)
// pauses the watchdog for that scope only:
//
//     testsupport::LoopWatchdogPause pause("joins the worker it just stopped");
#include <cstddef>
#include <string>

namespace testsupport {

// How long the window thread may go without a beat before the running test fails (1000 ms, 4000
// in a sanitizer build; BREVIK_LOOP_WATCHDOG_MS changes it).
int LoopWatchdogStallMs();

// Starts the beat timer (on the calling thread, the window thread) and the watcher thread, and
// arms the watchdog around every test; the test running now, if any, is armed at once. Once per
// process; later calls do nothing.
void StartLoopWatchdog();
// Stops the watcher thread and the timer (the main stops it before the toolkit goes).
void StopLoopWatchdog();

// Stalls seen since the process started (a test of the watchdog reads it).
size_t LoopWatchdogStallCount();
// What the last stall's report said (test name, length, stack).
std::string LastLoopWatchdogReport();

// While one lives, a stall of the window thread is not a failure; the reason is for the reader.
class LoopWatchdogPause
{
public:
    explicit LoopWatchdogPause(const char *reason);
    ~LoopWatchdogPause();
    LoopWatchdogPause(const LoopWatchdogPause &) = delete;
    LoopWatchdogPause &operator=(const LoopWatchdogPause &) = delete;
};

// Reports a stall as a failure of the running test (the default), or only counts it (a test of
// the watchdog itself that stalls on purpose).
void SetLoopWatchdogFailsTests(bool fails);

} // namespace testsupport
