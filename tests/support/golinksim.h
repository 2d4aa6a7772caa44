#pragma once
// A simulated goLINK adapter on a pseudo-terminal at 57600 bit/s: it takes $7F-delimited, escaped
// packets, answers the bus-type and model-number requests and passes vehicle requests to the
// simulated vehicle, whose answers come back as responder byte and data bytes: on CAN a short
// single frame, or raw frames (first and consecutive) for longer answers; on the other buses one
// packet per message.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "support/elmvehicle.h"
#include "support/ptydevice.h"
#include "support/simvehicle.h"

namespace testsupport {

class GolinkSim : public PtyDevice
{
public:
    GolinkSim();
    ~GolinkSim() override;

    void SetVehicle(ElmProtocol protocol);
    void SetEcus(std::vector<ElmEcu> ecus);
    void SetModelNumber(uint16_t number) { m_model = number; }
    void SetFault(SimFault fault) { m_fault = fault; }
    // Time the vehicle takes to answer a request.
    void SetEcuLatencyMs(int ms) { m_latencyMs = ms; }

    uint32_t VehicleRequests() const { return m_vehicleRequests; }

    // The bus code the adapter reports for a vehicle protocol.
    static uint8_t BusCode(ElmProtocol protocol);
    // The packet of a payload: delimiters, length, escaped payload and check.
    static ElmBytes Packet(const ElmBytes &payload, bool badCheck = false);

protected:
    void OnByte(uint8_t byte) override;

private:
    void Handle(const ElmBytes &payload);
    void SendPayload(const ElmBytes &payload);
    void AnswerVehicle(const ElmBytes &request);

    std::mutex m_mutex; // m_ecus, m_protocol
    std::vector<ElmEcu> m_ecus;
    ElmProtocol m_protocol = ElmProtocol::Can11Bit500;
    std::atomic<uint16_t> m_model{12};
    std::atomic<SimFault> m_fault{SimFault::None};
    std::atomic<int> m_latencyMs{0};
    std::atomic<uint32_t> m_vehicleRequests{0};
};

} // namespace testsupport
