#pragma once
// The pictures' data source: the driven car of the simulated adapter (tests/support drivemodel),
// so every picture of live or logged data shows what a user sees on a real drive. Values come as a
// capture logs them (metric and English, at the resolution of their SAE J1979 encoding).
#include <cstdint>
#include <functional>
#include <vector>

#include "brevik/tools/dragstriptimeslip.h"
#include "brevik/tools/dynoframepidarray.h"
#include "obdii/pids/obdiipidvalue.h"
#include "support/drivemodel.h"

// The parameter's value at the moment; a parameter the car does not answer reads 0.
ObdiiPidValue DriveValue(const char16_t *uniqueId, const testsupport::DriveState &state);

// The program's log file holds one frame: the drive at the moment, as its current frame (what the
// pages showing live values read). For pictures of single moments.
void LogDriveMoment(testsupport::DriveCycle cycle, double seconds, const std::vector<const char16_t *> &ids);

// Frames of the drive as a capture records them: `frames` of them, one every `stepMs`, from
// `startSeconds` after the engine started. `frame` gets each frame's time stamp (ms since the
// capture started) and the parameters' values.
void ForEachDriveFrame(testsupport::DriveCycle cycle, double startSeconds, int frames,
                       uint32_t stepMs, const std::vector<const char16_t *> &ids,
                       const std::function<void(uint32_t, const std::vector<ObdiiPidValue> &)> &frame);

// The dyno's samples of the pull cycle's full-throttle run (road speed, 20 a second) from a second
// before the driver floors it to the limiter; the car's specifications for the dyno page.
DynoFramePidArray DriveDynoPull();
struct DriveDynoSpecs {
    const char16_t *tireWidth = u"205";
    const char16_t *tireRatio = u"55";
    const char16_t *rimDiameter = u"16";
    const char16_t *finalDriveRatio = u"5.24";  // third gear times the final drive
    const char16_t *vehicleMassPounds = u"2756";  // 1250 kg
};

// The time slip of the pull cycle's run from standstill, worked out from the drive (the reaction
// time is the given one: the tree is not the car's).
DragStripTimeSlip DriveTimeSlip(double reactionSeconds);
