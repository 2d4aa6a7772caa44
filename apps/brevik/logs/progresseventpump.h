#pragma once
// Keeps the window answering while a long read or write of the log runs on the GUI thread: the
// operation's progress calls Pass, which dispatches the pending events (the status dialog's
// Cancel, repaints, posted events) whenever a period has gone by since it last did, so that input
// waits well under 100 ms and the operation itself pays for a dispatch only now and then.
#include <chrono>
#include <exception>
#include <future>
#include <utility>

class ProgressEventPump
{
public:
    // Longest time between two dispatches while progress is reported.
    static constexpr std::chrono::milliseconds kPeriod{25};

    // The operation starts: the first dispatch comes one period later.
    static void Restart();
    // Dispatches the pending events on the GUI thread when the period has gone by; elsewhere,
    // or without an application, nothing.
    static void Pass();

    // A step of the operation without progress of its own (storing or fetching a database row):
    // on the GUI thread, work runs on a helper thread while the pending events are dispatched
    // here until it is done; elsewhere, or when no thread can be had, it runs here. Its result.
    template <typename Work>
    static auto RunPumping(Work work) -> decltype(work());

private:
    static bool CanPump();
};

template <typename Work>
auto ProgressEventPump::RunPumping(Work work) -> decltype(work())
{
    if (!CanPump())
        return work();
    std::future<decltype(work())> done;
    try {
        done = std::async(std::launch::async, work);
    } catch (const std::exception &) {
        return work();
    }
    while (done.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready)
        Pass();
    return done.get();
}
