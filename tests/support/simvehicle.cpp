#include "support/simvehicle.h"

#include <algorithm>

namespace testsupport {

std::vector<SimAnswer> AnswersTo(const std::vector<ElmEcu> &ecus, const ElmBytes &request)
{
    std::vector<SimAnswer> answers;
    for (const ElmEcu &ecu : ecus) {
        auto found = ecu.answers.find(request);
        if (found != ecu.answers.end())
            answers.push_back({&ecu, found->second});
    }
    return answers;
}

std::vector<ElmBytes> CanFrames(const ElmBytes &payload, uint8_t padding)
{
    std::vector<ElmBytes> frames;
    if (payload.size() <= 7) {
        ElmBytes frame = {static_cast<uint8_t>(payload.size())};
        frame.insert(frame.end(), payload.begin(), payload.end());
        frame.resize(8, padding);
        frames.push_back(frame);
        return frames;
    }
    size_t length = std::min<size_t>(payload.size(), 0xFFF);
    ElmBytes first = {static_cast<uint8_t>(0x10 | (length >> 8)), static_cast<uint8_t>(length)};
    first.insert(first.end(), payload.begin(), payload.begin() + 6);
    frames.push_back(first);
    uint8_t sequence = 1;
    for (size_t at = 6; at < length; at += 7) {
        ElmBytes frame = {static_cast<uint8_t>(0x20 | (sequence++ & 0x0F))};
        size_t end = std::min(length, at + 7);
        frame.insert(frame.end(), payload.begin() + static_cast<std::ptrdiff_t>(at),
                     payload.begin() + static_cast<std::ptrdiff_t>(end));
        frame.resize(8, padding);
        frames.push_back(frame);
    }
    return frames;
}

ElmBytes NoiseBytes()
{
    return {0x00, 0xFF, 0x13, 0xA5, 0x3C};
}

} // namespace testsupport
