/*
 * Walks the chunks of a WAV file held in memory and accepts it only when a PCM format and samples
 * are found in that order. CheckWav tests the outer header, then steps from chunk to chunk,
 * leaving the format fields to ReadFormat. The description is collected in a local and handed out
 * at the very end, so a refused file leaves the caller's structure untouched.
 */
#include "brevik/dataviews/wavcheck.h"

#include <cstring>

namespace {

constexpr uint16_t kPcmFormat = 1;
constexpr uint16_t kExtensibleFormat = 0xFFFE;
constexpr size_t kChunkHeader = 8;
constexpr size_t kRiffHeader = 12;
constexpr size_t kPcmFormatLength = 16;
constexpr size_t kExtensibleFormatLength = 40;
constexpr uint16_t kMaxChannels = 8;

// Built byte by byte, so the result depends neither on the machine's byte order nor on the
// alignment of p.
uint16_t Le16(const uint8_t *p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t Le32(const uint8_t *p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

bool IsTag(const uint8_t *p, const char *tag)
{
    return std::memcmp(p, tag, 4) == 0;
}

bool ReadFormat(const uint8_t *chunk, size_t length, WavFormat &format)
{
    if (length < kPcmFormatLength)
        return false;
    uint16_t tag = Le16(chunk);
    // An extensible header names its real format in the first two bytes of its sub-format.
    if (tag == kExtensibleFormat) {
        if (length < kExtensibleFormatLength)
            return false;
        tag = Le16(chunk + 24);
    }
    if (tag != kPcmFormat)
        return false;
    format.channels = Le16(chunk + 2);
    format.sampleRate = Le32(chunk + 4);
    format.blockAlign = Le16(chunk + 12);
    format.bitsPerSample = Le16(chunk + 14);
    const uint16_t bits = format.bitsPerSample;
    if (bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return false;
    if (format.channels == 0 || format.channels > kMaxChannels)
        return false;
    if (format.sampleRate == 0)
        return false;
    // A frame must be packed without gaps: 2 channels of 16 bits need a block of 2 * 2 = 4 bytes.
    return format.blockAlign == format.channels * (bits / 8);
}

} // namespace

bool CheckWav(const uint8_t *bytes, size_t length, WavFormat *out)
{
    if (!bytes || length < kRiffHeader || length > kMaxWavBytes)
        return false;
    if (!IsTag(bytes, "RIFF") || !IsTag(bytes + 8, "WAVE"))
        return false;
    // The RIFF length counts everything after its own field; it must fit the bytes given.
    const uint64_t riffEnd = uint64_t(Le32(bytes + 4)) + kChunkHeader;
    // The sum is 64 bits wide, so a huge length cannot wrap round. A length field of 36 gives an
    // end of 44; one below 4 would end before the WAVE tag does.
    if (riffEnd > length || riffEnd < kRiffHeader)
        return false;
    const size_t end = static_cast<size_t>(riffEnd);

    WavFormat format;
    bool haveFormat = false;
    bool haveData = false;
    size_t position = kRiffHeader;
    // Fewer than 8 bytes left over cannot hold a chunk header and are ignored.
    while (position + kChunkHeader <= end) {
        const uint8_t *header = bytes + position;
        const uint64_t size = Le32(header + 4);
        const uint64_t body = position + kChunkHeader;
        if (body + size > end)
            return false;
        if (IsTag(header, "fmt ")) {
            if (haveFormat || !ReadFormat(bytes + body, static_cast<size_t>(size), format))
                return false;
            haveFormat = true;
        } else if (IsTag(header, "data")) {
            // The samples are only understood once their format is known.
            if (!haveFormat || haveData)
                return false;
            format.dataOffset = static_cast<size_t>(body);
            format.dataLength = static_cast<size_t>(size);
            haveData = true;
        }
        // Chunks are padded to an even length; a missing pad byte at the very end is tolerated.
        position = static_cast<size_t>(body + size + (size & 1));
    }
    // One whole frame is the minimum: with a block of 4, a data chunk of 3 bytes is refused.
    if (!haveData || format.dataLength < format.blockAlign)
        return false;
    if (out)
        *out = format;
    return true;
}
