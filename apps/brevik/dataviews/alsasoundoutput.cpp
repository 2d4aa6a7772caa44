/*
 * Plays one sound at a time on an ALSA device from a worker thread, so Play and Stop need not wait
 * for the device. Both leave a request under m_lock and raise a generation number; the worker
 * picks up the latest request, plays it with the lock released, and compares generations between
 * chunks to notice that it was replaced. Requests are not queued: a newer one overwrites one not
 * yet started. The worker starts with the first sound and ends when the destructor sets the quit
 * flag and joins it.
 */
#include "brevik/dataviews/alsasoundoutput.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <chrono>

#include "base/text/pstringconv.h"
#include "brevik/app/consolelog.h"
#include "brevik/dataviews/alertsound.h"

namespace {

// Frames written per call, and how far writing may run ahead of the sound heard (devices that
// do not block, such as ALSA's "null" device, would otherwise take a looping sound at once).
constexpr snd_pcm_uframes_t kChunkFrames = 1024;
constexpr unsigned kLatencyMicroseconds = 100000;
constexpr int64_t kMaxAheadMs = 200;

// Closes the device on every way out of PlayOnDevice, refusals included.
struct PcmCloser
{
    void operator()(snd_pcm_t *pcm) const { snd_pcm_close(pcm); }
};
using PcmHandle = std::unique_ptr<snd_pcm_t, PcmCloser>;

// The 24-bit format is the packed one, three bytes per sample; any width other than 8, 16 or 24 is
// taken as 32-bit integers.
snd_pcm_format_t SampleFormat(uint16_t bitsPerSample)
{
    switch (bitsPerSample) {
    case 8:
        return SND_PCM_FORMAT_U8;
    case 16:
        return SND_PCM_FORMAT_S16_LE;
    case 24:
        return SND_PCM_FORMAT_S24_3LE;
    default:
        return SND_PCM_FORMAT_S32_LE;
    }
}

void LogRefusal(const char *what, int error)
{
    LogDebug(u"No sound played: %s (%s).", Utf8ToWideString(what).GetData(),
             Utf8ToWideString(snd_strerror(error)).GetData());
}

// ALSA's own messages go to stderr; a refusal gets our console line instead.
void IgnoreAlsaMessage(const char *, int, const char *, int, const char *, ...) {}

int64_t MillisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 start)
        .count();
}

} // namespace

AlsaSoundOutput::AlsaSoundOutput(std::string device) : m_device(std::move(device))
{
    snd_lib_error_set_handler(&IgnoreAlsaMessage);
}

AlsaSoundOutput::~AlsaSoundOutput()
{
    {
        // The lock is released again before the join, because the worker needs it to see the flag
        // and return.
        std::lock_guard<std::mutex> hold(m_lock);
        m_quit = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void AlsaSoundOutput::Play(std::shared_ptr<const AlertSound> sound, bool loop)
{
    // A null sound is dropped here, since Request would take it as a stop.
    if (sound)
        Request(std::move(sound), loop);
}

void AlsaSoundOutput::Stop()
{
    Request(nullptr, false);
}

AlsaSoundOutput::State AlsaSoundOutput::GetState() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_state;
}

void AlsaSoundOutput::Request(std::shared_ptr<const AlertSound> sound, bool loop)
{
    {
        std::lock_guard<std::mutex> hold(m_lock);
        // Nothing plays before the first sound, so a stop needs no thread.
        if (!m_thread.joinable() && !sound)
            return;
        m_sound = std::move(sound);
        m_loop = loop;
        // Raised even when the same sound is asked for again, so a repeated Play starts it from
        // the beginning.
        ++m_generation;
        if (!m_thread.joinable())
            m_thread = std::thread([this] { Run(); });
    }
    m_wake.notify_all();
}

void AlsaSoundOutput::Run()
{
    std::unique_lock<std::mutex> lock(m_lock);
    uint64_t seen = 0;
    for (;;) {
        // A request made during playback is not lost: if it raises the generation to 5 while 4
        // plays, this wait returns at once.
        m_wake.wait(lock, [&] { return m_quit || m_generation != seen; });
        if (m_quit)
            return;
        seen = m_generation;
        // This copy keeps the bytes alive during unlocked playback, even when a new request
        // replaces m_sound.
        std::shared_ptr<const AlertSound> sound = m_sound;
        if (!sound)
            continue;
        const bool loop = m_loop;
        m_state.playing = true;
        lock.unlock();
        const Outcome outcome = PlayOnDevice(*sound, loop, seen);
        lock.lock();
        m_state.playing = false;
        if (outcome == Outcome::Finished)
            ++m_state.finished;
        else if (outcome == Outcome::Refused)
            ++m_state.refused;
    }
}

// Takes m_lock itself, as WaitFor does, so neither may be called with the lock held.
bool AlsaSoundOutput::IsInterrupted(uint64_t generation) const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_quit || m_generation != generation;
}

