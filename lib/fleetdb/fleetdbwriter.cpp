/*
 * Hands writes from the calling threads to one thread that applies them in batches. Queueing
 * appends a job under m_mutex and wakes Run, which takes the whole queue, lets go of the mutex for
 * WriteBatch and takes it again for EndBatch. There the first failure is kept for TakeResult, the
 * held row is brought up to date and settled pending values are dropped. A sequence number ties
 * each job to its pending value and shows whether a newer write of the same field has replaced it.
 */
#include "fleetdb/fleetdbwriter.h"

#include "base/sql/psqldatabase.h"
#include "base/sql/psqlexception.h"
#include "fleetdb/fleetdbtransaction.h"

namespace {

// The SQL layer's immediate transaction: the write lock is taken (or waited for) at its start.
constexpr int kImmediateTransaction = 3;

} // namespace

FleetDbWriter::FleetDbWriter(const PString &path, int busyTimeoutMs, FleetDbHeldRow *heldRow)
    : m_path(path), m_busyTimeoutMs(busyTimeoutMs), m_heldRow(heldRow)
{
}

FleetDbWriter::~FleetDbWriter()
{
    Finish();
}

void FleetDbWriter::QueueText(const Field &field, const PString &value, Apply apply)
{
    Pending pending;
    pending.text = value;
    Queue(field, std::move(pending), std::move(apply));
}

void FleetDbWriter::QueueNumber(const Field &field, uint64_t value, Apply apply)
{
    Pending pending;
    pending.number = value;
    pending.isNumber = true;
    Queue(field, std::move(pending), std::move(apply));
}

void FleetDbWriter::Queue(const Field &field, Pending pending, Apply apply)
{
    std::lock_guard<std::mutex> hold(m_mutex);
    pending.sequence = m_nextSequence++;
    m_queue.push_back(Job{pending.sequence, field, std::move(apply)});
    // Only the newest value of a field is kept, though every job stays queued: writes 7 and 8 of
    // one field are both applied, while m_pending holds just 8.
    m_pending[field] = std::move(pending);
    StartIfIdle();
}

void FleetDbWriter::StartIfIdle()
{
    // Started with the first write: a database nothing is queued for has no thread.
    if (!m_thread.joinable())
        m_thread = std::thread([this] { Run(); });
    m_wake.notify_one();
}

void FleetDbWriter::QueueSetting(uint32_t vehicleKey, Apply apply)
{
    std::lock_guard<std::mutex> hold(m_mutex);
    // The column 0 is a filler: EndBatch sees the setting flag and moves on before it would look
    // the field up in m_pending.
    Job job{m_nextSequence++, Field{vehicleKey, 0}, std::move(apply), true};
    m_queue.push_back(std::move(job));
    ++m_pendingSettings;
    StartIfIdle();
}

bool FleetDbWriter::HasPendingSettings() const
{
    std::lock_guard<std::mutex> hold(m_mutex);
    return m_pendingSettings != 0;
}

bool FleetDbWriter::FindPending(const Field &field, Pending &pending) const
{
    std::lock_guard<std::mutex> hold(m_mutex);
    const auto found = m_pending.find(field);
    if (found == m_pending.end())
        return false;
    pending = found->second;
    return true;
}

bool FleetDbWriter::PendingText(const Field &field, PString &value) const
{
    Pending pending;
    if (!FindPending(field, pending))
        return false;
    // The form is not checked: a field queued as a number has no text set here, so a caller must
    // ask in the form it queued.
    value = pending.text;
    return true;
}

bool FleetDbWriter::PendingNumber(const Field &field, uint64_t &value) const
{
    Pending pending;
    if (!FindPending(field, pending))
        return false;
    value = pending.number;
    return true;
}

bool FleetDbWriter::IsPending(const Field &field) const
{
    std::lock_guard<std::mutex> hold(m_mutex);
    return m_pending.count(field) != 0;
}

std::map<uint32_t, PString> FleetDbWriter::PendingTexts(int column) const
{
    std::lock_guard<std::mutex> hold(m_mutex);
    std::map<uint32_t, PString> texts;
    for (const auto &[field, pending] : m_pending) {
        if (field.second == column)
            texts[field.first] = pending.text;
    }
    return texts;
}

void FleetDbWriter::WaitUntilIdle()
{
    std::unique_lock<std::mutex> hold(m_mutex);
    // The queue is emptied before its batch is written, so an empty queue alone does not mean the
    // writes have ended; m_writing covers that gap.
    m_idle.wait(hold, [this] { return m_queue.empty() && !m_writing; });
}

