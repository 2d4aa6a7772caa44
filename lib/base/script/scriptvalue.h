#pragma once
// Conversions between engine values and the program's wide strings, for use inside a realm
// (native functions always are).
#include "base/text/pstring.h"

#include <jsapi.h>

// The engine's string conversion of value; empty when the conversion fails.
PString ScriptValueToString(JSContext *cx, JS::HandleValue value);
// A new engine string holding text; null on failure.
JSString *StringToScriptValue(JSContext *cx, const char16_t *text);
