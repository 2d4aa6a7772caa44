#pragma once
// Innovate wideband controllers: a lone LM-1 in its 16-byte packets, or an MTS chain of LM-1 and
// LC-1 devices in serial protocol 2 (a header word giving the length, then each device's data
// words). Read from its own serial port at 19200 8N1 or, for the port name "OBDII", from the
// Innovate vehicle interface that relays the chain's packets. Keeps the last good packet and the
// values decoded from it.
#include <cstdint>
#include <vector>

#include "obdii/interfaces/obdiiauxinput.h"

class ObdiiInterface;

// Takes the newest MTS packet the Innovate vehicle interface received: its counter (0: none yet)
// and its bytes, waiting up to timeoutMs. The Innovate driver registers it; without one, reading
// through the vehicle interface takes nothing.
typedef ObdiiStatus (*ObdiiMtsPacketSource)(ObdiiInterface *interface, uint32_t &counter,
                                            std::vector<uint8_t> &bytes, uint32_t timeoutMs);
void SetObdiiMtsPacketSource(ObdiiMtsPacketSource source);

class ObdiiAuxInputLM1 : public ObdiiAuxInput
{
public:
    // The receive buffer keeps at most this many bytes (a protocol-2 packet is at most 512):
    // a stream that never shows a header word drops its oldest bytes.
    static constexpr uint32_t kMaxBufferBytes = 2048;

    // Takes the port (may be null: then reads through the OBD-II device once marked so).
    ObdiiAuxInputLM1(ObdiiInstance *owner, PDataPort *port);
    ~ObdiiAuxInputLM1() override;

    uint32_t GetAuxInputType() override { return kObdiiAuxInputTypeInnovateMts; }
    ObdiiStatus ReadAndParse() override;
    ObdiiStatus LoggingStart() override;
    ObdiiStatus LoggingPause() override;
    ObdiiStatus LoggingResume() override;
    ObdiiStatus LoggingStop() override;

    void SetReadThroughObdiiDevice(bool on) { m_readThroughObdii = on; }
    bool IsReadThroughObdiiDevice() const { return m_readThroughObdii; }
    // Takes a new packet from the Innovate vehicle interface (only a new packet counter counts).
    void PollObdiiDevice();

    // Appends received bytes and, when a full packet is buffered, parses and decodes it.
    void AddBytes(const uint8_t *bytes, uint32_t count);

    double GetLambda() const;
    double GetAfr() const;
    double GetBatteryVoltage() const;
    // Aux input 1 to 5; 0 for any other.
    double GetAuxVoltage(uint32_t index) const;
    uint32_t GetDataTime() const { return GetDataTimeOf(m_packetTime); }

    const std::vector<uint16_t> &GetLastPacket() const { return m_lastPacket; }
    bool IsSerialProtocol2() const { return m_protocol2; }
    uint16_t GetHeaderWord() const { return m_headerWord; }
    bool IsRecordingToFlash() const { return m_recording; }
    uint32_t GetBufferedByteCount() const { return static_cast<uint32_t>(m_buffer.size()); }

private:
    bool HasFullPacket() const;
    void ParseBuffer();
    void DecodeLastPacket();
    void DecodeBlock(uint32_t start, uint32_t count, bool lm1);
    void DumpDecoded(bool lm1) const;

    PDataPort *m_port;
    bool m_readThroughObdii = false;
    uint32_t m_lastMtsCounter = 0;
    std::vector<uint8_t> m_buffer;
    std::vector<uint16_t> m_lastPacket;
    bool m_protocol2 = false;
    uint16_t m_headerWord = 0;
    int64_t m_packetTime = 0;
    bool m_recording = false;
    double m_function = 0;
    double m_afrMultiplier = 0;
    double m_lambdaWord = 0;
    double m_batteryDivider = 0;
    double m_batteryWord = 0;
    double m_aux[5] = {};
};
