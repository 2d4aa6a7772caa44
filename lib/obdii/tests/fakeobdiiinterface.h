/*
 * Stands in for a vehicle link by passing messages through a queue in memory. A send runs the
 * responder at once and appends its replies to m_pending; a receive drains that queue through
 * OnObdiiMessageReceived. The responder must therefore be set before the send it should answer.
 * Reply builds messages whose header follows the protocol active at that moment, so a protocol
 * change has to come before it.
 */
#pragma once
// A vehicle interface for tests: it records what is sent and answers each request with the
// replies a responder gives, delivered on the next receive. Nothing waits on a device.
#include <functional>
#include <vector>

#include "obdii/interfaces/obdiiinterface.h"
#include "obdii/messages/obdiiprotocol.h"

class FakeObdiiInterface : public ObdiiInterface
{
public:
    using Responder = std::function<std::vector<ObdiiMessage>(const ObdiiMessage &request)>;

    explicit FakeObdiiInterface(uint32_t activeProtocol = ObdiiProtocol::OBDII_ISO15765_11BIT_500)
        : ObdiiInterface(u"Fake"), m_activeProtocol(activeProtocol)
    {
    }

    uint32_t GetActiveProtocol() override { return m_activeProtocol; }
    bool SupportsStandardObdiiMessaging() override { return m_standardMessaging; }
    ObdiiStatus ReadBatteryVoltage(double &volts) override
    {
        // The stored status only picks the path: anything but kStatusSuccess goes to the base
        // class. That is also the default until SetVoltage is called.
        if (m_voltageStatus != kStatusSuccess)
            return ObdiiInterface::ReadBatteryVoltage(volts);
        volts = m_voltage;
        return kStatusSuccess;
    }

    bool RealSendObdiiMessage(const ObdiiMessage &message) override
    {
        // Recorded before the m_sendOk check, so a refused send still shows up in sent, though the
        // responder is not run for it.
        sent.push_back(message);
        if (!m_sendOk)
            return false;
        if (responder) {
            for (const ObdiiMessage &reply : responder(message))
                m_pending.push_back(reply);
        }
        return true;
    }

    bool RealReceivePendingObdiiMessages(uint32_t) override
    {
        // With nothing queued this returns false at once; the time-out is ignored.
        if (m_pending.empty())
            return false;
        for (const ObdiiMessage &message : m_pending)
            OnObdiiMessageReceived(message);
        m_pending.clear();
        return true;
    }

    // A reply from ecu on the active protocol, with a header that names it.
    ObdiiMessage Reply(uint32_t ecu, std::vector<uint8_t> data, uint64_t timestamp = 0) const
    {
        ObdiiMessage message;
        uint8_t format = ObdiiProtocol::GetFormat(m_activeProtocol);
        if (format == ObdiiProtocol::kFormatCan11Bit) {
            // The id goes into the last two bytes, high byte first: ecu 0x7E8 gives 00 00 07 E8.
            uint8_t header[4] = {0, 0, static_cast<uint8_t>(ecu >> 8), static_cast<uint8_t>(ecu)};
            message.SetHeaderBytes(4, header);
        } else if (format == ObdiiProtocol::kFormatCan29Bit) {
            uint8_t header[4] = {0x18, 0xDA, 0xF1, static_cast<uint8_t>(ecu)};
            message.SetHeaderBytes(4, header);
        } else {
            // Every format other than the two CAN ones gets this three-byte header; ecu 0x10 gives
            // 48 6B 10.
            uint8_t header[3] = {0x48, 0x6B, static_cast<uint8_t>(ecu)};
            message.SetHeaderBytes(3, header);
        }
        message.SetDataBytes(static_cast<uint32_t>(data.size()), data.data());
        message.SetProtocol(m_activeProtocol);
        message.SetTimestamp(timestamp);
        return message;
    }

    void SetActiveProtocol(uint32_t protocol) { m_activeProtocol = protocol; }
    void SetStandardMessaging(bool on) { m_standardMessaging = on; }
    void SetSendOk(bool ok) { m_sendOk = ok; }
    void SetVoltage(double volts, ObdiiStatus status = kStatusSuccess)
    {
        m_voltage = volts;
        m_voltageStatus = status;
    }

    std::vector<ObdiiMessage> sent;
    Responder responder;

private:
    uint32_t m_activeProtocol;
    bool m_standardMessaging = true;
    bool m_sendOk = true;
    double m_voltage = 0.0;
    ObdiiStatus m_voltageStatus = kStatusNotImplemented;
    std::vector<ObdiiMessage> m_pending;
};

inline std::vector<uint8_t> DataOf(const ObdiiMessage &message)
{
    const uint8_t *bytes = message.GetDataBytes();
    return std::vector<uint8_t>(bytes, bytes + message.GetDataByteCount());
}
