#pragma once
#include <cstdint>

#include "base/text/pstring.h"

// The state of one status scope as it travels to the status dialog: what kind of scope it is,
// which rows it shows, its text and progress, whether Cancel was asked for, and its start time,
// which identifies the scope.
struct StatusScopeRecord {
    bool m_isProgress = false;
    bool m_canCancel = false;
    bool m_showElapsed = false;
    bool m_showEstimated = false;
    bool m_showRemaining = false;
    PString m_text;
    int32_t m_range = 0;
    int32_t m_position = 0;
    bool m_cancelRequested = false;
    // Before the scope sets it: the toolkit's invalid time, the smallest signed 64-bit value.
    int64_t m_startTime = INT64_MIN;
};
