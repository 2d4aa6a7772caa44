#pragma once
// A simulated T16 vehicle interface (serial, 19200 baud by default) with its vehicle, on a
// pseudo-terminal of the shared device base: it answers only a host at its own line rate (a host
// at another rate is noise to it and hears noise), reads 15-byte request frames and answers with
// 14-byte response frames (vehicle messages, the battery reading, error frames). The same device
// is reachable as a T21 through a fake HID transport with 16-byte frames in 17-byte reports:
//
//   testsupport::T16Sim sim;
//   sim.SetBus(testsupport::T16Sim::Bus::Vpw);
//   sim.AddEcu(0x10);
//   ASSERT_TRUE(sim.Start());                         // then open sim.Path() as a serial port
//   ObdiiDataPortT21UsbHid port(0, sim.NewHidTransport());
//
// A request for a bus the vehicle does not have gets the device's "no response" error frame
// (5 ISO, 7 J1850, 12 KWP, 22 CAN); SetErrorOnCommand forces any error code.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "obdii/interfaces/t21hidtransport.h"
#include "support/ptydevice.h"

namespace testsupport {

using T16Bytes = std::vector<uint8_t>;

class T16Sim : public PtyDevice {
public:
    enum class Bus { None, Vpw, Pwm, Iso, Kwp, Can };

    T16Sim();
    ~T16Sim() override;

    void SetBus(Bus bus);
    void SetDestination(uint8_t address);        // default 34
    void SetBatteryCount(uint8_t count);         // default 0x3C (13.8 V)
    void SetVersion(uint8_t version);            // error frames carry it; default 0x21
    // ECUs in order; the index is the one SetAnswer takes.
    void AddEcu(uint8_t address);
    // What ECU `ecu` answers to the request's data bytes; an empty answer makes it silent.
    void SetAnswer(size_t ecu, const T16Bytes &request, const T16Bytes &answer);
    // The next `times` requests with this command (0: any) get an error frame with this code.
    void SetErrorOnCommand(uint8_t command, uint8_t code, unsigned times);
    // The next response frame carries a wrong sum check.
    void SetBadSumOnNextResponse();
    // The next response stops after `bytes` bytes.
    void StopNextResponseAfter(size_t bytes);
    // The HID transports' Open fails (no T21 plugged in).
    void SetHidPresent(bool present);
    // The HID transports' writes of the next `count` reports do not go out within their time-out.
    void SetHidWriteTimeouts(unsigned count);

    // Every request frame the device read whole (15 bytes, or 16 from the HID transport).
    std::vector<T16Bytes> Requests() const;
    void ClearRequests();

    std::unique_ptr<T21HidTransport> NewHidTransport();
    // Whether the HID write being made times out (counting down SetHidWriteTimeouts).
    bool TakeHidWriteTimeout();

    // The response frames (14 bytes each) the device gives for one request frame; none for a
    // frame not addressed to it.
    std::vector<T16Bytes> Answer(const T16Bytes &request);

protected:
    void OnByte(uint8_t byte) override;

private:
    T16Bytes Frame(uint8_t command, const T16Bytes &data) const;
    T16Bytes ErrorFrame(uint8_t code) const;
    std::vector<T16Bytes> AnswerMessage(uint8_t command, const T16Bytes &payload);
    void ApplyFaults(std::vector<T16Bytes> &frames);

    mutable std::mutex m_mutex;
    Bus m_bus = Bus::Vpw;
    uint8_t m_destination = 34;
    uint8_t m_battery = 0x3C;
    uint8_t m_version = 0x21;
    std::vector<uint8_t> m_ecus;
    std::vector<std::map<T16Bytes, T16Bytes>> m_answers;
    uint8_t m_errorCommand = 0;
    uint8_t m_errorCode = 0;
    unsigned m_errorTimes = 0;
    bool m_badSum = false;
    size_t m_stopAfter = SIZE_MAX;
    bool m_hidPresent = true;
    unsigned m_hidWriteTimeouts = 0;
    std::vector<T16Bytes> m_requests;
};

} // namespace testsupport
