#pragma once
// The frames a recording hands to the journal's thread. Each frame is copied into a buffer that a
// frame written before left behind, records and texts' buffers included, so that in a running
// capture neither side allocates, frees or copies a frame twice; the buffers go round through
// two rings, one towards the journal and one back. Whoever stores a frame never waits for the
// journal: the two sides share only the rings' counters, and when kCapacity frames wait the
// frame is refused (the journal then reads it back from the log). Only as many buffers are made
// as ever waited at once.
//
// Any thread may hand frames over (they are put in order among themselves by a lock only they
// take); the taking side is one thread at a time, which the journal's own lock makes sure of.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "base/text/pstring.h"
#include "obdii/pids/obdiipidvalue.h"

// A value's numbers, packed: what changes from frame to frame, in a few cache lines.
struct HandedNumber {
    uint32_t type = 0;
    uint32_t timestamp = 0;
    double englishValue = 0.0;
    double metricValue = 0.0;
};

struct HandedFrame {
    // The log the frame was stored into (the journal counts the logs it has covered).
    uint64_t generation = 0;
    uint32_t index = 0;
    uint64_t time = 0;
    uint32_t flags = 0;
    PString text;
    // The frame's first `kept` values: their numbers, and for each whether its ids and texts
    // are those of the value at the same position in the frame before (only when
    // followsPrevious: the frame before, of previousCount values, was handed over just before
    // it, or at least seen by the handing side). Where they are, the taking side has them
    // already and values[i] holds whatever it held before; elsewhere values[i] holds them.
    // Records past `kept` are kept for their texts' buffers.
    std::vector<HandedNumber> numbers;
    std::vector<uint8_t> sameStrings;
    std::vector<ObdiiPidValue> values;
    uint32_t kept = 0;
    bool followsPrevious = false;
    uint32_t previousCount = 0;
};

class JournalHandOver
{
public:
    // Frames handed over and not yet taken, at most: over a second of a capture without
    // latency, so that a slow sync to disk under load does not send frames back to the log.
    static constexpr size_t kCapacity = 4096;

    JournalHandOver() = default;
    ~JournalHandOver();
    JournalHandOver(const JournalHandOver &) = delete;
    JournalHandOver &operator=(const JournalHandOver &) = delete;

    // Fills a buffer with fill(HandedFrame &), which answers whether it filled it, and hands it
    // over; false when kCapacity frames wait or fill refused.
    template <typename Fill> bool Hand(Fill fill)
    {
        std::lock_guard<std::mutex> producers(m_handLock);
        HandedFrame *frame = m_spare ? m_spare.release() : m_returned.Take();
        if (!frame && m_made < kCapacity) {
            frame = new HandedFrame;
            ++m_made;
        }
        if (!frame)
            return false;
        if (!fill(*frame)) {
            m_spare.reset(frame);
            return false;
        }
        m_waiting.Put(frame);
        return true;
    }

    // Frames handed over and not yet taken.
    size_t Pending() const { return m_waiting.Count(); }

    // The taking side: the oldest frame not yet taken, or null.
    HandedFrame *Front() const { return m_waiting.Peek(); }
    // The front frame is done with; its buffer goes back for another frame.
    void Pop();
    // Drops every frame handed over so far.
    void Clear();

private:
    // A ring of buffers from one side to the other; each end is used by one thread at a time.
    class Ring
    {
    public:
        bool Put(HandedFrame *frame);
        HandedFrame *Peek() const;
        HandedFrame *Take();
        size_t Count() const;

    private:
        HandedFrame *m_slots[kCapacity] = {};
        alignas(64) std::atomic<uint64_t> m_head{0};
        alignas(64) std::atomic<uint64_t> m_tail{0};
    };

    std::mutex m_handLock;
    // Buffers made so far (under m_handLock); never more than the rings can hold.
    size_t m_made = 0;
    // A buffer whose filling was refused, owned until the handing side takes it again.
    std::unique_ptr<HandedFrame> m_spare;
    Ring m_waiting;
    Ring m_returned;
};
