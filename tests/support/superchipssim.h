#pragma once
// A simulated Superchips device, on a pseudo-terminal or a loopback TCP port: Linq messages with
// their cyclic check, an acknowledgement for every function, completions, XML documents sent in
// pages (vehicle information, device status, trouble codes), the supported-parameter masks, a
// data-acquisition stream of 16-byte frames after "DAQ Start", prompts that wait for the user's
// answer, and error 529 while the vehicle moves.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "support/elmvehicle.h"
#include "support/ptydevice.h"
#include "support/simvehicle.h"

namespace testsupport {

struct LinqSimMessage {
    uint8_t type = 0;
    uint16_t value1 = 0;
    uint16_t value2 = 0;
    ElmBytes payload;
};

class SuperchipsSim : public PtyDevice
{
public:
    explicit SuperchipsSim(Link link = Link::Pty);
    ~SuperchipsSim() override;

    void SetFault(SimFault fault) { m_fault = fault; }
    // While the vehicle moves, reading its information fails with error 529.
    void SetVehicleMoving(bool moving) { m_moving = moving; }
    // The next "Return to Main Loop" sends this prompt (repeats times) and waits for its answer
    // before completing.
    void SetPrompt(uint16_t kind, uint16_t message, int repeats);
    void SetDtcs(std::vector<std::string> codes);
    // Rounds of frames sent after "DAQ Start" (one frame per configured parameter a round).
    void SetDaqRounds(int rounds) { m_daqRounds = rounds; }

    // What the host sent (acknowledgements included), in order.
    std::vector<LinqSimMessage> Received() const;
    std::vector<uint16_t> PromptAnswers() const;
    uint32_t Reboots() const { return m_reboots; }
    // Messages of the device the host did not acknowledge (before sending its next request).
    uint32_t MissingAcks() const { return m_missingAcks; }
    bool DaqRunning() const { return m_daqRunning; }

    static ElmBytes Encode(uint16_t index, const LinqSimMessage &message, bool badCheck = false);
    static uint8_t Check(const ElmBytes &bytes);
    static const char *kVin;

protected:
    void OnByte(uint8_t byte) override;
    void OnLinkReset() override;

private:
    void SendMessage(const LinqSimMessage &message);
    void Handle(const LinqSimMessage &message);
    void SendXml(uint16_t command, const std::string &xml);
    void SendDaqStream();
    bool WaitForHost(uint8_t type, uint16_t value2, LinqSimMessage *out);
    bool ReadMessage(LinqSimMessage &out, unsigned firstMs);

    mutable std::mutex m_mutex; // m_received, m_answers, m_dtcs, m_prompt*
    std::vector<LinqSimMessage> m_received;
    std::vector<uint16_t> m_answers;
    std::vector<std::string> m_dtcs = {"P0301", "P0420"};
    uint16_t m_promptKind = 0;
    uint16_t m_promptMessage = 0;
    int m_promptRepeats = 0;
    std::atomic<SimFault> m_fault{SimFault::None};
    std::atomic<bool> m_moving{false};
    std::atomic<int> m_daqRounds{2};
    std::atomic<uint32_t> m_reboots{0};
    std::atomic<uint32_t> m_missingAcks{0};
    std::atomic<bool> m_daqRunning{false};
    // Device thread only.
    uint16_t m_index = 1;
    std::vector<uint8_t> m_configModes;
    std::vector<uint32_t> m_configNumbers;
    std::vector<LinqSimMessage> m_pending;
    std::vector<uint8_t> m_configLengths;
};

} // namespace testsupport
