#pragma once
// A vehicle interface driven by a script, for tests of everything above the driver: each request
// it is sent is recorded byte for byte and answered with the replies scripted for exactly those
// data bytes, one reply per receive. Time is a fake clock that moves only when the test, a
// scripted delay or a receive that waits for nothing moves it, so time-outs and intervals are
// exact and nothing sleeps.
#include <cstdint>
#include <deque>
#include <vector>

#include "obdii/interfaces/obdiiinterface.h"
#include "obdii/messages/obdiiprotocol.h"
#include "obdii/obdiiclock.h"

using Bytes = std::vector<uint8_t>;

class FakeClock : public ObdiiClock
{
public:
    int64_t NowMs() override { return now; }
    void SleepMs(uint32_t ms) override
    {
        now += ms;
        slept += ms;
    }
    void Advance(int64_t ms) { now += ms; }

    // Far from 0, so that "never" (0) lies well in the past.
    int64_t now = 1000000;
    int64_t slept = 0;
};

struct ScriptedReply
{
    uint32_t ecu;
    Bytes data;
    // Clock milliseconds that pass before this reply arrives.
    int64_t delayMs = 0;
};

class ScriptedInterface : public ObdiiInterface
{
public:
    explicit ScriptedInterface(uint32_t activeProtocol = ObdiiProtocol::OBDII_ISO15765_11BIT_500)
        : ObdiiInterface(u"Scripted"), m_activeProtocol(activeProtocol)
    {
        SetClock(&clock);
    }

    uint32_t GetActiveProtocol() override { return m_activeProtocol; }
    void SetActiveProtocol(uint32_t protocol) { m_activeProtocol = protocol; }
    uint32_t GetInterfaceType() override { return m_type; }
    void SetInterfaceType(uint32_t type) { m_type = type; }

    // Every send of these data bytes is answered with the replies (rules added later for the same
    // bytes are used first, once each, before earlier ones).
    void OnRequest(const Bytes &request, std::vector<ScriptedReply> replies, bool once = false)
    {
        m_rules.push_front(Rule{request, std::move(replies), once});
    }
    // Between scripted replies, unrelated traffic from another ECU every intervalMs.
    void SetNoise(ScriptedReply noise, int64_t intervalMs)
    {
        m_noise = std::move(noise);
        m_noiseInterval = intervalMs;
    }
    void SetSendOk(bool ok) { m_sendOk = ok; }
    // Queues a reply as if it had arrived unasked.
    void Deliver(const ScriptedReply &reply) { m_pending.push_back(reply); }

    bool RealSendObdiiMessage(const ObdiiMessage &message) override
    {
        sent.push_back(message);
        if (!m_sendOk)
            return false;
        // Like a driver flushing its input before a request: late replies are gone.
        m_pending.clear();
        Bytes data(message.GetDataBytes(), message.GetDataBytes() + message.GetDataByteCount());
        for (auto it = m_rules.begin(); it != m_rules.end(); ++it) {
            if (it->request != data)
                continue;
            for (const ScriptedReply &reply : it->replies)
                m_pending.push_back(reply);
            if (it->once)
                m_rules.erase(it);
            break;
        }
        return true;
    }

    bool RealReceivePendingObdiiMessages(uint32_t timeoutMs) override
    {
        ++receiveCalls;
        if (m_pending.empty()) {
            if (m_noiseInterval > 0 && m_noiseInterval <= timeoutMs) {
                clock.Advance(m_noiseInterval);
                OnObdiiMessageReceived(Build(m_noise));
                return true;
            }
            clock.SleepMs(timeoutMs);
            return false;
        }
        ScriptedReply reply = m_pending.front();
        m_pending.pop_front();
        if (reply.delayMs > static_cast<int64_t>(timeoutMs)) {
            // Not in time: it stays for a later receive.
            reply.delayMs -= timeoutMs;
            m_pending.push_front(reply);
            clock.SleepMs(timeoutMs);
            return false;
        }
        clock.Advance(reply.delayMs);
        OnObdiiMessageReceived(Build(reply));
        return true;
    }

    ObdiiStatus AddPassFilter(uint32_t first, uint32_t second) override
    {
        filters.push_back({u"PASS", first, second});
        return m_filterStatus;
    }
    ObdiiStatus AddPassMixedModeFilter(uint32_t first, uint32_t second) override
    {
        filters.push_back({u"PASS_MIXEDMODE", first, second});
        return m_mixedModeStatus;
    }
    ObdiiStatus AddFlowControlFilter(uint32_t first, uint32_t second) override
    {
        filters.push_back({u"FLOW", first, second});
        return m_filterStatus;
    }
    ObdiiStatus AddFlowControlExtendedAddressFilter(uint64_t first, uint64_t second) override
    {
        filters.push_back({u"FLOW_EXTENDEDADDR", first, second});
        return m_filterStatus;
    }
    void SetFilterStatus(ObdiiStatus status) { m_filterStatus = status; }
    void SetMixedModeStatus(ObdiiStatus status) { m_mixedModeStatus = status; }

    // A reply from ecu on the active protocol, with a header that names it.
    ObdiiMessage Build(const ScriptedReply &reply) const
    {
        ObdiiMessage message;
        uint8_t format = ObdiiProtocol::GetFormat(m_activeProtocol);
        uint32_t ecu = reply.ecu;
        if (format == ObdiiProtocol::kFormatCan11Bit) {
            uint8_t header[4] = {0, 0, static_cast<uint8_t>(ecu >> 8), static_cast<uint8_t>(ecu)};
            message.SetHeaderBytes(4, header);
        } else if (format == ObdiiProtocol::kFormatCan29Bit) {
            uint8_t header[4] = {0x18, 0xDA, 0xF1, static_cast<uint8_t>(ecu)};
            message.SetHeaderBytes(4, header);
        } else {
            uint8_t header[3] = {0x48, 0x6B, static_cast<uint8_t>(ecu)};
            message.SetHeaderBytes(3, header);
        }
        message.SetDataBytes(static_cast<uint32_t>(reply.data.size()), reply.data.data());
        message.SetProtocol(m_activeProtocol);
        return message;
    }

    Bytes SentData(size_t index) const
    {
        const ObdiiMessage &m = sent.at(index);
        return Bytes(m.GetDataBytes(), m.GetDataBytes() + m.GetDataByteCount());
    }
    size_t PendingCount() const { return m_pending.size(); }

    struct Filter
    {
        const char16_t *type;
        uint64_t first;
        uint64_t second;
    };

    FakeClock clock;
    std::vector<ObdiiMessage> sent;
    std::vector<Filter> filters;
    int receiveCalls = 0;

private:
    struct Rule
    {
        Bytes request;
        std::vector<ScriptedReply> replies;
        bool once;
    };

    uint32_t m_activeProtocol;
    uint32_t m_type = 0;
    bool m_sendOk = true;
    std::deque<Rule> m_rules;
    std::deque<ScriptedReply> m_pending;
    ScriptedReply m_noise{0, {}};
    int64_t m_noiseInterval = 0;
    ObdiiStatus m_filterStatus = kStatusSuccess;
    ObdiiStatus m_mixedModeStatus = kStatusSuccess;
};

inline Bytes BytesOf(const ObdiiMessage &message)
{
    return Bytes(message.GetDataBytes(), message.GetDataBytes() + message.GetDataByteCount());
}
