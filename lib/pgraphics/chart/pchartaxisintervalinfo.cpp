/*
 * Decides whether an axis can be walked in steps; a NaN interval already fails the first
 * comparison.
 */
#include "pgraphics/chart/pchartaxisintervalinfo.h"

#include <cmath>

bool PChartAxisIntervalInfo::IsUsable() const
{
    return interval > 0.0 && std::isfinite(interval) && std::isfinite(origin);
}
