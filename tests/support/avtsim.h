#pragma once
// A simulated AVT-838 or AVT-841 on a pseudo-terminal: AVT packets, the operating-mode request
// and switch, the restart (841 only) and transmit acknowledgements (on until switched off: each
// vehicle message sent is then followed by an acknowledgement packet), with a J1850 VPW vehicle
// behind it. It sits at one serial rate; a host at another gets nothing understandable.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "support/elmvehicle.h"
#include "support/ptydevice.h"
#include "support/simvehicle.h"

namespace testsupport {

class AvtSim : public PtyDevice
{
public:
    explicit AvtSim(int model, unsigned baud = 115200);
    ~AvtSim() override;

    void SetEcus(std::vector<ElmEcu> ecus);
    void SetFault(SimFault fault) { m_fault = fault; }
    void SetEcuLatencyMs(int ms) { m_latencyMs = ms; }

    uint32_t Restarts() const { return m_restarts; }
    uint8_t Mode() const { return m_mode; }
    bool AcknowledgementsOn() const { return m_acks; }

protected:
    void OnByte(uint8_t byte) override;

private:
    void Reply(ElmBytes packet);
    void Handle(const ElmBytes &packet);
    void AnswerVehicle(const ElmBytes &message);

    const int m_model;
    std::mutex m_mutex; // m_ecus
    std::vector<ElmEcu> m_ecus;
    std::atomic<SimFault> m_fault{SimFault::None};
    std::atomic<int> m_latencyMs{0};
    std::atomic<uint32_t> m_restarts{0};
    std::atomic<uint8_t> m_mode{0x00};
    std::atomic<bool> m_acks{true};
};

} // namespace testsupport
