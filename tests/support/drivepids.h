#pragma once
// The answers of the driven car's ECUs, in SAE J1979 encodings, for one moment of the drive:
// Mode $01 parameters with their support bitmaps, Mode $02 freeze frames of the first two stored codes,
// Mode $05 and $06 oxygen-sensor test results, and Mode $09 calibration id and verification number.
// Written as on CAN, like every answer of the simulated vehicle.
#include "support/drivemodel.h"
#include "support/elmvehicle.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace testsupport {

// What the engine ECU remembers besides the moment: its stored codes (for the MIL, the code count
// and the freeze frames), the moments the first two froze (frames 0 and 1; frame 1 is stored
// while two codes or more are), and the distance since the codes were last cleared.
struct DriveEcuMemory {
    std::vector<uint16_t> storedCodes;
    DriveState frozen;
    DriveState secondFrozen;
    double distanceSinceClearKm = 0;
};

// The Mode $01 PIDs the engine answers besides its support bitmaps, in order.
const std::vector<uint8_t> &DriveEnginePids();
// The Mode $01 PIDs a freeze frame holds (PID $02, the code, included).
const std::vector<uint8_t> &DriveFreezeFramePids();
extern const char *const kDriveCalibrationId;
extern const uint32_t kDriveCalibrationCheck;

// One PID's data bytes (after "41 pid") at a moment; nothing for a PID the engine lacks.
std::optional<ElmBytes> DrivePidData(uint8_t pid, const DriveState &state,
                                     const std::vector<uint16_t> &storedCodes,
                                     double distanceSinceClearKm);

// The engine ECU's answer to a request, or nothing when the drive does not answer it (the ECU's
// fixed answers then hold: trouble codes, clearing, the VIN).
std::optional<ElmBytes> DriveEngineAnswer(const ElmBytes &request, const DriveState &now,
                                          const DriveEcuMemory &memory);
// The transmission's: only its road speed moves.
std::optional<ElmBytes> DriveTransmissionAnswer(const ElmBytes &request, const DriveState &now);

} // namespace testsupport
