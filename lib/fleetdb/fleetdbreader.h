#pragma once
// Reads of the fleet database for a thread that must not wait for the file (the window thread
// while a vehicle connects): a thread of its own makes them, in the order asked, over a
// connection of its own to the same file, and each read hands its answer to the asker's
// callback there. It never writes, so it is not held up by the writer thread's commits waiting
// for another connection's lock; a file that no reader can get into holds it until it is free.
#include "base/text/pstring.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

class FleetDatabase;

class FleetDbReader
{
public:
    using Read = std::function<void(FleetDatabase &)>;

    // The file is opened at the first read, on the reader's thread.
    FleetDbReader(const PString &path, int busyTimeoutMs);
    // Finish().
    ~FleetDbReader();
    FleetDbReader(const FleetDbReader &) = delete;
    FleetDbReader &operator=(const FleetDbReader &) = delete;

    // A connection that cannot be opened is handed to the read closed (its reads answer that).
    void Queue(Read read);
    // Makes what is queued, ends the thread and closes the connection.
    void Finish();

private:
    void Run();

    const PString m_path;
    const int m_busyTimeoutMs;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Read> m_queue;
    bool m_stopping = false;
    std::thread m_thread;
};
