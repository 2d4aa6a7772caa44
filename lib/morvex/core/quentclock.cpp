/*
 * Sends each time reading through a replaceable function pointer and falls back to the system
 * clock while that pointer is null.
 */
#include "morvex/core/quentclock.h"

#include "base/core/pclock.h"

namespace {

QuentClockFunction g_monotonic = nullptr;
QuentClockFunction g_local = nullptr;

} // namespace

int64_t QuentMonotonicMs()
{
    return g_monotonic ? g_monotonic() : GetMonotonicTimeMs();
}

int64_t QuentLocalTimeMs()
{
    return g_local ? g_local() : GetLocalTimeMs();
}

void QuentSetClocks(QuentClockFunction monotonic, QuentClockFunction local)
{
    g_monotonic = monotonic;
    g_local = local;
}
