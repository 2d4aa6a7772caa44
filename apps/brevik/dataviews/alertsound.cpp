/*
 * Copies the caller's bytes only once the WAV check has passed and filled in their format.
 */
#include "brevik/dataviews/alertsound.h"

std::shared_ptr<const AlertSound> AlertSound::FromBytes(const uint8_t *bytes, size_t length)
{
    WavFormat format;
    if (!CheckWav(bytes, length, &format))
        return nullptr;
    return std::shared_ptr<const AlertSound>(
        new AlertSound(std::vector<uint8_t>(bytes, bytes + length), format));
}
