#include "support/drivepids.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace testsupport {

const char *const kDriveCalibrationId = "SIMCAL0102030405";
const uint32_t kDriveCalibrationCheck = 0x1A2B3C4Du;

namespace {

// A value to the nearest count of an encoding, clamped to its range.
unsigned Counts(double value, double offset, double step, unsigned maximum)
{
    const double counts = std::round((value - offset) / step);
    if (counts <= 0)
        return 0;
    return counts >= maximum ? maximum : static_cast<unsigned>(counts);
}

ElmBytes Byte(unsigned value)
{
    return {static_cast<uint8_t>(value)};
}

ElmBytes Word(unsigned value)
{
    return {static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
}

// Fuel trims: 128 is 0%, a count is 100/128 %.
uint8_t TrimByte(double percent)
{
    return static_cast<uint8_t>(Counts(percent, -100.0, 100.0 / 128.0, 255));
}

// The four bytes of the bitmap `base` ($00, $20 ...) for the PIDs listed.
ElmBytes Bitmap(uint8_t base, const std::vector<uint8_t> &pids)
{
    ElmBytes bits(4, 0);
    for (uint8_t pid : pids) {
        if (pid <= base || pid > base + 0x20)
            continue;
        const unsigned index = pid - base - 1u;
        bits[index / 8] |= static_cast<uint8_t>(0x80u >> (index % 8));
    }
    return bits;
}

// Every PID the engine answers, the bitmaps included: each bitmap up to the first one past the
// last PID, which lists nothing (as on many ECUs).
std::vector<uint8_t> WithBitmaps(const std::vector<uint8_t> &pids)
{
    std::vector<uint8_t> all = pids;
    const unsigned highest = pids.empty() ? 0 : *std::max_element(pids.begin(), pids.end());
    for (unsigned base = 0x20; base <= 0xE0; base += 0x20) {
        all.push_back(static_cast<uint8_t>(base));
        if (base > highest)
            break;
    }
    std::sort(all.begin(), all.end());
    all.erase(std::unique(all.begin(), all.end()), all.end());
    return all;
}

ElmBytes Answer(uint8_t service, std::initializer_list<uint8_t> head, const ElmBytes &data)
{
    ElmBytes answer;
    answer.reserve(1 + head.size() + data.size());
    answer.push_back(static_cast<uint8_t>(service + 0x40));
    for (uint8_t byte : head)
        answer.push_back(byte);
    for (uint8_t byte : data)
        answer.push_back(byte);
    return answer;
}

// Mode $05 results of the upstream (mask $01) and downstream (mask $02) sensor of bank 1: test id,
// value, and for the tests with limits the minimum and maximum (counts of 5 mV, 4 ms or 40 ms).
struct O2Test {
    uint8_t id;
    uint8_t value;
    bool limits;
    uint8_t minimum;
    uint8_t maximum;
    bool downstream;  // the sensor after the catalyst has this test too
};

const O2Test kO2Tests[] = {
    {0x01, 90, false, 0, 0, false},     // rich-to-lean threshold 0.45 V
    {0x02, 90, false, 0, 0, false},     // lean-to-rich threshold 0.45 V
    {0x03, 60, false, 0, 0, false},     // low voltage for switch time 0.30 V
    {0x04, 120, false, 0, 0, false},    // high voltage for switch time 0.60 V
    {0x05, 18, true, 0, 50, false},     // rich-to-lean switch time 72 ms (limit 200 ms)
    {0x06, 15, true, 0, 50, false},     // lean-to-rich switch time 60 ms
    {0x07, 12, true, 0, 80, true},      // minimum sensor voltage 0.06 V (limit 0.40 V)
    {0x08, 168, true, 120, 255, true},  // maximum sensor voltage 0.84 V (0.60 V at least)
    {0x09, 20, true, 5, 50, false},     // time between transitions 0.8 s
    {0x0A, 25, true, 5, 75, false},     // sensor period 1.0 s
};

// The same results as Mode $06 records of the sensor's monitor ($01 upstream, $02 downstream):
// volts in steps of 0.122 mV (unit $0A), seconds in milliseconds (unit $10).
ElmBytes Mode06Records(uint8_t monitor)
{
    ElmBytes records;
    for (const O2Test &test : kO2Tests) {
        if (monitor == 0x02 && !test.downstream)
            continue;
        const bool volts = test.id <= 0x04 || test.id == 0x07 || test.id == 0x08;
        const double step05 = volts ? 0.005 : (test.id <= 0x06 ? 0.004 : 0.04);
        const double step06 = volts ? 0.000122 : 0.001;
        auto convert = [&](uint8_t counts) {
            return Word(static_cast<unsigned>(std::lround(counts * step05 / step06)));
        };
        const uint8_t minimum = test.limits ? test.minimum : 0;
        const uint8_t maximum = test.limits ? test.maximum : 255;
        ElmBytes record = {monitor, test.id, static_cast<uint8_t>(volts ? 0x0A : 0x10)};
        for (const ElmBytes &part : {convert(test.value), convert(minimum), convert(maximum)})
            record.insert(record.end(), part.begin(), part.end());
        records.insert(records.end(), record.begin(), record.end());
    }
    return records;
}

std::optional<ElmBytes> Mode05Answer(const ElmBytes &request)
{
    if (request.size() != 3)
        return std::nullopt;
    const uint8_t id = request[1];
    const uint8_t mask = request[2];
    if (mask != 0x01 && mask != 0x02)
        return std::nullopt;
    for (const O2Test &test : kO2Tests) {
        if (test.id != id || (mask == 0x02 && !test.downstream))
            continue;
        ElmBytes data = {test.value};
        if (test.limits) {
            data.push_back(test.minimum);
            data.push_back(test.maximum);
        }
        return Answer(0x05, {id, mask}, data);
    }
    return std::nullopt;
}

std::optional<ElmBytes> Mode06Answer(const ElmBytes &request)
{
    if (request.size() != 2)
        return std::nullopt;
    switch (request[1]) {
    case 0x00:
        return Answer(0x06, {0x00}, Bitmap(0x00, {0x01, 0x02}));
    case 0x01:
    case 0x02:
        return Answer(0x06, {}, Mode06Records(request[1]));
    default:
        return std::nullopt;
    }
}

std::optional<ElmBytes> Mode09Answer(const ElmBytes &request)
{
    if (request.size() != 2)
        return std::nullopt;
    switch (request[1]) {
    case 0x00:
        return Answer(0x09, {0x00}, Bitmap(0x00, {0x02, 0x04, 0x06}));
    case 0x04: {
        ElmBytes id(kDriveCalibrationId, kDriveCalibrationId + strlen(kDriveCalibrationId));
        id.resize(16, 0);
        return Answer(0x09, {0x04, 0x01}, id);
    }
    case 0x06: {
        ElmBytes check = Word(kDriveCalibrationCheck >> 16);
        ElmBytes low = Word(kDriveCalibrationCheck & 0xFFFF);
        check.insert(check.end(), low.begin(), low.end());
        return Answer(0x09, {0x06, 0x01}, check);
    }
    default:
        return std::nullopt;  // the VIN is the ECU's fixed answer
    }
}

std::optional<ElmBytes> Mode01Answer(const ElmBytes &request, const DriveState &now,
                                     const DriveEcuMemory &memory)
{
    if (request.size() != 2)
        return std::nullopt;
    const uint8_t pid = request[1];
    if (pid % 0x20 == 0) {
        const std::vector<uint8_t> all = WithBitmaps(DriveEnginePids());
        if (std::find(all.begin(), all.end(), pid) == all.end() && pid != 0)
            return std::nullopt;
        return Answer(0x01, {pid}, Bitmap(pid, all));
    }
    std::optional<ElmBytes> data = DrivePidData(pid, now, memory.storedCodes, memory.distanceSinceClearKm);
    if (!data)
        return std::nullopt;
    return Answer(0x01, {pid}, *data);
}

// Freeze frame 0 holds the moment the first stored code froze and frame 1 the moment the second
// did; a frame whose code is not stored is not there, and PID $02 says so with code 0000.
std::optional<ElmBytes> Mode02Answer(const ElmBytes &request, const DriveEcuMemory &memory)
{
    if (request.size() != 3 || request[2] > 0x01)
        return std::nullopt;
    const uint8_t pid = request[1];
    const uint8_t number = request[2];
    const bool frame = memory.storedCodes.size() > number;
    if (pid == 0x00) {
        return frame ? Answer(0x02, {0x00, number}, Bitmap(0x00, DriveFreezeFramePids()))
                     : Answer(0x02, {0x00, number}, Bitmap(0x00, {0x02}));
    }
    if (pid == 0x02)
        return Answer(0x02, {0x02, number}, Word(frame ? memory.storedCodes[number] : 0));
    const std::vector<uint8_t> &pids = DriveFreezeFramePids();
    if (!frame || std::find(pids.begin(), pids.end(), pid) == pids.end())
        return std::nullopt;
    const DriveState &moment = number == 0 ? memory.frozen : memory.secondFrozen;
    std::optional<ElmBytes> data =
        DrivePidData(pid, moment, memory.storedCodes, memory.distanceSinceClearKm);
    if (!data)
        return std::nullopt;
    return Answer(0x02, {pid, number}, *data);
}

} // namespace

const std::vector<uint8_t> &DriveEnginePids()
{
    static const std::vector<uint8_t> kPids = {
        0x01, 0x03, 0x04, 0x05, 0x06, 0x07, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x10, 0x11,
        0x13, 0x14, 0x15, 0x1C, 0x1F, 0x21, 0x2F, 0x31, 0x33, 0x3C, 0x42, 0x43, 0x44,
        0x46, 0x49, 0x5C};
    return kPids;
}

const std::vector<uint8_t> &DriveFreezeFramePids()
{
    static const std::vector<uint8_t> kPids = {0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x0B,
                                               0x0C, 0x0D, 0x0E, 0x0F, 0x11};
    return kPids;
}

std::optional<ElmBytes> DrivePidData(uint8_t pid, const DriveState &s,
                                     const std::vector<uint16_t> &storedCodes,
                                     double distanceSinceClearKm)
{
    const size_t codes = std::min<size_t>(storedCodes.size(), 0x7F);
    switch (pid) {
    case 0x01:  // MIL and code count; spark ignition, misfire, fuel and component monitors complete,
                // catalyst, evaporative system, oxygen sensor and its heater supported and complete
        return ElmBytes{static_cast<uint8_t>((codes ? 0x80 : 0x00) | codes), 0x07, 0x65, 0x00};
    case 0x03:
        return ElmBytes{static_cast<uint8_t>(s.fuelSystem), 0x00};
    case 0x04:
        return Byte(Counts(s.loadPct, 0, 100.0 / 255, 255));
    case 0x05:
        return Byte(Counts(s.coolantC, -40, 1, 255));
    case 0x06:
        return Byte(TrimByte(s.shortTrimPct));
    case 0x07:
        return Byte(TrimByte(s.longTrimPct));
    case 0x0B:
        return Byte(Counts(s.mapKpa, 0, 1, 255));
    case 0x0C:
        return Word(Counts(s.rpm, 0, 0.25, 0xFFFF));
    case 0x0D:
        return Byte(Counts(s.speedKmh, 0, 1, 255));
    case 0x0E:
        return Byte(Counts(s.timingDeg, -64, 0.5, 255));
    case 0x0F:
        return Byte(Counts(s.intakeC, -40, 1, 255));
    case 0x10:
        return Word(Counts(s.mafGs, 0, 0.01, 0xFFFF));
    case 0x11:
        return Byte(Counts(s.throttlePct, 0, 100.0 / 255, 255));
    case 0x13:  // oxygen sensors present: bank 1 sensors 1 and 2
        return Byte(0x03);
    case 0x14:
        return ElmBytes{static_cast<uint8_t>(Counts(s.o2UpstreamV, 0, 0.005, 255)),
                        s.fuelSystem == 2 ? TrimByte(s.shortTrimPct) : uint8_t(0xFF)};
    case 0x15:  // the sensor after the catalyst does not trim
        return ElmBytes{static_cast<uint8_t>(Counts(s.o2DownstreamV, 0, 0.005, 255)), 0xFF};
    case 0x1C:  // OBD-II as defined by the CARB and EOBD
        return Byte(0x03);
    case 0x1F:
        return Word(Counts(s.seconds, 0, 1, 0xFFFF));
    case 0x21:
        return Word(codes ? Counts(distanceSinceClearKm, 0, 1, 0xFFFF) : 0);
    case 0x2F:
        return Byte(Counts(s.fuelLevelPct, 0, 100.0 / 255, 255));
    case 0x31:
        return Word(Counts(distanceSinceClearKm, 0, 1, 0xFFFF));
    case 0x33:
        return Byte(Counts(s.baroKpa, 0, 1, 255));
    case 0x3C:
        return Word(Counts(s.catalystC, -40, 0.1, 0xFFFF));
    case 0x42:
        return Word(Counts(s.moduleVolts, 0, 0.001, 0xFFFF));
    case 0x43:
        return Word(Counts(s.absoluteLoadPct, 0, 100.0 / 255, 0xFFFF));
    case 0x44:
        return Word(Counts(s.lambda, 0, 2.0 / 65536, 0xFFFF));
    case 0x46:
        return Byte(Counts(s.ambientC, -40, 1, 255));
    case 0x49:
        return Byte(Counts(s.pedalPct, 0, 100.0 / 255, 255));
    case 0x5C:
        return Byte(Counts(s.oilC, -40, 1, 255));
    default:
        return std::nullopt;
    }
}

std::optional<ElmBytes> DriveEngineAnswer(const ElmBytes &request, const DriveState &now,
                                          const DriveEcuMemory &memory)
{
    if (request.empty())
        return std::nullopt;
    switch (request[0]) {
    case 0x01:
        return Mode01Answer(request, now, memory);
    case 0x02:
        return Mode02Answer(request, memory);
    case 0x05:
        return Mode05Answer(request);
    case 0x06:
        return Mode06Answer(request);
    case 0x09:
        return Mode09Answer(request);
    default:
        return std::nullopt;
    }
}

std::optional<ElmBytes> DriveTransmissionAnswer(const ElmBytes &request, const DriveState &now)
{
    if (request == ElmBytes{0x01, 0x0D})
        return Answer(0x01, {0x0D}, Byte(Counts(now.speedKmh, 0, 1, 255)));
    return std::nullopt;
}

} // namespace testsupport
