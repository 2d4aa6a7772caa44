/*
 * Opens a connection every 100 ms until one succeeds or the deadline has passed. The deadline is
 * checked after an attempt, so a timeout of 0 still tries once.
 */
#include "support/displaywait.h"

#include <chrono>
#include <thread>

#include <X11/Xlib.h>

namespace testsupport {

bool WaitForDisplay(unsigned timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (Display *display = XOpenDisplay(nullptr)) {
            XCloseDisplay(display);
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

} // namespace testsupport
