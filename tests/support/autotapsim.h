#pragma once
// A simulated AutoTap (VIA LDV) on a pseudo-terminal: LDV messages with their sum, the identity
// commands, the baud-rate divisor (after its echo the device moves to the new rate: 12 is
// 19200 bit/s, 2 is 115200), a reboot after which it searches the vehicle's bus for a while and
// answers nothing, and vehicle messages passed to the simulated vehicle.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <vector>

#include "support/elmvehicle.h"
#include "support/ptydevice.h"
#include "support/simvehicle.h"

namespace testsupport {

class AutotapSim : public PtyDevice
{
public:
    explicit AutotapSim(uint8_t firmwareMajor = 3, unsigned baud = 19200);
    ~AutotapSim() override;

    void SetVehicle(ElmProtocol protocol);
    void SetEcus(std::vector<ElmEcu> ecus);
    void SetFault(SimFault fault) { m_fault = fault; }
    void SetEcuLatencyMs(int ms) { m_latencyMs = ms; }
    // How long the bus search after a reboot takes.
    void SetAutodetectMs(int ms) { m_autodetectMs = ms; }
    // The serial number reply carries only this many characters.
    void SetSerialLength(size_t length) { m_serialLength = length; }

    // The command part of every request received, in order.
    std::vector<ElmBytes> Requests() const;
    uint16_t LastDivisor() const { return m_divisor; }

    static uint8_t ProtocolCode(ElmProtocol protocol);
    // An LDV message: start byte, command part, data part and the sum.
    static ElmBytes Message(const ElmBytes &command, const ElmBytes &data, bool badCheck = false);

protected:
    void OnByte(uint8_t byte) override;

private:
    void Reply(const ElmBytes &command, const ElmBytes &data = {});
    void Handle(const ElmBytes &command, const ElmBytes &data);
    void AnswerVehicle(const ElmBytes &command, const ElmBytes &data);
    bool Searching() const;

    const uint8_t m_major;
    mutable std::mutex m_mutex; // m_ecus, m_protocol, m_requests, m_searchEnds
    std::vector<ElmEcu> m_ecus;
    ElmProtocol m_protocol = ElmProtocol::Can11Bit500;
    std::vector<ElmBytes> m_requests;
    std::chrono::steady_clock::time_point m_searchEnds{};
    bool m_found = false;
    std::atomic<SimFault> m_fault{SimFault::None};
    std::atomic<int> m_latencyMs{0};
    std::atomic<int> m_autodetectMs{300};
    std::atomic<size_t> m_serialLength{10};
    std::atomic<uint16_t> m_divisor{0};
};

} // namespace testsupport
