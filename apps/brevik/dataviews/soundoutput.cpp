/*
 * Keeps the one output behind a mutex, so that simultaneous first calls create a single device.
 */
#include "brevik/dataviews/soundoutput.h"

#include <mutex>

#include "brevik/dataviews/alsasoundoutput.h"

namespace {

constexpr char kDefaultDevice[] = "default";

std::mutex g_outputLock;
std::unique_ptr<SoundOutput> g_output;

} // namespace

SoundOutput &GetSoundOutput()
{
    std::lock_guard<std::mutex> hold(g_outputLock);
    if (!g_output)
        g_output = std::make_unique<AlsaSoundOutput>(kDefaultDevice);
    // The lock covers the lookup only: the reference is good until the output is replaced and the
    // returned owner destroyed.
    return *g_output;
}

std::unique_ptr<SoundOutput> ReplaceSoundOutput(std::unique_ptr<SoundOutput> output)
{
    std::lock_guard<std::mutex> hold(g_outputLock);
    std::unique_ptr<SoundOutput> previous = std::move(g_output);
    g_output = std::move(output);
    return previous;
}