FleetDbResult FleetDbWriter::TakeResult()
{
    WaitUntilIdle();
    std::lock_guard<std::mutex> hold(m_mutex);
    const FleetDbResult result = m_firstFailure;
    m_firstFailure = kFleetDbSuccess;
    return result;
}

void FleetDbWriter::Finish()
{
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        // Set under the mutex, so that Run cannot test the flag, miss the wake and then sleep for
        // good. The join comes after the block because Run needs the mutex to finish.
        m_stopping = true;
        m_wake.notify_one();
    }
    if (m_thread.joinable())
        m_thread.join();
}

void FleetDbWriter::Run()
{
    std::unique_lock<std::mutex> hold(m_mutex);
    for (;;) {
        m_wake.wait(hold, [this] { return !m_queue.empty() || m_stopping; });
        // What is queued is written before the thread ends: nothing queued is lost at a close.
        if (m_queue.empty())
            break;
        std::vector<Job> batch(std::make_move_iterator(m_queue.begin()),
                               std::make_move_iterator(m_queue.end()));
        m_queue.clear();
        // Set in the same hold that empties the queue, so a waiter never sees both an empty queue
        // and no write under way too early.
        m_writing = true;
        hold.unlock();
        const std::vector<FleetDbResult> results = WriteBatch(batch);
        hold.lock();
        EndBatch(batch, results);
    }
    hold.unlock();
    // The connection is closed on the thread that opened it, which keeps m_connection free of any
    // lock.
    m_connection.Close();
}

void FleetDbWriter::EndBatch(const std::vector<Job> &batch, const std::vector<FleetDbResult> &results)
{
    for (size_t index = 0; index < batch.size(); ++index) {
        if (results[index] != kFleetDbSuccess && m_firstFailure == kFleetDbSuccess)
            m_firstFailure = results[index];
        if (batch[index].setting) {
            --m_pendingSettings;
            if (results[index] != kFleetDbSuccess && m_heldRow)
                m_heldRow->ForgetSettings(batch[index].field.first);
            continue;
        }
        // This must come before the erase below, since the written value is read from m_pending.
        if (results[index] == kFleetDbSuccess)
            MirrorWritten(batch[index]);
        // A newer value queued for the field meanwhile stays pending.
        const auto found = m_pending.find(batch[index].field);
        // If write 7 has ended while 8 waits, the entry carries 8 and stays, so reads go on
        // answering with the newer value until 8 has ended too.
        if (found != m_pending.end() && found->second.sequence == batch[index].sequence)
            m_pending.erase(found);
    }
    m_writing = false;
    m_idle.notify_all();
}

void FleetDbWriter::MirrorWritten(const Job &job)
{
    if (!m_heldRow)
        return;
    const auto found = m_pending.find(job.field);
    // The job's own value is kept only while it is the newest queued: an older one is in the
    // file but no longer known here.
    if (found == m_pending.end() || found->second.sequence != job.sequence) {
        m_heldRow->Forget(job.field.first, job.field.second);
        return;
    }
    if (found->second.isNumber)
        m_heldRow->StoreNumber(job.field.first, job.field.second, found->second.number);
    else
        m_heldRow->StoreText(job.field.first, job.field.second, found->second.text);
}

FleetDbResult FleetDbWriter::OpenConnection()
{
    // The connection stays open between batches; after a failed open the next batch tries again.
    if (m_connection.IsOpen())
        return kFleetDbSuccess;
    m_connection.SetBusyTimeout(m_busyTimeoutMs);
    return m_connection.OpenForQueuedWrites(m_path);
}

std::vector<FleetDbResult> FleetDbWriter::WriteBatch(const std::vector<Job> &batch)
{
    std::vector<FleetDbResult> results(batch.size(), kFleetDbWriteFailed);
    const FleetDbResult opened = OpenConnection();
    if (opened != kFleetDbSuccess) {
        FleetDatabase::LogLine(PString::Format(u"The fleet database could not be opened for the "
                                               u"queued writes (%u).",
                                               static_cast<unsigned>(opened)));
        results.assign(batch.size(), opened);
        return results;
    }
    // One commit (one sync of the file) for every write that gathered meanwhile.
    try {
        // A write that returns a failure does not stop the batch: the others are still committed.
        // An exception rolls back everything, so the handler replaces all results, including those
        // that had reported success.
        FleetDbTransaction transaction(*m_connection.m_db, kImmediateTransaction);
        for (size_t index = 0; index < batch.size(); ++index)
            results[index] = batch[index].apply(m_connection);
        transaction.Commit();
    } catch (const PSqlException &e) {
        FleetDatabase::LogException(e, __FILE__, __LINE__);
        results.assign(batch.size(), kFleetDbWriteFailed);
    }
    return results;
}
