#pragma once
// What the simulated non-ELM interfaces share about the vehicle behind them: the answers its ECUs
// give to a request and the raw CAN frames an answer travels in (ISO 15765-2 segmentation), on top
// of the simulated vehicle of the ELM simulator. Also the faults each simulated interface can be
// told to show.
#include <cstdint>
#include <vector>

#include "support/elmvehicle.h"

namespace testsupport {

// What a simulated interface does wrong on command, until told otherwise.
enum class SimFault {
    None,
    BadCheck,  // every packet it sends has a wrong check byte
    Noise,     // stray bytes go out before every packet
    Silence,   // it answers nothing
    WrongEcho, // its replies name another command (or request) than the one asked
};

// One ECU's answer to a request: the ECU and the answer bytes (mode byte first).
struct SimAnswer {
    const ElmEcu *ecu;
    ElmBytes bytes;
};

// The answers of every ECU that knows the request.
std::vector<SimAnswer> AnswersTo(const std::vector<ElmEcu> &ecus, const ElmBytes &request);

// The 8-byte CAN frames (PCI byte first, padded with padding) of one answer.
std::vector<ElmBytes> CanFrames(const ElmBytes &payload, uint8_t padding = 0x00);

// A few bytes that are nothing a driver expects.
ElmBytes NoiseBytes();

} // namespace testsupport
