// Feeds arbitrary bytes to the WAV check that guards the alerts' sound output. Whatever it
// accepts must describe samples that lie inside the bytes, in whole frames, and must make a
// sound of the same frames.
#include <cstdint>
#include <cstdlib>

#include "brevik/dataviews/alertsound.h"
#include "brevik/dataviews/wavcheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    WavFormat format;
    const bool accepted = CheckWav(data, size, &format);
    const std::shared_ptr<const AlertSound> sound = AlertSound::FromBytes(data, size);
    if (accepted != (sound != nullptr))
        std::abort();
    if (!accepted)
        return 0;
    if (format.blockAlign == 0 || format.dataLength < format.blockAlign ||
        format.dataOffset > size || format.dataLength > size - format.dataOffset)
        std::abort();
    if (sound->GetFrameCount() != format.dataLength / format.blockAlign)
        std::abort();
    // Every sample byte of every whole frame can be read.
    const uint8_t *samples = sound->GetSamples();
    volatile uint8_t sum = 0;
    for (size_t i = 0; i < sound->GetFrameCount() * format.blockAlign; ++i)
        sum = static_cast<uint8_t>(sum + samples[i]);
    (void)sum;
    return 0;
}
