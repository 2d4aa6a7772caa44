#pragma once
// The clocks the live values read: the monotonic clock for glides (a wall-clock step must not
// freeze or jump them) and local wall-clock time for the clock variables. Tests replace them.
#include <cstdint>

using QuentClockFunction = int64_t (*)();

int64_t QuentMonotonicMs();
int64_t QuentLocalTimeMs();
// Null restores the system clock.
void QuentSetClocks(QuentClockFunction monotonic, QuentClockFunction local);
