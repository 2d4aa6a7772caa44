#pragma once
// The limits and defaults of a vehicle's connection timings: what the vehicle records keep, the
// settings pages offer and the worker applies.
#include <cstdint>

// Defaults and bounds of the two timing words; a value outside its bounds is stored as the default.
constexpr uint32_t kDefaultKeepAliveIntervalMs = 3000;
constexpr uint32_t kMinKeepAliveIntervalMs = 1000;
constexpr uint32_t kMaxKeepAliveIntervalMs = 5000;
constexpr uint32_t kDefaultObdiiResponseTimeoutMs = 200;
constexpr uint32_t kMinObdiiResponseTimeoutMs = 5;
constexpr uint32_t kMaxObdiiResponseTimeoutMs = 1000;
