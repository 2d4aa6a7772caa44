#pragma once
// Core status codes: the unsigned result of every core and driver operation, 0 for success.
#include <cstdint>

typedef uint32_t ObdiiStatus;

// The user-visible text of a status code, passed through the core's translation hook.
// The text is static; codes outside the table read "Unknown error.". Safe from any thread.
const char16_t *ObdiiGetStatusText(ObdiiStatus code);
