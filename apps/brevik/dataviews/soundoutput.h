#pragma once
// The program's one sound output, which plays one sound at a time: starting a sound replaces
// whatever plays, stopping silences it whoever started it. Both return at once; the sound plays
// on the output's own thread. The default output is ALSA's "default" device; tests put their
// own output in its place.
#include <memory>

class AlertSound;

class SoundOutput
{
public:
    virtual ~SoundOutput() = default;
    // Plays the sound from its start, once or until stopped.
    virtual void Play(std::shared_ptr<const AlertSound> sound, bool loop) = 0;
    virtual void Stop() = 0;
};

// The output in use (made on first use).
SoundOutput &GetSoundOutput();
// Puts another output in place (null: the default again) and gives back the one it replaces.
std::unique_ptr<SoundOutput> ReplaceSoundOutput(std::unique_ptr<SoundOutput> output);
