/*
 * Keeps the callbacks in one table under a common pointer type and casts each back at the call,
 * answering an empty text or 0.0 for an unset slot.
 */
#include "morvex/core/quentenginecallbacks.h"

namespace {

void (*g_callbacks[kQuentEngineCallbackCount])() = {};

} // namespace

void QuentSetCallback(int32_t index, void (*function)())
{
    if (index < 0 || index >= kQuentEngineCallbackCount)
        return;
    g_callbacks[index] = function;
}

PString QuentEngineValueText(const char16_t *name, int32_t valueType, int32_t unitSystem)
{
    // The cast is unchecked, so slot 1 must hold a function of exactly this signature.
    auto function = reinterpret_cast<QuentEngineTextCallback>(g_callbacks[1]);
    if (!function)
        return PString();
    return PString(function(name, valueType, unitSystem));
}

double QuentEngineValueNumber(const char16_t *name, int32_t valueType, int32_t unitSystem)
{
    auto function = reinterpret_cast<QuentEngineNumberCallback>(g_callbacks[2]);
    return function ? function(name, valueType, unitSystem) : 0.0;
}
