#pragma once
// What a long recording leaves behind, made by the test rather than the program: a 40-minute
// drive at a fast adapter's rate (1.88 million frames of three parameters), current frame at the
// start. The loop watchdog is paused while it is made.
#include <cstdint>
#include <optional>

#include "brevik/documents/currentlogfile.h"
#include "obdii/pids/obdiipidvalue.h"
#include "support/loopwatchdog.h"

inline void MakeLongDriveLog()
{
    constexpr uint32_t kFrames = 1880000;
    constexpr uint64_t kFrameSpacingUs = 1277;
    constexpr uint64_t kStartMs = 1700000000000ull;
    std::optional<testsupport::LoopWatchdogPause> pause(std::in_place, "makes a long log");
    CurrentLogFile::Clear();
    CurrentLogFile::SetStartTime(kStartMs);
    for (uint32_t index = 0; index < kFrames; ++index) {
        const uint64_t ms = index * kFrameSpacingUs / 1000;
        CurrentLogFile::BeginFrame(kStartMs + ms);
        for (const char16_t *id : {u"SAE.RPM", u"SAE.VSS", u"SAE.MAF"}) {
            ObdiiPidValue value;
            value.m_uniqueId = id;
            value.m_type = kObdiiPidValueNumber;
            value.m_englishValue = index * 0.5;
            value.m_metricValue = index * 0.25;
            value.m_timestamp = static_cast<uint32_t>(ms);
            CurrentLogFile::AddFramePidValue(value);
        }
        CurrentLogFile::EndFrame();
    }
    CurrentLogFile::SetCurrentFrame(0);
}
