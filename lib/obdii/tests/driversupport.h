#pragma once
// What the tests of the serial drivers share: a clock whose sleeps pass at once (time still runs,
// so read time-outs keep their length), a capture of the core's trace lines, and the data port of
// a simulated device's pseudo-terminal.
#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "base/core/parraystring.h"
#include "base/core/pclock.h"
#include "base/ports/pdataport.h"
#include "base/text/pstringconv.h"
#include "obdii/messages/obdiimessage.h"
#include "obdii/obdiiclock.h"
#include "obdii/obdiitrace.h"

namespace driversupport {

class SkipSleepClock : public ObdiiClock
{
public:
    int64_t NowMs() override { return ObdiiClock::GetDefault()->NowMs() + m_skipped; }
    void SleepMs(uint32_t ms) override
    {
        m_skipped += ms;
        m_slept += ms;
    }
    int64_t Slept() const { return m_slept; }

private:
    std::atomic<int64_t> m_skipped{0};
    std::atomic<int64_t> m_slept{0};
};

// Collects every trace line (at the given level and below) while it lives.
class TraceCapture
{
public:
    explicit TraceCapture(uint32_t level = 7)
    {
        Lines().clear();
        SetObdiiTraceCallback(&TraceCapture::Collect);
        SetObdiiTraceLevel(level);
    }
    ~TraceCapture()
    {
        SetObdiiTraceCallback(nullptr);
        SetObdiiTraceLevel(0);
    }
    TraceCapture(const TraceCapture &) = delete;
    TraceCapture &operator=(const TraceCapture &) = delete;

    bool Contains(const char *text) const
    {
        std::lock_guard<std::mutex> lock(Mutex());
        for (const std::string &line : Lines()) {
            if (line.find(text) != std::string::npos)
                return true;
        }
        return false;
    }
    size_t Count(const char *text) const
    {
        std::lock_guard<std::mutex> lock(Mutex());
        size_t count = 0;
        for (const std::string &line : Lines())
            count += line.find(text) != std::string::npos ? 1 : 0;
        return count;
    }

private:
    static std::vector<std::string> &Lines()
    {
        static std::vector<std::string> lines;
        return lines;
    }
    static std::mutex &Mutex()
    {
        static std::mutex mutex;
        return mutex;
    }
    static void Collect(uint32_t, const char16_t *text)
    {
        std::lock_guard<std::mutex> lock(Mutex());
        Lines().emplace_back(WideToUtf8String(text).c_str());
    }
};

// Lets a clock's time pass by an empty read's time-out (at least 1 ms), so that drivers over the
// in-memory port wait out their time-outs at once instead of spinning through them.
template <typename Port>
void PassTimeOnEmptyReads(Port &port, SkipSleepClock &clock)
{
    port.SetIdleHook([&clock](uint32_t ms) { clock.SleepMs(ms ? ms : 1); });
}

// A driver whose serial-port search lists only the ports a test gives it.
template <typename Driver>
class ListedPorts : public Driver
{
public:
    using Driver::Driver;
    std::vector<std::string> ports;

protected:
    void EnumerateSerialPorts(PArrayString &names) override
    {
        for (const std::string &port : ports)
            names.Add(Utf8ToWideString(port.c_str()));
    }
};

// A message's header or data bytes.
inline std::vector<uint8_t> MessageBytes(const ObdiiMessage &message, bool header)
{
    const uint8_t *bytes = header ? message.GetHeaderBytes() : message.GetDataBytes();
    const uint32_t count = header ? message.GetHeaderByteCount() : message.GetDataByteCount();
    return std::vector<uint8_t>(bytes, bytes + count);
}

// Receives until the driver holds `expected` messages (a loaded machine delays a second ECU) or
// twenty windows have passed, then takes every received message out of the driver.
template <typename Driver>
std::vector<ObdiiMessage> TakeAnswers(Driver &driver, uint32_t expected, uint32_t windowMs)
{
    for (int window = 0; window < 20 && driver.GetReceivedMessages().GetCount() < expected;
         ++window)
        driver.RealReceivePendingObdiiMessages(windowMs);
    std::vector<ObdiiMessage> answers;
    for (uint32_t i = 0; i < driver.GetReceivedMessages().GetCount(); ++i)
        answers.push_back(driver.GetReceivedMessages().GetAt(i));
    driver.ClearReceivedMessages();
    return answers;
}

inline PDataPort *OpenPty(const std::string &path)
{
    return PDataPort::Create(Utf8ToWideString(path.c_str()).c_str(), 0);
}

} // namespace driversupport
