#pragma once
// A simulated Ozen chip on a pseudo-terminal at 9600 bit/s: one-byte commands answered with the
// command and two value bytes, an ECU connection that takes a while to make, and the generic
// OBD-II request ($02, ACK, then the request bytes, ended by a pause) answered with one response
// of fixed-size records: every message of every ECU (serial buses), or every CAN frame (CAN).
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "support/elmvehicle.h"
#include "support/ptydevice.h"
#include "support/simvehicle.h"

namespace testsupport {

class OzenSim : public PtyDevice
{
public:
    OzenSim();
    ~OzenSim() override;

    void SetVehicle(ElmProtocol protocol);
    void SetEcus(std::vector<ElmEcu> ecus);
    // The chip already holds an ECU connection (command $05 reports it) or needs $07 first.
    void SetConnected(bool connected) { m_connected = connected; }
    void SetFault(SimFault fault) { m_fault = fault; }
    // Replies to the one-byte commands carry the command and one value byte only.
    void SetShortReplies(bool on) { m_shortReplies = on; }
    void SetEcuLatencyMs(int ms) { m_latencyMs = ms; }

    uint32_t ConnectRequests() const { return m_connects; }
    uint32_t Disconnects() const { return m_disconnects; }

    static uint16_t ProtocolCode(ElmProtocol protocol);

protected:
    void OnByte(uint8_t byte) override;

private:
    void Reply(ElmBytes bytes);
    void AnswerGeneric();

    std::mutex m_mutex; // m_ecus, m_protocol
    std::vector<ElmEcu> m_ecus;
    ElmProtocol m_protocol = ElmProtocol::Can11Bit500;
    std::atomic<bool> m_connected{false};
    std::atomic<bool> m_shortReplies{false};
    std::atomic<SimFault> m_fault{SimFault::None};
    std::atomic<int> m_latencyMs{0};
    std::atomic<uint32_t> m_connects{0};
    std::atomic<uint32_t> m_disconnects{0};
};

} // namespace testsupport
