#pragma once
// The fleet database's writes that must not hold up the thread that asks for them (the window
// thread while a vehicle connects): a thread of its own writes them, in the order they were
// queued, over a connection of its own to the same file, each batch that has gathered meanwhile
// in one transaction. Until a write is in the file its value stays pending here, and the owning
// database answers reads of that field from it; a failed write drops its value (the file's
// stands) and is logged by the SQL layer as any failed write is.
#include "fleetdb/fleetdatabase.h"
#include "fleetdb/fleetdbheldrow.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

class FleetDbWriter
{
public:
    // Writes one queued value through the writer's own connection.
    using Apply = std::function<FleetDbResult(FleetDatabase &)>;
    // A vehicle's field: its key and the database's column number.
    using Field = std::pair<uint32_t, int>;

    // The file is opened at the first write, on the writer's thread. Each value the file has
    // taken goes to the held row, when there is one (it must outlive the writer).
    FleetDbWriter(const PString &path, int busyTimeoutMs, FleetDbHeldRow *heldRow = nullptr);
    // Finish().
    ~FleetDbWriter();
    FleetDbWriter(const FleetDbWriter &) = delete;
    FleetDbWriter &operator=(const FleetDbWriter &) = delete;

    void QueueText(const Field &field, const PString &value, Apply apply);
    void QueueNumber(const Field &field, uint64_t value, Apply apply);
    // A write of a vehicle's named settings: no value is kept for reads, which wait for it
    // instead (HasPendingSettings); a failure drops the held row's settings of the vehicle.
    void QueueSetting(uint32_t vehicleKey, Apply apply);

    // The newest value queued for the field and not yet written.
    bool PendingText(const Field &field, PString &value) const;
    bool PendingNumber(const Field &field, uint64_t &value) const;
    bool IsPending(const Field &field) const;
    bool HasPendingSettings() const;
    // The pending texts of one column, by vehicle key.
    std::map<uint32_t, PString> PendingTexts(int column) const;

    // Returns once every write queued before it has ended.
    void WaitUntilIdle();
    // WaitUntilIdle; then the first failure since the last call, else success.
    FleetDbResult TakeResult();
    // Writes what is queued, ends the thread and closes the connection.
    void Finish();

private:
    struct Pending
    {
        uint64_t sequence = 0;
        PString text;
        uint64_t number = 0;
        bool isNumber = false;
    };
    struct Job
    {
        uint64_t sequence = 0;
        Field field;
        Apply apply;
        bool setting = false;
    };

    void Queue(const Field &field, Pending pending, Apply apply);
    // Under the mutex: starts the thread at the first write and wakes it.
    void StartIfIdle();
    bool FindPending(const Field &field, Pending &pending) const;
    void Run();
    // The results of the batch's writes, in its order.
    std::vector<FleetDbResult> WriteBatch(const std::vector<Job> &batch);
    FleetDbResult OpenConnection();
    void EndBatch(const std::vector<Job> &batch, const std::vector<FleetDbResult> &results);
    // Under the mutex: the held row follows a job the file has taken.
    void MirrorWritten(const Job &job);

    const PString m_path;
    const int m_busyTimeoutMs;
    FleetDbHeldRow *const m_heldRow;
    // Touched by the writer's thread only.
    FleetDatabase m_connection;

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<Job> m_queue;
    std::map<Field, Pending> m_pending;
    size_t m_pendingSettings = 0;
    uint64_t m_nextSequence = 1;
    bool m_writing = false;
    bool m_stopping = false;
    FleetDbResult m_firstFailure = kFleetDbSuccess;
    std::thread m_thread;
};
