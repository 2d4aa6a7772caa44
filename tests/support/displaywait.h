#pragma once
// For window tests under a shared virtual display: on a loaded machine the display can refuse a
// connection for a moment while many test processes start at once. Waits until a connection
// opens (and closes it again), up to the given time; false when the display stays unreachable.
namespace testsupport {

bool WaitForDisplay(unsigned timeoutMs);

} // namespace testsupport
