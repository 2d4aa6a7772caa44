#pragma once
// Keeps the window answering while a long read or write of the log runs on the GUI thread: the
// operation's progress calls Pass, which dispatches the pending events (the status dialog's
// Cancel, repaints, posted events) whenever a period has gone by since it last did, so that input
// waits well under 100 ms and the operation itself pays for a dispatch only now and then.
#include <chrono>

class ProgressEventPump
{
public:
    // Longest time between two dispatches while progress is reported.
    static constexpr std::chrono::milliseconds kPeriod{40};

    // The operation starts: the first dispatch comes one period later.
    static void Restart();
    // Dispatches the pending events on the GUI thread when the period has gone by; elsewhere,
    // or without an application, nothing.
    static void Pass();
};
