#pragma once
// The check that sound bytes are a WAV file the sound output can play: a RIFF/WAVE file whose
// "fmt " chunk describes uncompressed PCM (8, 16, 24 or 32 bits, 1 to 8 channels) and whose
// chunks, "data" among them, all lie within the RIFF length and the bytes given, at most
// kMaxWavBytes in all. Anything else is no sound, whatever its name says.
#include <cstddef>
#include <cstdint>

constexpr size_t kMaxWavBytes = 16u * 1024u * 1024u;

struct WavFormat
{
    uint16_t channels = 0;
    uint32_t sampleRate = 0;
    uint16_t bitsPerSample = 0;
    // The block of one frame (all channels of one sample) and where the samples lie.
    uint16_t blockAlign = 0;
    size_t dataOffset = 0;
    size_t dataLength = 0;
};

// True when the bytes are a playable PCM WAV file; out (when given) then describes it. A data
// chunk holding no whole frame is no sound.
bool CheckWav(const uint8_t *bytes, size_t length, WavFormat *out);
