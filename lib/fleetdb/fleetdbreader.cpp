#include "fleetdb/fleetdbreader.h"

#include "fleetdb/fleetdatabase.h"

#include <utility>

FleetDbReader::FleetDbReader(const PString &path, int busyTimeoutMs) : m_path(path), m_busyTimeoutMs(busyTimeoutMs)
{
}

FleetDbReader::~FleetDbReader()
{
    Finish();
}

void FleetDbReader::Queue(Read read)
{
    const std::lock_guard<std::mutex> hold(m_mutex);
    m_queue.push_back(std::move(read));
    // Started with the first read: a database nothing is read for in the background has no thread.
    if (!m_thread.joinable())
        m_thread = std::thread([this] { Run(); });
    m_wake.notify_one();
}

void FleetDbReader::Finish()
{
    {
        const std::lock_guard<std::mutex> hold(m_mutex);
        m_stopping = true;
        m_wake.notify_one();
    }
    if (m_thread.joinable())
        m_thread.join();
}

void FleetDbReader::Run()
{
    FleetDatabase connection;
    connection.SetBusyTimeout(m_busyTimeoutMs);
    std::unique_lock<std::mutex> hold(m_mutex);
    for (;;) {
        m_wake.wait(hold, [this] { return !m_queue.empty() || m_stopping; });
        // Every read asked for is answered before the thread ends: no asker is left waiting.
        if (m_queue.empty())
            break;
        Read read = std::move(m_queue.front());
        m_queue.pop_front();
        hold.unlock();
        if (!connection.IsOpen())
            connection.OpenForQueuedWrites(m_path);
        read(connection);
        hold.lock();
    }
}
