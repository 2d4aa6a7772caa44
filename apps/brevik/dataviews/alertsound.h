#pragma once
// A sound ready to play: the bytes of a WAV file that passed the WAV check, with their format.
// Shared between the alert that owns it and the sound output playing it, so neither outlives
// the bytes the other reads.
#include <cstdint>
#include <memory>
#include <vector>

#include "brevik/dataviews/wavcheck.h"

class AlertSound
{
public:
    // A copy of the bytes as a sound, or null when they are no playable WAV file.
    static std::shared_ptr<const AlertSound> FromBytes(const uint8_t *bytes, size_t length);

    const WavFormat &GetFormat() const { return m_format; }
    // The samples, whole frames only.
    const uint8_t *GetSamples() const { return m_bytes.data() + m_format.dataOffset; }
    size_t GetFrameCount() const { return m_format.dataLength / m_format.blockAlign; }

private:
    AlertSound(std::vector<uint8_t> bytes, const WavFormat &format)
        : m_bytes(std::move(bytes)), m_format(format)
    {
    }

    std::vector<uint8_t> m_bytes;
    WavFormat m_format;
};
