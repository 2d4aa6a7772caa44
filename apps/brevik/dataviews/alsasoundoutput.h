#pragma once
// The sound output on an ALSA playback device: a player thread of its own takes the latest
// request and writes the sound's frames to the device, looping until stopped when asked. A
// request replaces the one before at once. A device that cannot be opened plays nothing and
// leaves a debug line in the console log. The thread starts with the first request and is
// joined when the output goes.
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "brevik/dataviews/soundoutput.h"

class AlsaSoundOutput : public SoundOutput
{
public:
    explicit AlsaSoundOutput(std::string device);
    ~AlsaSoundOutput() override;
    AlsaSoundOutput(const AlsaSoundOutput &) = delete;
    AlsaSoundOutput &operator=(const AlsaSoundOutput &) = delete;

    void Play(std::shared_ptr<const AlertSound> sound, bool loop) override;
    void Stop() override;

    // What the player thread did so far: sounds played to their end, sounds the device refused,
    // and whether a sound is on the device now.
    struct State
    {
        uint64_t finished = 0;
        uint64_t refused = 0;
        bool playing = false;
    };
    State GetState() const;

private:
    enum class Outcome { Finished, Interrupted, Refused };

    void Request(std::shared_ptr<const AlertSound> sound, bool loop);
    void Run();
    Outcome PlayOnDevice(const AlertSound &sound, bool loop, uint64_t generation);
    bool IsInterrupted(uint64_t generation) const;
    // Waits, or returns early when a new request comes, for the given milliseconds.
    void WaitFor(int64_t milliseconds, uint64_t generation);

    const std::string m_device;
    mutable std::mutex m_lock;
    std::condition_variable m_wake;
    std::thread m_thread;
    uint64_t m_generation = 0;
    std::shared_ptr<const AlertSound> m_sound;
    bool m_loop = false;
    bool m_quit = false;
    State m_state;
};
