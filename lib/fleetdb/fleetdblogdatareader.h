#pragma once
// A stored log's bytes read as a file while they are still being fetched: a helper thread reads
// the row's blob piece by piece (each piece under the fleet database's lock, through the page
// cipher) into memory, and a read waits only until the bytes it asks for have come, so the log
// reader inflates and decodes the first pieces while the later ones are fetched. The file is
// read-only; seeking anywhere within the bytes works. A fetch that fails (the row changed, the
// database closed) makes every read past the bytes already fetched fail.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "base/files/pfile.h"

class PLock;
class PSqlBlob;

class FleetDbLogDataReader : public PFile
{
public:
    // Bytes fetched under one hold of the database's lock.
    static constexpr uint32_t kPieceBytes = 1u << 20;

    // Takes the open blob; lock is the database's, which the fetch holds for each
    // piece, and closed is called under it once the blob is closed. Start begins fetching. The
    // reader must not outlive the database.
    FleetDbLogDataReader(PLock &lock, std::unique_ptr<PSqlBlob> blob,
                         std::function<void()> closed);
    // Stops the fetch and waits for it; the blob is closed by then.
    ~FleetDbLogDataReader() override;
    FleetDbLogDataReader(const FleetDbLogDataReader &) = delete;
    FleetDbLogDataReader &operator=(const FleetDbLogDataReader &) = delete;

    // Replaces the call made once the blob is closed; before Start.
    void SetClosed(std::function<void()> closed) { m_closed = std::move(closed); }
    // False when no memory or no thread could be had (the blob is closed then).
    bool Start();
    // The database closes: called under its lock, the blob is closed and the fetch ends.
    void Detach();

    PFileResult Open(const PString &path, uint32_t access, uint32_t mode) override;
    PFileResult Close() override;
    PFileResult Read(void *buffer, uint32_t bytes, uint32_t &done) override;
    PFileResult Write(const void *buffer, uint32_t bytes, uint32_t &done) override;
    PFileResult Seek(int64_t offset, int origin) override;
    PFileResult Tell(int64_t &position) override;
    PFileResult GetSize(int64_t &size) override;
    PFileResult SetSize(int64_t size) override;
    bool IsEof() override;
    bool IsOpen() const override;
    PFileResult Flush() override;

private:
    void Fetch();
    // Closes the blob if it is still open; under the database's lock.
    void CloseBlob();
    // Waits until the bytes up to end have come or the fetch has ended; false when they have not.
    bool WaitFor(uint64_t end);

    PLock &m_databaseLock;
    std::unique_ptr<PSqlBlob> m_blob;
    std::function<void()> m_closed;
    const uint32_t m_size;
    std::unique_ptr<uint8_t[]> m_bytes;
    uint64_t m_position = 0;
    bool m_open = true;

    std::mutex m_lock;
    std::condition_variable m_arrived;
    // Bytes fetched so far; whether the fetch has ended, and whether it was cut short.
    uint64_t m_fetched = 0;
    bool m_ended = false;
    bool m_failed = false;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};
