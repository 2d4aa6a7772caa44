#pragma once
// The engine-wide value callbacks that bound objects fall back on when their dashboard has none
// of its own (registered by the application at start-up).
#include <cstdint>

#include "base/text/pstring.h"

typedef const char16_t *(*QuentEngineTextCallback)(const char16_t *name, int32_t valueType,
                                                   int32_t unitSystem);
typedef double (*QuentEngineNumberCallback)(const char16_t *name, int32_t valueType,
                                            int32_t unitSystem);

constexpr int32_t kQuentEngineCallbackCount = 3;

// Index 0 is kept and never called, 1 answers texts, 2 numbers; other indices are ignored.
void QuentSetCallback(int32_t index, void (*function)());
PString QuentEngineValueText(const char16_t *name, int32_t valueType, int32_t unitSystem);
double QuentEngineValueNumber(const char16_t *name, int32_t valueType, int32_t unitSystem);