void AlsaSoundOutput::WaitFor(int64_t milliseconds, uint64_t generation)
{
    if (milliseconds <= 0)
        return;
    std::unique_lock<std::mutex> lock(m_lock);
    m_wake.wait_for(lock, std::chrono::milliseconds(milliseconds),
                    [&] { return m_quit || m_generation != generation; });
}

AlsaSoundOutput::Outcome AlsaSoundOutput::PlayOnDevice(const AlertSound &sound, bool loop,
                                                       uint64_t generation)
{
    snd_pcm_t *opened = nullptr;
    int result = snd_pcm_open(&opened, m_device.c_str(), SND_PCM_STREAM_PLAYBACK, 0);
    if (result < 0) {
        LogRefusal(m_device.c_str(), result);
        return Outcome::Refused;
    }
    PcmHandle pcm(opened);
    const WavFormat &format = sound.GetFormat();
    // The 1 lets ALSA resample when the device does not offer the sound's rate.
    result = snd_pcm_set_params(pcm.get(), SampleFormat(format.bitsPerSample),
                                SND_PCM_ACCESS_RW_INTERLEAVED, format.channels, format.sampleRate,
                                1, kLatencyMicroseconds);
    if (result < 0) {
        LogRefusal(m_device.c_str(), result);
        return Outcome::Refused;
    }

    const auto start = std::chrono::steady_clock::now();
    const size_t total = sound.GetFrameCount();
    const uint8_t *samples = sound.GetSamples();
    uint64_t written = 0;
    size_t position = 0;
    for (;;) {
        if (IsInterrupted(generation)) {
            // Dropping discards what is still buffered, so a stop does not let the rest play out.
            snd_pcm_drop(pcm.get());
            return Outcome::Interrupted;
        }
        if (position == total) {
            if (!loop)
                break;
            position = 0;
        }
        // The last chunk is shorter: 2500 frames go out as 1024, 1024 and 452.
        const snd_pcm_uframes_t count =
            std::min<snd_pcm_uframes_t>(kChunkFrames, total - position);
        const snd_pcm_sframes_t done =
            snd_pcm_writei(pcm.get(), samples + position * format.blockAlign, count);
        if (done < 0) {
            // After a recovered error, such as an underrun, position has not moved, so the same
            // chunk is written again.
            result = snd_pcm_recover(pcm.get(), static_cast<int>(done), 1);
            if (result < 0) {
                LogRefusal(m_device.c_str(), result);
                return Outcome::Refused;
            }
            continue;
        }
        position += static_cast<size_t>(done);
        written += static_cast<uint64_t>(done);
        // At 48000 Hz, ten chunks are 10240 frames or 213 ms; 3 ms after the start the lead is 210
        // ms, so the wait is 110 ms and leaves about 100 ms in hand.
        const int64_t ahead =
            static_cast<int64_t>(written * 1000 / format.sampleRate) - MillisecondsSince(start);
        if (ahead > kMaxAheadMs)
            WaitFor(ahead - kMaxAheadMs / 2, generation);
    }
    // What was written is heard before the device lets go.
    WaitFor(static_cast<int64_t>(written * 1000 / format.sampleRate) - MillisecondsSince(start),
            generation);
    if (IsInterrupted(generation)) {
        snd_pcm_drop(pcm.get());
        return Outcome::Interrupted;
    }
    // Draining blocks without watching for requests, so it follows the wait that a request can cut
    // short.
    snd_pcm_drain(pcm.get());
    return Outcome::Finished;
}
